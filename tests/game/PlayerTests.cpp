// The player profile: a fresh install, the save file's keys and order, reading old and
// partial files, damaged files kept aside, a track listed twice, amounts and their events,
// the waiting list of unlocked vehicles, statistics and the save before exit.
#include "ProfileTestSupport.h"

#include <unistd.h>

#include "game/common/PlatformUtils.h"

using namespace game;
using namespace ridgeline_test;

namespace {

using R = EVehicleRarity;

// The constants must be in place before a test builds its Player, so they are set here, after the
// base class has done its own set-up. Tests that need other constants call UseConstants again
// before they create a player.
class PlayerTest : public ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    nlohmann::json constants = BaseConstants();
    // The list is deliberately untidy. With vehicle 1 as the default, the 0 is skipped, the 1 is
    // already owned and the second 5 is a repeat, so a fresh profile owns 1, 5, 6 in that order.
    constants["ExtraVehicleList"] = {5, 0, 1, 6, 5};
    UseConstants(constants);
  }
};

TEST_F(PlayerTest, AFreshInstallOwnsTheDefaultAndExtraVehiclesAndWritesNothingUntilTheFirstSave) {
  Player player;
  std::vector<int> selected;
  // The listener is added before Load because loading itself announces the selected vehicle; added
  // later, it would miss that event.
  player.onVehicleChanged.Add(this, [&](int id) { selected.push_back(id); });
  player.Load();
  EXPECT_EQ(player.VehicleId(), 1);
  EXPECT_EQ(selected, (std::vector<int>{1}));
  EXPECT_EQ(player.GetAvailableVehiclesIds(), (std::vector<int32_t>{1, 5, 6}));
  EXPECT_EQ(player.SoftCurrency(), 0);
  // A dayYear of -1 marks a day not yet recorded. 0 would not do as the empty value if days were
  // counted from zero, so the default has to survive loading.
  EXPECT_EQ(player.RateGameData().dayYear, -1);
  EXPECT_EQ(player.DailyRewardData().dayYear, -1);
  EXPECT_EQ(player.GenTrackData().goalType, ETrackGoals::GEN_TRACK_MAX_DISTANCE);
  // Load only reads: with no file on disk it fills in defaults and leaves the folder as it was.
  EXPECT_FALSE(fs::exists(ProfilePath()));
  player.AddStatsGameOpened();  // the start-up's count saves the file
  ASSERT_TRUE(fs::exists(ProfilePath()));
  EXPECT_EQ(ReadProfile()["stats"]["gameOpenedAmount"], 1);
  // A finished save must leave no temporary file beside the profile.
  EXPECT_FALSE(fs::exists(ProfilePath().string() + ".tmp"));
}

TEST_F(PlayerTest, TheSaveFileHasEveryKeyInOrderAndLoadsBack) {
  // The two tracks must be known before UpdateTrackData, since their rewards are part of the coin
  // total checked below.
  LoadTracks({Track(3, 1), Track(4, 1)});
  {
    // The inner scope destroys the first player before the second one loads, so the values
    // compared later can only have come from the file.
    Player player;
    player.Load();
    // The false arguments hold back the save that each change would otherwise make; the explicit
    // Save below writes them together.
    player.SetVehicle(5, false);
    player.AddSoftCurrency(700, false);
    player.AddCollectableObject(4, false);
    player.SetBoughtVehiclesAmount(2, false);
    TrackCompletedData run;
    // Track 4 is finished before track 3 so that insertion order and id order differ in the saved
    // list.
    run.id = 4;
    run.passingTime = 41000;
    run.firstCompleted = true;
    run.secondGoalWasCompleted = true;
    player.UpdateTrackData(run);
    run.id = 3;
    player.UpdateTrackData(run);
    player.AddUnlockedVehicles(9);
    player.Save();
  }
  // The raw text is kept because indentation can only be checked before parsing.
  const std::string text = [&] {
    std::ifstream in(ProfilePath());
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  EXPECT_NE(text.find("\n    \"trackStars\""), std::string::npos) << "indented";
  // ordered_json keeps the keys as they stand in the file. Plain nlohmann::json sorts them by
  // name, and the order checks below would then prove nothing.
  const nlohmann::ordered_json file = nlohmann::ordered_json::parse(text);
  std::vector<std::string> keys;
  for (const auto& item : file.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"vehicleId", "trackStars", "softCurrency", "collectableObject",
                                            "boughtVehiclesAmount", "stats", "rateGameData", "genTrackData",
                                            "dailyRewardData", "trackDataList", "availableVehiclesList",
                                            "unlockedVehiclesList"}));
  auto keysOf = [](const nlohmann::ordered_json& o) {
    std::vector<std::string> k;
    for (const auto& item : o.items()) k.push_back(item.key());
    return k;
  };
  EXPECT_EQ(keysOf(file["stats"]),
            (std::vector<std::string>{"gameOpenedAmount", "completeLevels", "crashedAmount", "genTrackMaxDistance",
                                      "genTrackDistance", "genTrackGoalsCompleted", "earnCoins", "earnStars",
                                      "respawnAmount"}));
  EXPECT_EQ(keysOf(file["rateGameData"]), (std::vector<std::string>{"dayYear", "menuDisplaysAmount", "hasGoodRate"}));
  EXPECT_EQ(keysOf(file["genTrackData"]),
            (std::vector<std::string>{"goalId", "goalType", "goalValue", "goalCurrentValue", "goalOneRaceValue",
                                      "finishGoalTime", "regenGoalTime", "isCompleted"}));
  EXPECT_EQ(keysOf(file["dailyRewardData"]), (std::vector<std::string>{"dayAmount", "dayYear"}));
  EXPECT_EQ(keysOf(file["trackDataList"][0]),
            (std::vector<std::string>{"id", "passingTime", "starsAmount", "completed", "firstGoal", "secondGoal",
                                      "thirdGoal"}));
  EXPECT_EQ(file["trackDataList"][0]["id"], 4);  // insertion order, not id order
  EXPECT_EQ(file["trackDataList"][1]["id"], 3);
  // The goal type is stored as the enum's number, so renumbering ETrackGoals would change the
  // meaning of files already saved.
  EXPECT_EQ(file["genTrackData"]["goalType"], 8);
  // That is 700 + 100 + 50 = 850: the second track is paid in full as well, although both runs
  // came from the same reused object.
  EXPECT_EQ(file["softCurrency"], 700 + 2 * 50 + 2 * 25);  // two tutorial tracks, two goals

  Player again;
  again.Load();
  // Comparing whole documents covers fields that have no check of their own here.
  EXPECT_EQ(again.ToSaveData().ToJson(), file);
  EXPECT_EQ(again.KeptAsidePath(), fs::path());
}

TEST_F(PlayerTest, PartialFilesKeepDefaultsAndUnknownKeysAreIgnored) {
  struct Case {
    const char* what;
    const char* file;
    int vehicle, coins, dayYear;
    std::vector<int32_t> owned;
  };
  // The owned-list case starts from 1, 5, 6 and reads 6, 8, 8, 1, 9: 6 is owned, 8 is added, the
  // second 8 and the 1 are skipped, 9 is added. A file of no length counts as a fresh profile, not
  // as damage.
  const Case cases[] = {
      {"empty object", "{}", 1, 0, -1, {1, 5, 6}},
      {"vehicle 0 keeps the default", R"({"vehicleId": 0, "softCurrency": 40})", 1, 40, -1, {1, 5, 6}},
      {"unknown keys", R"({"vehicleId": 6, "future": {"x": 1}, "dailyRewardData": {"dayYear": 12, "extra": 1}})", 6, 0,
       12, {1, 5, 6}},
      {"owned list appended without repeats", R"({"availableVehiclesList": [6, 8, 8, 1, 9]})", 1, 0, -1, {1, 5, 6, 8, 9}},
      {"empty file", "", 1, 0, -1, {1, 5, 6}},
  };
  for (const Case& c : cases) {
    WriteProfile(c.file);
    Player player;
    // The capture has to exist before Load, which is where errors would be logged.
    LogCapture errors(engine::LogLevel::Error);
    player.Load();
    EXPECT_TRUE(errors.lines.empty()) << c.what;
    EXPECT_EQ(player.VehicleId(), c.vehicle) << c.what;
    EXPECT_EQ(player.SoftCurrency(), c.coins) << c.what;
    EXPECT_EQ(player.DailyRewardData().dayYear, c.dayYear) << c.what;
    EXPECT_EQ(player.GetAvailableVehiclesIds(), c.owned) << c.what;
    EXPECT_TRUE(KeptAside().empty()) << c.what;
  }
}

// Damage to the file must cost the player as little as possible: readable values are used, one
// error line is logged, and the original is moved aside so that the next save cannot overwrite it.
TEST_F(PlayerTest, AnUnreadableFileIsKeptAsideAndReported) {
  struct Case {
    const char* what;
    const char* file;
    int coins;  // what could be read is kept
    const char* error;
  };
  // Broken JSON yields nothing, so the 500 coins before the break are lost and 0 is expected. When
  // the JSON parses but single values are wrong, only those are dropped and the 500 stays. Several
  // faults are joined with "; " into one log line.
  const Case cases[] = {
      {"broken JSON", R"({"softCurrency": 500, "trackStars": )", 0, "is not valid JSON"},
      {"not an object", "[1, 2]", 0, "must be a JSON object"},
      {"a value of the wrong kind", R"({"softCurrency": 500, "trackStars": "many", "stats": {"crashedAmount": 1.5}})", 500,
       "\"trackStars\" must be a whole number; \"stats.crashedAmount\" must be a whole number"},
      {"a bad vehicle id", R"({"softCurrency": 500, "availableVehiclesList": [7, "x"]})", 500,
       "\"availableVehiclesList[1]\" must be a vehicle id"},
  };
  for (const Case& c : cases) {
    // Removing the folder clears the copy kept aside by the previous case; otherwise the count of
    // one below would fail from the second case on.
    fs::remove_all(ProfilePath().parent_path());
    WriteProfile(c.file);
    Player player;
    LogCapture errors(engine::LogLevel::Error);
    player.Load();
    // ASSERT rather than EXPECT, because the next checks index the first line.
    ASSERT_EQ(errors.lines.size(), 1u) << c.what;
    // rfind with position 0 can match only at the very start, so this tests the prefix.
    EXPECT_EQ(errors.lines[0].rfind("Failed loading profile data. Error = ", 0), 0u) << errors.lines[0];
    EXPECT_NE(errors.lines[0].find(c.error), std::string::npos) << errors.lines[0];
    EXPECT_EQ(player.SoftCurrency(), c.coins) << c.what;
    // The damaged file is kept whole beside the new one, which the next save writes.
    const auto aside = KeptAside();
    ASSERT_EQ(aside.size(), 1u) << c.what;
    EXPECT_EQ(aside[0], player.KeptAsidePath());
    std::ifstream in(aside[0]);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.file) << c.what;
    // The damaged file was moved, not copied: nothing is left under the profile's own name until a
    // save.
    EXPECT_FALSE(fs::exists(ProfilePath())) << c.what;
    player.AddStatsGameOpened();
    EXPECT_EQ(ReadProfile()["softCurrency"], c.coins) << c.what;
    // Saving afterwards must not set a second file aside.
    EXPECT_EQ(KeptAside().size(), 1u) << c.what;
  }
}

// A repeated track is a warning, not damage: the entries are combined and the file stays where it
// is.
TEST_F(PlayerTest, ATrackListedTwiceIsMergedAndReported) {
  WriteProfile(R"({"trackStars": 3, "trackDataList": [
      {"id": 4, "passingTime": 50000, "starsAmount": 1, "completed": true, "firstGoal": true},
      {"id": 7, "passingTime": 9000, "completed": true},
      {"id": 4, "passingTime": 42000, "starsAmount": 1, "completed": false, "thirdGoal": true}],
    "availableVehiclesList": [1, 8]})");
  Player player;
  LogCapture errors(engine::LogLevel::Error);
  LogCapture warnings(engine::LogLevel::Warning);
  player.Load();
  EXPECT_TRUE(errors.lines.empty());
  EXPECT_TRUE(warnings.Has("track 4 more than once")) << (warnings.lines.empty() ? "" : warnings.lines[0]);
  // The merged track keeps what either entry achieved: completed and firstGoal come from the
  // first, thirdGoal from the last, and the lower time of 42000 wins over 50000. Two goals reached
  // make 2 stars, though each entry alone says 1.
  const TrackData* t = player.GetTrackData(4);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->passingTime, 42000);
  EXPECT_TRUE(t->completed);
  EXPECT_TRUE(t->firstGoal && t->thirdGoal && !t->secondGoal);
  EXPECT_EQ(t->starsAmount, 2);
  // Three entries give two tracks, 4 and 7.
  EXPECT_EQ(player.GetTrackDataList().size(), 2u);
  EXPECT_TRUE(player.IsAvailableVehicle(8));  // what follows the repeat is read too
  EXPECT_TRUE(KeptAside().empty());
}

TEST_F(PlayerTest, AFailedSaveIsReportedAndPlayGoesOn) {
  fs::create_directories(ProfilePath());  // a folder where the file should be
  Player player;
  LogCapture errors(engine::LogLevel::Error);
  // The amount changes in memory first, so a save that fails costs the player nothing during this
  // session.
  player.AddSoftCurrency(50, true);
  ASSERT_EQ(errors.lines.size(), 1u);
  EXPECT_EQ(errors.lines[0].rfind("Failed saving profile data. Error = ", 0), 0u) << errors.lines[0];
  EXPECT_EQ(player.SoftCurrency(), 50);
}

TEST_F(PlayerTest, ChangingAmounts) {
  struct Case {
    const char* what;
    // Pointers to member functions let one table drive the coin, star and collectable methods
    // through the same checks.
    void (Player::*add)(int, bool);
    int32_t (Player::*value)() const;
    int start, amount, expected;
    // True when the change must raise exactly one event and also write the file.
    bool event;
    int earnCoins, earnStars;
  };
  // Amounts stop at zero: 300 - 500 gives 0, and 2 - 5 stars gives 0. Only gains count as earned,
  // so spending leaves earnCoins at 0 while adding 200 makes it 200. Adding 0 raises no event and
  // saves nothing.
  const Case cases[] = {
      {"spending more coins than held", &Player::AddSoftCurrency, &Player::SoftCurrency, 300, -500, 0, true, 0, 0},
      {"gaining coins", &Player::AddSoftCurrency, &Player::SoftCurrency, 300, 200, 500, true, 200, 0},
      {"no coins", &Player::AddSoftCurrency, &Player::SoftCurrency, 300, 0, 300, false, 0, 0},
      {"stars", &Player::AddTrackStars, &Player::TrackStars, 2, 3, 5, true, 0, 3},
      {"no stars", &Player::AddTrackStars, &Player::TrackStars, 2, 0, 2, false, 0, 0},
      {"losing stars", &Player::AddTrackStars, &Player::TrackStars, 2, -5, 0, true, 0, 0},
      {"collectables", &Player::AddCollectableObject, &Player::CollectableObject, 4, -1, 3, true, 0, 0},
      {"no collectables", &Player::AddCollectableObject, &Player::CollectableObject, 4, 0, 4, false, 0, 0},
  };
  for (const Case& c : cases) {
    // Whether the file exists is a result checked below, so a file left by the previous case must
    // go first.
    fs::remove_all(ProfilePath().parent_path());
    Player player;
    // The starting amounts are set without saving and before the listeners are added, so neither a
    // file nor an event comes from the set-up.
    player.SetSoftCurrency(c.start, false);
    player.SetTrackStars(c.start, false);
    player.SetCollectableObject(c.start, false);
    std::vector<int> raised;
    // One listener on all three events shows an event raised for the wrong amount as well as a
    // missing one.
    for (auto* e : {&player.onSoftCurrencyChanged, &player.onTrackStarsChanged, &player.onCollectableObjectChanged})
      e->Add(this, [&](int v) { raised.push_back(v); });
    (player.*c.add)(c.amount, true);
    EXPECT_EQ((player.*c.value)(), c.expected) << c.what;
    // The event carries the new total, not the difference: gaining 200 on top of 300 reports 500.
    EXPECT_EQ(raised, c.event ? std::vector<int>{c.expected} : std::vector<int>{}) << c.what;
    EXPECT_EQ(fs::exists(ProfilePath()), c.event) << c.what << ": saved only when something changed";
    EXPECT_EQ(player.Stats().earnCoins, c.earnCoins) << c.what;
    EXPECT_EQ(player.Stats().earnStars, c.earnStars) << c.what;
  }
}

TEST_F(PlayerTest, WaitingVehiclesAreHandedOverOnePerShowing) {
  LoadVehicles({Vehicle(1, R::SIMPLE), Vehicle(7, R::SECRET), Vehicle(8, R::SECRET), Vehicle(9, R::RARE)});
  WriteProfile(R"({"availableVehiclesList": [1, 9], "unlockedVehiclesList": [9, 7, 8, 7]})");
  Player player;
  player.Load();
  // The second 7 is dropped on loading, so it cannot be handed over twice.
  EXPECT_EQ(player.GetUnlockedVehiclesIds(), (std::vector<int32_t>{9, 7, 8}));
  std::vector<std::pair<int, bool>> unlocked;
  player.onVehicleUnlocked.Add(this, [&](int id, bool roulette) { unlocked.emplace_back(id, roulette); });

  player.CheckGettingUnlockedVehicles();  // 9 is owned already: it only leaves the waiting list
  EXPECT_TRUE(unlocked.empty());
  EXPECT_EQ(player.GetUnlockedVehiclesIds(), (std::vector<int32_t>{7, 8}));
  // Each call deals with one entry at the front of the list, which is why 9 used up a whole call
  // without unlocking anything.
  player.CheckGettingUnlockedVehicles();
  EXPECT_EQ(unlocked, (std::vector<std::pair<int, bool>>{{7, false}}));
  EXPECT_TRUE(player.IsAvailableVehicle(7));
  // Vehicle 9, already owned, reported nothing; the secret vehicle 7 is the first to be reported.
  EXPECT_EQ(events, (std::vector<std::string>{"Unlock secret vehicle"}));
  player.CheckGettingUnlockedVehicles();
  player.CheckGettingUnlockedVehicles();  // nothing left
  EXPECT_EQ(unlocked.size(), 2u);
  EXPECT_TRUE(player.GetUnlockedVehiclesIds().empty());
  EXPECT_EQ(ReadProfile()["unlockedVehiclesList"], nlohmann::json::array());
  // New vehicles go to the end of the owned list: 1, 5, 6 from the constants, 9 from the file,
  // then 7 and 8 in the order they were handed over.
  EXPECT_EQ(ReadProfile()["availableVehiclesList"], (nlohmann::json{1, 5, 6, 9, 7, 8}));
}

TEST_F(PlayerTest, AnIdOfNoVehicleAtTheFrontOfTheWaitingListHoldsNothingBack) {
  LoadVehicles({Vehicle(1, R::SIMPLE), Vehicle(5, R::SIMPLE), Vehicle(6, R::SIMPLE), Vehicle(7, R::SECRET),
                Vehicle(8, R::SECRET)});
  WriteProfile(R"({"unlockedVehiclesList": [0, 7, -2]})");
  Player player;
  LogCapture warnings(engine::LogLevel::Warning);
  player.Load();
  // Of 0, 7 and -2 only 7 is left, so a single call is enough to hand it over.
  EXPECT_TRUE(warnings.Has("ids below 1")) << "dropped with a warning";
  player.CheckGettingUnlockedVehicles();
  EXPECT_TRUE(player.IsAvailableVehicle(7));
  // A 0 that reaches the list later leaves it at its turn instead of blocking it.
  player.AddUnlockedVehicles(0);
  player.AddUnlockedVehicles(8);
  // Two calls are allowed for because the 0 may use up the first one; 8 must arrive by the second.
  player.CheckGettingUnlockedVehicles();
  player.CheckGettingUnlockedVehicles();
  EXPECT_TRUE(player.IsAvailableVehicle(8));
  EXPECT_FALSE(player.IsAvailableVehicle(0));
  EXPECT_TRUE(player.GetUnlockedVehiclesIds().empty());
}

TEST_F(PlayerTest, VehicleIdsOfNoVehicleInTheCatalogueAreMended) {
  // Fresh profiles of these constants own 1, 5 and 6.
  const std::vector<VehicleEntity> catalogue{Vehicle(1, R::SIMPLE), Vehicle(5, R::SIMPLE), Vehicle(6, R::RARE),
                                             Vehicle(7, R::SECRET), Vehicle(8, R::SECRET), Vehicle(9, R::EPIC)};
  struct Case {
    const char* what;
    const char* file;
    int defaultVehicle;
    bool emptyCatalogue;
    int selected;
    std::vector<int32_t> owned, waiting;
    std::vector<const char*> warnings;  ///< empty: nothing warned, nothing saved
  };
  // First case: 77 leaves the owned list, 78 the waiting list, and the selection falls back to 1.
  // Second case: the default 3 is itself unknown and is removed, so 5, the first owned vehicle
  // left, is selected. With an empty catalogue every id would look unknown, so the check must
  // change nothing.
  const Case cases[] = {
      {"an unknown selection takes the default",
       R"({"vehicleId": 77, "availableVehiclesList": [77, 9], "unlockedVehiclesList": [78, 8]})", 1, false, 1,
       {1, 5, 6, 9}, {8},
       {"owned vehicles name no vehicle of the catalogue (77)", "waiting vehicles name no vehicle of the catalogue (78)",
        "selected vehicle 77 is not in the vehicle catalogue; vehicle 1 is selected"}},
      {"without the default in the catalogue, the first owned vehicle", R"({"vehicleId": 77})", 3, false, 5,
       {5, 6}, {}, {"(3)", "selected vehicle 77 is not in the vehicle catalogue; vehicle 5 is selected"}},
      {"a known vehicle that is not owned stays selected", R"({"vehicleId": 7, "unlockedVehiclesList": [8]})", 1,
       false, 7, {1, 5, 6}, {8}, {}},
      {"an empty catalogue changes nothing", R"({"vehicleId": 77, "availableVehiclesList": [77]})", 1, true, 77,
       {1, 5, 6, 77}, {}, {}},
  };
  for (const Case& c : cases) {
    // The default and extra vehicles go into the owned list when the profile loads, so each case
    // sets its constants before creating its player.
    nlohmann::json constants = BaseConstants();
    constants["DefaultVehicleId"] = c.defaultVehicle;
    constants["ExtraVehicleList"] = {5, 6};
    UseConstants(constants);
    LoadVehicles(c.emptyCatalogue ? std::vector<VehicleEntity>{} : catalogue);
    WriteProfile(c.file);
    Player player;
    player.Load();
    // The snapshot is taken after Load and before the check, so a difference later can only come
    // from the check.
    const std::string before = ReadProfile().dump();
    LogCapture warnings(engine::LogLevel::Warning);
    player.CheckVehiclesInCatalogue();
    EXPECT_EQ(player.VehicleId(), c.selected) << c.what;
    EXPECT_EQ(player.GetAvailableVehiclesIds(), c.owned) << c.what;
    EXPECT_EQ(player.GetUnlockedVehiclesIds(), c.waiting) << c.what;
    // The exact count catches extra warnings, which the search for expected fragments would not
    // notice.
    EXPECT_EQ(warnings.lines.size(), c.warnings.size()) << c.what;
    for (const char* warning : c.warnings) EXPECT_TRUE(warnings.Has(warning)) << c.what << ": " << warning;
    if (c.warnings.empty()) {
      EXPECT_EQ(ReadProfile().dump(), before) << c.what << ": nothing to save";
    } else {
      EXPECT_EQ(ReadProfile()["vehicleId"], c.selected) << c.what;
      EXPECT_EQ(ReadProfile()["availableVehiclesList"], nlohmann::json(c.owned)) << c.what;
      EXPECT_EQ(ReadProfile()["unlockedVehiclesList"], nlohmann::json(c.waiting)) << c.what;
    }
  }
}

TEST_F(PlayerTest, VehicleSelectionAndOwnership) {
  LoadVehicles({Vehicle(1, R::SIMPLE), Vehicle(2, R::SIMPLE), Vehicle(3, R::RARE), Vehicle(4, R::SIMPLE)});
  Player player;
  player.ResetData();
  std::vector<int> selected;
  player.onVehicleChanged.Add(this, [&](int id) { selected.push_back(id); });
  // Only the first 2 raises the event: 1 is already selected, 0 and -3 are not valid ids, and the
  // last 2 changes nothing.
  for (int id : {1, 0, -3, 2, 2}) player.SetVehicle(id, false);
  EXPECT_EQ(selected, (std::vector<int>{2}));
  std::vector<int> unlocked;
  player.onVehicleUnlocked.Add(this, [&](int id, bool) { unlocked.push_back(id); });
  // The 0 is ignored and the second 3 is already owned. Vehicle 4 is unlocked with false, which
  // suppresses the event but not the unlocking, as the saved list below shows.
  player.UnlockVehicle(0, true);
  player.UnlockVehicle(3, true);
  player.UnlockVehicle(3, true);
  player.UnlockVehicle(4, false);
  EXPECT_EQ(unlocked, (std::vector<int>{3}));
  // The list holds vehicles of that rarity still to be unlocked. Of 1, 2 and 4, only 2 is left:
  // selecting it above did not make it owned.
  EXPECT_EQ(player.GetUnlockVehicleListByRarity(R::SIMPLE), (std::vector<int32_t>{2}));
  EXPECT_TRUE(player.GetUnlockVehicleListByRarity(R::RARE).empty());
  EXPECT_TRUE(player.GetUnlockVehicleListByRarity(static_cast<R>(8)).empty());
  EXPECT_EQ(ReadProfile()["availableVehiclesList"], (nlohmann::json{1, 5, 6, 3, 4}));
}

TEST_F(PlayerTest, StatisticsAndTheirReports) {
  Player player;
  // The ordinal follows the total number of crashes, not crashes per track: track 12 takes both
  // the second and the third. From the fourth crash on, only the common amount is reported.
  for (int track : {11, 12, 12, 13}) player.AddStatsCrashed(track);
  EXPECT_EQ(events, (std::vector<std::string>{"Player first death on level LevelID=11", "Common player death amount Amount=1",
                                              "Player second death on level LevelID=12", "Common player death amount Amount=2",
                                              "Player third death on level LevelID=12", "Common player death amount Amount=3",
                                              "Common player death amount Amount=4"}));
  EXPECT_EQ(ReadProfile()["stats"]["crashedAmount"], 4);
  player.AddStatsRespawnTrack();
  player.AddStatsGenTrackDistance(120);
  player.AddStatsGenTrackDistance(30);
  // Update only ever raises the record, so 60 after 90 leaves 90, while Set below replaces it even
  // with a smaller value.
  player.UpdateStatsGenTrackMaxDistance(90, true);
  player.UpdateStatsGenTrackMaxDistance(60, true);
  EXPECT_EQ(player.Stats().genTrackMaxDistance, 90);
  player.SetGenTrackMaxDistance(10, true);
  EXPECT_EQ(ReadProfile()["stats"]["genTrackMaxDistance"], 10);
  using U = EVehicleUnlockCondition;
  struct Case {
    U condition;
    int value;
  };
  // The driven distance is the sum 120 + 30 = 150, not the best single run. Conditions whose
  // statistics were never touched here give 0.
  for (Case c : {Case{U::CRASHED, 4}, Case{U::DRIVE_GEN_LEVEL, 150}, Case{U::OPEN_VEHICLES, 0}, Case{U::OPEN_GAME, 0},
                 Case{U::COMPLETE_LEVELSET_ALL_STARS, 0}, Case{U::OPEN_IN_SPEC_OFFER, 0}})
    EXPECT_EQ(player.GetStatVehicleUnlock(c.condition), c.value) << static_cast<int>(c.condition);
  EXPECT_EQ(player.Stats().respawnAmount, 1);
  player.ResetStats(true);
  EXPECT_EQ(ReadProfile()["stats"]["crashedAmount"], 0);
}

TEST_F(PlayerTest, TheProfileIsSavedBeforeExit) {
  {
    Player player;
    player.Load();
    player.AddSoftCurrency(123, false);  // not saved by itself
    EXPECT_FALSE(fs::exists(ProfilePath()));
    PlatformUtils::ExitToOS();
    EXPECT_EQ(ReadProfile()["softCurrency"], 123);
  }
  // The file is deleted so that a hook outliving its player would show itself by writing it again.
  fs::remove(ProfilePath());
  PlatformUtils::ExitToOS();  // the profile is gone: its hook went with it
  EXPECT_FALSE(fs::exists(ProfilePath()));
  // The exit calls act on application state shared by the whole test program, so it is reset for
  // the tests that follow.
  engine::Application::ResetForTests();
}

// The save file's text, byte for byte: keys, order, nesting and kinds of value.
TEST(PlayerSaveDataTest, TheFileTextIsKeptByteForByte) {
  // Some fields are set and the rest left alone, so the text below fixes the default values too.
  PlayerSaveData d;
  d.vehicleId = 5;
  d.softCurrency = 700;
  d.stats.crashedAmount = 3;
  d.rateGameData.hasGoodRate = true;
  d.genTrackData.goalType = ETrackGoals::GEN_TRACK_BACK_SPIN;
  // This value needs 64 bits and is also above 2^53, so a detour through int or double could
  // damage it.
  d.genTrackData.finishGoalTime = 638000000000000000;
  d.dailyRewardData.dayAmount = 2;
  TrackData track;
  track.id = 102;
  track.passingTime = 41000;
  track.completed = true;
  track.secondGoal = true;
  d.trackDataList = {track};
  d.availableVehiclesList = {1, 5};
  // Spaces and line breaks inside the raw string are part of the expected text; reindenting it
  // breaks the test.
  const std::string expected = R"({
    "vehicleId": 5,
    "trackStars": 0,
    "softCurrency": 700,
    "collectableObject": 0,
    "boughtVehiclesAmount": 0,
    "stats": {
        "gameOpenedAmount": 0,
        "completeLevels": 0,
        "crashedAmount": 3,
        "genTrackMaxDistance": 0,
        "genTrackDistance": 0,
        "genTrackGoalsCompleted": 0,
        "earnCoins": 0,
        "earnStars": 0,
        "respawnAmount": 0
    },
    "rateGameData": {
        "dayYear": -1,
        "menuDisplaysAmount": 0,
        "hasGoodRate": true
    },
    "genTrackData": {
        "goalId": 0,
        "goalType": 11,
        "goalValue": 0,
        "goalCurrentValue": 0,
        "goalOneRaceValue": 0,
        "finishGoalTime": 638000000000000000,
        "regenGoalTime": 0,
        "isCompleted": false
    },
    "dailyRewardData": {
        "dayAmount": 2,
        "dayYear": -1
    },
    "trackDataList": [
        {
            "id": 102,
            "passingTime": 41000,
            "starsAmount": 0,
            "completed": true,
            "firstGoal": false,
            "secondGoal": true,
            "thirdGoal": false
        }
    ],
    "availableVehiclesList": [
        1,
        5
    ],
    "unlockedVehiclesList": []
})";
  EXPECT_EQ(d.ToJson().dump(4), expected);
  std::vector<std::string> errors;
  // Parsing into plain nlohmann::json sorts the keys by name, so getting the same text back shows
  // that ToJson sets the order itself.
  EXPECT_EQ(PlayerSaveData::FromJson(nlohmann::json::parse(expected), errors).ToJson().dump(4), expected);
  EXPECT_TRUE(errors.empty());
}

TEST(PlayerSaveDataTest, EachBadValueIsNamedByItsPathAndLeftOut) {
  struct Case {
    const char* file;
    std::vector<std::string> errors;
    size_t tracks;
    std::vector<int32_t> unlocked;
  };
  // In the first case the 7 is dropped, but track 5 stays without its time, which leaves 2 tracks.
  // 4294967296 is 2^32 and does not fit an int32_t, so it is refused rather than cut down to 0,
  // and 3 and 9 remain. A 1 is not accepted for true.
  const Case cases[] = {
      {R"({"trackDataList": [{"id": 4}, 7, {"id": 5, "passingTime": "slow"}]})",
       {"\"trackDataList[1]\" must be an object", "\"trackDataList[2].passingTime\" must be a whole number"}, 2, {}},
      {R"({"trackDataList": {"id": 4}, "unlockedVehiclesList": [3, 4294967296, 9]})",
       {"\"trackDataList\" must be a list", "\"unlockedVehiclesList[1]\" must be a vehicle id"}, 0, {3, 9}},
      {R"({"genTrackData": {"finishGoalTime": 1.5, "isCompleted": 1}, "rateGameData": []})",
       {"\"rateGameData\" must be an object", "\"genTrackData.finishGoalTime\" must be a whole number",
        "\"genTrackData.isCompleted\" must be true or false"},
       0, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> errors;
    const PlayerSaveData d = PlayerSaveData::FromJson(nlohmann::json::parse(c.file), errors);
    // The order matters too: rateGameData is reported before genTrackData although the file lists
    // it last, because values are read in the save file's key order.
    EXPECT_EQ(errors, c.errors) << c.file;
    EXPECT_EQ(d.trackDataList.size(), c.tracks) << c.file;
    EXPECT_EQ(d.unlockedVehiclesList, c.unlocked) << c.file;
  }
}

}  // namespace
