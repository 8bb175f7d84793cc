// Run recording and ghost replays: the samples of a visit's attempts, the strictly-faster
// rule for saving, the untracked generated track, the ghosts' playback with the race
// clock, the replay file's text, and unreadable files. The race is a stand-in whose
// clock the tests set; the engine is ticked by hand at the fixed step.
#include "ProfileTestSupport.h"
#include "TrackRaceFake.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Sprite.h"
#include "game/replay/ReplayStorage.h"
#include "game/replay/VehicleTracker.h"
#include "game/vehicle/DeathController.h"
#include "game/vehicle/PlayerController.h"

using namespace game;
using namespace game::Replay;
using namespace ridgeline_test;

namespace {

// A small car: behaviours, a body, colliders, a sound and a roof sensor that a ghost must
// not keep, and two pictures, one of them tinted.
constexpr const char* kCarPrefab = R"({
  "name": "Car1", "tag": "Player",
  "components": [{"type": "Rigidbody2D"}, {"type": "PlayerController"}, {"type": "AudioSource"}],
  "children": [
    {"name": "Car", "children": [
      {"name": "Body", "components": [
        {"type": "BoxCollider2D"},
        {"type": "SpriteRenderer", "fields": {"sprite": "Vehicles/Body", "color": "#FF8000FF", "sortingLayerName": "Vehicle", "sortingOrder": 3}}],
       "children": [{"name": "RoofSensor", "components": [{"type": "BoxCollider2D"}, {"type": "DeathController"}]}]},
      {"name": "BackWheel", "transform": {"position": [-0.8, 0]}, "components": [
        {"type": "CircleCollider2D"}, {"type": "SpriteRenderer", "fields": {"sprite": "Vehicles/Wheel"}}]}]},
    {"name": "Effects", "children": [{"name": "Smoke", "components": [{"type": "ParticleSystem"}]}]}]
})";

// A fixture in which no time passes by itself: a test sets the race clock and the car's position,
// runs one engine frame, then raises the race's events to end an attempt or the visit. Results are
// read from the tracker or straight from the replay file in the test's own folder.
class ReplayTest : public ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    nlohmann::json constants = BaseConstants();
    // This is where the ghost's local scale of (0.5, 0.5, 1) in the ghost-pictures test comes
    // from.
    constants["VehicleTrackScale"] = 0.5;
    UseConstants(constants);
    WriteResource("Prefabs/Vehicles/Car1.prefab", std::string(kCarPrefab));
    WriteResource("Prefabs/Vehicles/Car2.prefab", std::string(kCarPrefab));
    UseResources();
    // Vehicles 1 and 2 are the ids a replay can name here; any other id, such as 42 below, has no
    // ghost.
    LoadVehicles({Vehicle(1, EVehicleRarity::SIMPLE), Vehicle(2, EVehicleRarity::SIMPLE)});
    // Ghosts become children of this object, so its child count tells how many of them are alive.
    tracker = engine::GameObject::Create("VehicleTracker")->AddComponent<VehicleTracker>();
    car = engine::GameObject::Create("Car");
  }

  fs::path ReplayFile(const std::string& level = "Track_12") const { return dir_ / "home" / "Data" / "Replay" / (level + ".json"); }
  // Creates the folder first, because several tests delete it between cases. The text is written
  // in binary mode, so it can be compared byte for byte afterwards.
  void WriteReplay(const std::string& level, const std::string& text) {
    fs::create_directories(ReplayFile(level).parent_path());
    std::ofstream(ReplayFile(level), std::ios::binary) << text;
  }
  // A missing file leaves the stream unopened and gives an empty string, so "nothing stored"
  // before and after a run compares as equal.
  std::string ReadReplay(const std::string& level = "Track_12") const {
    std::ifstream in(ReplayFile(level), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  /// One physics step with the race clock at `time` and the car at (x, y).
  void Step(int64_t time, float x, float y = 1.f, float degrees = 0.f) {
    // The clock and the car are set before the frame runs, so the tracker sees the new values
    // within this same step.
    race.time = time;
    car->transform().SetPosition({x, y, 0.f});
    car->transform().SetRotation(degrees);
    engine::Engine::Get().Frame(0.02);
  }
  /// `n` steps of 0.02 s of race time from `from`, the car moving 1 unit a step.
  int64_t Drive(int64_t from, int n, float x0 = 10.f) {
    // Counting starts at 1, so `from` itself gets no step. Drive(0, 10) gives the times 0.02 to
    // 0.20 s and x from 11 to 20. Each time is worked out from `from` in whole ticks, so no
    // rounding error builds up over a long drive.
    for (int i = 1; i <= n; ++i) Step(from + Seconds(0.02) * i, x0 + static_cast<float>(i));
    return from + Seconds(0.02) * n;
  }
  void Die() {
    // The event goes out while the clock still shows the time of death; the reset to 0 comes after
    // it. A test that needs the clock to stand still after a death raises the event itself instead
    // of calling Die().
    race.onPlayerDead.Raise();
    race.time = 0;
  }
  // Leaves the clock alone: it keeps the value from Die() until the next Step.
  void Respawn() { race.onTrackRespawn.Raise(); }
  /// A stored visit: one curve per entry, each of `samples` samples from `start` ticks.
  static Trajectories Stored(int64_t finishTime, const std::vector<std::pair<int64_t, int>>& curves, int vehicle = 1) {
    // Unlike Drive, the first sample lies exactly at `start`. Sample i has x = 100 + i, so a
    // ghost's position tells which sample it shows: x = 102 is index 2. No End sample is made,
    // even for the last curve.
    Trajectories t;
    t.vehicleId = vehicle;
    t.finishTime = finishTime;
    for (const auto& [start, samples] : curves) {
      Curve& c = t.curves.emplace_back();
      for (int i = 0; i < samples; ++i)
        c.item.push_back(VehicleTransform::From(i == 0 ? EPositionType::Start : EPositionType::Moving, start + Seconds(0.02) * i,
                                                {static_cast<float>(100 + i), 2.f, 0.f}, engine::Quaternion::FromZ(0.f)));
    }
    return t;
  }

  TrackRaceFake race;
  // Plain pointers to objects made through the engine. A test that destroys one has to put a new
  // object in its place.
  VehicleTracker* tracker = nullptr;
  engine::GameObject* car = nullptr;
};

TEST_F(ReplayTest, AVisitWithTwoDeathsAndAFinishIsSavedAndComesBackAsThreeGhosts) {
  tracker->Init("Track_12", &car->transform(), 2);
  Step(0, 5.f);  // before the clock starts: nothing is recorded
  Drive(0, 10);
  Die();
  Respawn();
  // The second attempt goes on from the first one's last time, 10 steps of 0.02 s, as after a
  // checkpoint. Its first sample is therefore at 0.22 s.
  const int64_t respawnAt = Seconds(0.2);
  Drive(respawnAt, 5, 30.f);
  Die();
  Respawn();
  // The third attempt starts from 0 again, so times rise within an attempt but not from one curve
  // to the next.
  Drive(0, 20, 50.f);
  race.time = Seconds(0.4);
  // The finish adds no sample: the last of the 20 recorded ones carries the End type.
  race.onTrackFinished.Raise();

  // Parses the file's text directly and does not go through ReplayStorage, so what is checked is
  // what reached the disk.
  const Trajectories saved = Trajectories::FromJson(ReadReplay());
  ASSERT_EQ(saved.curves.size(), 3u);
  EXPECT_EQ(saved.vehicleId, 2);
  EXPECT_EQ(saved.finishTime, Seconds(0.4));
  EXPECT_EQ(saved.curves[0].item.size(), 10u);
  EXPECT_EQ(saved.curves[1].item.size(), 5u);
  EXPECT_EQ(saved.curves[2].item.size(), 20u);
  for (const Curve& c : saved.curves) EXPECT_EQ(c.item.front().type, EPositionType::Start);
  EXPECT_EQ(saved.curves[0].item.back().type, EPositionType::Moving) << "a crashed attempt has no end sample";
  EXPECT_EQ(saved.curves[2].item.back().type, EPositionType::End);
  EXPECT_EQ(saved.curves[1].item.front().time, respawnAt + Seconds(0.02));
  // Index 3 is the fourth step from x0 = 50, so x = 54, stored as an integer scaled by
  // ROUND_FACTOR.
  EXPECT_EQ(saved.curves[2].item[3].x, 54 * ROUND_FACTOR);

  // Entering the track again: one ghost per attempt, under the tracker, hidden at first.
  tracker->Init("Track_12", &car->transform(), 1);
  ASSERT_NE(tracker->Replays(), nullptr);
  const auto& ghosts = *tracker->Replays();
  ASSERT_EQ(ghosts.size(), 3u);
  EXPECT_EQ(tracker->PrevFinishTime(), Seconds(0.4));
  for (const VehicleReplay& g : ghosts) {
    EXPECT_EQ(g.Vehicle()->parent(), &tracker->transform());
    EXPECT_FALSE(g.Vehicle()->gameObject()->activeSelf());
  }
  // Runs to 0.6 s, beyond the first and last samples of all three attempts (0.02–0.20, 0.22–0.30
  // and 0.02–0.40 s). By then each ghost has appeared and is held at its last sample: x = 10 + 10
  // for the first, 50 + 20 for the third.
  Drive(0, 30, 200.f);
  // The crashed attempts' ghosts stay where they crashed; the finishing one at its end.
  EXPECT_FLOAT_EQ(ghosts[0].Vehicle()->position().x, 20.f);
  EXPECT_FLOAT_EQ(ghosts[2].Vehicle()->position().x, 70.f);
  for (const VehicleReplay& g : ghosts) EXPECT_TRUE(g.IsVisible());
}

// A restart after a finish opens a new visit, so the saved file holds just the new attempt. A
// restart after a death or from the pause stays in the same visit, and the earlier attempt is
// saved along with the new one.
TEST_F(ReplayTest, EveryRestartBeginsANewAttemptAndAFasterFinishAfterItIsSaved) {
  struct Case {
    const char* what;
    bool finishFirst;  ///< the first attempt finishes at 0.3 s (else it is left at 0.2 s)
    bool dieFirst;     ///< the car dies before the restart
    int64_t secondFinish;
    int64_t savedFinish;
    std::vector<size_t> savedSamples;  ///< per attempt of the saved visit
  };
  // The first attempt has 10 samples and the second 5. In the slower case 0.5 s does not beat 0.3
  // s, so the file still holds the 10 samples of the first finish. After a death the list is {10,
  // 5} and not {10, 0, 5}: the restart adds no empty attempt for the one the death has closed.
  const Case cases[] = {
      {"restart after a finish, faster", true, false, Seconds(0.15), Seconds(0.15), {5}},
      {"restart after a finish, slower", true, false, Seconds(0.5), Seconds(0.3), {10}},
      {"restart after a death", false, true, Seconds(0.15), Seconds(0.15), {10, 5}},
      {"restart from the pause, without a death", false, false, Seconds(0.15), Seconds(0.15), {10, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this, the time saved by one case would decide whether the next case may save.
    fs::remove_all(dir_ / "home" / "Data" / "Replay");
    tracker->Init("Track_12", &car->transform(), 1);
    Drive(0, 10);
    if (c.finishFirst) {
      race.time = Seconds(0.3);
      race.onTrackFinished.Raise();
    }
    if (c.dieFirst) Die();
    // No respawn comes between the death and the restart. In the pause case the first attempt is
    // still open here, and Restart has to close it with its 10 samples.
    tracker->Restart();
    // Reset after Restart, so the tracker is restarted while the clock still reads the old
    // attempt's time.
    race.time = 0;
    if (c.finishFirst) {
      EXPECT_TRUE(tracker->NeedTracking()) << "a new visit";
      ASSERT_NE(tracker->Replays(), nullptr) << "with the ghost of the finish just saved";
      EXPECT_EQ(tracker->Replays()->size(), 1u);
      EXPECT_EQ(tracker->PrevFinishTime(), Seconds(0.3));
    }
    Drive(0, 5, 40.f);
    race.time = c.secondFinish;
    race.onTrackFinished.Raise();

    const Trajectories saved = Trajectories::FromJson(ReadReplay());
    EXPECT_EQ(saved.finishTime, c.savedFinish);
    ASSERT_EQ(saved.curves.size(), c.savedSamples.size());
    for (size_t i = 0; i < saved.curves.size(); ++i) {
      const std::vector<VehicleTransform>& items = saved.curves[i].item;
      ASSERT_EQ(items.size(), c.savedSamples[i]) << "attempt " << i;
      EXPECT_EQ(items.front().type, EPositionType::Start);
      // A sample taken from the old attempt's clock, or the same time recorded twice, would break
      // this strict order.
      for (size_t k = 1; k < items.size(); ++k) EXPECT_GT(items[k].time, items[k - 1].time) << "attempt " << i;
    }
    EXPECT_EQ(saved.curves.back().item.back().type, EPositionType::End);
    // Closes the visit, so the next case's Init starts without ghosts or attempts left over from
    // this one.
    race.onActBeforeMoveToLobby.Raise();
  }
}

TEST_F(ReplayTest, TheStoppedClockAfterARespawnOrARestartIsNotRecorded) {
  // The race clock stops with the car and reads that time until the race goes on: from
  // the checkpoint's time after a respawn, from 0 at the green light after a restart.
  struct Case {
    const char* what;
    bool respawn;
    int64_t resumedAt;
  };
  // After the respawn the clock resumes at 0.1 s, below the 0.2 s at which it stopped. Recording
  // must therefore wait for the reading to change, not for it to grow past the stopped time.
  const Case cases[] = {{"respawn at a checkpoint", true, Seconds(0.1)}, {"restart", false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tracker->Init("Track_12", &car->transform(), 1);
    const int64_t stopped = Drive(0, 10);
    // Raised directly, since Die() would set the clock to 0 and this test needs it to stay at 0.2
    // s.
    race.onPlayerDead.Raise();
    if (c.respawn) Respawn();
    else tracker->Restart();
    for (int i = 0; i < 5; ++i) Step(stopped, 5.f);  // the car waits at the checkpoint or the start
    EXPECT_TRUE(tracker->CurrentTrajectory().item.empty());
    // For the respawn this is a new, positive time and becomes the first sample, at 0.1 s. For the
    // restart it is 0, which is not recorded.
    Step(c.resumedAt, 5.f);
    Drive(c.resumedAt, 3, 5.f);
    const auto& items = tracker->CurrentTrajectory().item;
    // The respawn case has the sample at 0.1 s plus three from Drive, at 0.12, 0.14 and 0.16 s.
    // The restart case has just Drive's three, at 0.02, 0.04 and 0.06 s.
    ASSERT_EQ(items.size(), c.respawn ? 4u : 3u);
    EXPECT_EQ(items.front().time, c.respawn ? c.resumedAt : Seconds(0.02));
    race.onActBeforeMoveToLobby.Raise();
  }
}

TEST_F(ReplayTest, AStoredVisitOfManyAttemptsShowsItsNewestAsGhosts) {
  Trajectories stored = Stored(Seconds(60.0), std::vector<std::pair<int64_t, int>>(300, {Seconds(0.02), 3}));
  // The curves are otherwise identical. The index written into the second sample makes each one
  // distinct, so the comparison below can tell which attempts were chosen.
  for (size_t i = 0; i < stored.curves.size(); ++i) stored.curves[i].item[1].x = static_cast<int32_t>(i);
  ASSERT_TRUE(ReplayStorage::Save("Track_12", stored));
  LogCapture info(engine::LogLevel::Info);
  tracker->Init("Track_12", &car->transform(), 1);
  ASSERT_NE(tracker->Replays(), nullptr);
  const auto& ghosts = *tracker->Replays();
  ASSERT_EQ(ghosts.size(), VehicleTracker::MAX_GHOSTS);
  // Attempts are stored as they ended: the newest, the finishing one among them, are last.
  for (size_t g = 0; g < ghosts.size(); ++g)
    EXPECT_EQ(ghosts[g].Trajectory(), stored.curves[300 - VehicleTracker::MAX_GHOSTS + g]) << "ghost " << g;
  EXPECT_EQ(tracker->PrevFinishTime(), Seconds(60.0));
  EXPECT_TRUE(info.Has("Replay: " + std::to_string(VehicleTracker::MAX_GHOSTS) +
                       " ghosts on Track_12 (the newest of 300 attempts)"));
  // The children are counted after a frame has run, so objects dropped while the ghosts were built
  // do not count.
  engine::Engine::Get().Frame(0.02);
  EXPECT_EQ(tracker->transform().childCount(), VehicleTracker::MAX_GHOSTS);
}

// Covers both sides of the limit at a resolution of one tick: t - 1 replaces the stored time t,
// while t itself does not.
TEST_F(ReplayTest, OnlyAStrictlyFasterFinishReplacesTheStoredReplay) {
  struct Case {
    const char* what;
    std::optional<int64_t> stored;
    int64_t finish;
    bool finished;
    bool saved;
  };
  const int64_t t = Seconds(30.0);
  const Case cases[] = {
      {"nothing stored", std::nullopt, t, true, true},
      {"one tick faster", t, t - 1, true, true},
      {"exactly the stored time", t, t, true, false},
      {"slower", t, t + Seconds(1.0), true, false},
      {"left for the lobby without finishing", std::nullopt, t, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_ / "home" / "Data" / "Replay");
    if (c.stored) {
      ASSERT_TRUE(ReplayStorage::Save("Track_12", Stored(*c.stored, {{Seconds(0.02), 3}})));
    }
    // Empty when the case stores nothing. The recorded run differs from the stored one in its
    // positions, so a wrong save would show as changed bytes even at an equal time.
    const std::string before = ReadReplay();
    tracker->Init("Track_12", &car->transform(), 1);
    Drive(0, 3);
    // The finish time is the clock's reading at the event, not the last sample's time, which is
    // 0.06 s here.
    race.time = c.finish;
    if (c.finished) race.onTrackFinished.Raise();
    else race.onActBeforeMoveToLobby.Raise();
    const std::string after = ReadReplay();
    if (c.saved) {
      ASSERT_FALSE(after.empty());
      EXPECT_EQ(Trajectories::FromJson(after).finishTime, c.finish);
    } else {
      EXPECT_EQ(after, before);
    }
    EXPECT_EQ(tracker->Replays(), nullptr) << "ghosts go when the visit ends";
  }
}

TEST_F(ReplayTest, TheGeneratedTrackIsNeverRecordedOrReplayed) {
  // A readable replay is put in place first, so the missing ghosts come from the rule for this
  // level and not from a missing file.
  ASSERT_TRUE(ReplayStorage::Save("Track_9999", Stored(Seconds(50.0), {{Seconds(0.02), 4}})));
  const std::string before = ReadReplay("Track_9999");
  tracker->Init("Track_9999", &car->transform(), 1);
  EXPECT_FALSE(tracker->NeedTracking());
  EXPECT_EQ(tracker->Replays(), nullptr);
  EXPECT_EQ(tracker->transform().childCount(), 0u);
  Drive(0, 10);
  race.onPlayerDead.Raise();  // not listened to: no attempt is closed
  EXPECT_TRUE(tracker->TrackingTrajectories().curves.empty());
  EXPECT_TRUE(tracker->CurrentTrajectory().item.empty());
  // Far faster than the stored 50 s: a recorded finish would replace the file and fail the last
  // check.
  race.time = Seconds(1.0);
  race.onTrackFinished.Raise();
  EXPECT_EQ(ReadReplay("Track_9999"), before);
}

TEST_F(ReplayTest, AGhostWaitsForItsAttemptsStartAndAdvancesOneSampleAStep) {
  // An attempt that began after a respawn at 2 s, of five samples.
  ASSERT_TRUE(ReplayStorage::Save("Track_12", Stored(Seconds(9.0), {{Seconds(2.0), 5}})));
  tracker->Init("Track_12", &car->transform(), 1);
  const VehicleReplay& ghost = tracker->Replays()->at(0);
  Drive(0, 50);  // up to 1.0 s
  EXPECT_FALSE(ghost.IsVisible());
  // The clock equals the first sample's time, which is enough for the ghost to appear.
  Step(Seconds(2.0), 80.f);
  EXPECT_TRUE(ghost.IsVisible());
  EXPECT_TRUE(ghost.Vehicle()->gameObject()->activeSelf());
  EXPECT_EQ(ghost.CurveIndex(), 2) << "playback starts at the third sample";
  EXPECT_FLOAT_EQ(ghost.Vehicle()->position().x, 102.f);
  Step(Seconds(2.0), 81.f);  // the clock did not move (paused strategy timer)
  EXPECT_EQ(ghost.CurveIndex(), 2);
  Step(Seconds(2.02), 82.f);
  EXPECT_EQ(ghost.CurveIndex(), 3);
  Step(Seconds(2.04), 83.f);
  Step(Seconds(2.06), 84.f);
  // Five samples make index 4 the last. It is reached at 2.04 s, and the step at 2.06 s must not
  // run past the end.
  EXPECT_EQ(ghost.CurveIndex(), 4) << "held at the last sample";
  // The recorded car dies: ghosts go back to the start of their attempts and hide again
  // while the clock is before their first sample.
  Die();
  // The reset leaves the index one short of the 2 that the first visible step shows.
  EXPECT_EQ(ghost.CurveIndex(), 1);
  Respawn();
  // The clock is below the first sample's time of 2.0 s again, so the ghost hides as it did before
  // its first appearance.
  Step(Seconds(0.5), 90.f);
  EXPECT_FALSE(ghost.IsVisible());
}

TEST_F(ReplayTest, AGhostCatchesUpWithAClockThatJumpedPastItsSamples) {
  ASSERT_TRUE(ReplayStorage::Save("Track_12", Stored(Seconds(9.0), {{Seconds(0.02), 20}})));
  tracker->Init("Track_12", &car->transform(), 1);
  const VehicleReplay& ghost = tracker->Replays()->at(0);
  Step(Seconds(0.02), 10.f);
  // Index 2 belongs to 0.06 s while the clock is at 0.02 s, so a ghost starts out two samples
  // ahead of the clock.
  EXPECT_EQ(ghost.CurveIndex(), 2);
  Step(Seconds(0.16), 11.f);  // a slow frame: the clock is at the eighth sample's time
  // One sample a step would give index 3. Sample i lies at 0.02 + 0.02 × i s, so index 7 is the
  // one at 0.16 s: the ghost moves up to the clock's own sample, and from there goes on one sample
  // a step.
  EXPECT_EQ(ghost.CurveIndex(), 7);
  EXPECT_FLOAT_EQ(ghost.Vehicle()->position().x, 107.f);
  Step(Seconds(0.18), 12.f);
  EXPECT_EQ(ghost.CurveIndex(), 8);
}

TEST_F(ReplayTest, NothingIsRecordedWhilePausedOrBeforeTheCarIsPlaced) {
  tracker->Init("Track_12", &car->transform(), 1);
  // The clock is already running here, so it is the car's position at the origin that keeps this
  // step out of the recording.
  Step(Seconds(0.02), 0.f, 0.f);  // still at the origin
  EXPECT_TRUE(tracker->CurrentTrajectory().item.empty());
  Drive(0, 3);
  race.SetPause(true);
  // Both the clock and the car move during the pause, so nothing but the pause itself can hold the
  // samples back.
  Drive(Seconds(0.06), 5);
  EXPECT_EQ(tracker->CurrentTrajectory().item.size(), 3u);
  race.SetPause(false);
  // Starts from 0.06 s again, the time of the last recorded sample, and adds the samples at 0.08
  // and 0.10 s to the same attempt.
  Drive(Seconds(0.06), 2);
  EXPECT_EQ(tracker->CurrentTrajectory().item.size(), 5u);
}

TEST_F(ReplayTest, ADeathBeforeTheClockStartsLeavesAnEmptyAttemptWhoseGhostNeverShows) {
  tracker->Init("Track_12", &car->transform(), 1);
  // At time 0 nothing is sampled, so the death that follows closes an attempt without samples.
  Step(0, 5.f);
  Die();
  Respawn();
  Drive(0, 4);
  race.time = Seconds(0.1);
  race.onTrackFinished.Raise();
  const std::string text = ReadReplay();
  // The empty attempt keeps its place in the file, and the next one begins with a Start sample,
  // stored as type 0.
  EXPECT_NE(text.find("\"curves\":[{\"item\":[]},{\"item\":[{\"type\":0,"), std::string::npos) << text;

  tracker->Init("Track_12", &car->transform(), 1);
  // An attempt without samples still gets a ghost, so ghosts and stored attempts keep the same
  // indices.
  ASSERT_EQ(tracker->Replays()->size(), 2u);
  Drive(0, 10);
  EXPECT_FALSE(tracker->Replays()->at(0).IsVisible());
  EXPECT_TRUE(tracker->Replays()->at(1).IsVisible());
}

TEST_F(ReplayTest, AGhostKeepsOnlyTheCarsPicturesDrawnTranslucent) {
  engine::GameObject* ghost = VehicleTracker::CreateGhost(1, &tracker->transform());
  ASSERT_NE(ghost, nullptr);
  EXPECT_FALSE(ghost->activeSelf());
  ghost->SetActive(true);
  // The track scale applies to x and y; z stays 1.
  EXPECT_EQ(ghost->transform().localScale(), (engine::Vector3{0.5f, 0.5f, 1.f}));
  EXPECT_TRUE(ghost->GetComponentsInChildren<engine::Rigidbody2D>(true).empty());
  EXPECT_TRUE(ghost->GetComponentsInChildren<engine::Collider2D>(true).empty());
  EXPECT_TRUE(ghost->GetComponentsInChildren<PlayerController>(true).empty());
  EXPECT_TRUE(ghost->GetComponentsInChildren<DeathController>(true).empty());
  EXPECT_TRUE(ghost->GetComponentsInChildren<engine::AudioSource>(true).empty());
  // Branches without any picture are dropped whole, such as the smoke's. The "Car" node has no
  // picture either but stays, because its children need it for their place.
  EXPECT_EQ(ghost->transform().Find("Effects"), nullptr);
  EXPECT_EQ(ghost->transform().Find("Car/Body/RoofSensor"), nullptr);
  const auto sprites = ghost->GetComponentsInChildren<engine::SpriteRenderer>(true);
  ASSERT_EQ(sprites.size(), 2u);
  const engine::SpriteRenderer* body = ghost->transform().Find("Car/Body")->gameObject()->GetComponent<engine::SpriteRenderer>();
  EXPECT_EQ(body->spritePath.path, "Vehicles/Body");
  // The prefab's tint #FF8000FF keeps its red, green and blue (0x80 is 128 / 255), while its full
  // alpha gives way to VEHICLE_ALPHA.
  EXPECT_EQ(body->color, (engine::Color{1.f, 128.f / 255.f, 0.f, VehicleTracker::VEHICLE_ALPHA}));
  EXPECT_EQ(body->sortingLayerName, "Vehicle");
  EXPECT_FLOAT_EQ(ghost->transform().Find("Car/BackWheel")->localPosition().x, -0.8f);
  EXPECT_EQ(VehicleTracker::CreateGhost(42, &tracker->transform()), nullptr) << "an unknown vehicle has no ghost";
  // The car behind the template never woke: no second PlayerController anywhere.
  engine::Engine::Get().Frame(0.02);
  EXPECT_EQ(tracker->transform().Find("GhostSource"), nullptr);
}

TEST_F(ReplayTest, QuantisationRoundsHalvesToEven) {
  struct Case {
    double scaled;
    int32_t stored;
  };
  // An exact half goes to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4. Values beyond 32
  // bits are clamped to the nearest limit instead of wrapping, and NaN becomes 0.
  const Case cases[] = {{2.5, 2},   {3.5, 4},   {-2.5, -2}, {-3.5, -4}, {2.4999, 2}, {2.5001, 3},
                        {1e12, INT32_MAX}, {-1e12, INT32_MIN}, {std::nan(""), 0}};
  for (const Case& c : cases) EXPECT_EQ(RoundScaled(c.scaled), c.stored) << c.scaled;
  // Positions are scaled by 100000, so 1.25 becomes 125000, and z is not kept. A turn of 90° about
  // z has sin 45° and cos 45° as its quaternion parts, both 0.70711 once rounded, hence 70711
  // twice.
  const VehicleTransform s = VehicleTransform::From(EPositionType::Moving, 7, {1.25f, -3.5f, 9.f}, engine::Quaternion::FromZ(90.f));
  EXPECT_EQ(s.x, 125000);
  EXPECT_EQ(s.y, -350000);
  EXPECT_EQ(s.rz, 70711);
  EXPECT_EQ(s.w, 70711);
  EXPECT_NEAR(s.Rotation().ZDegrees(), 90.f, 1e-3f);
}

TEST_F(ReplayTest, TheReplayFileIsCompactJsonOfIntegers) {
  Trajectories t;
  t.vehicleId = 3;
  // Too large for 32 bits, so a finish time narrowed on its way out or in would fail the
  // comparison.
  t.finishTime = 123456789012;
  // The fields in order: type, time, x, y, rz, w.
  t.curves.push_back({{{EPositionType::Start, 200000, 1, -2, 3, 100000}, {EPositionType::End, 400000, 5, 6, 0, 99999}}});
  t.curves.push_back({});
  const std::string expected =
      R"({"vehicleId":3,"finishTime":123456789012,"curves":[{"item":[{"type":0,"time":200000,"x":1,"y":-2,"rz":3,"w":100000},)"
      R"({"type":1,"time":400000,"x":5,"y":6,"rz":0,"w":99999}]},{"item":[]}]})";
  EXPECT_EQ(t.ToJson(), expected);
  EXPECT_EQ(Trajectories::FromJson(expected), t);
  // Shows that a general JSON parser accepts the text as well.
  EXPECT_EQ(nlohmann::json::parse(expected), nlohmann::json::parse(t.ToJson()));
  // Missing keys keep their defaults, unknown keys are ignored, spacing does not matter.
  const Trajectories partial = Trajectories::FromJson(R"( { "curves" : [ { "item" : [ { "x" : 7, "extra" : [1, {"a": 2}] } ] } ], "note": "hi" } )");
  // The parser itself accepts a missing vehicle or finish time and leaves the defaults. Refusing
  // such values is a separate step on loading, as the table of unreadable replays shows.
  EXPECT_EQ(partial.vehicleId, 0);
  ASSERT_EQ(partial.curves.size(), 1u);
  EXPECT_EQ(partial.curves[0].item[0].x, 7);
  EXPECT_EQ(partial.curves[0].item[0].type, EPositionType::Moving);
  // Escaped keys and null values, as any JSON writer may produce them.
  const Trajectories escaped = Trajectories::FromJson(R"({"vehicle\u0049d":4,"finishTime":null,"curves":[{"item":null},{"i\u0074em":[{"\u0078":-3}]}]})");
  // The escapes spell "vehicleId", "item" and "x", so keys have to be unescaped before they are
  // matched. A null leaves the field at its default: 0 for the finish time, no samples for the
  // list.
  EXPECT_EQ(escaped.vehicleId, 4);
  EXPECT_EQ(escaped.finishTime, 0);
  ASSERT_EQ(escaped.curves.size(), 2u);
  EXPECT_TRUE(escaped.curves[0].item.empty());
  EXPECT_EQ(escaped.curves[1].item.at(0).x, -3);
  // Unknown values nested far deeper than any replay are refused, not followed down the stack.
  const std::string deep = R"({"note":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
  EXPECT_THROW(Trajectories::FromJson(deep), std::runtime_error);
}

TEST_F(ReplayTest, AnUnreadableReplayIsKeptAsideAndTheRaceGoesOn) {
  // The first groups break the syntax, a field's type or its range: 4294967296 is 2^32 and does
  // not fit a coordinate, and fractions and exponents are refused even where the value is whole,
  // as in 1e3. The last group needs a positive vehicle id and finish time, a known sample type, no
  // negative sample time, and a rotation of about unit length: rz and w both 0, or both 100000,
  // are refused.
  const char* bad[] = {"not json", R"({"vehicleId":1,"finishTime":5,"curves":[{"item":[{"x":1})", R"({"curves":5})",
                       R"({"vehicleId":"two"})", R"([1,2])", R"({"curves":[{"item":[{"x":1.5}]}]})",
                       R"({"curves":[{"item":[{"x":4294967296}]}]})", R"({"curves":[{"item":[{"time":99999999999999999999}]}]})",
                       R"({"curves":[]} trailing)", R"({"curves":[{"item":[{"x":"1"}]}]})", R"({"curves":[{"item":[{"x":true}]}]})",
                       R"({"curves":[{"item":[{"x":1e3}]}]})", R"({"note":"unterminated)", R"({"curves":[,]})", R"({"a" 1})",
                       R"({"vehicleId":01x})", R"({"note":"bad \q escape"})",
                       // Not numbers JSON has.
                       R"({"vehicleId":1,"finishTime":5,"curves":[{"item":[{"x":NaN}]}]})",
                       R"({"vehicleId":1,"finishTime":Infinity,"curves":[]})",
                       R"({"vehicleId":1,"finishTime":5,"curves":[{"item":[{"y":-Infinity}]}]})",
                       R"({"vehicleId":1,"finishTime":1e999,"curves":[]})",
                       // Well-formed, but values no recording holds.
                       R"({"finishTime":5,"curves":[]})", R"({"vehicleId":-3,"finishTime":5,"curves":[]})",
                       R"({"vehicleId":1,"curves":[]})", R"({"vehicleId":1,"finishTime":-5,"curves":[]})",
                       R"({"vehicleId":1,"finishTime":5,"curves":[{"item":[{"type":7,"time":1,"rz":0,"w":100000}]}]})",
                       R"({"vehicleId":1,"finishTime":5,"curves":[{"item":[{"type":-1,"time":1,"rz":0,"w":100000}]}]})",
                       R"({"vehicleId":1,"finishTime":5,"curves":[{"item":[{"type":0,"time":-1,"rz":0,"w":100000}]}]})",
                       R"({"vehicleId":1,"finishTime":5,"curves":[{"item":[{"type":0,"time":1,"rz":0,"w":0}]}]})",
                       R"({"vehicleId":1,"finishTime":5,"curves":[{"item":[{"type":0,"time":1,"rz":100000,"w":100000}]}]})",
                       R"({"vehicleId":1,"finishTime":5,"curves":[{"item":[{"type":0,"time":1,"rz":2147483647,"w":0}]}]})"};
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    // Clears the file kept aside by the previous text, so the count below can be exactly one.
    fs::remove_all(dir_ / "home" / "Data" / "Replay");
    WriteReplay("Track_12", text);
    LogCapture errors(engine::LogLevel::Error);
    tracker->Init("Track_12", &car->transform(), 1);
    EXPECT_TRUE(errors.Has("Failed loading replay of level Track_12. Error = "));
    EXPECT_EQ(tracker->Replays(), nullptr);
    // -1 stands for no earlier finish, so any finish counts as faster.
    EXPECT_EQ(tracker->PrevFinishTime(), -1);
    EXPECT_FALSE(fs::exists(ReplayFile()));
    size_t kept = 0;
    for (const auto& entry : fs::directory_iterator(ReplayFile().parent_path())) {
      // rfind with position 0 is a prefix test: the kept file's name starts with the replay's own
      // name, and what follows the dash is left open.
      EXPECT_EQ(entry.path().filename().string().rfind("Track_12.json.unreadable-", 0), 0u);
      std::ifstream in(entry.path());
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
      ++kept;
    }
    EXPECT_EQ(kept, 1u);
    Drive(0, 3);
    // Some of the texts hold a finish time of 5 ticks, far below 9 s. The save succeeding shows
    // that nothing from a refused file is used for comparison.
    race.time = Seconds(9.0);
    race.onTrackFinished.Raise();
    EXPECT_EQ(Trajectories::FromJson(ReadReplay()).finishTime, Seconds(9.0)) << "a finish writes a fresh file";
  }
}

TEST_F(ReplayTest, AnEmptyOrMissingFileMeansNoGhosts) {
  tracker->Init("Track_12", &car->transform(), 1);
  EXPECT_EQ(tracker->Replays(), nullptr);
  // Ends the first visit, so the second Init is an ordinary entry to the track.
  race.onActBeforeMoveToLobby.Raise();
  WriteReplay("Track_12", "");
  LogCapture errors(engine::LogLevel::Error);
  tracker->Init("Track_12", &car->transform(), 1);
  EXPECT_EQ(tracker->Replays(), nullptr);
  // An empty file is treated like a missing one and logs no error, unlike the malformed texts
  // above.
  EXPECT_TRUE(errors.lines.empty());
  EXPECT_TRUE(fs::exists(ReplayFile())) << "an empty file is not kept aside";
}

TEST_F(ReplayTest, LevelNamesThatAreNotFileNamesAreRefused) {
  // Separators, "..", a space, a colon and a dot are each refused, as is the empty name. The level
  // name becomes part of a path, and these could lead out of the replay folder or change the
  // file's name.
  for (const char* name : {"../Track_1", "Track_1/..", "", "a b", "C:\\x", "Track_1.json"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(ReplayStorage::GetPath(name).empty());
    LogCapture errors(engine::LogLevel::Error);
    EXPECT_FALSE(ReplayStorage::Save(name, Stored(1, {})));
    EXPECT_FALSE(errors.lines.empty());
  }
  EXPECT_EQ(ReplayStorage::GetPath("Track_12"), ReplayFile());
}

TEST_F(ReplayTest, AFailedWriteIsLoggedAndKeepsTheOldFile) {
  ASSERT_TRUE(ReplayStorage::Save("Track_12", Stored(Seconds(5.0), {{Seconds(0.02), 2}})));
  const std::string before = ReadReplay();
  // A folder where the temporary file would go makes the write fail.
  fs::create_directories(ReplayFile().string() + ".tmp/blocker");
  LogCapture errors(engine::LogLevel::Error);
  // The new time beats the stored 5 s, so the old file surviving is due to the failed write and
  // not to a slower finish. The text goes to the temporary file first, so a failure there leaves
  // the real one untouched.
  EXPECT_FALSE(ReplayStorage::Save("Track_12", Stored(Seconds(1.0), {{Seconds(0.02), 2}})));
  EXPECT_TRUE(errors.Has("Failed saving replay of level Track_12. Error = "));
  EXPECT_EQ(ReadReplay(), before);
}

TEST_F(ReplayTest, ANewVisitWithoutTheLastOneClosedDropsItsGhosts) {
  ASSERT_TRUE(ReplayStorage::Save("Track_12", Stored(Seconds(5.0), {{Seconds(0.02), 2}, {Seconds(0.02), 2}})));
  car->AddComponent<PlayerController>();
  tracker->Init("Track_12", &car->transform(), 1);
  ASSERT_EQ(tracker->Replays()->size(), 2u);
  // Init has to drop the two earlier ghosts itself, since no finish or lobby event has closed the
  // visit; otherwise four children would be counted below.
  tracker->Init("Track_12", &car->transform(), 1);  // the scene went without leaving for the lobby
  engine::Engine::Get().Frame(0.02);
  EXPECT_EQ(tracker->transform().childCount(), 2u);
  // The car going with its scene is forgotten, not read.
  engine::Destroy(car);
  engine::Engine::Get().Frame(0.02);
  engine::Engine::Get().Frame(0.02);
  // Gives the fixture a live car again, so `car` does not point at the destroyed object.
  car = engine::GameObject::Create("Car");
}

}  // namespace
