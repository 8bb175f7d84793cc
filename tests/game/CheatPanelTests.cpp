// The developer cheat panel and the frame-rate counter, built from the real templates over
// the real catalogues: reading the number fields, every button reaching its operation as a
// tap does, the testing switch's label, saving on hide, the lobby behind it after a reset,
// when the lobby's cheat button opens it, both build kinds (through the version's debug
// flag), the counter's three-frame mean, and that the panel fits the screen shapes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/catalog/TrackAssets.h"
#include "game/catalog/VehicleAssets.h"
#include "game/common/GameFlow.h"
#include "game/common/GlobalVersionController.h"
#include "game/common/PlatformUtils.h"
#include "game/menus/CheatPanel.h"
#include "game/menus/LobbyWindow.h"
#include "game/profile/GlobalCheatController.h"
#include "game/profile/GlobalSettingsController.h"
#include "game/profile/GlobalTutorialController.h"
#include "game/profile/Player.h"
#include "game/ui/FPSer.h"
#include "game/ui/UIUtils.h"
#include "tests/game/MenusTestKit.h"
#include "tests/game/ProfileTestSupport.h"
#include "tests/game/TextFitCheck.h"

namespace {

namespace fs = std::filesystem;
using game::CheatPanel;
using game::LobbyWindow;
using game::Player;
using nlohmann::json;

/// A loaded game in the lobby stage, with the testing switch the flow keeps.
class LobbyFlow : public game::IGameFlow {
 public:
  const game::TrackEntity* CurrentTrack() const override { return nullptr; }
  bool IsLockedDrivingControl() const override { return false; }
  void LockedDrivingControl(bool) override {}
  game::EGlobalStageType CurrentStageType() const override { return stage; }
  game::EGlobalStageStatus CurrentStageStatus() const override { return game::EGlobalStageStatus::ACTIVE; }
  game::EGlobalStageType NextStageType() const override { return game::EGlobalStageType::UNDEFINED; }
  float LoadingProgress() const override { return 100.f; }
  void LoadTrack(int32_t) override {}
  void LoadNextTrack(int32_t) override {}
  void LoadLastUnplayedTrack() override {}
  void LoadGeneratedTrack() override {}
  void LoadLobbyMenu(game::LobbySubWindow) override {}
  void LeaveForLobby(const std::string&) override {}
  bool IsGameLoaded() const override { return loaded; }
  bool IsTestingTrackGenerator() const override { return testing; }
  // Flips the state before raising the event, so a listener gets the new value and reads the same
  // one from IsTestingTrackGenerator.
  void SwitchTrackGenerationTestingMode() override {
    testing = !testing;
    changed.Raise(testing);
  }
  // Hands out a pointer to a member, so the flow must outlive its listeners. As a fixture member
  // it is destroyed after TearDown has removed the windows.
  engine::Event<bool>* TestingTrackGeneratorModeChanged() override { return &changed; }

  // The defaults describe a loaded lobby, where a debug build may open the panel;
  // CheatPanelOpenTest changes stage and loaded one at a time.
  game::EGlobalStageType stage = game::EGlobalStageType::LOBBY;
  bool loaded = true;
  bool testing = false;
  engine::Event<bool> changed;
};

// Both kinds share one version number, so a difference in behaviour can come only from the debug
// flag.
game::Version BuildKind(bool debug) {
  game::Version v;
  v.major = "1.0";
  v.minor = 1;
  v.debug = debug;
  return v;
}

// The game's templates, texts and catalogues; the cheat and version controllers; a debug
// build unless a test says otherwise; a profile on a fixed day whose reward is counted.
class CheatPanelTest : public menus_test::MenuStageTest {
 protected:
  // Order matters here: the version controller is added before its version is set, the catalogues
  // are loaded before a player exists, and Profile comes last because it writes into dir_ and
  // loads through player_.
  void SetUp() override {
    engine::GameObject* globals = OpenStage("cheat", 1280, 720);
    globals->AddComponent<game::GlobalVersionController>();
    globals->AddComponent<game::GlobalCheatController>();
    game::GlobalVersionController::UseVersion(BuildKind(true));
    game::GlobalSettingsController::Current().Language.value = game::ELanguage::ENGLISH;
    game::TrackAssets::Load();
    game::VehicleAssets::Load();
    Player::ResetServices();
    Player::services().localNowTicks = [] { return ridgeline_test::DayTicks(100); };
    // Returning the lower bound makes random choices repeatable.
    Player::services().randomRange = [](int min, int) { return min; };
    player_ = std::make_unique<Player>();
    Player::SetCurrent(player_.get());
    AddWindowManager();
    previousFlow_ = game::GameFlow::Current();
    game::GameFlow::SetCurrent(&flow_);
    // The lobby's hooks to other windows become empty functions, so a click there opens nothing
    // that could cover the panel. The same list is set to null in TearDown and the two must match.
    for (auto* hook : {&LobbyWindow::openTracksWindow, &LobbyWindow::openSettingsWindow,
                       &LobbyWindow::openDailyRewardWindow, &LobbyWindow::openCollectablesChestWindow})
      *hook = [] {};
    // Set apart from the loop because this hook takes arguments and has another type.
    LobbyWindow::openVehicleBoughtWindow = [](int, bool) {};
    Profile({{"softCurrency", 100}});
    Frame();
  }

  // Undoes SetUp roughly backwards: the windows go first and get a frame while the flow and the
  // player still exist, then the hooks and globals are cleared, then the player is destroyed.
  void TearDown() override {
    CheatPanel::DestroyWindow();
    LobbyWindow::DestroyWindow();
    Frame();
    for (auto* hook : {&LobbyWindow::openTracksWindow, &LobbyWindow::openSettingsWindow,
                       &LobbyWindow::openDailyRewardWindow, &LobbyWindow::openCollectablesChestWindow})
      *hook = nullptr;
    LobbyWindow::openVehicleBoughtWindow = nullptr;
    game::GameFlow::SetCurrent(previousFlow_);
    // Cleared while the player still exists, so a save callback left here can't run later against
    // a destroyed profile.
    game::PlatformUtils::SetSaveBeforeExit(nullptr);
    Player::SetCurrent(nullptr);
    player_.reset();
    Player::ResetServices();
    CloseStage([] {
      game::VehicleAssets::Unload();
      game::TrackAssets::Unload();
    });
  }

  // Writes the given fields as the saved profile and loads them into the current player. A test
  // may call it again to replace the default of 100 coins. The data is taken by value because the
  // reward entry may be added to it.
  void Profile(json data) {
    // Day 100 is the day the fixed clock reports, so the reward counts as taken. A test that
    // passes its own dailyRewardData keeps it.
    if (!data.contains("dailyRewardData")) data["dailyRewardData"] = {{"dayAmount", 1}, {"dayYear", 100}};
    fs::create_directories(dir_ / "Data");
    std::ofstream(dir_ / "Data/PlayerData.json") << data.dump();
    player_->Load();
  }
  // Reads the file rather than the player, so a change that was never saved shows up as a
  // difference. A missing or broken file makes parse throw, which fails the test.
  json SavedProfile() const {
    std::ifstream in(dir_ / "Data/PlayerData.json");
    return json::parse(in);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Uses EXPECT because ASSERT can't be used in a function that returns a value; after a failure
  // the caller still gets the null. The two frames let the panel settle before it is tapped.
  CheatPanel* Panel() {
    CheatPanel* panel = CheatPanel::ShowWindow();
    EXPECT_NE(panel, nullptr);
    Frames(2);
    return panel;
  }
  /// A tap on the one active object of that name, as a script's `tap` makes it.
  void Tap(const std::string& name) {
    // An empty result means the tap went through; otherwise the returned value is printed. ASSERT
    // leaves only this helper, so the calling test goes on to its own checks.
    ASSERT_EQ(engine::UiSystem::Current().Tap(name), std::nullopt) << name;
    Frames(3);
  }
  /// `text` typed into the field as `type` does.
  void Type(const std::string& field, const std::string& text) {
    ASSERT_EQ(engine::UiSystem::Current().Type(field, text), std::nullopt) << field;
    Frame();
  }

  LobbyFlow flow_;
  std::unique_ptr<Player> player_;

 private:
  game::IGameFlow* previousFlow_ = nullptr;
};

// ---- reading the fields ----------------------------------------------------------------

struct ParseCase {
  const char* text;
  // Empty when the text must be refused.
  std::optional<int> value;
};

// GoogleTest finds this overload by the argument's type and prints the quoted text, which makes a
// stray space such as "7 " visible in a failure.
void PrintTo(const ParseCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class CheatPanelParseTest : public testing::TestWithParam<ParseCase> {};

// The whole text must be the number: a leading or trailing space, a plus sign, a fraction or a hex
// prefix is refused, while leading zeros are fine ("007" is 7). Values outside int give no result
// instead of being clamped.
TEST_P(CheatPanelParseTest, TakesWholeDecimalIntegersOnly) {
  EXPECT_EQ(CheatPanel::ParseNumber(GetParam().text), GetParam().value);
}

// The lowest int is written as -2147483647 - 1 because 2147483648 alone doesn't fit an int, and
// the minus is applied only after the literal is read. Each limit is paired with the number one
// beyond it.
INSTANTIATE_TEST_SUITE_P(Cheats, CheatPanelParseTest, testing::Values(
    ParseCase{"0", 0}, ParseCase{"500", 500}, ParseCase{"-5", -5}, ParseCase{"007", 7},
    ParseCase{"2147483647", 2147483647}, ParseCase{"-2147483648", -2147483647 - 1},
    ParseCase{"", std::nullopt}, ParseCase{"-", std::nullopt}, ParseCase{"12a", std::nullopt},
    ParseCase{" 7", std::nullopt}, ParseCase{"7 ", std::nullopt}, ParseCase{"+3", std::nullopt},
    ParseCase{"1.5", std::nullopt}, ParseCase{"0x10", std::nullopt},
    ParseCase{"2147483648", std::nullopt}, ParseCase{"-2147483649", std::nullopt},
    ParseCase{"99999999999", std::nullopt}));

// ---- the buttons -----------------------------------------------------------------------

struct ButtonCase {
  // Becomes the end of the test's name, so it must be unique in the table and hold only letters,
  // digits or underscores.
  const char* name;
  const char* field;  // typed into before the tap; null for none
  const char* typed;
  const char* button;
  int coins, stars, vehicle;  // the profile after the tap (from 100 coins, 0 stars, car 1)
};

void PrintTo(const ButtonCase& c, std::ostream* out) { *out << c.name; }

// Takes WithParamInterface rather than TestWithParam, because CheatPanelTest already brings in
// testing::Test and a second copy would make the base ambiguous.
class CheatPanelButtonTest : public CheatPanelTest, public testing::WithParamInterface<ButtonCase> {};

TEST_P(CheatPanelButtonTest, ATapRunsItsOperationWithTheFieldsNumber) {
  const ButtonCase& c = GetParam();
  Panel();
  // The operations without a number, such as ResetCoins, have no field to fill.
  if (c.field) Type(c.field, c.typed);
  Tap(c.button);
  EXPECT_EQ(player_->SoftCurrency(), c.coins);
  EXPECT_EQ(player_->TrackStars(), c.stars);
  EXPECT_EQ(player_->VehicleId(), c.vehicle);
  // Every operation that changes the profile saves it at once.
  EXPECT_EQ(SavedProfile().value("softCurrency", -1), c.coins);
}

// Each row starts from a new profile. Coins are added with their sign and stop at zero: 100 - 30
// gives 70, but 100 - 3000 gives 0. A vehicle id of zero or less leaves car 1 selected.
INSTANTIATE_TEST_SUITE_P(Cheats, CheatPanelButtonTest, testing::Values(
    ButtonCase{"AddCoins", "CoinsField", "500", "AddCoinsButton", 600, 0, 1},
    ButtonCase{"SubtractCoins", "CoinsField", "-30", "AddCoinsButton", 70, 0, 1},
    ButtonCase{"SubtractNeverBelowZero", "CoinsField", "-3000", "AddCoinsButton", 0, 0, 1},
    ButtonCase{"AddStars", "StarsField", "7", "AddStarsButton", 100, 7, 1},
    ButtonCase{"SelectVehicle", "VehicleField", "3", "SelectVehicleButton", 100, 0, 3},
    ButtonCase{"SelectVehicleZeroIgnored", "VehicleField", "0", "SelectVehicleButton", 100, 0, 1},
    ButtonCase{"SelectVehicleNegativeIgnored", "VehicleField", "-2", "SelectVehicleButton", 100, 0, 1},
    ButtonCase{"UnlockAllLevels", nullptr, nullptr, "UnlockAllLevelsButton", 100, 100, 1},
    ButtonCase{"ResetCoins", nullptr, nullptr, "ResetCoinsButton", 0, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct RejectCase {
  const char* name;
  const char* field;
  const char* typed;
  const char* button;
};

void PrintTo(const RejectCase& c, std::ostream* out) { *out << c.name; }

class CheatPanelRejectTest : public CheatPanelTest, public testing::WithParamInterface<RejectCase> {};

// Refused input must leave both the player and the file untouched and mark the field. The mark is
// the text's tint, compared with the panel's own invalidColor so that a change of palette doesn't
// break the test.
TEST_P(CheatPanelRejectTest, TextThatIsNoNumberChangesNothingAndLooksWrong) {
  const RejectCase& c = GetParam();
  CheatPanel* panel = Panel();
  // The whole saved document is kept, so an unwanted change to a field that isn't checked by name
  // is caught too.
  const json before = SavedProfile();
  Type(c.field, c.typed);
  Tap(c.button);
  EXPECT_EQ(player_->SoftCurrency(), 100);
  EXPECT_EQ(player_->TrackStars(), 0);
  EXPECT_EQ(player_->VehicleId(), 1);
  EXPECT_EQ(SavedProfile(), before);
  // One side is made a std::string so that the characters are compared; two const char pointers
  // would compare addresses.
  engine::InputField* typedInto = c.field == std::string("CoinsField")   ? panel->softCurrencyField
                                  : c.field == std::string("StarsField") ? panel->trackStarsField
                                                                         : panel->vehicleField;
  EXPECT_EQ(typedInto->textComponent->tint(), panel->invalidColor);
  // Editing the field again takes the mark off.
  Type(c.field, "1");
  EXPECT_NE(typedInto->textComponent->tint(), panel->invalidColor);
}

// Covers the three ways to fail: nothing typed, a sign without digits, and a number too large or
// too small for int.
INSTANTIATE_TEST_SUITE_P(Cheats, CheatPanelRejectTest, testing::Values(
    RejectCase{"EmptyCoins", "CoinsField", "", "AddCoinsButton"},
    RejectCase{"MinusAloneStars", "StarsField", "-", "AddStarsButton"},
    RejectCase{"BeyondIntCoins", "CoinsField", "99999999999", "AddCoinsButton"},
    RejectCase{"BeyondIntVehicle", "VehicleField", "-9999999999", "SelectVehicleButton"}),
    [](const auto& info) { return std::string(info.param.name); });

// Shows that the button adds 100 stars to what is there instead of setting the total to 100.
TEST_F(CheatPanelTest, UnlockAllLevelsTwiceGives200Stars) {
  Panel();
  Tap("UnlockAllLevelsButton");
  Tap("UnlockAllLevelsButton");
  EXPECT_EQ(player_->TrackStars(), 200);
  EXPECT_EQ(SavedProfile().value("trackStars", -1), 200);
}

TEST_F(CheatPanelTest, UnlockAllVehiclesOwnsTheWholeCatalogue) {
  Panel();
  Tap("UnlockAllVehiclesButton");
  // The ids come from the catalogue, so a car added there is checked without touching this test.
  for (int32_t id : game::VehicleAssets::GetVehiclesIds()) EXPECT_TRUE(player_->IsAvailableVehicle(id)) << id;
}

TEST_F(CheatPanelTest, ResetTutorialMarksItNotCompleted) {
  // Set to completed first, so that the false below can only come from the reset.
  game::GlobalTutorialController::SetWasTutorialCompleted(true);
  Panel();
  Tap("ResetTutorialButton");
  EXPECT_FALSE(game::GlobalTutorialController::WasTutorialCompleted());
}

TEST_F(CheatPanelTest, HidingSavesTheProfile) {
  CheatPanel* panel = Panel();
  // The coins are changed on the player directly, past the panel's buttons, and the file is read
  // only after the close button has hidden the panel.
  player_->SetSoftCurrency(77, false);
  Tap("CloseButton");
  EXPECT_FALSE(panel->visible());
  EXPECT_EQ(SavedProfile().value("softCurrency", -1), 77);
}

// Walks the panel by keyboard alone: Down reaches the coins field, Return starts editing, a second
// Return ends it and keeps the text, Right moves to the button beside it and Return presses that.
// The profile's 100 coins plus the typed 40 give 140.
TEST_F(CheatPanelTest, KeysReachTheFieldsAndButtons) {
  CheatPanel* panel = Panel();
  // The press and the release get a frame each, so the navigator sees a full stroke and the next
  // call counts as a new press.
  auto key = [this](const char* name) {
    engine::Input::QueueKey(name, true);
    Frame();
    engine::Input::QueueKey(name, false);
    Frame();
  };
  engine::Input::BindButton(engine::FocusNavigator::kDown, {"Down"});
  engine::Input::BindButton(engine::FocusNavigator::kRight, {"Right"});
  engine::Input::BindButton(engine::FocusNavigator::kSubmit, {"Return"});
  key("Down");
  ASSERT_EQ(engine::UiSystem::Current().focus().focused(), panel->softCurrencyField->gameObject())
      << "the eye starts on the coins field";
  key("Return");
  ASSERT_TRUE(panel->softCurrencyField->isFocused());
  engine::Input::QueueText("40");
  Frame();
  key("Return");
  EXPECT_EQ(panel->softCurrencyField->text(), "40");
  key("Right");
  EXPECT_EQ(engine::UiSystem::Current().focus().focused(), panel->addSoftCurrencyButton->gameObject());
  key("Return");
  EXPECT_EQ(player_->SoftCurrency(), 140);
  std::vector<engine::GameObject*> reachable = engine::UiSystem::Current().focus().Focusables();
  // An added or removed control changes this count, which must then be updated together with the
  // panel.
  EXPECT_EQ(reachable.size(), 13u) << "three fields, nine operation buttons and the close button";
}

// ---- the testing switch ----------------------------------------------------------------

TEST_F(CheatPanelTest, TheLabelFollowsTheSwitchWhileShown) {
  CheatPanel* panel = Panel();
  EXPECT_EQ(panel->testingModeLabel->text, "Testing Track Generator - OFF");
  EXPECT_EQ(panel->testingModeButtonLabel->text, "ON") << "the button offers the other state";
  Tap("TestingModeButton");
  EXPECT_TRUE(flow_.testing);
  EXPECT_EQ(panel->testingModeLabel->text, "Testing Track Generator - ON");
  EXPECT_EQ(panel->testingModeButtonLabel->text, "OFF");
  // The label is checked with no frame in between, so it has to be updated by the event itself,
  // not by polling.
  flow_.SwitchTrackGenerationTestingMode();  // flipped elsewhere while shown
  EXPECT_EQ(panel->testingModeLabel->text, "Testing Track Generator - OFF");
  panel->HideNow();
  // Turns the mode on while the panel is hidden. The old OFF text must remain here, and showing
  // the panel again must replace it with ON.
  flow_.SwitchTrackGenerationTestingMode();
  EXPECT_EQ(panel->testingModeLabel->text, "Testing Track Generator - OFF") << "hidden, it no longer listens";
  Panel();
  EXPECT_EQ(panel->testingModeLabel->text, "Testing Track Generator - ON") << "shown again, it reads the switch";
}

// ---- the lobby behind it ---------------------------------------------------------------

TEST_F(CheatPanelTest, TheLobbyShowsTheProfileAsTheCheatsLeaveIt) {
  // Starts with a single car so that the arrows appearing, and vanishing again after the reset,
  // are real changes.
  Profile({{"softCurrency", 100}, {"vehicleId", 1}, {"availableVehiclesList", {1}}});
  LobbyWindow* lobby = LobbyWindow::ShowWindow();
  ASSERT_NE(lobby, nullptr);
  Frame();
  Tap("CheatButton");
  ASSERT_TRUE(CheatPanel::IsVisible());
  Tap("UnlockAllVehiclesButton");
  EXPECT_TRUE(lobby->prevVehicleButton->gameObject()->activeInHierarchy()) << "more than one car: the arrows show";
  // Brings the coins to 9100, which gives the profile reset something to remove. The lobby was
  // never reopened, so its labels must have been refreshed behind the panel.
  Type("CoinsField", "9000");
  Tap("AddCoinsButton");
  Tap("ResetProfileButton");
  EXPECT_EQ(player_->SoftCurrency(), 0);
  EXPECT_EQ(lobby->softCurrencyPanel->textLabel->text, "0");
  EXPECT_EQ(player_->VehicleId(), 1);
  EXPECT_EQ(lobby->vehicleIcon->spritePath.path, "UI/Vehicles/Vehicle_1");
  EXPECT_FALSE(lobby->prevVehicleButton->gameObject()->activeInHierarchy()) << "one car again";
  EXPECT_FALSE(lobby->buyVehicleButton->gameObject()->activeInHierarchy()) << "no coins, no offer";
  // The expected name is asked from the catalogue after the reset, so the test doesn't depend on
  // which track comes first.
  EXPECT_EQ(lobby->playTrackNameLabel->text,
            game::TrackAssets::GetTrackNameById(game::TrackAssets::GetLastUnplayedTrackId()));
}

// ---- who may open it -------------------------------------------------------------------

struct OpenCase {
  const char* name;
  bool debug;
  bool loaded;
  game::EGlobalStageType stage;
  bool opens;
};

void PrintTo(const OpenCase& c, std::ostream* out) { *out << c.name; }

class CheatPanelOpenTest : public CheatPanelTest, public testing::WithParamInterface<OpenCase> {};

TEST_P(CheatPanelOpenTest, TheLobbysButtonOpensItOnlyInALoadedDebugLobby) {
  const OpenCase& c = GetParam();
  // The build kind and the flow are set before the lobby is shown, since the button's visibility
  // is checked right after opening.
  game::GlobalVersionController::UseVersion(BuildKind(c.debug));
  flow_.loaded = c.loaded;
  flow_.stage = c.stage;
  LobbyWindow* lobby = LobbyWindow::ShowWindow();
  ASSERT_NE(lobby, nullptr);
  Frame();
  // Visibility depends on the build alone: in the NotLoaded and InARace rows the button is shown
  // although a click opens nothing.
  EXPECT_EQ(lobby->cheatButton->gameObject()->activeInHierarchy(), c.debug) << "shown in debug builds only";
  // Called directly because a release build hides the button and a tap couldn't reach it; the
  // handler must refuse by itself.
  lobby->OnCheatButtonClicked();
  Frame();
  EXPECT_EQ(CheatPanel::IsVisible(), c.opens);
}

// The first row meets all the conditions, and each later row breaks exactly one of them.
INSTANTIATE_TEST_SUITE_P(Cheats, CheatPanelOpenTest, testing::Values(
    OpenCase{"DebugLobby", true, true, game::EGlobalStageType::LOBBY, true},
    OpenCase{"ReleaseBuild", false, true, game::EGlobalStageType::LOBBY, false},
    OpenCase{"NotLoaded", true, false, game::EGlobalStageType::LOBBY, false},
    OpenCase{"InARace", true, true, game::EGlobalStageType::TRACK, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CheatPanelTest, OperationsDoNothingInAReleaseBuild) {
  CheatPanel* panel = Panel();
  // Switched to release only after the panel is up, so the operations themselves have to check the
  // build. Adding would give 600 coins and resetting 0, so a result of 100 shows that both did
  // nothing.
  game::GlobalVersionController::UseVersion(BuildKind(false));
  Type("CoinsField", "500");
  Tap("AddCoinsButton");
  Tap("ResetCoinsButton");
  EXPECT_EQ(player_->SoftCurrency(), 100);
  panel->HideNow();
}

// ---- fit ---------------------------------------------------------------------------------

TEST_F(CheatPanelTest, FitsEveryShapeInEveryLanguage) {
  struct Shape {
    int w, h;
  };
  for (const Shape shape : {Shape{1280, 720}, Shape{1024, 768}, Shape{2560, 1080}}) {
    engine::Screen::SetSize(shape.w, shape.h);
    // Runs over the ELanguage values 0 to 5; a further language is covered only when this bound
    // grows with the enum.
    for (int language = 0; language < 6; ++language) {
      game::GlobalSettingsController::Current().Language.ChangeValue(static_cast<game::ELanguage>(language));
      const std::string where =
          std::to_string(shape.w) + "x" + std::to_string(shape.h) + " language " + std::to_string(language);
      CheatPanel* panel = Panel();
      // Long numbers in the fields, the longer state in the label.
      panel->softCurrencyField->SetText("-2147483648");
      panel->vehicleField->SetText("-2147483648");
      panel->trackStarsField->SetText("-2147483648");
      if (flow_.testing) flow_.SwitchTrackGenerationTestingMode();  // OFF: the longer label
      // The minimum count keeps the check from passing on a panel whose texts are hidden or
      // missing.
      EXPECT_GE(ExpectShownTextsFit(panel->gameObject(), where), 14);
      // Brings the layout up to date with the new size and texts before the rectangles are read.
      engine::Canvas::ForceUpdateCanvases();
      const engine::Rect screen = panel->RectTransform()->rect();
      const engine::Rect card = panel->GetContainer()->transform().Find("Panel")->gameObject()
                                    ->GetComponent<engine::RectTransform>()->rect();
      EXPECT_LE(card.width, screen.width) << where;
      EXPECT_LE(card.height, screen.height) << where;
      // Hidden before the next round, so each language and shape goes through a full showing.
      panel->HideNow();
    }
  }
  game::GlobalSettingsController::Current().Language.ChangeValue(game::ELanguage::ENGLISH);
}

// ---- the frame-rate counter --------------------------------------------------------------

struct FpsCase {
  const char* name;
  // The lengths are fed to Frame in order, after the counter has been created.
  std::vector<double> frames;  // seconds
  const char* shown;
};

void PrintTo(const FpsCase& c, std::ostream* out) { *out << c.name; }

class FPSerTest : public CheatPanelTest, public testing::WithParamInterface<FpsCase> {};

// The rate is the number of frames counted divided by their total time, with the fraction dropped:
// 0.020 + 0.020 + 0.025 is 0.065 s, and 3 / 0.065 is 46.15, shown as 46. Before three frames have
// passed, only those seen count, so one of 0.010 s gives 100.
TEST_P(FPSerTest, ShowsTheIntegerRateOfTheLastThreeFramesMean) {
  game::FPSer* counter = game::FPSer::CreateOverlay();
  ASSERT_NE(counter, nullptr);
  for (double dt : GetParam().frames) Frame(dt);
  auto* text = counter->gameObject()->GetComponent<engine::Text>();
  EXPECT_TRUE(text->isActiveAndEnabled());
  EXPECT_EQ(text->text, GetParam().shown);
  // A second call must return the existing counter instead of stacking another one on top.
  EXPECT_EQ(game::FPSer::CreateOverlay(), counter) << "one overlay";
}

// The row with two leading half-second frames proves that old frames drop out: over all five the
// rate would be 5 / 1.065, shown as 4 instead of 46.
INSTANTIATE_TEST_SUITE_P(Cheats, FPSerTest, testing::Values(
    FpsCase{"TwentyTwentyTwentyFive", {0.020, 0.020, 0.025}, "46 FPS"},
    FpsCase{"OnlyTheLastThreeCount", {0.5, 0.5, 0.020, 0.020, 0.025}, "46 FPS"},
    FpsCase{"Sixty", {1.0 / 60, 1.0 / 60, 1.0 / 60}, "60 FPS"},
    FpsCase{"FirstFrameAlone", {0.010}, "100 FPS"},
    FpsCase{"SlowFrames", {0.4, 0.5, 0.6}, "2 FPS"}),
    [](const auto& info) { return std::string(info.param.name); });

// The counter's box and every shown button of the lobby in screen pixels, for each shape.
TEST_F(CheatPanelTest, TheCounterCoversNoButtonOfTheLobby) {
  // Two owned cars bring up the arrows, and the large sum of coins brings up the offer of a new
  // car, so the lobby shows as many buttons as possible.
  Profile({{"softCurrency", 99999}, {"vehicleId", 1}, {"availableVehiclesList", {1, 4}}});
  game::FPSer* counter = game::FPSer::CreateOverlay();
  ASSERT_NE(counter, nullptr);
  // Converts a rectangle from canvas units to screen pixels. The counter and the lobby can have
  // different canvas scales, so their rectangles are comparable only after this.
  auto screenRect = [](engine::Component* c) {
    auto* rt = c->gameObject()->GetComponent<engine::RectTransform>();
    const engine::Rect r = rt->drawnRect();
    const float k = rt->canvas()->scaleFactor();
    return engine::Rect{r.x * k, r.y * k, r.width * k, r.height * k};
  };
  struct Shape {
    int w, h;
  };
  for (const Shape shape : {Shape{1280, 720}, Shape{1024, 768}, Shape{2560, 1080}}) {
    engine::Screen::SetSize(shape.w, shape.h);
    LobbyWindow* lobby = LobbyWindow::ShowWindow();
    ASSERT_NE(lobby, nullptr);
    Frames(2);
    engine::Canvas::ForceUpdateCanvases();
    // The plate behind the text is what covers the screen.
    const engine::Rect fps = screenRect(counter->transform().parent()->gameObject()->GetComponent<engine::RectTransform>());
    // A box without width could miss the buttons without proving anything.
    EXPECT_GT(fps.width, 0.f);
    int buttons = 0;
    // Goes through all components and tests for the click interface, so that anything clickable is
    // covered and not just one button class.
    for (engine::Component* b : lobby->gameObject()->GetComponentsInChildren<engine::Component>()) {
      if (!b->gameObject()->activeInHierarchy() || !dynamic_cast<engine::IPointerClickHandler*>(b)) continue;
      ++buttons;
      const engine::Rect r = screenRect(b);
      // Two boxes are apart when one ends before the other begins on either axis. Touching edges
      // are allowed: a counter ending at x 100 doesn't cover a button that starts at 100.
      const bool apart = fps.xMax() <= r.x || r.xMax() <= fps.x || fps.yMax() <= r.y || r.yMax() <= fps.y;
      EXPECT_TRUE(apart) << shape.w << "x" << shape.h << ": the counter covers " << b->gameObject()->Path();
    }
    // Guards against passing because the lobby showed few buttons or none.
    EXPECT_GE(buttons, 11) << "settings, generated track, DEV, coins, start, new car, both arrows, three tabs";
    lobby->HideNow();
  }
}

TEST_F(CheatPanelTest, ReleaseBuildsHaveNoCounterOnScreen) {
  // Must come before CreateOverlay, which decides by the build kind whether to make an overlay.
  game::GlobalVersionController::UseVersion(BuildKind(false));
  EXPECT_EQ(game::FPSer::CreateOverlay(), nullptr) << "no overlay is built";
  // A counter that exists anyway (a template that holds one) keeps its text hidden.
  engine::GameObject* go = engine::GameObject::Create("Counter");
  go->AddComponent<engine::Canvas>();
  auto* text = go->AddComponent<engine::Text>();
  text->text = "before";
  // Added after the Text, so the component it has to hide is already on the object.
  auto* counter = go->AddComponent<game::FPSer>();
  Frames(3);
  EXPECT_FALSE(counter->isShowing());
  EXPECT_FALSE(text->isActiveAndEnabled());
  // The untouched text shows that the counter not only hides it but also stops writing the rate
  // into it.
  EXPECT_EQ(text->text, "before");
}

}  // namespace
