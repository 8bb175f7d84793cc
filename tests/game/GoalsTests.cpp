// Track goals: flip goals judged at each landing, timing and vehicle goals after the
// finish, results kept across attempts of a visit and stored in the profile at once;
// the generated track's goal kept in the profile across races. The race is a stand-in,
// the car's reports are raised by hand.
#include "ProfileTestSupport.h"
#include "TrackRaceFake.h"

#include "game/race/goals/GenTrackGoalsController.h"
#include "game/race/goals/TrackGoalsController.h"
#include "game/vehicle/PlayerController.h"

using namespace game;
using namespace ridgeline_test;

namespace {

using G = ETrackGoals;
constexpr int kTrack = 401;
constexpr int kReward = 25;  // TrackGoalReward of the base constants

// The defaults fill the slots a test does not care about. Vehicle 77 is not among the loaded ones,
// so that goal stays open, but any finish within 600 s reaches the default timing goal. Tests that
// count completions pass NONE or their own goals instead.
TrackEntity GoalTrack(G first, int firstValue, G second = G::TIMING, int secondValue = 600, G third = G::VEHICLE,
                      int thirdValue = 77) {
  TrackEntity t = Track(kTrack, 4, ETrackPackUnlockCondition::NONE, 0, false, false);
  t.FirstGoalType = first;
  t.FirstGoalValue = firstValue;
  t.SecondGoalType = second;
  t.SecondGoalValue = secondValue;
  t.ThirdGoalType = third;
  t.ThirdGoalValue = thirdValue;
  return t;
}

/// One report of the car: forward flips, back flips, or a flight with both kinds.
struct Landing {
  // Both stands for a single flight with the two kinds in it and has no count of its own; Land
  // raises its event without one.
  enum Kind { Forward, Back, Both } kind;
  int count = 0;
};

// Plays the part of the race around a goals controller. Visit prepares the profile and the car,
// Land raises the car's events, Finish gives the time and asks for the judgement, and the handlers
// record what the controller reports.
class GoalsTest : public ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    LoadVehicles({Vehicle(1, EVehicleRarity::SIMPLE), Vehicle(2, EVehicleRarity::SIMPLE)});
    // The events are static and the handlers capture this fixture, so TearDown must remove them,
    // or a later test would call into a destroyed object.
    BaseTrackGoalsController::onGoalCompleted.Add(this, [this](G kind, int value) { completed.push_back({kind, value}); });
    BaseTrackGoalsController::onGenGoalChanged.Add(this, [this] { ++genChanged; });
  }
  void TearDown() override {
    BaseTrackGoalsController::onGoalCompleted.RemoveAll(this);
    BaseTrackGoalsController::onGenGoalChanged.RemoveAll(this);
    ProfileTest::TearDown();
  }

  /// A fresh profile (or `file`), the tracks, a car and a hand-made goals controller set up
  /// as the race does at creation, counters reset as at a start.
  TrackGoalsController* Visit(const TrackEntity& track, int vehicleId = 1, const nlohmann::json& file = nlohmann::json::object()) {
    LoadTracks({Track(1, 1, ETrackPackUnlockCondition::NONE, 0, false, false), track});
    WriteProfile(file.dump());
    // Tests with a table call Visit once per case. The assignment destroys the previous Player, so
    // the new one must be loaded and made current before a controller is set up.
    player = std::make_unique<Player>();
    player->Load();
    Player::SetCurrent(player.get());
    car = engine::GameObject::Create("Car")->AddComponent<PlayerController>();
    auto* goals = engine::GameObject::Create("Track")->AddComponent<TrackGoalsController>();
    // Setup connects the controller to the car and the track's record; ResetCounters then begins
    // the attempt, as it does again after a restart.
    goals->Setup(track.Id, vehicleId, car);
    goals->ResetCounters();
    return goals;
  }
  void Land(const Landing& l) {
    if (l.kind == Landing::Forward) car->onForwardRotated.Raise(l.count);
    else if (l.kind == Landing::Back) car->onBackRotated.Raise(l.count);
    else car->onForwardBackRotated.Raise();
  }
  void Finish(TrackGoalsController* goals, int64_t raceTicks) {
    // The time has to be set first, because the timing goal is judged from it.
    goals->SetTrackTimeTicks(raceTicks);
    goals->CheckGoalsAfterFinish();
  }

  TrackRaceFake race;
  std::unique_ptr<Player> player;
  PlayerController* car = nullptr;
  // Each report in order, with the goal's kind and value. A goal reported twice would show up as
  // an extra entry.
  std::vector<std::pair<G, int>> completed;
  int genChanged = 0;
};

TEST_F(GoalsTest, FlipGoalsAreJudgedAtEachLanding) {
  struct Case {
    const char* what;
    G kind;
    int value;
    std::vector<Landing> landings;
    int reachedAt;  // index of the landing that reaches the goal; -1: never
  };
  using L = Landing;
  // An example for totals against single flights: two landings of 2 give 4 in total, which reaches
  // a total goal of 3 at index 1, while the best single flight is still 2 and misses the same
  // value.
  const Case cases[] = {
      {"a double flip reaches one flip in a flight", G::FORWARD_SPIN_ONCE, 1, {{L::Forward, 2}}, 0},
      {"flights are not added up for the most in one", G::FORWARD_SPIN_ONCE, 3, {{L::Forward, 2}, {L::Forward, 2}}, -1},
      {"two landings of 2 reach 3 in total", G::FORWARD_SPIN_LEVEL, 3, {{L::Forward, 2}, {L::Forward, 2}}, 1},
      {"back flips do not count as forward", G::FORWARD_SPIN_LEVEL, 1, {{L::Back, 4}}, -1},
      {"back flips in total", G::BACK_SPIN_LEVEL, 2, {{L::Back, 1}, {L::Forward, 1}, {L::Back, 1}}, 2},
      {"back flips in one flight", G::BACK_SPIN_ONCE, 2, {{L::Back, 1}, {L::Back, 1}, {L::Back, 2}}, 2},
      {"flights with both kinds", G::FORWARD_BACK_SPIN, 2, {{L::Both}, {L::Forward, 3}, {L::Both}}, 2},
      {"a timing goal waits for the finish", G::TIMING, 600, {{L::Forward, 5}}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    completed.clear();
    race.collectedSoftCurrency = 0;
    // The other two slots are NONE, so a report or reward can come from no goal but the one under
    // test.
    TrackGoalsController* goals = Visit(GoalTrack(c.kind, c.value, G::NONE, 0, G::NONE, 0));
    for (size_t i = 0; i < c.landings.size(); ++i) {
      Land(c.landings[i]);
      // From the reaching landing onwards the count must stay at 1. This catches a report that
      // comes too early, too late or twice.
      const bool expectReached = c.reachedAt >= 0 && static_cast<int>(i) >= c.reachedAt;
      ASSERT_EQ(completed.size(), expectReached ? 1u : 0u) << "after landing " << i;
    }
    if (c.reachedAt >= 0) {
      EXPECT_EQ(completed[0], std::make_pair(c.kind, c.value));
      EXPECT_EQ(race.collectedSoftCurrency, kReward);
      // Stored at once: goal flag, a star and the reward in the profile.
      const TrackData* record = player->GetTrackData(kTrack);
      ASSERT_NE(record, nullptr);
      EXPECT_TRUE(record->firstGoal);
      // A goal can be stored before the track has been finished; the two flags are independent.
      EXPECT_FALSE(record->completed);
      EXPECT_EQ(player->TrackStars(), 1);
      // Read back from the file on disk. The test itself asks for no save, so reaching the goal
      // must have written it.
      EXPECT_TRUE(ReadProfile()["trackDataList"][0]["firstGoal"].get<bool>());
    } else {
      EXPECT_EQ(race.collectedSoftCurrency, 0);
      EXPECT_FALSE(goals->GetTrackGoalsData()->firstGoalWasCompleted);
    }
  }
}

TEST_F(GoalsTest, TimingAndVehicleGoalsAreJudgedAfterTheFinish) {
  struct Case {
    const char* what;
    G kind;
    int value;
    int vehicle;
    int64_t raceTicks;
    int passingTimeMs;
    bool reached;
  };
  // The time is rounded to whole milliseconds before it is judged, and exactly the limit still
  // counts. A half goes to the even neighbour: 30000.5 ms becomes 30000 and passes a 30 s goal,
  // while 30001.5 ms becomes 30002 and fails.
  const Case cases[] = {
      {"30 s goal, exactly 30 s", G::TIMING, 30, 1, Seconds(30.0), 30000, true},
      {"30 s goal, one millisecond more", G::TIMING, 30, 1, Seconds(30.001), 30001, false},
      {"half a millisecond rounds to the even 30000", G::TIMING, 30, 1, Seconds(30.0005), 30000, true},
      {"half a millisecond rounds to the even 30002", G::TIMING, 30, 1, Seconds(30.0015), 30002, false},
      {"well inside the time", G::TIMING, 46, 1, Seconds(12.25), 12250, true},
      {"with the goal's vehicle", G::VEHICLE, 2, 2, Seconds(90.0), 90000, true},
      {"with another vehicle", G::VEHICLE, 2, 1, Seconds(10.0), 10000, false},
      {"flip goals are not judged at the finish", G::FORWARD_SPIN_LEVEL, 1, 1, Seconds(10.0), 10000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    completed.clear();
    race.collectedSoftCurrency = 0;
    TrackGoalsController* goals = Visit(GoalTrack(c.kind, c.value, G::NONE, 0, G::NONE, 0), c.vehicle);
    Finish(goals, c.raceTicks);
    const TrackCompletedData* data = goals->GetTrackGoalsData();
    EXPECT_EQ(data->passingTime, c.passingTimeMs);
    // The profile is fresh in each case, so this is the track's first completion whether or not
    // the goal was reached.
    EXPECT_TRUE(data->firstCompleted);
    EXPECT_EQ(data->firstGoalWasCompleted, c.reached);
    EXPECT_EQ(completed.size(), c.reached ? 1u : 0u);
    EXPECT_EQ(race.collectedSoftCurrency, c.reached ? kReward : 0);
    const TrackData* record = player->GetTrackData(kTrack);
    ASSERT_NE(record, nullptr);
    // Finishing marks the track completed and stores the time even when the goal is missed.
    EXPECT_TRUE(record->completed);
    EXPECT_EQ(record->firstGoal, c.reached);
    EXPECT_EQ(record->passingTime, c.passingTimeMs);
  }
}

TEST_F(GoalsTest, TheRaceFindsTheGoalsAndJudgesThemWithItsMillisecondClock) {
  TrackGoalsController* goals = Visit(GoalTrack(G::TIMING, 30));
  // The race reaches the goals through this interface, so the controller made in Visit must have
  // registered itself as the current one.
  ITrackGoals* link = TrackGoalsLink::Current();
  ASSERT_EQ(link, goals);
  ASSERT_TRUE(link->JudgesAfterFinish());
  // This entry takes milliseconds, where Finish passes ticks. 30000 ms is exactly the 30 s goal.
  link->SetTrackTime(std::chrono::milliseconds(30000));
  link->CheckGoalsAfterFinish();
  ASSERT_NE(link->TrackGoalsData(), nullptr);
  EXPECT_TRUE(link->TrackGoalsData()->firstGoalWasCompleted);
  EXPECT_EQ(link->TrackGoalsData()->passingTime, 30000);
}

TEST_F(GoalsTest, GoalsReachedInAnEarlierVisitAreNeverReportedAgain) {
  // An earlier visit with the first two goals reached, two stars and a time of 20 s. The third
  // goal stays open.
  const nlohmann::json file = {{"trackDataList",
                                {{{"id", kTrack}, {"passingTime", 20000}, {"starsAmount", 2}, {"completed", true},
                                  {"firstGoal", true}, {"secondGoal", true}, {"thirdGoal", false}}}},
                               {"trackStars", 2}};
  TrackGoalsController* goals = Visit(GoalTrack(G::FORWARD_SPIN_ONCE, 1, G::TIMING, 30, G::BACK_SPIN_LEVEL, 9), 1, file);
  // Three flips and a 10 s finish would reach the first two goals again if the stored flags were
  // not respected. Nine back flips for the third are never made.
  Land({Landing::Forward, 3});
  Finish(goals, Seconds(10.0));
  EXPECT_TRUE(completed.empty());
  EXPECT_EQ(race.collectedSoftCurrency, 0);
  EXPECT_EQ(player->TrackStars(), 2);
  // Not this track's first completion; the better time is kept.
  EXPECT_FALSE(goals->GetTrackGoalsData()->firstCompleted);
  // 10 s beats the stored 20 s, so the record takes the new time although no goal was newly
  // reached.
  EXPECT_EQ(player->GetTrackData(kTrack)->passingTime, 10000);
}

TEST_F(GoalsTest, AGoalReachedBeforeADeathStaysReachedThroughTheVisit) {
  // One goal for each stage of the visit: forward flips before the crash, back flips after the
  // restart, and the time at the finish.
  TrackGoalsController* goals = Visit(GoalTrack(G::FORWARD_SPIN_LEVEL, 2, G::BACK_SPIN_LEVEL, 3, G::TIMING, 60));
  Land({Landing::Forward, 2});
  Land({Landing::Back, 2});
  ASSERT_EQ(completed.size(), 1u);
  // The car dies; the race restarts from the start and resets the counters.
  car->onCrash.Raise();
  // Clears the attempt's counts but not the goals already reached.
  goals->ResetCounters();
  EXPECT_EQ(goals->ForwardRotations(), 0);
  EXPECT_EQ(goals->BackRotations(), 0);
  Land({Landing::Forward, 2});
  // One back flip after the reset. Had the two from before the crash survived, the total would be
  // 3 and the second goal would be reached here by mistake.
  Land({Landing::Back, 1});
  EXPECT_EQ(completed.size(), 1u) << "counters start again after a restart, and the reached goal is not reported twice";
  EXPECT_TRUE(player->GetTrackData(kTrack)->firstGoal);
  EXPECT_FALSE(player->GetTrackData(kTrack)->secondGoal);
  // A respawn does not reset: the next back flips add to the attempt's count.
  Land({Landing::Back, 2});
  // 1 + 2 back flips since the restart make the 3 that are needed.
  EXPECT_EQ(completed.size(), 2u);
  Finish(goals, Seconds(59.0));
  EXPECT_EQ(completed.size(), 3u);
  const TrackCompletedData* data = goals->GetTrackGoalsData();
  EXPECT_TRUE(data->firstGoalWasCompleted && data->secondGoalWasCompleted && data->thirdGoalWasCompleted);
  EXPECT_EQ(player->TrackStars(), 3);
  EXPECT_EQ(race.collectedSoftCurrency, 3 * kReward);
  // The race's trick count runs through the whole visit: the 9 flips of all five landings, with
  // those before the crash and the repeated ones included.
  EXPECT_EQ(race.performedTricks, 2 + 2 + 2 + 1 + 2);
}

TEST_F(GoalsTest, WithoutACatalogueRecordNothingIsJudged) {
  // Gives the test a loaded profile and a car; its own controller is not the one being checked.
  Visit(GoalTrack(G::FORWARD_SPIN_ONCE, 1));
  // An id the catalogue does not know.
  auto* stray = engine::GameObject::Create("Other")->AddComponent<TrackGoalsController>();
  stray->Setup(55, 1, car);
  stray->ResetCounters();
  // Finishing without a record must be harmless: no result data is made, and the profile gains no
  // entry for the unknown track.
  Finish(stray, Seconds(1.0));
  EXPECT_EQ(stray->GetTrackGoalsData(), nullptr);
  EXPECT_EQ(player->GetTrackData(55), nullptr);
}

TEST_F(GoalsTest, TheControllerLetsGoOfTheCarWhenEitherGoes) {
  TrackGoalsController* goals = Visit(GoalTrack(G::FORWARD_SPIN_ONCE, 1));
  engine::Destroy(car->gameObject());
  // Destruction takes effect during a frame, so one has to run before the result can be seen.
  engine::Engine::Get().Frame(0.02);
  // The controller must drop its pointer when the car goes, or it would be left pointing at a
  // destroyed component.
  EXPECT_EQ(goals->PlayerCar(), nullptr);
  engine::Destroy(goals->gameObject());
  engine::Engine::Get().Frame(0.02);
  EXPECT_EQ(TrackGoalsController::instance, nullptr);
}

// ---- the generated track ----------------------------------------------------------------

class GenGoalsTest : public GoalsTest {
 protected:
  // The counterpart of Visit for the generated track. The goal is written into the profile file
  // first and read back by Load. It ends `endsIn` seconds from the test clock's `now` and may be
  // renewed 600 s after that, so a test expires it by moving `now`.
  GenTrackGoalsController* GenVisit(G kind, int goalValue, int current = 0, bool isCompleted = false, int64_t endsIn = 3600) {
    LoadTracks({Track(1, 1, ETrackPackUnlockCondition::NONE, 0, false, false), Track(999, 0, ETrackPackUnlockCondition::NONE, 0, false, false)});
    const int64_t second = engine::Clock::TICKS_PER_SECOND;
    WriteProfile(nlohmann::json{{"genTrackData",
                                 {{"goalId", 1}, {"goalType", static_cast<int>(kind)}, {"goalValue", goalValue},
                                  {"goalCurrentValue", current}, {"goalOneRaceValue", 0}, {"finishGoalTime", now + endsIn * second},
                                  {"regenGoalTime", now + (endsIn + 600) * second}, {"isCompleted", isCompleted}}}}
                     .dump());
    player = std::make_unique<Player>();
    player->Load();
    Player::SetCurrent(player.get());
    car = engine::GameObject::Create("Car")->AddComponent<PlayerController>();
    auto* goals = engine::GameObject::Create("Track")->AddComponent<GenTrackGoalsController>();
    goals->Setup(999, 1, car);
    goals->ResetCounters();
    return goals;
  }
  // A reference to the live profile data, so each call sees the latest progress.
  const GeneratedTrackData& Gen() const { return player->GenTrackData(); }
};

TEST_F(GenGoalsTest, OneRaceFlipsStartAgainEachRace) {
  GenTrackGoalsController* goals = GenVisit(G::GEN_TRACK_FORWARD_SPIN_ONE_RACE, 4);
  ASSERT_EQ(TrackGoalsLink::Current(), goals);
  EXPECT_FALSE(goals->JudgesAfterFinish()) << "the generated track has no finish judgement";
  EXPECT_EQ(goals->TrackGoalsData(), nullptr);
  EXPECT_EQ(goals->GoalType(), G::GEN_TRACK_FORWARD_SPIN_ONE_RACE);
  Land({Landing::Forward, 2});
  // Back flips do not feed a forward goal, so the count stays at 2.
  Land({Landing::Back, 5});
  EXPECT_EQ(Gen().goalOneRaceValue, 2);
  goals->ResetCounters();  // a new race
  EXPECT_EQ(Gen().goalOneRaceValue, 0);
  // 3 flips after the reset are still short of 4. With the 2 of the race before they would have
  // made 5 and completed the goal.
  Land({Landing::Forward, 3});
  EXPECT_TRUE(completed.empty());
  Land({Landing::Forward, 1});
  ASSERT_EQ(completed.size(), 1u);
  EXPECT_EQ(completed[0], std::make_pair(G::GEN_TRACK_FORWARD_SPIN_ONE_RACE, 4));
  EXPECT_TRUE(Gen().isCompleted);
  // One change for each landing that counted: 2, 3 and 1 forward flips. The back flips and the
  // reset add none.
  EXPECT_EQ(genChanged, 3);
  Land({Landing::Forward, 9});
  EXPECT_EQ(completed.size(), 1u) << "a completed goal takes no more";
}

TEST_F(GenGoalsTest, ReportsFeedOnlyTheirKind) {
  struct Case {
    const char* what;
    G kind;
    std::vector<Landing> landings;
    std::vector<int> distances;
    int current;  // goalCurrentValue afterwards
    int oneRace;  // goalOneRaceValue afterwards
  };
  using L = Landing;
  // A flight with both kinds adds 1 to a back flip goal but nothing to a forward one, so 2 back
  // flips and one such flight give 3. Goals over several races use the current value, and one-race
  // goals use the other field.
  const Case cases[] = {
      {"forward flips add up over races", G::GEN_TRACK_FORWARD_SPIN, {{L::Forward, 2}, {L::Back, 3}, {L::Both}}, {}, 2, 0},
      {"back flips, and one more for a flight with both", G::GEN_TRACK_BACK_SPIN, {{L::Back, 2}, {L::Forward, 3}, {L::Both}}, {}, 3, 0},
      {"one-race back flips", G::GEN_TRACK_BACK_SPIN_ONE_RACE, {{L::Back, 2}, {L::Forward, 1}}, {}, 0, 2},
      {"each new distance unit adds 1; the reset's 0 is ignored", G::GEN_TRACK_MAX_DISTANCE, {}, {0, 1, 2, 3}, 3, 0},
      {"flips do not drive distance", G::GEN_TRACK_MAX_DISTANCE, {{L::Forward, 5}}, {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A goal of 1000 is far out of reach, so completion cannot stop the counting in any case.
    GenVisit(c.kind, 1000);
    // Compared as a difference, because the total distance is a statistic of its own and grows
    // beside the goal.
    const int distanceBefore = player->Stats().genTrackDistance;
    for (const Landing& l : c.landings) Land(l);
    for (int d : c.distances) car->onDistanceChanged.Raise(d);
    EXPECT_EQ(Gen().goalCurrentValue, c.current);
    EXPECT_EQ(Gen().goalOneRaceValue, c.oneRace);
    // The first report is the reset's 0 and adds nothing, so 0, 1, 2, 3 makes 3 units. The empty
    // list is handled apart, or it would give -1.
    const int units = c.distances.empty() ? 0 : static_cast<int>(c.distances.size()) - 1;
    EXPECT_EQ(player->Stats().genTrackDistance - distanceBefore, units);
  }
}

TEST_F(GenGoalsTest, DistanceAddsUpAcrossRacesUntilTheGoalsTimeRunsOut) {
  // A goal of 5 units that lasts 60 s: the first race brings 3, which is not enough.
  GenTrackGoalsController* goals = GenVisit(G::GEN_TRACK_MAX_DISTANCE, 5, 0, false, 60);
  for (int d = 0; d <= 3; ++d) car->onDistanceChanged.Raise(d);
  goals->ResetCounters();  // a new race keeps the distance goal's progress
  EXPECT_EQ(Gen().goalCurrentValue, 3);
  EXPECT_EQ(ReadProfile()["genTrackData"]["goalCurrentValue"].get<int>(), 3) << "saved as it grows";
  now += 61 * engine::Clock::TICKS_PER_SECOND;  // the goal has expired
  // Another 4 units would make 7 and complete the goal if it were still running. After 61 s
  // neither the progress nor the reports may change.
  for (int d = 0; d <= 4; ++d) car->onDistanceChanged.Raise(d);
  EXPECT_EQ(Gen().goalCurrentValue, 3);
  EXPECT_TRUE(completed.empty());
}

TEST_F(GenGoalsTest, ReachingTheGoalPaysItsRewardOnce) {
  // Starts at 2 of 3, as if earlier races had brought that far, so a single flip completes it.
  GenVisit(G::GEN_TRACK_FORWARD_SPIN, 3, 2);
  // Taken before the landing, so the check measures just what the goal pays. The second flip must
  // add nothing.
  const int coins = player->SoftCurrency();
  Land({Landing::Forward, 1});
  ASSERT_EQ(completed.size(), 1u);
  EXPECT_EQ(completed[0], std::make_pair(G::GEN_TRACK_FORWARD_SPIN, 3));
  EXPECT_EQ(player->SoftCurrency(), coins + 70);
  Land({Landing::Forward, 1});
  EXPECT_EQ(player->SoftCurrency(), coins + 70);
  EXPECT_EQ(completed.size(), 1u);
}

TEST_F(GenGoalsTest, LeavingForTheLobbyRenewsAnExpiredGoal) {
  GenTrackGoalsController* goals = GenVisit(G::GEN_TRACK_FORWARD_SPIN, 3, 1, false, 10);
  // 11 minutes are 660 s. The goal ended after 10 s and its waiting time after 610 s, so both have
  // passed and a renewal is due.
  now += 11 * 60 * engine::Clock::TICKS_PER_SECOND;  // past the goal and its waiting time
  goals->BeforeMoveToLobby();
  EXPECT_TRUE(player->IsGenTrackGoalInProcess());
  // The renewed goal starts from zero; the 1 collected for the old one is not carried over.
  EXPECT_EQ(Gen().goalCurrentValue, 0);
}

}  // namespace
