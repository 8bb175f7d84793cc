// The lobby's main menu and the shop, built from their real templates over the real
// catalogues: the car panel and its arrows, buying a car, the queue of announcements,
// the back key, the sub-screen asked for on the way in, the shop's coin text, the
// `dump profile` target, and that every text fits in the longest languages at the
// window shapes players use.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/automation/Automation.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/catalog/LocalizedAssets.h"
#include "game/catalog/TextCase.h"
#include "game/catalog/TrackAssets.h"
#include "game/catalog/VehicleAssets.h"
#include "game/common/GameFlow.h"
#include "game/common/GlobalConstantsController.h"
#include "game/common/PlatformUtils.h"
#include "game/menus/LobbyWindow.h"
#include "game/menus/MainLobbyButtonGroup.h"
#include "game/menus/StoreWindow.h"
#include "game/menus/VehicleSuccessfulBought.h"
#include "game/menus/TrackInfoWindow.h"
#include "game/profile/GlobalSettingsController.h"
#include "game/profile/Player.h"
#include "game/ui/LocalizedText.h"
#include "game/ui/MessageWindow.h"
#include "game/ui/UIUtils.h"
#include "game/ui/WindowsManager.h"
#include "tests/game/MenusTestKit.h"
#include "tests/game/ProfileTestSupport.h"
#include "tests/game/TextFitCheck.h"

namespace {

namespace fs = std::filesystem;
using game::LobbyWindow;
using game::Player;
using game::StoreWindow;
using nlohmann::json;

/// Where the lobby sends the player, and the sub-screen it is asked to open.
class FlowSpy : public game::IGameFlow {
 public:
  // The answers are fixed: no track, no driving lock, an active lobby and nothing being loaded.
  // The load calls with an empty body leave no trace, so a test can only see the two that write to
  // the list.
  const game::TrackEntity* CurrentTrack() const override { return nullptr; }
  bool IsLockedDrivingControl() const override { return false; }
  void LockedDrivingControl(bool) override {}
  game::EGlobalStageType CurrentStageType() const override { return game::EGlobalStageType::LOBBY; }
  game::EGlobalStageStatus CurrentStageStatus() const override { return game::EGlobalStageStatus::ACTIVE; }
  game::EGlobalStageType NextStageType() const override { return game::EGlobalStageType::UNDEFINED; }
  float LoadingProgress() const override { return 100.f; }
  // The id becomes part of the entry, so loading a given track cannot be mistaken for the last
  // unplayed one.
  void LoadTrack(int32_t trackId) override { loads.push_back("track " + std::to_string(trackId)); }
  void LoadNextTrack(int32_t) override {}
  void LoadLastUnplayedTrack() override { loads.emplace_back("last unplayed"); }
  void LoadGeneratedTrack() override {}
  void LoadLobbyMenu(game::LobbySubWindow) override {}
  void LeaveForLobby(const std::string&) override {}
  // Tests set the field before they show the lobby, which asks for it on the way in.
  game::LobbySubWindow GetLobbySubWindow() const override { return subWindow; }

  std::vector<std::string> loads;
  game::LobbySubWindow subWindow = game::LobbySubWindow::Main;
};

// The game's templates, texts, constants and catalogues; a profile on a fixed day; the
// lobby's hooks record what they would open.
class LobbyWindowTest : public menus_test::MenuStageTest {
 protected:
  // The order matters. The stage comes first, then the catalogues and the fixed services, and only
  // then the player, so that the player never runs on the real clock or real chance.
  void SetUp() override {
    OpenStage("lobby", 1280, 720);
    engine::Input::BindButton("back", {"Escape"});
    // The value is written directly; the tests that need listeners to hear of a change use
    // ChangeValue instead.
    game::GlobalSettingsController::Current().Language.value = game::ELanguage::ENGLISH;
    game::TrackAssets::Load();
    game::VehicleAssets::Load();
    Player::ResetServices();
    // Today is always day 100. A profile whose reward was counted on day 100 has nothing new, one
    // from day 99 has a new day to announce.
    Player::services().localNowTicks = [] { return ridgeline_test::DayTicks(100); };
    // Always taking the lowest value makes every random choice repeatable.
    Player::services().randomRange = [](int min, int) { return min; };
    player_ = std::make_unique<Player>();
    Player::SetCurrent(player_.get());
    AddWindowManager();
    // The flow is a global, so the one found here is kept and put back in TearDown.
    previousFlow_ = game::GameFlow::Current();
    game::GameFlow::SetCurrent(&flow_);
    // The hooks are static but capture this fixture. They only write down a word and open no
    // window, so the lobby never has to wait for one unless a test installs a hook that opens it.
    LobbyWindow::openTracksWindow = [this] { opened.emplace_back("tracks"); };
    LobbyWindow::openSettingsWindow = [this] { opened.emplace_back("settings"); };
    LobbyWindow::openDailyRewardWindow = [this] { opened.emplace_back("daily"); };
    LobbyWindow::openCollectablesChestWindow = [this] { opened.emplace_back("chest"); };
    LobbyWindow::openVehiclesWindow = [this] { opened.emplace_back("vehicles"); };
    // The roulette flag is written into the entry, so that a bought car and a handed-over one can
    // be told apart in the same list.
    LobbyWindow::openVehicleBoughtWindow = [this](int id, bool roulette) {
      opened.push_back("bought " + std::to_string(id) + (roulette ? " roulette" : ""));
    };
    Frame();
  }

  // The windows go first, while the player, the catalogues and the hooks they use still exist.
  // Everything static that points into the fixture is cleared after that.
  void TearDown() override {
    LobbyWindow::DestroyWindow();
    StoreWindow::DestroyWindow();
    game::VehicleSuccessfulBought::DestroyWindow();
    game::MessageWindow::DestroyWindow();
    game::TrackInfoWindow::DestroyWindow();
    Frame();
    // These five hooks have the same type and can share a loop; the one for a bought car takes
    // arguments and is cleared apart. Left set, they would call into a fixture that is gone.
    for (auto* hook : {&LobbyWindow::openTracksWindow, &LobbyWindow::openSettingsWindow,
                       &LobbyWindow::openDailyRewardWindow, &LobbyWindow::openCollectablesChestWindow,
                       &LobbyWindow::openVehiclesWindow})
      *hook = nullptr;
    LobbyWindow::openVehicleBoughtWindow = nullptr;
    game::GameFlow::SetCurrent(previousFlow_);
    game::PlatformUtils::SetSaveBeforeExit(nullptr);
    // The global pointer is cleared before the player is destroyed, so it never points at a dead
    // object.
    Player::SetCurrent(nullptr);
    player_.reset();
    Player::ResetServices();
    // The catalogues are unloaded from inside the closing of the stage, after the player that
    // reads them is gone.
    CloseStage([] {
      game::VehicleAssets::Unload();
      game::TrackAssets::Unload();
    });
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }

  /// The profile as earlier sessions left it, read afresh; today's daily reward already
  /// counted unless the profile says otherwise.
  void Profile(json data) {
    // Day 100 is the fixed today, so by default no daily reward is announced and a test sees only
    // the announcements it asked for.
    if (!data.contains("dailyRewardData")) data["dailyRewardData"] = {{"dayAmount", 1}, {"dayYear", 100}};
    fs::create_directories(dir_ / "Data");
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before Load() reads it.
    std::ofstream(dir_ / "Data/PlayerData.json") << data.dump();
    player_->Load();
  }
  // Reads the file anew on each call, so a match proves that the change reached the disk and not
  // just the player in memory.
  json SavedProfile() const {
    std::ifstream in(dir_ / "Data/PlayerData.json");
    return json::parse(in);
  }

  LobbyWindow* Lobby() {
    // A failed expectation only reports here, as GoogleTest's ASSERT macros cannot be used in a
    // function that returns a value.
    LobbyWindow* w = LobbyWindow::ShowWindow();
    EXPECT_NE(w, nullptr);
    Frame();
    return w;
  }

  // Raises the click directly, with no pointer position, so it would also work on a button that is
  // hidden or covered. Tests that care check Shown() first. A failed ASSERT leaves only this
  // helper, not the test that called it.
  static void Tap(engine::Component* c) {
    ASSERT_NE(c, nullptr);
    auto* button = c->gameObject()->GetComponent<engine::Button>();
    ASSERT_NE(button, nullptr) << c->gameObject()->name();
    button->onClick.Raise();
  }
  // An object counts as shown only if all its parents are active too, so a part of a hidden window
  // is not shown. Null counts as not shown.
  static bool Shown(const engine::Component* c) { return c && c->gameObject()->activeInHierarchy(); }
  static std::string TextOf(const engine::Component* c) {
    const auto* t = c ? c->gameObject()->GetComponent<engine::Text>() : nullptr;
    // The marker keeps a missing text component apart from a label that is there but empty.
    return t ? t->text : std::string("<no text>");
  }
  static std::string Picture(const engine::Image* image) { return image ? image->spritePath.path : ""; }

  // Press and release fall in separate frames, so each call is one whole key press and the next
  // call starts a new one.
  void Key(const char* name) {
    engine::Input::QueueKey(name, true);
    Frame();
    engine::Input::QueueKey(name, false);
    Frame();
  }

  std::vector<std::string> opened;
  FlowSpy flow_;
  std::unique_ptr<Player> player_;

 private:
  game::IGameFlow* previousFlow_ = nullptr;
};

// ---- the car panel ---------------------------------------------------------------------

TEST_F(LobbyWindowTest, ArrowsShowOnlyWithMoreThanOneOwnedCarAndCycleWrappingAndSaving) {
  struct Case {
    const char* name;
    std::vector<int> owned;
    int current;
    bool arrows;
  };
  // The row with three cars comes last because its profile stays loaded for the presses below.
  for (const Case& c : {Case{"one car", {1}, 1, false}, Case{"three cars", {1, 4, 7}, 1, true}}) {
    SCOPED_TRACE(c.name);
    Profile({{"vehicleId", c.current}, {"availableVehiclesList", c.owned}});
    LobbyWindow* w = Lobby();
    EXPECT_EQ(Shown(w->prevVehicleButton), c.arrows);
    EXPECT_EQ(Shown(w->nextVehicleButton), c.arrows);
    EXPECT_EQ(Picture(w->vehicleIcon), "UI/Vehicles/Vehicle_" + std::to_string(c.current));
    w->HideNow();
  }

  // Three cars: previous on the first shows the third, next on the third the first.
  LobbyWindow* w = Lobby();
  // Each press starts where the last one ended. With cars 1, 4 and 7: back from 1 wraps to 7, back
  // again gives 4, forward gives 7, and forward from 7 wraps to 1.
  const struct {
    bool next;
    int expected;
  } presses[] = {{false, 7}, {false, 4}, {true, 7}, {true, 1}};
  for (const auto& p : presses) {
    Tap(p.next ? w->nextVehicleButton : w->prevVehicleButton);
    EXPECT_EQ(player_->VehicleId(), p.expected);
    // The choice must be saved with each press, not only when the lobby closes.
    EXPECT_EQ(SavedProfile()["vehicleId"], p.expected);
    EXPECT_EQ(Picture(w->vehicleIcon), "UI/Vehicles/Vehicle_" + std::to_string(p.expected));
    const game::VehicleEntity* v = game::VehicleAssets::GetVehicleEntity(p.expected);
    ASSERT_NE(v, nullptr);
    // The label shows the localized name in capitals, so the expected text goes through the same
    // conversion.
    EXPECT_EQ(TextOf(w->vehicleNameLabel), game::ToUpperInvariant(game::LocalizedAssets::GetLocaleByKey(v->LocName)));
  }
}

// ---- buying ----------------------------------------------------------------------------

TEST_F(LobbyWindowTest, BuyingAnnouncesTheCarMakesItCurrentAndHidesTheButtonWhenTheNextIsTooDear) {
  // The argument is 0 before the first purchase and 1 after it, which is why the last check of
  // this test asks for the price at 1.
  const int price = game::VehicleAssets::GetBuyNextVehiclePrice(0);
  // Ten coins more than the price: enough for one car, and what is left is too little for the
  // next, so the button must disappear.
  Profile({{"vehicleId", 1}, {"availableVehiclesList", {1}}, {"softCurrency", price + 10}});
  LobbyWindow* w = Lobby();
  ASSERT_TRUE(Shown(w->buyVehicleButton));
  EXPECT_EQ(TextOf(w->priceBuyNewVehicleLabel), std::to_string(price));
  Tap(w->buyVehicleButton);
  // The purchase has to have worked before the last id in the list can be taken as the new car.
  ASSERT_EQ(player_->GetAvailableVehiclesCount(), 2);
  const int bought = player_->GetAvailableVehiclesIds().back();
  EXPECT_EQ(player_->VehicleId(), bought);
  EXPECT_EQ(player_->SoftCurrency(), 10);
  // A car bought in the lobby is announced with the roulette.
  EXPECT_EQ(opened, (std::vector<std::string>{"bought " + std::to_string(bought) + " roulette"}));
  EXPECT_FALSE(Shown(w->buyVehicleButton));
  EXPECT_EQ(TextOf(w->softCurrencyPanel->textLabel), "10");
  EXPECT_EQ(Picture(w->vehicleIcon), "UI/Vehicles/Vehicle_" + std::to_string(bought));
  // The second car brings the arrows, without the lobby being shown again.
  EXPECT_TRUE(Shown(w->prevVehicleButton));

  // With enough for the next one the button stays, now with the next price.
  player_->AddSoftCurrency(100000, false);
  // The lobby is hidden and shown again so that the button is judged on the new total.
  w->HideNow();
  w = Lobby();
  EXPECT_TRUE(Shown(w->buyVehicleButton));
  EXPECT_EQ(TextOf(w->priceBuyNewVehicleLabel), std::to_string(game::VehicleAssets::GetBuyNextVehiclePrice(1)));
}

// ---- announcements ---------------------------------------------------------------------

TEST_F(LobbyWindowTest, TheNextAnnouncementWaitsUntilTheCarIsTaken) {
  using game::VehicleSuccessfulBought;
  const int target = game::GlobalConstantsController::Constants().CollectablesTargetAmountForChest;
  // Replaces the recording hook by one that also opens the real popup, so the queue now has a
  // window to wait for. The entry leaves out the roulette, which is checked on the popup itself.
  LobbyWindow::openVehicleBoughtWindow = [this](int id, bool roulette) {
    opened.push_back("bought " + std::to_string(id));
    VehicleSuccessfulBought::ShowWindow(game::VehicleAssets::GetVehicleEntity(id), roulette);
  };
  // Two waiting cars on a new day with a chest to open: one car at a time, each taken
  // before the next announcement, then the day, then the chest.
  Profile({{"vehicleId", 1}, {"availableVehiclesList", {1}}, {"unlockedVehiclesList", {5, 7}},
           {"collectableObject", target}, {"dailyRewardData", {{"dayAmount", 1}, {"dayYear", 99}}}});
  Lobby();
  // With the first popup open, the second car, the day and the chest must all still be waiting.
  EXPECT_EQ(opened, std::vector<std::string>{"bought 5"});
  ASSERT_TRUE(VehicleSuccessfulBought::IsVisible());
  auto* popup = VehicleSuccessfulBought::instance();
  ASSERT_TRUE(Shown(popup->takeButton)) << "a handed-over car comes without the roulette";
  // Gives the popup time to open before it is tapped.
  Frames(30);
  Tap(popup->takeButton);
  Frames(2);
  EXPECT_EQ(opened, (std::vector<std::string>{"bought 5", "bought 7"}));
  Frames(30);
  Tap(popup->takeButton);
  Frames(2);
  // The recording hooks of the day and the chest open no window, so both follow in one go once the
  // last car is taken.
  EXPECT_EQ(opened, (std::vector<std::string>{"bought 5", "bought 7", "daily", "chest"}));

  // A car bought in the lobby runs the roulette; the popup cannot be skipped before its end.
  opened.clear();
  Frames(30);
  // Far more than enough coins, so that the purchase below cannot fail for lack of them.
  player_->AddSoftCurrency(100000, false);
  LobbyWindow* w = LobbyWindow::instance();
  w->OnBuyNewVehicleButtonClicked();
  ASSERT_EQ(opened.size(), 1u);
  // While the roulette runs, the button that takes the car is hidden.
  EXPECT_FALSE(Shown(popup->takeButton));
  // The back key is tried in the middle of the roulette and must leave the popup open.
  engine::Input::QueueKey("Escape", true);
  Frame();
  engine::Input::QueueKey("Escape", false);
  Frame();
  EXPECT_TRUE(VehicleSuccessfulBought::IsVisible());
  // Long enough for the roulette to finish, after which the car can be taken.
  Frames(210);
  EXPECT_TRUE(Shown(popup->takeButton));
}

TEST_F(LobbyWindowTest, AnnouncementsQueueAndRunAgainWhenAPopupAboveCloses) {
  const int target = game::GlobalConstantsController::Constants().CollectablesTargetAmountForChest;
  // A new day, a waiting car and enough collectables: the car, then the day, then the chest.
  Profile({{"vehicleId", 1}, {"availableVehiclesList", {1}}, {"unlockedVehiclesList", {5}},
           {"collectableObject", target}, {"dailyRewardData", {{"dayAmount", 1}, {"dayYear", 99}}}});
  Lobby();
  // Here the hook for the car only writes it down and no popup opens, so all three announcements
  // run during the one show.
  EXPECT_EQ(opened, (std::vector<std::string>{"bought 5", "daily", "chest"}));
  // A waiting car that is handed over also becomes the current one.
  EXPECT_EQ(player_->VehicleId(), 5);

  // A popup above closes: the chest check runs again (its window spends the collectables).
  opened.clear();
  game::MessageWindow::ShowWindow("t", "d", "OK", nullptr);
  Frame();
  // Opening a popup announces nothing; it is the closing that starts the check again.
  EXPECT_TRUE(opened.empty());
  game::MessageWindow::instance()->HideNow();
  // The chest comes up again because the recording hook spent nothing, so the collectables still
  // reach the target. The car and the day have been dealt with and are not repeated.
  EXPECT_EQ(opened, (std::vector<std::string>{"chest"}));
  opened.clear();
  // Takes the collectables below the target, so the next popup to close finds nothing left to
  // announce.
  player_->SpendCollectableObject(target, false);
  game::MessageWindow::ShowWindow("t", "d", "OK", nullptr);
  game::MessageWindow::instance()->HideNow();
  EXPECT_TRUE(opened.empty());
}

TEST_F(LobbyWindowTest, TheSubScreenAskedForOpensOverTheLobby) {
  LobbyWindow::openVehiclesWindow = [this] { opened.emplace_back("vehicles"); };
  const struct {
    game::LobbySubWindow sub;
    std::vector<std::string> opened;
  } cases[] = {{game::LobbySubWindow::Main, {}},
               {game::LobbySubWindow::Tracks, {"tracks"}},
               {game::LobbySubWindow::Vehicles, {"vehicles"}}};
  Profile({{"vehicleId", 1}, {"availableVehiclesList", {1}}});
  for (const auto& c : cases) {
    // Must be set before the lobby is shown, since the lobby asks for it while opening.
    flow_.subWindow = c.sub;
    opened.clear();
    LobbyWindow* w = Lobby();
    EXPECT_EQ(opened, c.opened) << static_cast<int>(c.sub);
    // Hidden at the end of each row, so the next row is a full new opening that asks again.
    w->HideNow();
  }
}

TEST_F(LobbyWindowTest, TabsAndButtonsGoWhereTheySay) {
  Profile({{"vehicleId", 1}, {"availableVehiclesList", {1}}});
  LobbyWindow* w = Lobby();
  game::MainLobbyButtonGroup* tabs = w->mainLobbyButtonGroup;
  ASSERT_NE(tabs, nullptr);
  // INACTIVE means the tab can be chosen but is not the current one; a tab that cannot be used is
  // LOCKED, as further down.
  EXPECT_EQ(tabs->Item(game::EMainLobbyButton::GARAGE)->selectionType, game::EButtonSelectionType::INACTIVE);
  EXPECT_EQ(tabs->Item(game::EMainLobbyButton::RACE)->selectionType, game::EButtonSelectionType::ACTIVE);
  tabs->ButtonClicked(game::EMainLobbyButton::GARAGE);
  // The lobby is already the RACE tab, so this tap adds nothing to the list compared below.
  tabs->ButtonClicked(game::EMainLobbyButton::RACE);
  tabs->ButtonClicked(game::EMainLobbyButton::LEVELS);
  Tap(w->settingsButton);
  EXPECT_EQ(opened, (std::vector<std::string>{"vehicles", "tracks", "settings"}));
  // A build without a garage window shows the GARAGE tab locked, and a tap opens nothing.
  LobbyWindow::openVehiclesWindow = nullptr;
  // Shown again so that the tab takes its state from the hook that is now empty. The window and
  // its tabs stay the same objects, so the old pointer is still good.
  w->HideNow();
  w = Lobby();
  opened.clear();
  EXPECT_EQ(tabs->Item(game::EMainLobbyButton::GARAGE)->selectionType, game::EButtonSelectionType::LOCKED);
  tabs->ButtonClicked(game::EMainLobbyButton::GARAGE);
  EXPECT_TRUE(opened.empty());
  Tap(w->startButton);
  // The start button asks the flow for the last unplayed track and leaves the choice of the track
  // to it.
  EXPECT_EQ(flow_.loads, (std::vector<std::string>{"last unplayed"}));
  EXPECT_EQ(TextOf(w->playTrackNameLabel),
            game::TrackAssets::GetTrackNameById(game::TrackAssets::GetLastUnplayedTrackId()));
  // Release builds have no way to the generated track here.
  EXPECT_FALSE(Shown(w->generatedTrackButton));
}

TEST_F(LobbyWindowTest, LanguageChangeRenamesTheNextTrackAndHidingEndsEverySubscription) {
  Profile({{"vehicleId", 1}, {"availableVehiclesList", {1}}, {"softCurrency", 5}});
  LobbyWindow* w = Lobby();
  const std::string english = TextOf(w->playTrackNameLabel);
  // ChangeValue tells the listeners, so the open lobby must rename the track with no frame in
  // between.
  game::GlobalSettingsController::Current().Language.ChangeValue(game::ELanguage::RUSSIAN);
  // Shows that the two languages really have different names here; otherwise the comparison below
  // would also pass for a label that never changed.
  EXPECT_NE(TextOf(w->playTrackNameLabel), english);
  EXPECT_EQ(TextOf(w->playTrackNameLabel),
            game::TrackAssets::GetTrackNameById(game::TrackAssets::GetLastUnplayedTrackId()));
  game::GlobalSettingsController::Current().Language.ChangeValue(game::ELanguage::ENGLISH);

  // 5 + 7 = 12, shown at once by the open lobby.
  player_->AddSoftCurrency(7, false);
  EXPECT_EQ(TextOf(w->softCurrencyPanel->textLabel), "12");
  w->HideNow();
  // Each of the next calls touches something the lobby listens to while it is open. One
  // subscription left behind would change the coin label to 42 or add an entry to the list.
  player_->AddSoftCurrency(30, false);
  player_->AddCollectableObject(3, false);
  player_->BuyNewVehicle();
  player_->onDailyRewardReceived.Raise();
  EXPECT_EQ(TextOf(w->softCurrencyPanel->textLabel), "12");
  EXPECT_TRUE(opened.empty());
}

// ---- the back key ----------------------------------------------------------------------

TEST_F(LobbyWindowTest, BackKeyAsksToQuitWithoutAPopupAndClosesAPopupOtherwise) {
  Profile({{"vehicleId", 1}, {"availableVehiclesList", {1}}});
  LobbyWindow* lobby = Lobby();
  Key("Escape");
  ASSERT_TRUE(game::MessageWindow::IsVisible());
  // The fixture sets the language to English, so the texts can be compared as written.
  EXPECT_EQ(TextOf(game::MessageWindow::instance()->titleLabel), "QUIT THE GAME?");
  EXPECT_EQ(TextOf(game::MessageWindow::instance()->noButtonLabel), "NO");
  // The question is closed first, so that the next back key meets only the card.
  game::MessageWindow::instance()->HideNow();

  const game::TrackEntity* track = game::TrackAssets::GetTrackEntity(game::TrackAssets::GetLastUnplayedTrackId());
  ASSERT_NE(track, nullptr);
  game::TrackInfoWindow::ShowWindow(track);
  // One start button on screen: the card's (scripts tap it by name).
  EXPECT_FALSE(Shown(lobby->startButton));
  Frames(90);  // past the popup's opening
  // The same key must now go to the card alone. Had the lobby heard it too, the question about
  // quitting would be open.
  Key("Escape");
  Frames(90);
  EXPECT_FALSE(game::TrackInfoWindow::IsVisible());
  EXPECT_FALSE(game::MessageWindow::IsVisible());
  EXPECT_TRUE(Shown(lobby->startButton));
}

// ---- the shop --------------------------------------------------------------------------

TEST_F(LobbyWindowTest, ShopShowsCoinsAgainstThePriceKeptCurrentAndHandsOverAWaitingCar) {
  // The arguments are the coins, whether there is a next car to buy, and its price. Without a next
  // car the price is left out.
  EXPECT_EQ(StoreWindow::CoinsText(250, true, 300), "250/300");
  EXPECT_EQ(StoreWindow::CoinsText(250, false, 300), "250");

  // One coin short, so a single coin later makes all the difference.
  const int price = game::VehicleAssets::GetBuyNextVehiclePrice(0);
  Profile({{"vehicleId", 1}, {"availableVehiclesList", {1}}, {"softCurrency", price - 1}});
  LobbyWindow* lobby = Lobby();
  // The car is added while the lobby is open, and the shop is then asked for through the coin
  // panel's event. Both windows could hand it over, so the list is checked for exactly one entry.
  player_->AddUnlockedVehicles(6);
  game::CurrencyPanelButton::onOpenStore.Raise();
  StoreWindow* s = StoreWindow::instance();
  ASSERT_TRUE(StoreWindow::IsVisible());
  // The waiting car is handed over, selected and announced once, by the shop alone.
  EXPECT_EQ(opened, (std::vector<std::string>{"bought 6"}));
  EXPECT_EQ(player_->VehicleId(), 6);
  EXPECT_FALSE(Shown(lobby->startButton)) << "the lobby's buttons stay reachable below the shop";
  // The player now owns two cars, yet the expected price is still the first one: a car that is
  // handed over does not raise it.
  EXPECT_EQ(TextOf(s->softCurrencyLabel), std::to_string(price - 1) + "/" + std::to_string(price));
  EXPECT_FALSE(Shown(s->buyButton));
  EXPECT_TRUE(s->notEnoughLabel->activeInHierarchy());
  // The shop is open and must follow the change by itself: the text becomes price/price and the
  // buy button replaces the note about too few coins.
  player_->AddSoftCurrency(1, false);
  EXPECT_EQ(TextOf(s->softCurrencyLabel), std::to_string(price) + "/" + std::to_string(price));
  ASSERT_TRUE(Shown(s->buyButton));
  opened.clear();
  Tap(s->buyButton);
  // The exact price was there, so nothing is left. The total of 40 further down counts from this
  // zero.
  EXPECT_EQ(player_->SoftCurrency(), 0);
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_EQ(player_->VehicleId(), player_->GetAvailableVehiclesIds().back());

  // Every car owned: the total alone.
  for (int id : game::VehicleAssets::GetVehiclesIds()) player_->UnlockVehicle(id, false);
  player_->AddSoftCurrency(40, false);
  EXPECT_EQ(TextOf(s->softCurrencyLabel), "40");
  EXPECT_TRUE(s->allOwnedLabel->activeInHierarchy());

  // RACE closes the shop and gives the lobby its buttons back.
  s->mainLobbyButtonGroup->ButtonClicked(game::EMainLobbyButton::RACE);
  EXPECT_FALSE(StoreWindow::IsVisible());
  EXPECT_TRUE(Shown(lobby->startButton));
  // A closed shop must have stopped listening; otherwise the label would now read 42.
  player_->AddSoftCurrency(2, false);
  EXPECT_EQ(TextOf(s->softCurrencyLabel), "40");
}

TEST_F(LobbyWindowTest, ShopTabsCloseItAndOpenTheirScreens) {
  Profile({{"vehicleId", 1}, {"availableVehiclesList", {1}}});
  Lobby();
  // Opened directly here, not through the coin panel. The pointer stays in use after each closing,
  // because closing only hides the window.
  StoreWindow* s = StoreWindow::ShowWindow();
  ASSERT_NE(s, nullptr);
  s->mainLobbyButtonGroup->ButtonClicked(game::EMainLobbyButton::GARAGE);
  EXPECT_FALSE(StoreWindow::IsVisible()) << "the garage takes the shop's place";
  EXPECT_EQ(opened, (std::vector<std::string>{"vehicles"}));
  opened.clear();
  StoreWindow::ShowWindow();
  // The tab both closes the shop and opens the other screen; the lobby below is never asked for
  // it.
  s->mainLobbyButtonGroup->ButtonClicked(game::EMainLobbyButton::LEVELS);
  EXPECT_FALSE(StoreWindow::IsVisible());
  EXPECT_EQ(opened, (std::vector<std::string>{"tracks"}));
  StoreWindow::ShowWindow();
  // The lobby is still open below and would answer this key with its question, so the shop has to
  // take the key for itself.
  Key("Escape");
  EXPECT_FALSE(StoreWindow::IsVisible());
  EXPECT_FALSE(game::MessageWindow::IsVisible()) << "the back key in the shop closes it, it does not ask to quit";
}

// ---- dump profile ----------------------------------------------------------------------

TEST_F(LobbyWindowTest, DumpProfilePrintsTheProfile) {
  // The track leaves out its second goal on purpose: the dump must print it as false, between two
  // that are true.
  Profile({{"vehicleId", 4}, {"availableVehiclesList", {1, 4}}, {"unlockedVehiclesList", {9}}, {"softCurrency", 321},
           {"collectableObject", 7}, {"trackStars", 5},
           {"trackDataList", {{{"id", 101}, {"completed", true}, {"starsAmount", 2}, {"passingTime", 41000},
                               {"firstGoal", true}, {"thirdGoal", true}}}},
           {"dailyRewardData", {{"dayAmount", 3}, {"dayYear", 100}}}});
  engine::Automation script(engine::AutomationScript::Parse("dump profile\n", "profile.auto"));
  ::testing::internal::CaptureStdout();
  // Each round is one script step and one frame. The limit of five keeps a script that never
  // finishes from hanging the test.
  for (int i = 0; i < 5 && !script.finished(); ++i) {
    script.Step();
    Frame();
  }
  // The captured output is taken before any ASSERT can leave the test, so standard output is
  // always released.
  const std::string out = ::testing::internal::GetCapturedStdout();
  ASSERT_FALSE(script.failed()) << script.failure();
  const size_t at = out.find("DUMP profile ");
  ASSERT_NE(at, std::string::npos) << out;
  // The mark "DUMP profile " has 13 characters. The JSON starts right after it and ends at the
  // line break, so other output around the line does no harm.
  const json d = json::parse(out.substr(at + 13, out.find('\n', at) - at - 13));
  // Both sides are compared as parsed JSON, so the order of keys and the spacing do not matter.
  EXPECT_EQ(d, json::parse(R"({"coins": 321, "collectables": 7, "stars": 5, "vehicle": 4, "owned": [1, 4],
    "waiting": [9], "daily": {"day": 3, "dayYear": 100},
    "tracks": {"101": {"completed": true, "stars": 2, "time": 41000, "goals": [true, false, true]}}})"));
}

// ---- fit -------------------------------------------------------------------------------

// Everything of `root` that is shown lies inside the screen and the named parts do not
// overlap one another.
void ExpectLaidOutInside(game::AbstractWindow* w, const std::vector<std::string>& parts, const std::string& where) {
  // Positions and sizes are read right below, so the layout must first be brought up to date with
  // the texts just set.
  engine::Canvas::ForceUpdateCanvases();
  // The window's own rectangle stands for the screen, and all boxes are measured in its local
  // units, so the same limits work for every window size.
  const engine::Rect screen = w->RectTransform()->rect();
  struct Box {
    std::string name;
    float x0, y0, x1, y1;
  };
  std::vector<Box> boxes;
  for (const std::string& part : parts) {
    // The path is looked up from the window's container. A name that is not found ends the check,
    // so a renamed part cannot slip through unnoticed.
    engine::Transform* t = w->GetContainer()->transform().Find(part);
    ASSERT_NE(t, nullptr) << part;
    // A hidden part takes no room and can neither leave the screen nor overlap.
    if (!t->gameObject()->activeInHierarchy()) continue;
    auto* rect = t->gameObject()->GetComponent<engine::RectTransform>();
    const engine::Rect r = rect->rect();
    const engine::Vector3 p = w->RectTransform()->transform().InverseTransformPoint(rect->transform().position());
    const engine::Vector3 s = rect->transform().lossyScale();
    const engine::Vector3 ws = w->RectTransform()->transform().lossyScale();
    // The part's scale relative to the window turns its own units into the window's. With equal
    // scales the factor is 1: a part at x = 200 whose rectangle starts at -50 and is 100 wide
    // spans 150 to 250.
    const float kx = s.x / ws.x, ky = s.y / ws.y;
    Box b{part, p.x + r.x * kx, p.y + r.y * ky, p.x + (r.x + r.width) * kx, p.y + (r.y + r.height) * ky};
    // Half a unit of slack on each side absorbs rounding in the layout.
    EXPECT_GE(b.x0, screen.x - 0.5f) << where << ": " << part << " leaves the screen on the left";
    EXPECT_LE(b.x1, screen.x + screen.width + 0.5f) << where << ": " << part << " leaves the screen on the right";
    EXPECT_GE(b.y0, screen.y - 0.5f) << where << ": " << part << " leaves the screen at the bottom";
    EXPECT_LE(b.y1, screen.y + screen.height + 0.5f) << where << ": " << part << " leaves the screen at the top";
    // Each part is compared with those stored before it, so every pair is checked once and no part
    // is compared with itself.
    for (const Box& o : boxes) {
      // Two boxes are apart if one ends where the other begins or earlier, on either axis.
      // Touching edges are therefore allowed.
      const bool apart = b.x1 <= o.x0 || o.x1 <= b.x0 || b.y1 <= o.y0 || o.y1 <= b.y0;
      EXPECT_TRUE(apart) << where << ": " << part << " overlaps " << o.name;
    }
    boxes.push_back(b);
  }
}

TEST_F(LobbyWindowTest, LobbyAndShopFitEveryShapeInTheLongestLanguages) {
  const int price = game::VehicleAssets::GetBuyNextVehiclePrice(0);
  // Long numbers and the longest car name there is.
  int longest = 1;
  size_t longestLength = 0;
  for (int id : game::VehicleAssets::GetVehiclesIds())
    for (game::ELanguage language : {game::ELanguage::RUSSIAN, game::ELanguage::GERMAN}) {
      // The name is fetched for a given language, so the search does not have to switch the game's
      // language.
      const std::string name =
          game::LocalizedAssets::GetLocaleByKeyRaw(game::VehicleAssets::GetVehicleEntity(id)->LocName, language);
      if (name.size() > longestLength) longestLength = name.size(), longest = id;
    }
  // The coins give a long number and still pay for the next car, so the buy button and its price
  // take up their room in the layout.
  Profile({{"vehicleId", longest}, {"availableVehiclesList", {1, longest}}, {"softCurrency", 99999 + price},
           {"collectableObject", 9}});
  LobbyWindow::openCollectablesChestWindow = nullptr;
  struct Shape {
    int w, h;
  };
  // The usual wide shape, the narrow 4:3 and a very wide one. With three languages this makes nine
  // rounds.
  for (const Shape shape : {Shape{1280, 720}, Shape{1024, 768}, Shape{2560, 1080}}) {
    // The size is set before the windows are shown, so they are laid out for it from the start.
    engine::Screen::SetSize(shape.w, shape.h);
    for (game::ELanguage language : {game::ELanguage::ENGLISH, game::ELanguage::RUSSIAN, game::ELanguage::GERMAN}) {
      game::GlobalSettingsController::Current().Language.ChangeValue(language);
      const std::string where =
          std::to_string(shape.w) + "x" + std::to_string(shape.h) + " language " + std::to_string(static_cast<int>(language));
      LobbyWindow* lobby = Lobby();
      // As a debug build shows it.
      game::UIUtils::SetVisibleObject(lobby->generatedTrackButton, true);
      game::UIUtils::SetVisibleObject(lobby->cheatButton, true);
      // The lower limit on the number of texts checked keeps a lobby that shows next to nothing
      // from passing.
      EXPECT_GE(ExpectShownTextsFit(lobby->gameObject(), where + " lobby"), 9);
      ExpectLaidOutInside(lobby, {"Content/TopBar/SettingsButton", "Content/TopBar/GeneratedTrackButton",
                                  "Content/TopBar/CheatButton",
                                  "Content/TopBar/CollectablesCounter",
                                  "Content/TopBar/CoinCounter", "Content/VehiclePanel", "Content/PlayPanel",
                                  "Content/TabBar"},
                          where + " lobby");
      // The shop opens over the lobby that is still shown, as it does in the game, and has its own
      // texts and parts checked.
      StoreWindow* store = StoreWindow::ShowWindow();
      ASSERT_NE(store, nullptr);
      Frame();
      EXPECT_GE(ExpectShownTextsFit(store->gameObject(), where + " shop"), 6);
      ExpectLaidOutInside(store, {"Panel", "TabBar"}, where + " shop");
      // The upper window is hidden first, then the lobby, so the next round opens both afresh in
      // its own size and language.
      store->HideNow();
      lobby->HideNow();
    }
  }
  // The language setting is global and outlives this test, so it is put back to the one the
  // fixture started with.
  game::GlobalSettingsController::Current().Language.ChangeValue(game::ELanguage::ENGLISH);
}

}  // namespace
