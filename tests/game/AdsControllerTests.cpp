// The banner advert's controller over a fake network: one load result per request, on the
// frame after the report, whichever thread reported it; replaced and destroyed banners
// staying quiet; the test unit ids under the version's flag; the opened, paid and video
// reports carried to the main thread; the none and house back-ends (the house banner's
// delay on the unscaled clock and its click).
#include <gtest/gtest.h>

#include <memory>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/AdNetwork.h"
#include "engine/platform/HouseAdNetwork.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/common/GameLog.h"
#include "game/common/GlobalVersionController.h"
#include "game/services/AdsController.h"
#include "tests/game/MenusTestKit.h"
#include "tests/game/ProfileTestSupport.h"

namespace {

using game::AdPosition;
using game::AdsController;

// Records what the controller asks of it and does nothing by itself. A test plays the network's
// part by calling the Report methods inherited from the base, so when a report comes, and on which
// thread, is up to the test.
class FakeBanner : public engine::BannerView {
 public:
  void LoadAd() override { ++loads; }
  void Show() override { shown = true; }
  void Hide() override { shown = false; }
  float GetWidthInPixels() const override { return 640.f; }
  float GetHeightInPixels() const override { return 100.f; }
  // Only a flag is set. The object stays in FakeNetwork::banners, so a test can still call Report
  // methods on a destroyed banner without touching freed memory.
  void Destroy() override { destroyed = true; }

  int loads = 0;
  bool shown = false;
  bool destroyed = false;
};

class FakeFullScreenAd : public engine::FullScreenAd {
 public:
  void LoadAd() override { ++loads; }
  // Fixed at false, so the CanShow and Show checks in the video test run with nothing ready to
  // play.
  bool IsLoaded() const override { return false; }
  int loads = 0;
};

// Keeps every banner it made (destroyed ones too), so a test can make an old one report late.
class FakeNetwork : public engine::IAdNetwork {
 public:
  std::string Name() const override { return "fake"; }
  void Initialize(const std::string& id) override { appId = id; }
  engine::BannerView* CreateBanner(const std::string& unitId, engine::AdScreenPosition position) override {
    bannerUnitIds.push_back(unitId);
    positions.push_back(position);
    // Held through unique_ptr so a banner's address stays the same when the vector grows; tests
    // keep an old pointer across a second request.
    banners.push_back(std::make_unique<FakeBanner>());
    return banners.back().get();
  }
  std::unique_ptr<engine::FullScreenAd> CreateRewardedAd(const std::string& unitId) override {
    rewardedUnitId = unitId;
    auto ad = std::make_unique<FakeFullScreenAd>();
    // The ad is handed to the caller, so this pointer is good only as long as the caller keeps the
    // ad. It is there for tests to count loads and send reports.
    rewarded = ad.get();
    return ad;
  }
  std::unique_ptr<engine::FullScreenAd> CreateInterstitialAd(const std::string& unitId) override {
    interstitialUnitId = unitId;
    auto ad = std::make_unique<FakeFullScreenAd>();
    interstitial = ad.get();
    return ad;
  }

  // Index 0 is the first request on this network, 1 the second. at() throws when no such banner
  // was made, which fails the test instead of reading past the end.
  FakeBanner* Banner(size_t i) const { return banners.at(i).get(); }

  std::string appId, rewardedUnitId, interstitialUnitId;
  std::vector<std::string> bannerUnitIds;
  std::vector<engine::AdScreenPosition> positions;
  std::vector<std::unique_ptr<FakeBanner>> banners;
  FakeFullScreenAd* rewarded = nullptr;
  FakeFullScreenAd* interstitial = nullptr;
};

class AdsControllerTest : public menus_test::MenuStageTest {
 protected:
  // Builds the stage, one object with the version controller and the ads controller, and a
  // listener that turns every onBannerLoad into an entry in results. No network is set here: a
  // test picks one with UseFake or its own UseNetwork call, then Initialize.
  void SetUp() override {
    OpenStage("ads", 1280, 720);
    game::GameLog::IsGameLogEnabled = true;
    engine::GameObject* globals = engine::GameObject::Create("Ads");
    globals->AddComponent<game::GlobalVersionController>();
    game::GlobalVersionController::UseVersion(game::Version{});
    ads_ = globals->AddComponent<AdsController>();
    ads_->bannerUnitId = "prod-banner";
    ads_->interstitialUnitId = "prod-interstitial";
    ads_->rewardedVideoUnitId = "prod-rewarded";
    ads_->testBannerUnitId = "rdg-ads-0000000000000001/0000000001";
    ads_->testInterstitialUnitId = "rdg-ads-0000000000000001/0000000002";
    ads_->testRewardedVideoUnitId = "rdg-ads-0000000000000001/0000000003";
    ads_->AndroidAppId = "app";
    // The entries are in order of arrival, true for loaded and false for failed, so comparing the
    // whole vector checks both the values and that nothing extra was raised.
    AdsController::onBannerLoad.Add(globals, [this](bool loaded) { results.push_back(loaded); });
  }

  void TearDown() override {
    // A static, so a value left here would outlive this fixture's controller and reach the next
    // test.
    AdsController::houseCreative = nullptr;
    CloseStage();
    game::GameLog::ResetForTests();
  }

  FakeNetwork* UseFake() {
    auto fake = std::make_unique<FakeNetwork>();
    // Taken before the move, since the unique_ptr is empty afterwards. The controller then owns
    // the network, and the returned pointer is valid until another one replaces it.
    FakeNetwork* raw = fake.get();
    ads_->UseNetwork(std::move(fake));
    // Creates and loads the two full-screen ads as well as passing the app id on, so their ids and
    // load counts can be checked as soon as UseFake returns. A banner is made only by
    // RequestBanner.
    AdsController::Initialize();
    return raw;
  }

  void Frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) Frame(dt);
  }

  AdsController* ads_ = nullptr;
  std::vector<bool> results;
};

// ---- one result per request ----

TEST_F(AdsControllerTest, AReplacedBannerGivesListenersOneResultForTheNewRequest) {
  // What the first banner does around being replaced: nothing, a report still waiting for its
  // frame, or a report made after Destroy.
  enum class Old { SILENT, LOADED_BEFORE_REPLACING, LOADED_LATE, FAILED_LATE };
  struct Case {
    const char* name;
    Old old;
    bool newLoads;
  } cases[] = {
      {"old silent, new loads", Old::SILENT, true},
      {"old loaded undelivered, new fails", Old::LOADED_BEFORE_REPLACING, false},
      {"old reports loaded after it went", Old::LOADED_LATE, true},
      {"old reports a failure after it went", Old::FAILED_LATE, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    results.clear();
    // Each case starts without a banner and with a new fake, so Banner(0) and Banner(1) are always
    // this case's old and new ones.
    AdsController::DestroyBanner();
    FakeNetwork* fake = UseFake();
    AdsController::RequestBanner(AdPosition::TOP);
    FakeBanner* old = fake->Banner(0);
    // No frame has run yet, so this result is still waiting when the second request comes, and
    // that request has to drop it.
    if (c.old == Old::LOADED_BEFORE_REPLACING) old->ReportLoaded();
    AdsController::RequestBanner(AdPosition::TOP);
    EXPECT_TRUE(old->destroyed);
    // Made on a banner already destroyed; it must not be taken for the result of the new request.
    if (c.old == Old::LOADED_LATE) old->ReportLoaded();
    if (c.old == Old::FAILED_LATE) old->ReportFailedToLoad("late");
    FakeBanner* current = fake->Banner(1);
    EXPECT_EQ(current->loads, 1);
    EXPECT_FALSE(current->shown) << "a new banner waits hidden for a window";
    if (c.newLoads) current->ReportLoaded();
    else current->ReportFailedToLoad("no fill");
    // One frame is enough to deliver the result; the other two would bring out a second one.
    Frames(3);
    // In the second case the old banner said true and the new one false: the list must be {false},
    // not {true, false}.
    EXPECT_EQ(results, std::vector<bool>{c.newLoads});
    EXPECT_EQ(AdsController::IsBannerLoaded(), c.newLoads);
  }
}

TEST_F(AdsControllerTest, ALoadReportedOnAnotherThreadArrivesOnTheNextFrameOnlyOnce) {
  FakeNetwork* fake = UseFake();
  AdsController::RequestBanner(AdPosition::TOP);
  Frame();
  ridgeline_test::LogCapture info(engine::LogLevel::Info);
  std::thread network([banner = fake->Banner(0)] { banner->ReportLoaded(); });
  // Joining first means the report has fully run before the checks, so an event raised on that
  // thread would already be in results.
  network.join();
  EXPECT_TRUE(results.empty()) << "nothing is raised on the network's thread";
  EXPECT_FALSE(info.Has("Banner was loaded")) << "nor logged there";
  EXPECT_FALSE(AdsController::IsBannerLoaded());
  Frame();
  EXPECT_EQ(results, std::vector<bool>{true});
  EXPECT_TRUE(info.Has("Banner was loaded"));
  EXPECT_TRUE(AdsController::IsBannerLoaded());
  // Idle frames, to show that a delivered result is not raised again.
  Frames(5);
  EXPECT_EQ(results.size(), 1u);
}

TEST_F(AdsControllerTest, AReportDuringAFrameWaitsForTheNextOne) {
  FakeNetwork* fake = UseFake();
  AdsController::RequestBanner(AdPosition::TOP);
  // A component reporting from its own Update, as the house network does.
  engine::GameObject* reporter = engine::GameObject::Create("Reporter");
  struct Reporter : engine::Component {
    FakeBanner* banner = nullptr;
    void Update() override {
      if (banner) banner->ReportLoaded();
      // Cleared so that it reports in the first frame only; the second frame then has nothing to
      // do but deliver.
      banner = nullptr;
    }
  };
  reporter->AddComponent<Reporter>()->banner = fake->Banner(0);
  Frame();
  // The report was made inside this frame, so it must not come out in it, whatever order the
  // components are updated in.
  EXPECT_TRUE(results.empty());
  Frame();
  EXPECT_EQ(results, std::vector<bool>{true});
}

TEST_F(AdsControllerTest, AFailedLoadRaisesFalseWithTheNetworksMessageAndKeepsTheBanner) {
  FakeNetwork* fake = UseFake();
  AdsController::RequestBanner(AdPosition::TOP);
  ridgeline_test::LogCapture errors(engine::LogLevel::Error);
  fake->Banner(0)->ReportFailedToLoad("no fill");
  Frame();
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_TRUE(errors.Has("Banner failed to load. Error message: no fill"));
  // A failure ends the loading state but leaves the view in place, so having a banner does not
  // mean having a loaded one.
  EXPECT_TRUE(AdsController::HasBanner());
  EXPECT_FALSE(AdsController::IsBannerLoaded());
  EXPECT_FALSE(AdsController::IsBannerLoading());
  Frames(3);
  EXPECT_EQ(fake->banners.size(), 1u) << "nothing is retried until the next request";
}

TEST_F(AdsControllerTest, DestroyingDetachesTheBannerSoItsLateReportsChangeNothing) {
  FakeNetwork* fake = UseFake();
  AdsController::RequestBanner(AdPosition::TOP);
  fake->Banner(0)->ReportLoaded();  // reported, not yet delivered
  AdsController::DestroyBanner();
  EXPECT_TRUE(fake->Banner(0)->destroyed);
  EXPECT_FALSE(AdsController::HasBanner());
  // With the report above, three are made for this banner: one before it was destroyed and two
  // after, from another thread. None may reach the listeners.
  std::thread late([banner = fake->Banner(0)] {
    banner->ReportLoaded();
    banner->ReportFailedToLoad("late");
  });
  late.join();
  Frames(3);
  EXPECT_TRUE(results.empty());
  // Starting at -1 shows that BannerSize writes zeros when there is no banner, rather than leaving
  // the caller's values alone.
  float w = -1.f, h = -1.f;
  AdsController::BannerSize(w, h);
  EXPECT_EQ(w, 0.f);
  EXPECT_EQ(h, 0.f);
}

TEST_F(AdsControllerTest, ShowHideAndSizeReachTheViewOnlyWhileOneExists) {
  FakeNetwork* fake = UseFake();
  AdsController::ShowBanner();  // none yet: nothing to do
  AdsController::RequestBanner(AdPosition::BOTTOM);
  EXPECT_EQ(fake->positions.at(0), engine::AdScreenPosition::Bottom);
  // Allowed while the load is still pending, but it does not last: the loaded result below hides
  // the banner again.
  AdsController::ShowBanner();
  EXPECT_TRUE(fake->Banner(0)->shown);
  float w = 0.f, h = 0.f;
  AdsController::BannerSize(w, h);
  // The view's own pixel size, passed on unscaled.
  EXPECT_EQ(w, 640.f);
  EXPECT_EQ(h, 100.f);
  fake->Banner(0)->ReportLoaded();
  Frame();
  EXPECT_FALSE(fake->Banner(0)->shown) << "a loaded banner is hidden until a window shows it";
  AdsController::ShowBanner();
  AdsController::HideBanner();
  EXPECT_FALSE(fake->Banner(0)->shown);
}

// ---- settings ----

TEST_F(AdsControllerTest, TheVersionsTestFlagPutsTheTestUnitsOnAllThreeFormats) {
  struct Case {
    bool testFlag;
    const char* banner;
    const char* interstitial;
    const char* rewarded;
  } cases[] = {
      {false, "prod-banner", "prod-interstitial", "prod-rewarded"},
      {true, "rdg-ads-0000000000000001/0000000001", "rdg-ads-0000000000000001/0000000002",
       "rdg-ads-0000000000000001/0000000003"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.testFlag ? "test flag" : "production");
    game::Version version;
    // Despite its name the flag covers the banner's unit too, as the table's second row expects.
    version.videoAdsTest = c.testFlag;
    // Set before UseFake, because the full-screen ads get their unit ids during Initialize.
    game::GlobalVersionController::UseVersion(version);
    FakeNetwork* fake = UseFake();
    AdsController::RequestBanner(AdPosition::TOP);
    EXPECT_EQ(fake->appId, "app");
    EXPECT_EQ(fake->bannerUnitIds.at(0), c.banner);
    EXPECT_EQ(fake->interstitialUnitId, c.interstitial);
    EXPECT_EQ(fake->rewardedUnitId, c.rewarded);
    AdsController::DestroyBanner();
  }
}

TEST_F(AdsControllerTest, TheStartScenesTestUnitsHaveTheNetworksShape) {
  // Our own prefix, a 16-digit publisher number, a slash, a 10-digit unit number.
  std::ifstream file(std::filesystem::path(RIDGELINE_RESOURCES) / "Scenes/SceneStart.scene");
  // A file that can't be opened reads as an empty string, which gives 0 matches and fails the
  // test.
  const std::string scene((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const std::regex unit(R"re("test(Banner|Interstitial|RewardedVideo)UnitId": "rdg-ads-[0-9]{16}/[0-9]{10}")re");
  // One match for each of the three formats. An id one digit short, or one with another prefix,
  // would not be counted.
  EXPECT_EQ(std::distance(std::sregex_iterator(scene.begin(), scene.end(), unit), std::sregex_iterator()), 3);
}

// ---- what reaches the main thread besides the load ----

TEST_F(AdsControllerTest, OpenedAndPaidReportsAreLoggedOnTheMainThread) {
  FakeNetwork* fake = UseFake();
  AdsController::RequestBanner(AdPosition::TOP);
  ridgeline_test::LogCapture info(engine::LogLevel::Info);
  std::thread network([banner = fake->Banner(0)] {
    banner->ReportOpening();
    // The amount is in millionths of the currency, so 1250 is 0.00125 USD. The log line keeps the
    // raw 1250 and spells the precision in capitals.
    banner->ReportPaid({1250, engine::AdValuePrecision::Estimated, "USD"}, "HouseAdapter");
    banner->ReportClosed();
    banner->ReportLeftApplication();
  });
  network.join();
  EXPECT_TRUE(info.lines.empty());
  Frame();
  const std::vector<std::string> expected = {
      "Open banner",
      "HandleAdPaidEvent received with ad value (in micros): 1250, precision: ESTIMATED, currency: USD from ad "
      "network adapter HouseAdapter",
      "Close banner",
      "Leaving app when tap on banner",
  };
  // Keeps only the lines that hold an expected text, in the order logged. Unrelated lines are
  // ignored, while a swapped, missing or repeated one makes the lists differ.
  std::vector<std::string> got;
  for (const std::string& line : info.lines)
    for (const std::string& e : expected)
      if (line.find(e) != std::string::npos) got.push_back(e);
  EXPECT_EQ(got, expected);
  EXPECT_TRUE(results.empty()) << "only a load result raises onBannerLoad";
}

TEST_F(AdsControllerTest, VideosArePreparedNeverShownAndReloadAtOnceAfterAFailure) {
  FakeNetwork* fake = UseFake();
  ASSERT_NE(fake->rewarded, nullptr);
  ASSERT_NE(fake->interstitial, nullptr);
  // Both were loaded once by Initialize, with no request from the game.
  EXPECT_EQ(fake->rewarded->loads, 1);
  EXPECT_EQ(fake->interstitial->loads, 1);
  EXPECT_FALSE(AdsController::CanShowVideoAd());
  EXPECT_FALSE(AdsController::CanShowInterstitialAd());
  int called = 0;
  auto callback = [&called](game::AdTypes, game::AdStatusTypes) { ++called; };
  // Refused with false, and the callback is not run either; the caller has only the return value
  // to go by.
  EXPECT_FALSE(AdsController::ShowVideoAd(game::AdTypes::REWARD_X2, callback));
  EXPECT_FALSE(AdsController::ShowInterstitialAd(game::AdTypes::TRACK_COMPLETE_LEVEL, callback));

  ridgeline_test::LogCapture info(engine::LogLevel::Info);
  std::thread network([rewarded = fake->rewarded, interstitial = fake->interstitial] {
    rewarded->ReportFailedToLoad("timeout");
    interstitial->ReportFailedToLoad("no fill");
  });
  network.join();
  // Checked before any frame has run: the reload happens inside the report, on the network's
  // thread, while the log lines and the status are looked for after the frames below.
  EXPECT_EQ(fake->rewarded->loads, 2) << "a failed video is requested again at once";
  EXPECT_EQ(fake->interstitial->loads, 1) << "an interstitial is only logged";
  Frames(2);
  EXPECT_TRUE(info.Has("rewarded video failed to load. Event received with message: timeout"));
  EXPECT_TRUE(info.Has("prepare to reload video."));
  EXPECT_TRUE(info.Has("Interstitial failed to load. Error message: no fill"));
  EXPECT_EQ(ads_->status, game::AdStatusTypes::FAILED);
  EXPECT_FALSE(ads_->videoAdsShowing);
  EXPECT_EQ(called, 0);
}

// ---- the desktop back-ends ----

TEST_F(AdsControllerTest, TheNoneBackEndFailsEveryRequestWithAClearMessage) {
  ads_->UseNetwork(std::make_unique<engine::NoAdNetwork>());
  AdsController::Initialize();
  ridgeline_test::LogCapture errors(engine::LogLevel::Error);
  // The frame between requests matters. A new request drops an undelivered report of the banner it
  // replaces, so three in a row without frames could not give three results.
  for (int i = 0; i < 3; ++i) {
    AdsController::RequestBanner(AdPosition::TOP);
    Frame();
  }
  // The extra parentheses keep the commas in the braces from splitting the macro's arguments.
  EXPECT_EQ(results, (std::vector<bool>{false, false, false}));
  EXPECT_TRUE(errors.Has(std::string("Banner failed to load. Error message: ") + engine::NoAdNetwork::FAILURE));
}

// The same controller over the real house back-end. These tests send no reports themselves: time
// passing or a click on the built objects has to produce them.
class HouseBannerTest : public AdsControllerTest {
 protected:
  void UseHouse(double delay) {
    ads_->UseNetwork(std::make_unique<engine::HouseAdNetwork>(
        engine::HouseAdStyle{.framePath = "UI/Menus/Sheet", .frameRegion = "NameBand", .margin = 10.f},
        [this]() -> std::optional<engine::HouseAdCreative> {
          if (!offer) return std::nullopt;
          return engine::HouseAdCreative{"UI/Menus/Sheet", "IconLevels", "Next up: pack 2", "Earn 3 more", [this] {
                                           ++opened;
                                         }};
        },
        delay));
    AdsController::Initialize();
  }

  // The banner's object is looked up in the persistent scene, not the test's stage. Null when it
  // does not exist.
  static engine::GameObject* Root() {
    engine::Scene* persistent = engine::Engine::Current()->scenes().persistentScene();
    return persistent ? persistent->Find(engine::HouseAdNetwork::OBJECT_NAME) : nullptr;
  }
  // Null until a banner has loaded, which is how the delay test sees that nothing is built early.
  static engine::GameObject* Plate() {
    engine::GameObject* root = Root();
    engine::Transform* plate = root ? root->transform().Find("Plate") : nullptr;
    return plate ? plate->gameObject() : nullptr;
  }

  bool offer = true;
  int opened = 0;
};

TEST_F(HouseBannerTest, LoadsAfterItsDelayOnTheUnscaledClockEvenWithTimeStopped) {
  UseHouse(1.0);
  // Scaled time now stands still, so a delay counted on it would never run out.
  engine::Time::SetTimeScale(0.f);
  AdsController::RequestBanner(AdPosition::TOP);
  Frames(55, 1.0 / 60.0);  // 0.92 s
  EXPECT_TRUE(results.empty());
  EXPECT_EQ(Plate(), nullptr);
  // 61 frames in all make about 1.017 s, just over the delay.
  Frames(6, 1.0 / 60.0);  // past 1 s: loaded in one of these frames, delivered by the last
  EXPECT_EQ(results, std::vector<bool>{true});
  engine::GameObject* plate = Plate();
  ASSERT_NE(plate, nullptr);
  const auto* title = plate->transform().Find("Title")->gameObject()->GetComponent<engine::Text>();
  EXPECT_EQ(title->text, "Next up: pack 2");
  float w = 0.f, h = 0.f;
  AdsController::BannerSize(w, h);
  // Both sides give 2/3 (1280/1920 and 720/1080), so the blend of 0.5 changes nothing. The margin
  // of 10 counts on both sides: the height is 132 * 2/3 = 88 and the width 980 * 2/3, about 653.3.
  const float scale = engine::Canvas::ScaleFactorFor({1280.f, 720.f}, {1920.f, 1080.f}, 0.5f);
  // The plate and the room kept round it.
  EXPECT_FLOAT_EQ(h, (112.f + 20.f) * scale);
  EXPECT_FLOAT_EQ(w, (960.f + 20.f) * scale);
  engine::Time::SetTimeScale(1.f);
}

TEST_F(HouseBannerTest, AClickReportsTheOpeningAndRunsTheCreativesAction) {
  UseHouse(0.1);
  AdsController::RequestBanner(AdPosition::TOP);
  // 0.2 s against a delay of 0.1 s, which leaves frames over for delivering the result.
  Frames(12);
  ASSERT_NE(Plate(), nullptr);
  ridgeline_test::LogCapture info(engine::LogLevel::Info);
  // Raised directly on the button, with no pointer input involved. The creative's action runs
  // within this call, while the opening is logged only after the next frame.
  Plate()->GetComponent<engine::Button>()->onClick.Raise();
  EXPECT_EQ(opened, 1);
  Frame();
  EXPECT_TRUE(info.Has("Open banner"));
}

TEST_F(HouseBannerTest, NothingToAdvertiseFailsTheLoadAndADestroyedBannerTakesItsObject) {
  UseHouse(0.1);
  offer = false;
  AdsController::RequestBanner(AdPosition::TOP);
  Frames(12);
  EXPECT_EQ(results, std::vector<bool>{false});
  // The failed request is not tried again by itself; the second result comes from the new request
  // below.
  offer = true;
  AdsController::RequestBanner(AdPosition::TOP);
  Frames(12);
  EXPECT_EQ(results, (std::vector<bool>{false, true}));
  AdsController::DestroyBanner();
  // The object is looked for after a frame has passed, not straight after DestroyBanner.
  Frame();
  EXPECT_EQ(Root(), nullptr);
}

}  // namespace
