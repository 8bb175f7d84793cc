// The secret vehicles' unlock rules, the waiting list they fill and its hand-over, and
// the developer's cheat operations and the tutorial's pedal-hint state around them.
#include "ProfileTestSupport.h"

#include <algorithm>
#include <functional>

#include "game/profile/GlobalTutorialController.h"

using namespace game;
using namespace ridgeline_test;

namespace {

using R = EVehicleRarity;
using U = EVehicleUnlockCondition;

// Checks how a profile earns secret vehicles. Operations on a Player raise its counters and run
// the unlock check, which puts the ids that qualify on a waiting list; a later hand-over makes
// them owned and tells the listeners. The catalogue, the current profile, the manager pointer and
// the debug switch are shared static state, so a test sets up its vehicles before it loads a
// player. The last tests cover the cheats that change the same profile and the tutorial flags kept
// in the preferences.
class UnlockTest : public ProfileTest {
 protected:
  // Pack 3 holds tracks 3 and 4, so a rule about a whole pack has two tracks to look at, while
  // track 1 alone finishes the tutorial before the lobby.
  void SetUp() override {
    ProfileTest::SetUp();
    // Pack 1 is the tutorial before the lobby, pack 2 the rest of the tutorial, pack 3 plain.
    LoadTracks({Track(1, 1), Track(2, 2), Track(3, 3), Track(4, 3)});
  }
  // Goes through the profile file, so the values take the same way in as a saved game. A case
  // writes just the keys its rule reads.
  void LoadProfile(Player& player, const nlohmann::json& file) {
    WriteProfile(file.dump());
    player.Load();
  }
};

// Marks the tracks completed, with the first goals set to match the star count: 2 stars set the
// first and second goal but not the third. The ids share one star count, so a pack with mixed
// stars has to be written out by hand.
nlohmann::json Completed(std::initializer_list<int> ids, int stars = 0) {
  nlohmann::json list = nlohmann::json::array();
  for (int id : ids)
    list.push_back({{"id", id}, {"completed", true}, {"starsAmount", stars}, {"firstGoal", stars > 0},
                    {"secondGoal", stars > 1}, {"thirdGoal", stars > 2}});
  return list;
}

TEST_F(UnlockTest, EveryRule) {
  struct Case {
    const char* what;
    U condition;
    int parameter;
    nlohmann::json profile;
    bool holds;
  };
  // Thresholds include their own value: 4 levels of 4 hold and 3 do not, 5000 of distance holds
  // and 4999 does not. Opening the game needs both enough starts and track 1 completed, so 5
  // starts of 1 still fail without it. The star rule reads the earned total in the stats, not the
  // balance in trackStars.
  const Case cases[] = {
      {"no rule", U::NONE, 0, nlohmann::json::object(), false},
      {"opened enough, tutorial done", U::OPEN_GAME, 2, {{"stats", {{"gameOpenedAmount", 2}}}, {"trackDataList", Completed({1})}}, true},
      {"opened enough, tutorial not done", U::OPEN_GAME, 1, {{"stats", {{"gameOpenedAmount", 5}}}}, false},
      {"opened too rarely", U::OPEN_GAME, 3, {{"stats", {{"gameOpenedAmount", 2}}}, {"trackDataList", Completed({1})}}, false},
      {"levels at the threshold", U::COMPLETE_LEVELS, 4, {{"stats", {{"completeLevels", 4}}}}, true},
      {"levels below", U::COMPLETE_LEVELS, 4, {{"stats", {{"completeLevels", 3}}}}, false},
      {"a pack with every star", U::COMPLETE_LEVELSET_ALL_STARS, 0, {{"trackDataList", Completed({3, 4}, 3)}}, true},
      {"a pack with a star missing", U::COMPLETE_LEVELSET_ALL_STARS, 0,
       {{"trackDataList", {{{"id", 3}, {"completed", true}, {"starsAmount", 3}}, {{"id", 4}, {"completed", true}, {"starsAmount", 2}}}}},
       false},
      {"generated goals", U::COMPLETE_GOALS_GEN_LEVEL, 2, {{"stats", {{"genTrackGoalsCompleted", 2}}}}, true},
      {"generated distance below", U::DRIVE_GEN_LEVEL, 5000, {{"stats", {{"genTrackDistance", 4999}}}}, false},
      {"generated distance", U::DRIVE_GEN_LEVEL, 5000, {{"stats", {{"genTrackDistance", 5000}}}}, true},
      {"crashes", U::CRASHED, 10, {{"stats", {{"crashedAmount", 10}}}}, true},
      {"owned vehicles, a secret one counted", U::OPEN_VEHICLES, 3, {{"availableVehiclesList", {1, 2, 8}}}, true},
      {"owned vehicles below", U::OPEN_VEHICLES, 3, {{"availableVehiclesList", {1, 2}}}, false},
      {"special offer never", U::OPEN_IN_SPEC_OFFER, 0, {{"stats", {{"gameOpenedAmount", 99}}}}, false},
      {"stars earned", U::EARN_STARS, 30, {{"stats", {{"earnStars", 30}}}}, true},
      {"stars held but not earned", U::EARN_STARS, 30, {{"trackStars", 30}}, false},
      {"the whole tutorial", U::COMPLETE_TUTORIAL_LEVELSET, 0, {{"trackDataList", Completed({1, 2})}}, true},
      {"half the tutorial", U::COMPLETE_TUTORIAL_LEVELSET, 0, {{"trackDataList", Completed({1})}}, false},
  };
  // Vehicle 9, the one asked about, stays out of this catalogue and goes straight to
  // IsConditionMet, so the answer comes from the rule alone and not from a waiting list.
  LoadVehicles({Vehicle(1, R::SIMPLE), Vehicle(2, R::RARE), Vehicle(8, R::SECRET)});
  for (const Case& c : cases) {
    // A new player for each case keeps the counters of one profile from reaching the next.
    Player player;
    LoadProfile(player, c.profile);
    const VehicleEntity vehicle = Vehicle(9, R::SECRET, c.condition, c.parameter);
    EXPECT_EQ(VehicleUnlockConditionManager::IsConditionMet(vehicle, player), c.holds) << c.what;
  }
}

TEST_F(UnlockTest, TheTenthCrashPutsTheVehicleOnTheWaitingList) {
  LoadVehicles({Vehicle(1, R::SIMPLE), Vehicle(9, R::SECRET, U::CRASHED, 10)});
  Player player;
  player.Load();
  // One call counts as one crash, not three: nine calls leave the count at 9, below 10. If the
  // argument were added up, the fourth call would already reach 12.
  for (int i = 0; i < 9; ++i) player.AddStatsCrashed(3);
  EXPECT_TRUE(player.GetUnlockedVehiclesIds().empty());
  player.AddStatsCrashed(3);
  EXPECT_EQ(player.GetUnlockedVehiclesIds(), (std::vector<int32_t>{9}));
  player.AddStatsCrashed(3);  // qualifies again; kept once
  EXPECT_EQ(player.GetUnlockedVehiclesIds(), (std::vector<int32_t>{9}));
  EXPECT_FALSE(player.IsAvailableVehicle(9));
  // The waiting list reaches the profile file before the hand-over, without the test asking for a
  // save.
  EXPECT_EQ(ReadProfile()["unlockedVehiclesList"], (nlohmann::json{9}));
  // Drops what the crashes recorded, so the comparison below sees just the hand-over's own event.
  events.clear();
  int handedOver = 0;
  // The expectations inside the listener prove nothing if it is not called, which is why the calls
  // are counted too.
  player.onVehicleUnlocked.Add(this, [&](int id, bool roulette) {
    EXPECT_EQ(id, 9);
    EXPECT_FALSE(roulette);
    ++handedOver;
  });
  player.CheckGettingUnlockedVehicles();  // the next window showing
  EXPECT_EQ(handedOver, 1);
  EXPECT_TRUE(player.IsAvailableVehicle(9));
  EXPECT_TRUE(player.GetUnlockedVehiclesIds().empty());
  EXPECT_EQ(events, (std::vector<std::string>{"Unlock secret vehicle"}));
  player.AddStatsCrashed(3);  // owned now: the rule is skipped
  EXPECT_TRUE(player.GetUnlockedVehiclesIds().empty());
}

TEST_F(UnlockTest, OpeningTheGameUnlocksOnlyAfterTheTutorialBeforeTheLobby) {
  LoadVehicles({Vehicle(1, R::SIMPLE), Vehicle(9, R::SECRET, U::OPEN_GAME, 1)});
  Player player;
  player.Load();
  // The start is counted now but cannot unlock anything yet, because pack 1 is unfinished. The
  // count of 1 stays in the profile and meets the rule once the track is done.
  player.AddStatsGameOpened();
  EXPECT_TRUE(player.GetUnlockedVehiclesIds().empty());
  TrackCompletedData run;
  run.id = 1;
  run.firstCompleted = true;
  // The track has to be recorded before the check runs. The other way round, pack 1 would still
  // read as unfinished and the list would stay empty until some later check.
  player.UpdateTrackData(run);  // its completion check already sees the finished pack
  EXPECT_EQ(player.GetUnlockedVehiclesIds(), (std::vector<int32_t>{9}));
}

TEST_F(UnlockTest, ChecksWhereTheRulesAreRead) {
  // Each operation that grows what a rule reads runs the check.
  struct Case {
    const char* what;
    U condition;
    int parameter;
    std::function<void(Player&)> grow;
  };
  // The parameters are picked so that the one operation is enough. Coins do not raise earned
  // stars, so that case uses a threshold of 0, which any check finds met; it shows that gaining
  // coins runs the check. Skipping the tutorial completes tracks 1 and 2, which meets 2 levels.
  const Case cases[] = {
      {"coins gained", U::EARN_STARS, 0, [](Player& p) { p.AddSoftCurrency(5, false); }},
      {"stars gained", U::EARN_STARS, 2, [](Player& p) { p.AddTrackStars(2, false); }},
      {"generated distance", U::DRIVE_GEN_LEVEL, 100, [](Player& p) { p.AddStatsGenTrackDistance(100); }},
      {"a generated goal", U::COMPLETE_GOALS_GEN_LEVEL, 1, [](Player& p) { p.GenTrackGoalCompleted(); }},
      {"a skipped tutorial", U::COMPLETE_LEVELS, 2, [](Player& p) { p.SkipWholeTutorial(); }},
      {"a vehicle handed over", U::OPEN_VEHICLES, 2, [](Player& p) {
         // This only makes vehicle 2 wait. The owned count grows to 2 in the hand-over on the next
         // line, so the check has to run there, and vehicle 9 must still be waiting afterwards.
         p.AddUnlockedVehicles(2);
         p.CheckGettingUnlockedVehicles();
       }},
  };
  for (const Case& c : cases) {
    LoadVehicles({Vehicle(1, R::SIMPLE), Vehicle(2, R::SIMPLE), Vehicle(9, R::SECRET, c.condition, c.parameter)});
    // Without this the next player would load the previous case's file, where vehicle 9 is already
    // on the waiting list, and the case would pass without a check.
    fs::remove_all(ProfilePath().parent_path());
    Player player;
    player.Load();
    c.grow(player);
    const auto& waiting = player.GetUnlockedVehiclesIds();
    EXPECT_NE(std::find(waiting.begin(), waiting.end(), 9), waiting.end()) << c.what;
  }
}

TEST_F(UnlockTest, NothingIsCheckedWithoutTheManager) {
  LoadVehicles({Vehicle(1, R::SIMPLE), Vehicle(9, R::SECRET, U::CRASHED, 1)});
  Player player;
  player.Load();
  // The pointer is static, so it is kept and put back; the direct check further down needs the
  // manager again.
  VehicleUnlockConditionManager* manager = VehicleUnlockConditionManager::instance;
  VehicleUnlockConditionManager::instance = nullptr;
  // The crash is still counted with no manager there. That count of 1 is what lets the later check
  // find the threshold of 1 met.
  player.AddStatsCrashed(1);
  VehicleUnlockConditionManager::instance = manager;
  EXPECT_TRUE(player.GetUnlockedVehiclesIds().empty());
  Player::SetCurrent(&player);
  VehicleUnlockConditionManager::Check();  // the win window's check reaches the current profile
  EXPECT_EQ(player.GetUnlockedVehiclesIds(), (std::vector<int32_t>{9}));
}

// ---- cheats and tutorial state ------------------------------------------------------------

TEST_F(UnlockTest, CheatsWorkOnlyInDebugBuilds) {
  LoadVehicles({Vehicle(1, R::SIMPLE), Vehicle(2, R::RARE), Vehicle(9, R::SECRET, U::CRASHED, 100)});
  struct Case {
    bool debug;
    int coins, vehicle, stars;
  };
  // In a debug build the coins go 500, then 300, then 0 at the reset, the vehicle becomes 2, and 5
  // stars come on top. In the other build those calls change nothing. Unlocking all levels and all
  // vehicles works in both, and the levels account for the 200 stars.
  for (Case c : {Case{false, 0, 1, 200}, Case{true, 0, 2, 205}}) {
    UseDebugBuild(c.debug);
    fs::remove_all(ProfilePath().parent_path());
    Player player;
    player.Load();
    Player::SetCurrent(&player);
    GlobalCheatController::AddSoftCurrency(500);
    GlobalCheatController::AddSoftCurrency(-200);
    GlobalCheatController::SetCurrentVehicle(2);
    GlobalCheatController::AddTrackStars(5);
    // Has to be read before the reset below, after which both builds show 0 coins.
    EXPECT_EQ(player.SoftCurrency(), c.debug ? 300 : 0);
    GlobalCheatController::ResetSoftCurrency();
    GlobalCheatController::UnlockAllLevels();
    GlobalCheatController::UnlockAllLevels();
    std::vector<int> unlocked;
    player.onVehicleUnlocked.Add(this, [&](int id, bool) { unlocked.push_back(id); });
    GlobalCheatController::UnlockAllVehicles();
    EXPECT_EQ(player.SoftCurrency(), c.coins) << c.debug;
    EXPECT_EQ(player.VehicleId(), c.vehicle) << c.debug;
    EXPECT_EQ(player.TrackStars(), c.stars) << c.debug;
    // Unlocking everything is announced once, with -1 in place of an id, not once per vehicle.
    // Listeners must be ready for an id that is in no catalogue.
    EXPECT_EQ(unlocked, (std::vector<int>{-1}));
    EXPECT_EQ(player.GetAvailableVehiclesIds(), (std::vector<int32_t>{1, 2, 9}));
    EXPECT_EQ(ReadProfile()["trackStars"], c.stars);
    player.AddStatsCrashed(1);  // the secret vehicle is owned: its rule is skipped
    EXPECT_TRUE(player.GetUnlockedVehiclesIds().empty());

    // The reset works on the loaded player itself: in a debug build its stars drop from 205 to 0,
    // otherwise the 200 stay.
    GlobalCheatController::ResetProfile();
    EXPECT_EQ(player.TrackStars(), c.debug ? 0 : c.stars) << c.debug;
    // The player ends with this pass of the loop, so the static pointer to it must be cleared
    // first.
    Player::SetCurrent(nullptr);
  }
}

// The flags live in the preferences as integers, one key per hint plus one for the finished
// tutorial. Setup clears the hint keys unless the tutorial reads as completed.
TEST_F(UnlockTest, TutorialHintState) {
  EXPECT_FALSE(GlobalTutorialController::WasTutorialCompleted());
  GlobalTutorialController::SetHintState(ETutorialHint::GAS_CONTROL, true);
  GlobalTutorialController::SetHintState(ETutorialHint::TURN_BACK_CONTROL, true);
  EXPECT_EQ(engine::Prefs::GetInt("HUDT_GAS_CONTROL"), 1);
  EXPECT_TRUE(GlobalTutorialController::WasHintShown(ETutorialHint::TURN_BACK_CONTROL));
  EXPECT_FALSE(GlobalTutorialController::WasHintShown(ETutorialHint::BRAKE_CONTROL));

  GlobalTutorialController::SetWasTutorialCompleted(true);
  EXPECT_EQ(engine::Prefs::GetInt("WTHC"), 1);
  GlobalTutorialController::Setup();  // completed: the hints stay shown
  EXPECT_TRUE(GlobalTutorialController::WasHintShown(ETutorialHint::GAS_CONTROL));

  engine::Prefs::SetInt("WTHC", 2);  // anything but 1 counts as not completed
  EXPECT_FALSE(GlobalTutorialController::WasTutorialCompleted());
  GlobalTutorialController::Setup();  // every start makes the hints showable again
  for (const char* key : {"HUDT_NONE", "HUDT_GAS_CONTROL", "HUDT_BRAKE_CONTROL", "HUDT_TURN_BACK_CONTROL",
                          "HUDT_TURN_FORWARD_CONTROL"}) {
    EXPECT_TRUE(engine::Prefs::HasKey(key)) << key;
    // The default of -1 tells a stored 0 from a key that was not written.
    EXPECT_EQ(engine::Prefs::GetInt(key, -1), 0) << key;
  }

  GlobalTutorialController::SetWasTutorialCompleted(true);
  GlobalTutorialController::SetHintState(ETutorialHint::GAS_CONTROL, true);
  // The build without cheats goes first, because its reset must leave the flags set above in
  // place. The debug pass then clears those same flags; in the other order nothing would be left
  // to keep.
  for (bool debug : {false, true}) {
    UseDebugBuild(debug);
    GlobalCheatController::ResetTutorial();
    EXPECT_EQ(GlobalTutorialController::WasTutorialCompleted(), !debug) << debug;
    EXPECT_EQ(GlobalTutorialController::WasHintShown(ETutorialHint::GAS_CONTROL), !debug) << debug;
  }
}

}  // namespace
