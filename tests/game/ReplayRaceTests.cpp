// The replay recorder in a real race, on the small track of the race tests: every new
// attempt is recorded — after a restart that follows a finish or a death — and a faster
// finish after a restart replaces the stored replay, so its ghost is the faster run.
#include <optional>

#include "game/race/goals/TrackRace.h"
#include "game/replay/ReplayStorage.h"
#include "game/replay/VehicleTracker.h"
#include "tests/game/RaceTestKit.h"

using namespace race_test;
using game::TrackController;
using game::Replay::EPositionType;
using game::Replay::ReplayStorage;
using game::Replay::Trajectories;

namespace {

class ReplayRaceTest : public RaceTest {
 protected:
  void SetUp() override {
    RaceTest::SetUp();
    tracker = engine::GameObject::Create("VehicleTracker")->AddComponent<game::Replay::VehicleTracker>();
    game::GlobalGameController::LoadTrack(401);
    Build(60.f);
    Create();
  }

  /// The countdown to green, then the gas held from `waitSeconds` after it to the finish.
  /// The race time at the finish, in ms.
  long long RunToFinish(double waitSeconds) {
    TrackController::TrackHUDisReady();
    Seconds(1.6);
    EXPECT_TRUE(TrackController::IsTrackStarted());
    Seconds(waitSeconds);
    engine::Input::QueueButton("gas", true);
    for (int i = 0; i < 1500 && !TrackController::IsTrackFinished(); ++i) Steps(1);
    engine::Input::QueueButton("gas", false);
    EXPECT_TRUE(TrackController::IsTrackFinished());
    Steps(2);
    return TrackController::GetTrackTime().count();
  }

  static std::optional<Trajectories> Stored() { return ReplayStorage::Load("Track_401"); }
  static long long Ms(int64_t ticks) { return ticks / game::kTicksPerMillisecond; }

  game::Replay::VehicleTracker* tracker = nullptr;
};

TEST_F(ReplayRaceTest, AFasterFinishAfterARestartReplacesTheStoredGhost) {
  const long long slow = RunToFinish(1.0);
  const auto first = Stored();
  ASSERT_TRUE(first);
  EXPECT_EQ(Ms(first->finishTime), slow);

  TrackController::RestartTrack();
  ASSERT_NE(tracker->Replays(), nullptr) << "the slower run drives along as a ghost";
  EXPECT_EQ(tracker->Replays()->size(), 1u);
  const long long fast = RunToFinish(0.0);
  ASSERT_LT(fast, slow);

  const auto second = Stored();
  ASSERT_TRUE(second);
  EXPECT_EQ(Ms(second->finishTime), fast);
  ASSERT_EQ(second->curves.size(), 1u);
  const auto& items = second->curves[0].item;
  ASSERT_GT(items.size(), 50u);
  EXPECT_EQ(items.front().type, EPositionType::Start);
  EXPECT_EQ(items.back().type, EPositionType::End);
  EXPECT_LE(Ms(items.back().time), fast);

  // A slower third run keeps the faster one.
  TrackController::RestartTrack();
  RunToFinish(1.5);
  EXPECT_EQ(Ms(Stored()->finishTime), fast);
}

TEST_F(ReplayRaceTest, ARestartAfterADeathRecordsTheNextAttempt) {
  TrackController::TrackHUDisReady();
  Seconds(1.6);
  engine::Input::QueueButton("gas", true);
  Seconds(1.0);
  engine::Input::QueueButton("gas", false);
  TrackController::PlayerDied();
  Seconds(0.5);
  TrackController::RestartTrack();
  const long long finish = RunToFinish(0.0);

  const auto stored = Stored();
  ASSERT_TRUE(stored);
  EXPECT_EQ(Ms(stored->finishTime), finish);
  ASSERT_EQ(stored->curves.size(), 2u);
  EXPECT_GT(stored->curves[0].item.size(), 20u) << "the crashed attempt";
  const auto& last = stored->curves[1].item;
  ASSERT_GT(last.size(), 50u) << "the attempt after the restart";
  EXPECT_EQ(last.back().type, EPositionType::End);
  EXPECT_LT(last.front().x, stored->curves[0].item.back().x) << "it starts again from the start";
}

}  // namespace
