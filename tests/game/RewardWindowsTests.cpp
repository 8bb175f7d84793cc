// The lobby's reward popups built from their real templates: the daily-reward cards for a
// day of the cycle, taking the day's and the extra reward and when the popup may close;
// the collectables chest's prepared rewards for given dice, the coin table, the markers,
// the collectables it costs, a car won from it and the give-out popup over it; texts that
// fit in every language and window shape; and the show-window commands that open them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "AnalyticsTestSupport.h"
#include "engine/automation/Automation.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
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
#include "game/catalog/VehicleAssets.h"
#include "game/common/GlobalConstantsController.h"
#include "game/common/PlatformUtils.h"
#include "game/menus/CollectablesChestWindow.h"
#include "game/menus/DailyRewardWindow.h"
#include "game/menus/GiveOutSoftCurrencyWindow.h"
#include "game/profile/GlobalSettingsController.h"
#include "game/profile/Player.h"
#include "game/ui/WindowsManager.h"
#include "tests/game/MenusTestKit.h"
#include "tests/game/ProfileTestSupport.h"
#include "tests/game/TextFitCheck.h"

namespace {

namespace fs = std::filesystem;
using game::CollectablesChestWindow;
using game::CollectableChestItem;
using game::CollectableChestRewardType;
using game::DailyRewardWindow;
using game::GiveOutSoftCurrencyWindow;
using game::Player;
using game::SoftCurrencyRewardCondition;
using ridgeline_test::Vehicle;

// A null pointer counts as not shown, so a group missing from the template fails an expectation
// instead of crashing. The test is on the whole hierarchy: an active object under an inactive
// parent is not shown.
bool Shown(const engine::GameObject* go) { return go && go->activeInHierarchy(); }
bool Shown(const engine::Component* c) { return c && c->gameObject()->activeInHierarchy(); }

// The game's templates and texts, constants with round numbers, a catalogue of three
// cars to win and a secret one, and dice the test loads.
class RewardWindowsTest : public menus_test::MenuStageTest {
 protected:
  void SetUp() override {
    OpenStage("rewards", 1920, 1080);
    // The constants are copied, changed and set back whole, so fields not named here keep the
    // values already loaded.
    game::ConstantsData c = game::GlobalConstantsController::Constants();
    c.DailyRewardDaysAmount = 7;
    c.DailyExtraRewardAmount = 100;
    // Six entries for a cycle of seven days: the last day has no coins of its own, because its
    // prize is a car while one can still be won.
    c.DailyRewardSoftCurrency = {{1, 50}, {2, 100}, {3, 150}, {4, 200}, {5, 300}, {6, 400}};
    c.CollectablesTargetAmountForChest = 10;
    c.CollectablesChestMaxOpenedAmount = 3;
    // A chest's draw is compared with running sums: up to 70 it holds coins, from 71 to 90 a car
    // (70 + 20), and above 90 nothing.
    c.CollectablesChestSoftCurrencyPercent = 70;
    c.CollectablesChestVehiclePercent = 20;
    // Each entry is a coin amount and its share in percent. The shares add up as the table is
    // walked, so the upper ends are 50, 80 and 100, and a draw of 60 gives 200 coins.
    c.CollectableSoftCurrencyRewardConditions = {{100, 50}, {200, 30}, {500, 20}};
    c.DefaultVehicleId = 1;
    game::GlobalConstantsController::SetConstants(c);
    // The texts the tests compare are English, so the language is fixed before a window is built.
    game::GlobalSettingsController::Current().Language.value = game::ELanguage::ENGLISH;
    // Car 1 is the one the profile owns by default, which leaves 2 and 3 to win. The secret car 9
    // is never a prize, so owning 1, 2 and 3 means no car is left.
    std::vector<game::VehicleEntity> cars = {Vehicle(1, game::EVehicleRarity::SIMPLE), Vehicle(2, game::EVehicleRarity::SIMPLE),
                                             Vehicle(3, game::EVehicleRarity::RARE), Vehicle(9, game::EVehicleRarity::SECRET)};
    for (game::VehicleEntity& car : cars) car.GarageIconName = "UI/Vehicles/Vehicle_" + std::to_string(car.Id);
    ridgeline_test::LoadVehicles(cars);
    // The services are static and shared between tests. They are reset first, then only the clock
    // and the dice are replaced.
    Player::ResetServices();
    Player::services().localNowTicks = [] { return ridgeline_test::DayTicks(100); };
    Player::services().randomRange = [this](int min, int maxExclusive) {
      asked.push_back({min, maxExclusive});
      // With no draw queued the dice give the lowest value of the range, so tests that do not care
      // about chance stay repeatable. For a chest's content that means coins.
      if (draws.empty()) return min;
      // The queued number is handed over as it is, without fitting it to the range asked for. A
      // test must queue its draws in the exact order the code asks for them, or a later question
      // takes the wrong one.
      const int x = draws.front();
      draws.pop_front();
      return x;
    };
    game::AnalyticsController::ResetForTests();
    game::AnalyticsController::AddPluginForTests(std::make_unique<analytics_test::RecordingPlugin>(
        game::EAnalyticsPluginsTypes::Metrics, true,
        [this](const std::string& name, const game::AnalyticsParams&) { events.push_back(name); }));
    // This hook and the analytics plugin capture the fixture but live in static state, so TearDown
    // has to drop them before the fixture goes away.
    CollectablesChestWindow::showVehicleReceived = [this](int id) { vehiclesAnnounced.push_back(id); };
    player_ = std::make_unique<Player>();
    Player::SetCurrent(player_.get());
    // A car from the daily reward raises this event, while a car from a chest goes through the
    // hook above instead. Keeping two separate lists lets the tests tell the two routes apart.
    player_->onVehicleUnlocked.Add(this, [this](int id, bool) { unlockEvents.push_back(id); });
    AddWindowManager();
    Frame();
  }

  void TearDown() override {
    // The popups go first, while the player, the constants and the hooks they may use still exist.
    GiveOutSoftCurrencyWindow::DestroyWindow();
    CollectablesChestWindow::DestroyWindow();
    DailyRewardWindow::DestroyWindow();
    Frame();
    CollectablesChestWindow::showVehicleReceived = nullptr;
    game::AnalyticsController::ResetForTests();
    game::PlatformUtils::SetSaveBeforeExit(nullptr);
    // The current player is cleared before the object is deleted, so the static pointer never
    // refers to a destroyed player.
    Player::SetCurrent(nullptr);
    player_.reset();
    Player::ResetServices();
    CloseStage([] { game::VehicleAssets::Unload(); });
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  void Key(const char* name) {
    // The press and the release each get a frame of their own, so that the game sees the key held
    // for one frame and then let go.
    engine::Input::QueueKey(name, true);
    Frame();
    engine::Input::QueueKey(name, false);
    Frame();
  }
  static void Press(engine::Button* button) {
    ASSERT_NE(button, nullptr);
    // The click is raised on the button directly, without a pointer hitting it, so visibility is
    // checked here. A failed ASSERT leaves only this helper, and the calling test runs on.
    ASSERT_TRUE(Shown(button)) << button->gameObject()->Path() << " is not on screen";
    button->onClick.Raise();
  }
  static void Click(CollectableChestItem* chest) {
    ASSERT_NE(chest, nullptr);
    // A chest handles the pointer itself rather than through a Button, so the whole sequence of a
    // real tap is sent: down, up, then click.
    engine::PointerEventData e;
    chest->OnPointerDown(e);
    chest->OnPointerUp(e);
    chest->OnPointerClick(e);
  }

  /// The profile as earlier sessions left it: the daily counter, coins, collectables, owned cars.
  void Profile(int dayAmount, int coins, int collectables, std::vector<int> owned = {1}) {
    // The first car of the list becomes the selected one, so the list must not be empty.
    nlohmann::json data = {{"vehicleId", owned.front()},
                           {"availableVehiclesList", owned},
                           {"softCurrency", coins},
                           {"collectableObject", collectables},
                           {"dailyRewardData", {{"dayAmount", dayAmount}, {"dayYear", 100}}}};
    fs::create_directories(dir_ / "Data");
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before Load reads it. Loading replaces the player's earlier state, which lets one test run
    // several cases.
    std::ofstream(dir_ / "Data/PlayerData.json") << data.dump();
    player_->Load();
  }

  /// The saved profile file, read back.
  nlohmann::json Saved() const {
    std::ifstream in(dir_ / "Data/PlayerData.json");
    // A missing or broken file makes the parser throw, which fails the test rather than comparing
    // against empty data.
    return nlohmann::json::parse(in);
  }

  /// Runs `text` as a script to its end, a frame per step; the failure, if any.
  std::optional<std::string> Script(const std::string& text) {
    // Parsing happens before any step runs, so a script with wrong arguments throws here and is
    // not reported as a failure string.
    engine::Automation script(engine::AutomationScript::Parse(text, "rewards.auto"));
    // The cap of 20 steps keeps a script that waits from hanging the test, which is why callers
    // also check that the window is up.
    for (int i = 0; i < 20 && !script.finished() && !script.failed(); ++i) {
      script.Step();
      Frame();
    }
    if (script.failed()) return script.failure();
    return std::nullopt;
  }

  DailyRewardWindow* ShowDaily() {
    DailyRewardWindow* w = DailyRewardWindow::ShowWindow();
    // The window gets two frames after it is shown, so the tests read its state after updates and
    // not just after creation.
    Frames(2);
    return w;
  }
  CollectablesChestWindow* ShowChest() {
    CollectablesChestWindow* w = CollectablesChestWindow::ShowWindow();
    Frames(2);
    return w;
  }
  std::vector<bool> MarkersUsed(const CollectablesChestWindow& w) const {
    std::vector<bool> used;
    for (const auto* gear : w.gearsItems) used.push_back(gear->IsUsed());
    return used;
  }

  // Numbers for the dice, used from the front. Preparing a chest takes one for the kind, then one
  // more for a coin amount or two more for a car (rarity, then which car). Opening a chest takes
  // one for the reward picked among those left.
  std::deque<int> draws;
  std::vector<std::pair<int, int>> asked;
  std::vector<std::string> events;
  std::vector<int> vehiclesAnnounced;
  std::vector<int> unlockEvents;
  std::unique_ptr<Player> player_;
};

// ---- daily reward ---------------------------------------------------------------------

struct DayCardCase {
  // Counted from 1, so the card of a day sits at index day - 1 of the window's list.
  int day;
  bool taken;
  bool takeButton;
  std::string daysLeft;  ///< empty: no countdown shown
  std::string plate;
};

TEST_F(RewardWindowsTest, DailyCardsOfTheThirdDayShowPastDaysTakenTodaysButtonAndTheCountdownOfLaterDays) {
  Profile(3, 0, 0);
  DailyRewardWindow* w = ShowDaily();
  ASSERT_NE(w, nullptr);
  // The loop below indexes the list by day, so a wrong size has to stop the test here.
  ASSERT_EQ(w->dailyRewardList.size(), 7u) << "one card per day of the cycle";
  const std::vector<DayCardCase> cases = {
      {1, true, false, "", "DayPlateTaken"},         {2, true, false, "", "DayPlateTaken"},
      {3, false, true, "", "DayPlateToday"},         {4, false, false, "Tomorrow", "DayPlate"},
      {5, false, false, "In 2 days", "DayPlate"},    {6, false, false, "In 3 days", "DayPlate"},
      {7, false, false, "In 4 days", "DayPlate"},
  };
  // There is no entry for day 7. Index 6 would be past the end, so the lookup below is made only
  // for days that pay coins.
  const std::string coins[] = {"50", "100", "150", "200", "300", "400"};
  for (const DayCardCase& c : cases) {
    SCOPED_TRACE("day " + std::to_string(c.day));
    const game::DailyRewardItem* item = w->dailyRewardList[static_cast<size_t>(c.day - 1)];
    EXPECT_EQ(item->gameObject()->name(), "Day_" + std::to_string(c.day));
    EXPECT_EQ(item->dayLabel->text, "Day " + std::to_string(c.day));
    EXPECT_EQ(Shown(item->takenGroup), c.taken);
    EXPECT_EQ(Shown(item->takenButton), c.takeButton);
    EXPECT_EQ(Shown(item->daysLeftLabel), !c.daysLeft.empty());
    if (!c.daysLeft.empty()) {
      EXPECT_EQ(item->daysLeftLabel->text, c.daysLeft);
    }
    EXPECT_EQ(item->back->spriteRegion, c.plate);
    // The last day's prize is a car; the others pay their coins.
    const bool carDay = c.day == 7;
    EXPECT_EQ(Shown(item->vehicleGroup), carDay);
    EXPECT_EQ(Shown(item->coinGroup), !carDay);
    if (!carDay) {
      EXPECT_EQ(item->rewardLabel->text, coins[c.day - 1]);
    }
  }
  EXPECT_TRUE(Shown(w->extraReward->takenButton));
  EXPECT_EQ(w->extraReward->rewardLabel->text, "100");
  EXPECT_FALSE(Shown(w->closeButton));
  // The number of rewards still to take: today's and the extra one. It goes down with each one
  // taken, and the popup may close once none is left.
  EXPECT_EQ(w->rewardAmount, 2);
}

TEST_F(RewardWindowsTest, DailyCardsFollowTheLanguage) {
  Profile(3, 0, 0);
  DailyRewardWindow* w = ShowDaily();
  ASSERT_NE(w, nullptr);
  game::GlobalSettingsController::Current().Language.ChangeValue(game::ELanguage::RUSSIAN);
  Frame();
  // Index 3 is day 4, the day after today's day 3. Index 6 is day 7, four days ahead. The window
  // is not shown again, so the change has to reach labels that are already on screen.
  EXPECT_EQ(w->dailyRewardList[3]->dayLabel->text, "День 4");
  EXPECT_EQ(w->dailyRewardList[3]->daysLeftLabel->text, "Завтра");
  EXPECT_EQ(w->dailyRewardList[6]->daysLeftLabel->text, "Через 4 дн.");
  game::GlobalSettingsController::Current().Language.ChangeValue(game::ELanguage::ENGLISH);
}

struct TakeOrderCase {
  const char* name;
  bool dayFirst;
};

TEST_F(RewardWindowsTest, TheDailyPopupClosesOnlyOnceTheDaysAndTheExtraRewardAreTakenInEitherOrder) {
  for (const TakeOrderCase c : {TakeOrderCase{"day first", true}, TakeOrderCase{"extra first", false}}) {
    SCOPED_TRACE(c.name);
    // Reloading the profile for each order puts the coins back to 1000 and makes day 3 untaken
    // again, so both runs end at 1250.
    Profile(3, 1000, 0);
    DailyRewardWindow* w = ShowDaily();
    ASSERT_NE(w, nullptr);
    engine::Button* day = w->dailyRewardList[2]->takenButton;
    engine::Button* extra = w->extraReward->takenButton;
    Press(c.dayFirst ? day : extra);
    EXPECT_FALSE(Shown(w->closeButton)) << "one reward is still to take";
    // Neither the back key nor a close request lets it go now.
    Key("Escape");
    w->CloseWindow();
    // A close that was wrongly accepted could still be animating, so half a second's worth of
    // frames at 60 per second goes by before the popup is checked.
    Frames(30);
    EXPECT_TRUE(DailyRewardWindow::IsVisible());
    Press(c.dayFirst ? extra : day);
    EXPECT_TRUE(Shown(w->closeButton));
    EXPECT_EQ(player_->SoftCurrency(), 1000 + 150 + 100) << "day 3 pays 150, the extra 100";
    // The file is checked as well as the player: the rewards must be saved when they are taken,
    // not when the popup closes.
    EXPECT_EQ(Saved()["softCurrency"], 1250);
    EXPECT_TRUE(Shown(w->dailyRewardList[2]->takenGroup));
    EXPECT_TRUE(Shown(w->extraReward->takenGroup));
    Press(w->closeButton);
    // The popup must be gone before the next order starts, because showing one that is still up
    // changes nothing.
    Frames(60);
    EXPECT_FALSE(DailyRewardWindow::IsVisible());
  }
}

TEST_F(RewardWindowsTest, TheLastDayGivesACarWhileOneIsLeftAndTheBestCoinsOnceAllAreOwned) {
  Profile(7, 0, 0);
  DailyRewardWindow* w = ShowDaily();
  ASSERT_NE(w, nullptr);
  game::DailyRewardItem* last = w->dailyRewardList[6];
  EXPECT_TRUE(Shown(last->vehicleGroup));
  // Queued after the window is up, for the two draws made when the button is pressed. Car 1 is
  // owned, so the first simple car that can be won is 2.
  draws = {0, 0};  // the simple rarity, its first car not owned
  Press(last->takenButton);
  EXPECT_EQ(player_->VehicleId(), 2);
  EXPECT_TRUE(player_->IsAvailableVehicle(2));
  EXPECT_EQ(unlockEvents, std::vector<int>{2}) << "the lobby hears of the car";
  EXPECT_EQ(player_->SoftCurrency(), 0);
  // The extra reward has to be taken too, or the close button would stay hidden and the second
  // half could not show a fresh popup.
  w->extraReward->takenButton->onClick.Raise();
  Press(w->closeButton);
  Frames(60);

  // No car is left to win, and day 7 has no coins in the table, so the card falls back to 400, the
  // amount of day 6 and the highest there is.
  Profile(7, 0, 0, {1, 2, 3});
  w = ShowDaily();
  last = w->dailyRewardList[6];
  EXPECT_FALSE(Shown(last->vehicleGroup));
  EXPECT_TRUE(Shown(last->coinGroup));
  EXPECT_EQ(last->rewardLabel->text, "400");
  Press(last->takenButton);
  EXPECT_EQ(player_->SoftCurrency(), 400);
}

TEST_F(RewardWindowsTest, ACounterBeforeTheFirstDayOffersOnlyTheExtraRewardAndTheDailyPopupStillCloses) {
  Profile(0, 0, 0);  // never counted a day: no card is today's
  DailyRewardWindow* w = ShowDaily();
  ASSERT_NE(w, nullptr);
  for (const game::DailyRewardItem* item : w->dailyRewardList) EXPECT_FALSE(Shown(item->takenButton));
  Press(w->extraReward->takenButton);
  EXPECT_TRUE(Shown(w->closeButton)) << "nothing else is left to take";
  Press(w->closeButton);
  Frames(60);
  EXPECT_FALSE(DailyRewardWindow::IsVisible());
}

// ---- collectables chest ---------------------------------------------------------------

TEST_F(RewardWindowsTest, CoinTableRangesIncludeBothEndsAndADrawPastThemAllGivesTheLastValue) {
  // The ranges are 0 to 50, 51 to 80 and 81 to 100. The shorter table ends at 80, so a draw of 85
  // falls past it and gives its last amount, 200. An empty table gives 0 coins.
  const std::vector<SoftCurrencyRewardCondition> three = {{100, 50}, {200, 30}, {500, 20}};
  const std::vector<SoftCurrencyRewardCondition> two = {{100, 50}, {200, 30}};
  struct Case {
    const std::vector<SoftCurrencyRewardCondition>* table;
    int y;
    int coins;
  };
  const std::vector<SoftCurrencyRewardCondition> none;
  for (const Case c : {Case{&three, 0, 100}, Case{&three, 50, 100}, Case{&three, 51, 200}, Case{&three, 80, 200},
                       Case{&three, 81, 500}, Case{&three, 99, 500}, Case{&two, 85, 200}, Case{&none, 10, 0}})
    EXPECT_EQ(CollectablesChestWindow::GetSoftCurrencyReward(c.y, *c.table), c.coins)
        << "y " << c.y << " over " << c.table->size() << " entries";
}

struct PrepareCase {
  int x;
  std::optional<CollectableChestRewardType> prepared;  ///< nothing prepared when empty
};

TEST_F(RewardWindowsTest, ChestDrawsUpToSeventyPrepareCoinsUpToNinetyACarAndAboveNothing) {
  const std::vector<PrepareCase> cases = {{0, CollectableChestRewardType::SOFT_CURRENCY},
                                          {70, CollectableChestRewardType::SOFT_CURRENCY},
                                          {71, CollectableChestRewardType::VEHICLE},
                                          {90, CollectableChestRewardType::VEHICLE},
                                          {91, std::nullopt},
                                          {99, std::nullopt}};
  for (const PrepareCase& c : cases) {
    SCOPED_TRACE("x " + std::to_string(c.x));
    // Each showing costs 10 collectables, so the profile is written again for each case.
    Profile(1, 0, 10);
    // The first chest's draw is the case's; the other two draw 95 (nothing while a car may
    // still come, coins of the first entry once one has).
    draws = {c.x, 95, 95};
    // Coins take a second draw for the amount, here 0 for 100 coins. The two draws of 95 that
    // follow prepare nothing.
    if (c.prepared == CollectableChestRewardType::SOFT_CURRENCY) draws = {c.x, 0, 95, 95};
    // After the kind come the rarity and the car. With a car in, 95 means coins for the other two
    // chests, so each of them needs an amount draw as well.
    if (c.prepared == CollectableChestRewardType::VEHICLE) draws = {c.x, 0, 0, 95, 0, 95, 0};
    CollectablesChestWindow* w = ShowChest();
    ASSERT_NE(w, nullptr);
    // Once a car is in, the other chests hold coins whatever they draw.
    const size_t expected = !c.prepared ? 0u : *c.prepared == CollectableChestRewardType::VEHICLE ? 3u : 1u;
    ASSERT_EQ(w->rewardItems.size(), expected);
    EXPECT_EQ(w->gearsItems.size(), 3u) << "a marker per chest that may be opened, prepared or not";
    if (c.prepared) {
      EXPECT_EQ(w->rewardItems[0].type, *c.prepared);
    }
    // Preparing happens when the popup is shown, so it has to be hidden before the next case's
    // draws can take effect.
    w->HideNow();
  }
}

TEST_F(RewardWindowsTest, AtMostOneCarIsPreparedAndNoneOnceEveryCarIsOwned) {
  Profile(1, 0, 10);
  draws = {80, 0, 0, 85, 85, 0};  // a car, then 85 twice: past 70 once the car is in, so coins
  CollectablesChestWindow* w = ShowChest();
  // The second chest takes 85 for the kind and 85 for the amount, which is 500 coins. The third
  // takes 0 for the kind and then finds the queue empty, so its amount comes from the lowest draw.
  ASSERT_EQ(w->rewardItems.size(), 3u);
  EXPECT_EQ(w->rewardItems[0].type, CollectableChestRewardType::VEHICLE);
  EXPECT_EQ(w->rewardItems[0].value, 2);
  EXPECT_EQ(w->rewardItems[1].type, CollectableChestRewardType::SOFT_CURRENCY);
  EXPECT_EQ(w->rewardItems[2].type, CollectableChestRewardType::SOFT_CURRENCY);
  EXPECT_TRUE(w->hasVehicleReward);
  w->HideNow();

  // Every car a draw could yield owned (the secret one takes no part): every chest holds coins.
  Profile(1, 0, 10, {1, 2, 3});
  // Three pairs of kind and amount. The kinds 99, 95 and 91 would otherwise leave a chest empty,
  // but with no car to win they mean coins. The amounts 85, 50 and 81 give 500, 100 and 500.
  draws = {99, 85, 95, 50, 91, 81};
  w = ShowChest();
  ASSERT_EQ(w->rewardItems.size(), 3u);
  for (const auto& r : w->rewardItems) EXPECT_EQ(r.type, CollectableChestRewardType::SOFT_CURRENCY);
  EXPECT_EQ(w->rewardItems[0].value, 500);
  EXPECT_EQ(w->rewardItems[1].value, 100);
  EXPECT_EQ(w->rewardItems[2].value, 500);
}

TEST_F(RewardWindowsTest, OpeningTheChestSpendsTheCollectablesAtOnceAndReportsIt) {
  Profile(1, 0, 13);
  CollectablesChestWindow* w = ShowChest();
  ASSERT_NE(w, nullptr);
  // No chest has been touched yet: the price of 10 is taken from 13 and saved on showing, so
  // leaving the game now does not give the collectables back.
  EXPECT_EQ(player_->CollectableObject(), 3);
  EXPECT_EQ(Saved()["collectableObject"], 3);
  EXPECT_EQ(events, std::vector<std::string>{"Reward for collect of collectables"});
  EXPECT_TRUE(Shown(w->descPanel));
  EXPECT_FALSE(Shown(w->closeButton));
  // Six chests stand on screen although only three may be opened.
  EXPECT_EQ(w->chestItems.size(), 6u);
}

TEST_F(RewardWindowsTest, EachChestGivesWhatItHeldMarkersGoFromLastToFirstAndThenEveryChestLocks) {
  Profile(1, 1000, 10, {1, 2, 3});
  draws = {0, 0, 0, 60, 0, 90};  // coins 100, 200, 500 prepared in that order
  CollectablesChestWindow* w = ShowChest();
  ASSERT_EQ(w->rewardItems.size(), 3u);
  struct Step {
    int chest;
    int pick;  ///< index drawn among the rewards left
    int coins;
    std::vector<bool> used;
  };
  // The rewards belong to no particular chest: a click draws one from those left. From 100, 200
  // and 500 index 1 takes 200, then index 1 of 100 and 500 takes 500, then index 0 takes the
  // remaining 100. The total goes from 1000 to 1800.
  const Step steps[] = {{2, 1, 200, {false, false, true}}, {5, 1, 500, {false, true, true}}, {1, 0, 100, {true, true, true}}};
  int total = 1000;
  for (const Step& s : steps) {
    SCOPED_TRACE("chest " + std::to_string(s.chest));
    CollectableChestItem* chest = w->chestItems[static_cast<size_t>(s.chest - 1)];
    EXPECT_EQ(chest->gameObject()->name(), "Chest_" + std::to_string(s.chest));
    // All preparation draws are used up by now, so this number answers the pick made by the click.
    draws = {s.pick};
    Click(chest);
    Frames(2);
    total += s.coins;
    EXPECT_TRUE(chest->isOpened);
    EXPECT_TRUE(Shown(chest->openedChestIcon));
    EXPECT_FALSE(Shown(chest->closedChestIcon));
    EXPECT_TRUE(Shown(chest->prizeCoins));
    EXPECT_EQ(chest->prizeLabel->text, std::to_string(s.coins)) << "the opened chest says what it held";
    // The coins are paid and saved by the click itself, before the take button is pressed. The
    // popup over the chest only announces them.
    EXPECT_EQ(player_->SoftCurrency(), total);
    EXPECT_EQ(Saved()["softCurrency"], total);
    EXPECT_EQ(MarkersUsed(*w), s.used);
    // The coins are announced over the chest, which is usable again once that closes.
    ASSERT_TRUE(GiveOutSoftCurrencyWindow::IsVisible());
    EXPECT_EQ(GiveOutSoftCurrencyWindow::instance()->softCurrencyAmountLabel->text, "+" + std::to_string(s.coins));
    Press(GiveOutSoftCurrencyWindow::instance()->takeButton);
    Frames(60);
    EXPECT_FALSE(GiveOutSoftCurrencyWindow::IsVisible());
    EXPECT_TRUE(CollectablesChestWindow::IsVisible());
  }
  EXPECT_FALSE(Shown(w->descPanel));
  EXPECT_TRUE(Shown(w->closeButton));
  // Every chest is locked now: a fourth opens nothing.
  draws = {0};
  // Chest 4 was not among the steps, so it stays closed because the limit of three is reached and
  // not because it was already used.
  Click(w->chestItems[3]);
  EXPECT_FALSE(w->chestItems[3]->isOpened);
  EXPECT_EQ(player_->SoftCurrency(), total);
  Press(w->closeButton);
  Frames(60);
  EXPECT_FALSE(CollectablesChestWindow::IsVisible());
}

TEST_F(RewardWindowsTest, AChestOpenedAfterThePreparedRewardsRunOutGivesNothingAndUsesNoMarker) {
  Profile(1, 0, 10);
  // The kind 10 with amount 0 is 100 coins. Each 95 prepares nothing, since no car has been drawn
  // and one can still be won.
  draws = {10, 0, 95, 95};  // one coin reward (100), then nothing twice
  CollectablesChestWindow* w = ShowChest();
  ASSERT_EQ(w->rewardItems.size(), 1u);
  Click(w->chestItems[0]);
  Frames(2);
  Press(GiveOutSoftCurrencyWindow::instance()->takeButton);
  Frames(60);
  EXPECT_EQ(MarkersUsed(*w), (std::vector<bool>{false, false, true}));
  Click(w->chestItems[1]);
  // The chest still opens, and only the prize is missing. The marker count follows the rewards
  // given and not the chests opened.
  EXPECT_TRUE(w->chestItems[1]->isOpened);
  EXPECT_FALSE(Shown(w->chestItems[1]->prizeCoins));
  EXPECT_FALSE(GiveOutSoftCurrencyWindow::IsVisible());
  EXPECT_EQ(MarkersUsed(*w), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(player_->SoftCurrency(), 100);
}

TEST_F(RewardWindowsTest, TheChestPopupClosesOnlyOnceEveryChestAllowedIsOpen) {
  Profile(1, 0, 10, {1, 2, 3});
  CollectablesChestWindow* w = ShowChest();
  // The attempts to close are repeated with 0, 1 and 2 chests open, and they must fail each time,
  // even though rewards have already been handed out.
  for (int opened = 0; opened < 3; ++opened) {
    SCOPED_TRACE(std::to_string(opened) + " opened");
    Key("Escape");
    w->CloseWindow();
    Frames(30);
    EXPECT_TRUE(CollectablesChestWindow::IsVisible());
    EXPECT_FALSE(Shown(w->closeButton));
    Click(w->chestItems[static_cast<size_t>(opened)]);
    // Hidden without its take button, which loses nothing because the coins are already paid. It
    // must be out of the way before the next Escape, which is meant for the chest popup.
    GiveOutSoftCurrencyWindow::instance()->HideNow();
  }
  EXPECT_TRUE(Shown(w->closeButton));
  Key("Escape");
  Frames(60);
  EXPECT_FALSE(CollectablesChestWindow::IsVisible());
}

TEST_F(RewardWindowsTest, ACarFromAChestIsOwnedSelectedSavedAndAnnouncedWithoutTheUnlockEvent) {
  Profile(1, 0, 10);
  // The car takes three draws (80, 0, 0), and each of the other two chests takes 95 for coins and
  // 0 for 100 of them.
  draws = {80, 0, 0, 95, 0, 95, 0};  // the car (the first simple one not owned), then coins
  CollectablesChestWindow* w = ShowChest();
  ASSERT_EQ(w->rewardItems.size(), 3u);
  ASSERT_EQ(w->rewardItems[0].type, CollectableChestRewardType::VEHICLE);
  // Index 0 picks the car, which was prepared first. Any of the six chests would give it, and the
  // fifth is clicked.
  draws = {0};
  Click(w->chestItems[4]);
  EXPECT_TRUE(player_->IsAvailableVehicle(2));
  EXPECT_EQ(player_->VehicleId(), 2);
  EXPECT_EQ(Saved()["vehicleId"], 2);
  EXPECT_EQ(vehiclesAnnounced, std::vector<int>{2});
  // Unlike the car of the last daily reward, this one reaches the lobby only through the
  // announcing hook, so it is not reported twice.
  EXPECT_TRUE(unlockEvents.empty());
  EXPECT_FALSE(GiveOutSoftCurrencyWindow::IsVisible());
  EXPECT_TRUE(Shown(w->chestItems[4]->prizeVehicle));
  EXPECT_EQ(w->chestItems[4]->prizeVehicle->spritePath.path, "UI/Vehicles/Vehicle_2");
  EXPECT_EQ(MarkersUsed(*w), (std::vector<bool>{false, false, true}));
}

TEST_F(RewardWindowsTest, AChestShrinksWhilePressedUntilOpened) {
  Profile(1, 0, 10, {1, 2, 3});
  CollectablesChestWindow* w = ShowChest();
  CollectableChestItem* chest = w->chestItems[0];
  engine::PointerEventData e;
  chest->OnPointerDown(e);
  EXPECT_FLOAT_EQ(chest->scaleTarget->transform().localScale().x, chest->pressedScale);
  // Both leaving the chest and starting a drag cancel the press, so a finger that slides away does
  // not leave the chest small.
  chest->OnPointerExit(e);
  EXPECT_FLOAT_EQ(chest->scaleTarget->transform().localScale().x, chest->defaultScale);
  chest->OnPointerDown(e);
  chest->OnBeginDrag(e);
  EXPECT_FLOAT_EQ(chest->scaleTarget->transform().localScale().x, chest->defaultScale);
  chest->OnEndDrag(e);
  Click(chest);
  EXPECT_TRUE(chest->isOpened);
  chest->OnPointerDown(e);
  EXPECT_FLOAT_EQ(chest->scaleTarget->transform().localScale().x, chest->defaultScale) << "an opened chest keeps its scale";
}

TEST_F(RewardWindowsTest, ShowingAPopupThatIsUpChangesNothing) {
  Profile(3, 0, 25);
  DailyRewardWindow* daily = ShowDaily();
  Press(daily->dailyRewardList[2]->takenButton);
  // The second call must not rebuild the cards from the profile: the taken button stays hidden and
  // one reward stays open.
  ShowDaily();
  EXPECT_FALSE(Shown(daily->dailyRewardList[2]->takenButton)) << "day 3 must not be offered twice";
  EXPECT_EQ(daily->rewardAmount, 1);
  daily->HideNow();
  CollectablesChestWindow* chest = ShowChest();
  ShowChest();
  // One payment turns 25 into 15. A second one would have left 5 and added another event.
  EXPECT_EQ(player_->CollectableObject(), 15) << "one showing spends the collectables once";
  EXPECT_EQ(events.size(), 1u);
  chest->HideNow();
}

// ---- every popup in every language and window shape -----------------------------------

void ExpectPanelFits(game::AbstractWindow* w, const std::string& where) {
  // The panel is compared with the window by size alone, so a panel that is small enough but
  // shifted off the edge is not caught here.
  auto* panel = w->GetContainer()->transform().Find("Panel");
  ASSERT_NE(panel, nullptr);
  const engine::Rect p = panel->gameObject()->GetComponent<engine::RectTransform>()->rect();
  const engine::Rect c = w->RectTransform()->rect();
  EXPECT_LE(p.width, c.width) << where;
  EXPECT_LE(p.height, c.height) << where;
}

TEST_F(RewardWindowsTest, ThePopupsHoldEveryLanguageInEveryWindowShape) {
  struct Shape {
    int w, h;
  };
  // The shapes are 16:9, 4:3 and an ultrawide of about 21:9, which squeeze the layout in height or
  // in width.
  for (const Shape shape : {Shape{1280, 720}, Shape{1024, 768}, Shape{2560, 1080}}) {
    engine::Screen::SetSize(shape.w, shape.h);
    // Languages are reached by casting 0 to 5 to the enum, so this bound has to follow the enum
    // when a language is added.
    for (int language = 0; language < 6; ++language) {
      game::GlobalSettingsController::Current().Language.ChangeValue(static_cast<game::ELanguage>(language));
      const std::string where = std::to_string(shape.w) + "x" + std::to_string(shape.h) + " language " +
                                std::to_string(language);
      // Day 6 shows taken days, today's button, tomorrow's countdown and the car.
      Profile(6, 0, 10, {1, 2, 3});
      DailyRewardWindow* daily = ShowDaily();
      ASSERT_NE(daily, nullptr);
      // The count of texts must reach a minimum, so that a window with hardly anything shown
      // cannot pass for lack of texts to measure.
      EXPECT_GE(ExpectShownTextsFit(daily->gameObject(), where + " daily"), 20);
      ExpectPanelFits(daily, where + " daily");
      Profile(5, 0, 10);
      daily = ShowDaily();
      EXPECT_GE(ExpectShownTextsFit(daily->gameObject(), where + " daily with days to come"), 20);
      daily->extraReward->takenButton->onClick.Raise();
      daily->dailyRewardList[4]->takenButton->onClick.Raise();
      EXPECT_GE(ExpectShownTextsFit(daily->gameObject(), where + " daily taken"), 20);
      daily->HideNow();

      draws = {10, 0, 10, 99, 10, 90};
      CollectablesChestWindow* chest = ShowChest();
      ASSERT_NE(chest, nullptr);
      EXPECT_GE(ExpectShownTextsFit(chest->gameObject(), where + " chest"), 2);
      ExpectPanelFits(chest, where + " chest");
      // The prepared coins are 100, 500 and 500. Index 2 takes the last, so the give-out popup is
      // measured with a three-digit amount.
      draws = {2};
      Click(chest->chestItems[0]);
      Frames(2);
      GiveOutSoftCurrencyWindow* give = GiveOutSoftCurrencyWindow::instance();
      ASSERT_NE(give, nullptr);
      EXPECT_GE(ExpectShownTextsFit(give->gameObject(), where + " give-out"), 3);
      ExpectPanelFits(give, where + " give-out");
      give->HideNow();
      EXPECT_GE(ExpectShownTextsFit(chest->gameObject(), where + " chest opened"), 3);
      chest->HideNow();
    }
  }
  game::GlobalSettingsController::Current().Language.ChangeValue(game::ELanguage::ENGLISH);
  // The size OpenStage was given is put back, so the small or wide screen does not outlive this
  // test.
  engine::Screen::SetSize(1920, 1080);
}

// ---- automation -------------------------------------------------------------------------

TEST_F(RewardWindowsTest, ShowWindowOpensEachRewardPopupAndChecksItsArguments) {
  Profile(2, 0, 10, {1, 2, 3});
  EXPECT_EQ(Script("show-window DailyRewardWindow\n"), std::nullopt);
  EXPECT_TRUE(DailyRewardWindow::IsVisible());
  EXPECT_EQ(Script("show-window CollectablesChestWindow\n"), std::nullopt);
  EXPECT_TRUE(CollectablesChestWindow::IsVisible());
  // The number after the window's name is the amount to announce.
  EXPECT_EQ(Script("show-window GiveOutSoftCurrencyWindow 250\n"), std::nullopt);
  ASSERT_TRUE(GiveOutSoftCurrencyWindow::IsVisible());
  EXPECT_EQ(GiveOutSoftCurrencyWindow::instance()->softCurrencyAmountLabel->text, "+250");
  // A missing amount, a word for a number, and an argument to a window that takes none are each
  // refused while parsing, before any step could open a window.
  for (const char* bad : {"show-window GiveOutSoftCurrencyWindow\n", "show-window GiveOutSoftCurrencyWindow many\n",
                          "show-window DailyRewardWindow 3\n", "show-window CollectablesChestWindow 1\n"})
    EXPECT_THROW(engine::AutomationScript::Parse(bad, "bad.auto"), std::exception) << bad;
}

}  // namespace
