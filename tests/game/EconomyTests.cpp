// The profile's progress and economy rules: track results, the purchase and its rarity
// draw, the generated track's goals, the daily cycle, the rate-game offer, respawn offers
// and skipping the tutorial. The clock is pinned and every random draw scripted.
#include "ProfileTestSupport.h"

#include <optional>

#include "engine/platform/Random.h"

using namespace game;
using namespace ridgeline_test;

namespace {

using R = EVehicleRarity;
using C = ETrackPackUnlockCondition;

class EconomyTest : public ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    LoadVehicles({Vehicle(1, R::SIMPLE), Vehicle(2, R::SIMPLE), Vehicle(3, R::RARE), Vehicle(4, R::EPIC),
                  Vehicle(5, R::LEGENDARY), Vehicle(9, R::SECRET)});
    // Packs 1 and 2 are the tutorial, pack 1 comes before the lobby.
    LoadTracks({Track(1, 1), Track(2, 2), Track(3, 2), Track(4, 3), Track(5, 3)});
  }
  void LoadProfile(Player& player, const nlohmann::json& file) {
    WriteProfile(file.dump());
    player.Load();
  }
};

TEST_F(EconomyTest, RarityDraw) {
  struct Case {
    const char* what;
    std::vector<int> owned;
    std::vector<int> draws;  // the rarity draw, then the index in its list
    int total;               // the draw's range is [0, total)
    int vehicle;
  };
  const Case cases[] = {
      {"simple, low edge", {1}, {0, 0}, 100, 2},
      {"simple, high edge", {1}, {49, 0}, 100, 2},
      {"rare", {1}, {50, 0}, 100, 3},
      {"epic", {1}, {94, 0}, 100, 4},
      {"legendary", {1}, {95, 0}, 100, 5},
      {"the index picks within the rarity", {}, {10, 1}, 100, 2},
      // Legendary owned out: 5 shared by 3 rarities is 1 each, remainder 2: chances 51/31/16.
      {"legendary owned, simple", {1, 5}, {50, 0}, 98, 2},
      {"legendary owned, rare", {1, 5}, {51, 0}, 98, 3},
      {"legendary owned, the last draw is epic", {1, 5}, {97, 0}, 98, 4},
      // Simple and legendary owned out: 55 shared by 2 is 27 each: chances 0/57/42.
      {"two rarities owned, rare", {1, 2, 5}, {56, 0}, 99, 3},
      {"two rarities owned, epic", {1, 2, 5}, {98, 0}, 99, 4},
      {"only the secret vehicle left", {1, 2, 3, 4, 5}, {}, 0, 0},
  };
  for (const Case& c : cases) {
    Player player;
    nlohmann::json owned = c.owned;
    LoadProfile(player, {{"availableVehiclesList", owned}});
    if (c.owned.empty()) {  // the default vehicle is owned on every profile: make room for both simple ones
      nlohmann::json constants = BaseConstants();
      constants["DefaultVehicleId"] = 9;
      UseConstants(constants);
      player.Load();
    }
    draws.assign(c.draws.begin(), c.draws.end());
    rangesAsked.clear();
    EXPECT_EQ(player.GetNewVehicleId(), c.vehicle) << c.what;
    if (c.total > 0) {
      ASSERT_FALSE(rangesAsked.empty()) << c.what;
      EXPECT_EQ(rangesAsked[0], (std::pair<int, int>{0, c.total})) << c.what;
    } else {
      EXPECT_TRUE(rangesAsked.empty()) << c.what;
    }
    UseConstants(BaseConstants());
  }
}

TEST_F(EconomyTest, EveryDrawYieldsAVehicleWhileOneCanBeBought) {
  // A draw over 0–99 would leave 2 of every 100 purchases here paid for and empty.
  Player player;
  LoadProfile(player, {{"availableVehiclesList", {1, 5}}, {"softCurrency", 100000}});
  Player::ResetServices();
  engine::Random::Seed(7);
  for (int i = 0; i < 500; ++i) EXPECT_NE(player.GetNewVehicleId(), 0);
}

TEST_F(EconomyTest, ChancesOfZeroDrawNothingAndChargeNothing) {
  nlohmann::json constants = BaseConstants();
  for (const char* key : {"DefaultSimpleVahicleChance", "DefaultRareVahicleChance", "DefaultEpicVahicleChance",
                          "DefaultLegendaryVahicleChance"})
    constants[key] = 0;
  UseConstants(constants);
  Player player;
  LoadProfile(player, {{"softCurrency", 5000}});
  LogCapture warnings(engine::LogLevel::Warning);
  EXPECT_EQ(player.BuyNewVehicle(), 0);
  EXPECT_TRUE(warnings.Has("No vehicle can be drawn"));
  EXPECT_EQ(player.SoftCurrency(), 5000);
  EXPECT_EQ(player.BoughtVehiclesAmount(), 0);
}

TEST_F(EconomyTest, PurchasesFollowThePriceSequence) {
  Player player;
  LoadProfile(player, {{"softCurrency", 300}});
  std::vector<std::pair<int, bool>> unlocked;
  player.onVehicleUnlocked.Add(this, [&](int id, bool roulette) { unlocked.emplace_back(id, roulette); });
  EXPECT_TRUE(player.CanBuyNewVehicle());
  EXPECT_TRUE(player.HasMoneyForBuyNewVehicle());
  draws = {60, 0};  // rare
  EXPECT_EQ(player.BuyNewVehicle(), 3);
  EXPECT_EQ(player.SoftCurrency(), 0);
  EXPECT_EQ(player.BoughtVehiclesAmount(), 1);
  EXPECT_EQ(VehicleAssets::GetBuyNextVehiclePrice(player.BoughtVehiclesAmount()), 800);
  EXPECT_EQ(unlocked, (std::vector<std::pair<int, bool>>{{3, true}}));
  EXPECT_EQ(ReadProfile()["availableVehiclesList"], (nlohmann::json{1, 3}));
  EXPECT_EQ(ReadProfile()["boughtVehiclesAmount"], 1);

  player.AddSoftCurrency(799, false);
  EXPECT_FALSE(player.HasMoneyForBuyNewVehicle());
  EXPECT_EQ(player.BuyNewVehicle(), 0);
  EXPECT_EQ(player.SoftCurrency(), 799);
  player.AddSoftCurrency(1, false);
  EXPECT_EQ(player.BuyNewVehicle(), 2);  // the first draw 0 is simple, and only vehicle 2 is left there
  EXPECT_EQ(player.SoftCurrency(), 0);
}

TEST_F(EconomyTest, NoPurchaseOnceEveryVehicleThatCanBeBoughtIsOwned) {
  std::vector<VehicleEntity> vehicles;
  for (int id = 1; id <= 10; ++id) vehicles.push_back(Vehicle(id, R::SIMPLE));
  vehicles.push_back(Vehicle(11, R::SECRET));
  vehicles.push_back(Vehicle(12, R::SECRET));
  LoadVehicles(vehicles);
  struct Case {
    std::vector<int> owned;
    bool canBuy;
  };
  // Owned secret vehicles hide nothing: vehicle 10 stays buyable beside one or two of them.
  for (const Case& c : {Case{{1, 2, 3, 4, 5, 6, 7, 8, 9}, true}, Case{{1, 2, 3, 4, 5, 6, 7, 8, 9, 11}, true},
                        Case{{1, 2, 3, 4, 5, 6, 7, 8, 11, 12}, true}, Case{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, false},
                        Case{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, false}}) {
    Player player;
    nlohmann::json owned = c.owned;
    LoadProfile(player, {{"availableVehiclesList", owned}, {"softCurrency", 100000}});
    EXPECT_EQ(player.CanBuyNewVehicle(), c.canBuy) << owned.dump();
    EXPECT_EQ(player.BuyNewVehicle() != 0, c.canBuy) << owned.dump();
  }
}

TEST_F(EconomyTest, TrackResultsMergeIntoTheProfile) {
  struct Case {
    const char* what;
    nlohmann::json before;  // the track's saved record, or null
    TrackCompletedData run;
    int coins, stars, starsAmount, passingTime, completeLevels;
    std::vector<std::string> events;
  };
  auto run = [](int id, int time, bool first, bool g1, bool g2, bool g3) {
    TrackCompletedData r;
    r.id = id;
    r.passingTime = time;
    r.firstCompleted = first;
    r.firstGoalWasCompleted = g1;
    r.secondGoalWasCompleted = g2;
    r.thirdGoalWasCompleted = g3;
    return r;
  };
  const nlohmann::json withSecondGoal = {{"id", 4}, {"passingTime", 50000}, {"starsAmount", 1}, {"completed", true},
                                         {"secondGoal", true}};
  const Case cases[] = {
      {"goals 1 and 3 after goal 2", withSecondGoal, run(4, 45000, false, true, false, true), 50, 2, 3, 45000, 0,
       {"Player replayed the level LevelID=4", "Completed first goal on level LevelID=4",
        "Completed third goal on level LevelID=4"}},
      {"a faster replay only lowers the time", withSecondGoal, run(4, 40000, false, false, true, false), 0, 0, 1, 40000, 0,
       {"Player replayed the level LevelID=4"}},
      {"a slower replay keeps the time", withSecondGoal, run(4, 60000, true, false, false, false), 0, 0, 1, 50000, 0,
       {"Player replayed the level LevelID=4"}},
      {"first completion of a track", nullptr, run(4, 61000, true, false, false, false), 100, 0, 0, 61000, 1, {}},
      {"first completion with every goal", nullptr, run(5, 30000, true, true, true, true), 100 + 3 * 25, 3, 3, 30000, 1,
       {"Completed first goal on level LevelID=5", "Completed second goal on level LevelID=5",
        "Completed third goal on level LevelID=5"}},
      {"the last tutorial track", nullptr, run(3, 20000, true, false, false, false), 50, 0, 0, 20000, 1,
       {"Completed whole tutorial"}},
  };
  for (const Case& c : cases) {
    Player player;
    nlohmann::json tracks = nlohmann::json::array();
    if (!c.before.is_null()) tracks.push_back(c.before);
    LoadProfile(player, {{"trackDataList", tracks}});
    events.clear();
    player.UpdateTrackData(c.run);
    const TrackData* t = player.GetTrackData(c.run.id);
    ASSERT_NE(t, nullptr) << c.what;
    EXPECT_TRUE(t->completed) << c.what;
    EXPECT_EQ(player.SoftCurrency(), c.coins) << c.what;
    EXPECT_EQ(player.TrackStars(), c.stars) << c.what;
    EXPECT_EQ(player.Stats().earnStars, c.stars) << c.what;
    EXPECT_EQ(t->starsAmount, c.starsAmount) << c.what;
    EXPECT_EQ(t->passingTime, c.passingTime) << c.what;
    EXPECT_EQ(player.Stats().completeLevels, c.completeLevels) << c.what;
    EXPECT_EQ(events, c.events) << c.what;
    EXPECT_EQ(ReadProfile()["softCurrency"], c.coins) << c.what << ": saved";
  }
}

class FakeRun : public ITrackRun {
 public:
  const TrackCompletedData* GetTrackCompletedData() const override { return result ? &*result : nullptr; }
  bool HasRestartCheckpoint() const override { return checkpoint; }
  int CoinsRespawnAmount() const override { return coinsRespawns; }
  void RespawnOffered() override { ++offers; }
  std::optional<TrackCompletedData> result;
  bool checkpoint = false;
  int coinsRespawns = 0;
  int offers = 0;
};

TEST_F(EconomyTest, TheRegisteredRaceSuppliesTheResultAndTheRespawnState) {
  Player player;
  player.Load();
  player.UpdateTrackData();  // no race: nothing
  EXPECT_EQ(player.GetTrackData(4), nullptr);
  EXPECT_FALSE(player.CanRespawnOnTrack().CanRespawn());
  FakeRun race;
  Player::SetTrackRun(&race);
  player.UpdateTrackData();  // no finish yet
  EXPECT_EQ(player.GetTrackData(4), nullptr);
  race.result = TrackCompletedData{};
  race.result->id = 4;
  race.result->firstCompleted = true;
  player.UpdateTrackData();
  EXPECT_TRUE(player.WasTrackCompleted(4));
  race.checkpoint = true;
  race.coinsRespawns = 2;
  EXPECT_EQ(player.GetRespawnPrice(), 200);
  EXPECT_TRUE(player.CanRespawnOnTrack().forFree);
  EXPECT_EQ(race.offers, 1);
}

TEST_F(EconomyTest, RespawnOffers) {
  struct Case {
    int respawns;
    bool checkpoint;
    int coins, coinsRespawns;
    bool forFree, forCoins;
  };
  const Case cases[] = {
      {0, true, 0, 0, true, false},     {0, false, 1000, 0, false, false}, {1, true, 100, 0, false, true},
      {1, true, 99, 0, false, false},   {3, true, 149, 1, false, false},   {3, true, 150, 1, false, true},
      {2, false, 1000, 0, false, false},
  };
  for (const Case& c : cases) {
    Player player;
    LoadProfile(player, {{"softCurrency", c.coins}, {"stats", {{"respawnAmount", c.respawns}}}});
    const TrackRespawnOffer offer = player.CanRespawnOnTrack(c.checkpoint, c.coinsRespawns);
    EXPECT_EQ(offer.forFree, c.forFree) << c.respawns << " respawns, " << c.coins << " coins";
    EXPECT_EQ(offer.forCoins, c.forCoins) << c.respawns << " respawns, " << c.coins << " coins";
    EXPECT_FALSE(offer.forVideoAds);
    EXPECT_EQ(offer.CanRespawn(), c.forFree || c.forCoins);
    EXPECT_EQ(player.GetRespawnPrice(c.coinsRespawns), 100 + 50 * c.coinsRespawns);
  }
}

TEST_F(EconomyTest, DailyCycle) {
  Player player;
  LoadProfile(player, {{"dailyRewardData", {{"dayAmount", 5}, {"dayYear", 98}}}});
  int received = 0;
  player.onDailyRewardReceived.Add(this, [&] { ++received; });
  struct Step {
    int day;
    int dayAmount;
    bool newDay;
    int coinsGiven;  // GiveOutDailyReward on that day; -1: a vehicle instead
  };
  const Step steps[] = {
      {98, 5, false, 0},  {99, 6, true, 0},  {99, 6, false, 0}, {100, 7, true, -1},
      {101, 1, true, 100}, {102, 2, true, 200}, {103, 3, true, 0},
  };
  for (const Step& s : steps) {
    now = DayTicks(s.day);
    const int before = received;
    player.CheckOffers();
    EXPECT_EQ(player.DailyRewardData().dayAmount, s.dayAmount) << "day " << s.day;
    EXPECT_EQ(received - before, s.newDay ? 1 : 0) << "day " << s.day;
    if (!s.newDay) continue;
    const int coins = player.SoftCurrency();
    const size_t owned = player.GetAvailableVehiclesIds().size();
    draws = {60, 0};  // a rare vehicle when one is drawn
    player.GiveOutDailyReward(0);
    if (s.coinsGiven >= 0) {
      EXPECT_EQ(player.SoftCurrency() - coins, s.coinsGiven) << "day " << s.day;
      EXPECT_EQ(player.GetAvailableVehiclesIds().size(), owned) << "day " << s.day;
    } else {
      EXPECT_EQ(player.SoftCurrency(), coins);
      EXPECT_TRUE(player.IsAvailableVehicle(3));
      EXPECT_EQ(player.VehicleId(), 3);  // the reward vehicle is selected
    }
    EXPECT_EQ(ReadProfile()["dailyRewardData"]["dayAmount"], s.dayAmount) << "day " << s.day;
  }
  player.GiveOutDailyExtraReward();
  EXPECT_EQ(ReadProfile()["softCurrency"], 100 + 200 + 10);
  EXPECT_EQ(player.GetDailyReward(2), 200);
  EXPECT_EQ(player.GetDailyReward(5), 0);
  // The day of the year alone counts: the turn of the year is a new day.
  LoadProfile(player, {{"dailyRewardData", {{"dayAmount", 2}, {"dayYear", 365}}}});
  now = DayTicks(366);  // 2027-01-01
  player.CheckOffers();
  EXPECT_EQ(player.DailyRewardData().dayYear, 1);
  EXPECT_EQ(player.DailyRewardData().dayAmount, 3);
}

TEST_F(EconomyTest, TheLastDayPaysTheBestCoinRewardWhenNoVehicleIsLeftToDraw) {
  // Everything a draw can yield is owned (the secret vehicle 9 is never drawn); the best
  // coin day of the base cycle pays 200.
  const nlohmann::json everyDrawable{1, 2, 3, 4, 5};
  Player player;
  LoadProfile(player, {{"availableVehiclesList", everyDrawable},
                       {"softCurrency", 30},
                       {"dailyRewardData", {{"dayAmount", 6}, {"dayYear", 99}}}});
  int unlocked = 0;
  player.onVehicleUnlocked.Add(this, [&](int, bool) { ++unlocked; });
  now = DayTicks(100);
  player.CheckOffers();
  ASSERT_EQ(player.DailyRewardData().dayAmount, 7);
  player.GiveOutDailyReward(7);
  EXPECT_EQ(player.SoftCurrency(), 30 + 200);
  EXPECT_EQ(player.GetDailyRewardInsteadOfVehicle(), 200);
  EXPECT_EQ(unlocked, 0);
  EXPECT_EQ(player.VehicleId(), 1);
  EXPECT_EQ(ReadProfile()["softCurrency"], 230);
  EXPECT_EQ(player.Stats().earnCoins, 200);
}

TEST_F(EconomyTest, RateGameOfferOnceADay) {
  Player player;
  LoadProfile(player, {{"trackDataList", nlohmann::json::array()}});
  now = DayTicks(10);
  EXPECT_FALSE(player.CanRateGame());  // the tutorial before the lobby is not done
  TrackCompletedData run;
  run.id = 1;
  run.firstCompleted = true;
  player.UpdateTrackData(run);
  struct Step {
    int day;
    bool offered;
  };
  for (Step s : {Step{10, true}, Step{10, false}, Step{11, true}, Step{13, true}, Step{14, false}}) {
    now = DayTicks(s.day);
    EXPECT_EQ(player.CanRateGame(), s.offered) << "day " << s.day;
  }
  EXPECT_EQ(player.RateGameData().menuDisplaysAmount, 3);
  EXPECT_EQ(ReadProfile()["rateGameData"]["dayYear"], 13);
  player.RateGame();
  EXPECT_EQ(events.back(), "Player rated the game");
  EXPECT_EQ(ReadProfile()["rateGameData"]["hasGoodRate"], true);
  LoadProfile(player, {{"rateGameData", {{"hasGoodRate", true}}}, {"trackDataList", {{{"id", 1}, {"completed", true}}}}});
  EXPECT_FALSE(player.CanRateGame());
}

TEST_F(EconomyTest, GeneratedGoalTypes) {
  struct Case {
    int current;
    std::vector<int> draws;
    ETrackGoals result;
  };
  const Case cases[] = {
      {9, {9, 9, 9, 9, 9}, ETrackGoals::GEN_TRACK_MAX_DISTANCE},
      {9, {9, 9, 10}, ETrackGoals::GEN_TRACK_FORWARD_SPIN_ONE_RACE},
      {8, {8, 8, 8, 8, 11}, ETrackGoals::GEN_TRACK_BACK_SPIN},
      {8, {8, 8, 8, 8, 8}, ETrackGoals::GEN_TRACK_MAX_DISTANCE},
      {11, {9}, ETrackGoals::GEN_TRACK_FORWARD_SPIN},
  };
  for (const Case& c : cases) {
    Player player;
    LoadProfile(player, {{"genTrackData", {{"goalType", c.current}}}});
    draws.assign(c.draws.begin(), c.draws.end());
    rangesAsked.clear();
    player.GenerateGetTrackGoal();
    EXPECT_EQ(player.GenTrackData().goalType, c.result) << c.current;
    for (const auto& range : rangesAsked) EXPECT_EQ(range, (std::pair<int, int>{8, 12}));
  }
  struct Range {
    int type;
    std::pair<int, int> range;
  };
  for (Range r : {Range{8, {1000, 2000}}, Range{9, {5, 10}}, Range{10, {2, 4}}, Range{11, {5, 10}}, Range{12, {2, 4}}}) {
    Player player;
    LoadProfile(player, {{"genTrackData", {{"goalType", r.type}, {"goalValue", 77}}}});
    rangesAsked.clear();
    draws = {r.range.first + 1};
    player.GenerateGetTrackGoalValue();
    ASSERT_EQ(rangesAsked.size(), 1u) << r.type;
    EXPECT_EQ(rangesAsked[0], r.range) << r.type;
    EXPECT_EQ(player.GenTrackData().goalValue, r.range.first + 1);
  }
}

TEST_F(EconomyTest, GeneratedGoalCycle) {
  const int64_t second = engine::Clock::TICKS_PER_SECOND;
  Player player;
  player.Load();
  int changed = 0;
  player.onGenTrackGoalsChanged.Add(this, [&] { ++changed; });
  const int64_t start = now;
  EXPECT_TRUE(player.IsGenTrackDataEmpty());

  draws = {10, 3};  // the type, then its target
  player.CheckGenTrackGoals(false);  // none yet: the first goal
  const GeneratedTrackData& g = player.GenTrackData();
  EXPECT_EQ(g.goalId, 1);
  EXPECT_EQ(g.goalType, ETrackGoals::GEN_TRACK_FORWARD_SPIN_ONE_RACE);
  EXPECT_EQ(g.goalValue, 3);
  EXPECT_EQ(g.finishGoalTime, start + 3600 * second);
  EXPECT_EQ(g.regenGoalTime, start + 4200 * second);
  EXPECT_EQ(changed, 1);
  EXPECT_TRUE(player.IsGenTrackGoalInProcess());
  EXPECT_EQ(ReadProfile()["genTrackData"]["goalId"], 1);

  player.AddGenTrackGoalCurValue(2);
  player.AddGenTrackGoalOneRaceValue(1);
  player.GenTrackGoalCompleted();
  player.GenTrackGoalCompleted();  // once per goal
  player.AddGenTrackGoalCurValue(5);  // ignored once completed
  EXPECT_EQ(g.goalCurrentValue, 2);
  EXPECT_EQ(g.goalOneRaceValue, 1);
  EXPECT_EQ(player.SoftCurrency(), 70);
  EXPECT_EQ(player.Stats().genTrackGoalsCompleted, 1);

  now = start + 100 * second;
  player.CheckGenTrackGoals(false);  // not forced: the completed goal runs on
  EXPECT_EQ(changed, 1);
  player.CheckGenTrackGoals(true);  // forced: it ends early and the wait starts now
  EXPECT_EQ(g.finishGoalTime, 0);
  EXPECT_EQ(g.regenGoalTime, now + 600 * second);
  EXPECT_EQ(changed, 2);
  EXPECT_TRUE(player.IsGenTrackGoalWaiting());
  EXPECT_FALSE(player.IsGenTrackGoalInProcess());

  now += 599 * second;
  player.CheckGenTrackGoals(false);
  EXPECT_EQ(g.goalId, 1);
  now += second;
  draws = {8, 1500};
  player.CheckGenTrackGoals(false);
  EXPECT_EQ(g.goalId, 2);
  EXPECT_FALSE(g.isCompleted);
  EXPECT_EQ(g.goalCurrentValue, 0);
  EXPECT_EQ(changed, 3);

  // An unfinished goal expires: reported once per check, then replaced after the wait.
  const int64_t secondStart = now;
  now = secondStart + 3600 * second;
  player.CheckGenTrackGoals(false);
  EXPECT_EQ(changed, 4);
  EXPECT_EQ(g.goalId, 2);
  EXPECT_TRUE(player.IsGenTrackGoalWaiting());
  now = secondStart + 4200 * second;
  player.CheckGenTrackGoals(false);
  EXPECT_EQ(g.goalId, 3);

  player.ResetGenTrackGoalCurValue();
  player.ResetGenTrackGoals(true);
  EXPECT_TRUE(player.IsGenTrackDataEmpty());
  EXPECT_EQ(ReadProfile()["genTrackData"]["goalType"], 8);
}

TEST_F(EconomyTest, SkippingTheTutorial) {
  Player player;
  LoadProfile(player, {{"trackDataList", {{{"id", 2}, {"passingTime", 70000}}}}});
  events.clear();
  player.SkipWholeTutorial();
  for (int id : {1, 3}) {
    const TrackData* t = player.GetTrackData(id);
    ASSERT_NE(t, nullptr) << id;
    EXPECT_TRUE(t->completed);
    EXPECT_EQ(t->passingTime, 30000);
    EXPECT_EQ(t->starsAmount, 0);
  }
  EXPECT_FALSE(player.WasTrackCompleted(2));  // a track with progress is left alone
  EXPECT_EQ(player.GetTrackData(4), nullptr);
  EXPECT_EQ(player.Stats().completeLevels, 2);
  EXPECT_EQ(player.SoftCurrency(), 2 * 50);
  EXPECT_EQ(events, (std::vector<std::string>{"Completed whole tutorial", "Player skipped tutorial"}));
  EXPECT_EQ(ReadProfile()["trackDataList"].size(), 3u);
}

}  // namespace
