// The menus' banner strips over a fake ad network, with the real lobby and level-list
// templates: the lobby asks for a banner and keeps its strip hidden until it loads, then
// the strip is as tall as the banner on screen in the window's canvas pixels (at 16:9 and
// 4:3); a window opened after the load shows the strip at once without a new request; a
// failed load keeps every strip hidden and the lobby asks again when it comes back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "game/catalog/TrackAssets.h"
#include "game/catalog/VehicleAssets.h"
#include "game/common/GameFlow.h"
#include "game/menus/LobbyWindow.h"
#include "game/menus/TracksWindow.h"
#include "game/profile/GlobalSettingsController.h"
#include "game/profile/Player.h"
#include "game/services/AdsController.h"
#include "tests/game/MenusTestKit.h"
#include "tests/game/ProfileTestSupport.h"

namespace {

using game::AdsController;
using game::LobbyWindow;
using game::TracksWindow;

// The load never finishes by itself: LoadAd does nothing, and a test reports the result by calling
// ReportLoaded or ReportFailedToLoad on the banner. The tests read and reset `shown` to see
// whether Show was called.
class Banner : public engine::BannerView {
 public:
  void LoadAd() override {}
  void Show() override { shown = true; }
  void Hide() override { shown = false; }
  float GetWidthInPixels() const override { return 640.f; }
  // The screen height the strips are measured against: a strip's preferred height times its canvas
  // scale must give 100, so at a scale of 0.5 the layout would need 200.
  float GetHeightInPixels() const override { return 100.f; }
  void Destroy() override {}
  bool shown = false;
};

class Network : public engine::IAdNetwork {
 public:
  std::string Name() const override { return "fake"; }
  void Initialize(const std::string&) override {}
  // Adds an entry per request, so banners.size() counts how often a banner was asked for. The
  // network keeps ownership and returns a raw pointer, which stays valid when the vector grows
  // because the banners live on the heap.
  engine::BannerView* CreateBanner(const std::string&, engine::AdScreenPosition) override {
    banners.push_back(std::make_unique<Banner>());
    return banners.back().get();
  }
  std::unique_ptr<engine::FullScreenAd> CreateRewardedAd(const std::string&) override {
    return engine::MakeUnloadedFullScreenAd();
  }
  std::unique_ptr<engine::FullScreenAd> CreateInterstitialAd(const std::string&) override {
    return engine::MakeUnloadedFullScreenAd();
  }
  std::vector<std::unique_ptr<Banner>> banners;
};

class LobbyFlow : public game::IGameFlow {
 public:
  const game::TrackEntity* CurrentTrack() const override { return nullptr; }
  bool IsLockedDrivingControl() const override { return false; }
  void LockedDrivingControl(bool) override {}
  game::EGlobalStageType CurrentStageType() const override { return game::EGlobalStageType::LOBBY; }
  game::EGlobalStageStatus CurrentStageStatus() const override { return game::EGlobalStageStatus::ACTIVE; }
  game::EGlobalStageType NextStageType() const override { return game::EGlobalStageType::UNDEFINED; }
  float LoadingProgress() const override { return 100.f; }
  void LoadTrack(int32_t) override {}
  void LoadNextTrack(int32_t) override {}
  void LoadLastUnplayedTrack() override {}
  void LoadGeneratedTrack() override {}
  void LoadLobbyMenu(game::LobbySubWindow) override {}
  void LeaveForLobby(const std::string&) override {}
  game::LobbySubWindow GetLobbySubWindow() const override { return game::LobbySubWindow::Main; }
};

// Setup sits in Open rather than SetUp so that a test can choose the screen size and run several
// stages in a row, each Open paired with a Close.
class BannerStripTest : public menus_test::MenuStageTest {
 protected:
  void Open(int width, int height) {
    OpenStage("strip", width, height);
    game::GlobalSettingsController::Current().Language.value = game::ELanguage::ENGLISH;
    game::TrackAssets::Load();
    game::VehicleAssets::Load();
    game::Player::ResetServices();
    // Pins the clock to the day that the profile below names in dayYear, so the daily reward
    // counts as taken whatever the real date is.
    game::Player::services().localNowTicks = [] { return ridgeline_test::DayTicks(100); };
    player_ = std::make_unique<game::Player>();
    game::Player::SetCurrent(player_.get());
    AddWindowManager();
    previousFlow_ = game::GameFlow::Current();
    game::GameFlow::SetCurrent(&flow_);
    // Today's rewards are taken, so no popup comes up over the lobby.
    std::filesystem::create_directories(dir_ / "Data");
    // The stream is a temporary, closed at the end of this statement, so the JSON is completely on
    // disk when Load reads it.
    std::ofstream(dir_ / "Data/PlayerData.json")
        << R"({"softCurrency": 0, "dailyRewardData": {"dayAmount": 1, "dayYear": 100}})";
    player_->Load();
    LobbyWindow::openTracksWindow = [] { TracksWindow::ShowWindow(); };
    engine::GameObject* globals = engine::GameObject::Create("Ads");
    ads_ = globals->AddComponent<AdsController>();
    auto network = std::make_unique<Network>();
    // Taken before the move, which leaves the unique_ptr empty. The tests reach the fake's banners
    // through this pointer, which owns nothing.
    network_ = network.get();
    ads_->UseNetwork(std::move(network));
    AdsController::Initialize();
    open_ = true;
    Frame();
  }

  void TearDown() override { Close(); }

  // Safe to call twice: open_ is cleared first, so the TearDown after a test that closed its own
  // stage returns at once. The windows go first and get one frame while the flow and the player
  // are still in place; the globals are cleared after that.
  void Close() {
    if (!open_) return;
    open_ = false;
    TracksWindow::DestroyWindow();
    LobbyWindow::DestroyWindow();
    Frame();
    LobbyWindow::openTracksWindow = nullptr;
    game::GameFlow::SetCurrent(previousFlow_);
    // The current player is cleared before the object is destroyed, so the global pointer never
    // dangles.
    game::Player::SetCurrent(nullptr);
    player_.reset();
    game::Player::ResetServices();
    CloseStage([] {
      game::VehicleAssets::Unload();
      game::TrackAssets::Unload();
    });
  }

  // A null component counts as not shown, and an inactive parent hides the strip as much as its
  // own flag does.
  static bool Shown(const engine::Component* c) { return c && c->gameObject()->activeInHierarchy(); }
  // Gives -1 when the strip has no LayoutElement, a value that can't match the expected 100.
  static float StripHeight(const engine::Component* strip) {
    const auto* layout = strip->gameObject()->GetComponent<engine::LayoutElement>();
    return layout ? layout->preferredHeight : -1.f;
  }
  // Layout heights are in canvas units, so they need this factor to become screen pixels.
  static float CanvasScale(const engine::Component* strip) {
    return strip->gameObject()->GetComponentInParent<engine::Canvas>()->scaleFactor();
  }

  bool open_ = false;
  AdsController* ads_ = nullptr;
  // Points at the network of the latest Open, so it must be read anew after each one.
  Network* network_ = nullptr;
  std::unique_ptr<game::Player> player_;
  LobbyFlow flow_;

 private:
  game::IGameFlow* previousFlow_ = nullptr;
};

TEST_F(BannerStripTest, TheLobbysStripWaitsForTheLoadThenTakesTheBannersHeightOnScreen) {
  struct Case {
    int width, height;
  } cases[] = {{1280, 720}, {1024, 768}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    Open(c.width, c.height);
    LobbyWindow* lobby = LobbyWindow::ShowWindow();
    ASSERT_NE(lobby, nullptr);
    Frame();
    ASSERT_EQ(network_->banners.size(), 1u) << "the lobby asks for a banner";
    EXPECT_FALSE(Shown(lobby->bannerPanel)) << "hidden while it loads";
    // Stands in for the network's answer; the frame before it has proved that the strip stays
    // hidden without one.
    network_->banners[0]->ReportLoaded();
    Frame();
    EXPECT_TRUE(Shown(lobby->bannerPanel));
    EXPECT_TRUE(network_->banners[0]->shown);
    EXPECT_FLOAT_EQ(StripHeight(lobby->bannerPanel) * CanvasScale(lobby->bannerPanel), 100.f)
        << "as tall on screen as the banner";
    // Ends this size's stage so that the next Open starts from nothing, with an empty banner list
    // and the count of 1 valid again.
    Close();
  }
}

TEST_F(BannerStripTest, AWindowOpenedAfterTheLoadShowsItsStripAtOnceWithoutAsking) {
  Open(1280, 720);
  LobbyWindow* lobby = LobbyWindow::ShowWindow();
  Frame();
  // at() throws when the lobby asked for no banner, where [] would read past the end.
  network_->banners.at(0)->ReportLoaded();
  Frame();
  // Cleared by hand so that a true value below proves a new Show call, made by opening the level
  // list.
  network_->banners[0]->shown = false;
  // No frame runs between this call and the checks, so the strip must be set up inside ShowWindow.
  TracksWindow* tracks = TracksWindow::ShowWindow();
  ASSERT_NE(tracks, nullptr);
  EXPECT_TRUE(Shown(tracks->bannerPanel)) << "at once, in the showing itself";
  EXPECT_TRUE(network_->banners[0]->shown);
  EXPECT_FLOAT_EQ(StripHeight(tracks->bannerPanel) * CanvasScale(tracks->bannerPanel), 100.f);
  // The way back to the lobby, whose strip must show again with the same banner.
  tracks->OnRaceButtonClicked();
  Frame();
  EXPECT_TRUE(Shown(lobby->bannerPanel));
  EXPECT_EQ(network_->banners.size(), 1u) << "a loaded banner is kept on coming back";
}

TEST_F(BannerStripTest, AFailedLoadKeepsTheStripsHiddenAndTheLobbyAsksAgainOnComingBack) {
  Open(1280, 720);
  LobbyWindow* lobby = LobbyWindow::ShowWindow();
  Frame();
  // The text is the reason handed over with the failure; the strips must simply stay hidden.
  network_->banners.at(0)->ReportFailedToLoad("no fill");
  Frame();
  EXPECT_FALSE(Shown(lobby->bannerPanel));
  TracksWindow* tracks = TracksWindow::ShowWindow();
  ASSERT_NE(tracks, nullptr);
  Frame();
  EXPECT_FALSE(Shown(tracks->bannerPanel));
  EXPECT_EQ(network_->banners.size(), 1u) << "the level list asks for none";
  tracks->OnRaceButtonClicked();
  Frame();
  EXPECT_FALSE(Shown(lobby->bannerPanel));
  // The second entry is the lobby's new request. It has not been answered yet, which is why the
  // strip above is still hidden.
  EXPECT_EQ(network_->banners.size(), 2u);
}

}  // namespace
