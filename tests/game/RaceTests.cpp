// The race on a small track built in code, ticked at the fixed step: a run from the
// starting light to the finish with the pedals held, respawns at a checkpoint and what
// they do to the race timer, pedal input from touches, the start hint's attempts,
// deaths that do not count, the strategies' object lists and collectable draws, and
// the level name the replay recorder is given.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/race/TrackGoalsLink.h"
#include "game/race/TrackRecorderLink.h"
#include "tests/game/RaceTestKit.h"

using namespace race_test;
using game::TrackController;

namespace {

// ---- a whole run ----

TEST_F(RaceTest, GasHeldThroughTheLightDrivesOverCoinsAndCheckpointToTheFinish) {
  game::TrackCheckpoint* checkpoint = nullptr;
  // The coins hang at car height and the checkpoint stands behind them, so a car that just holds
  // the gas meets them in order before the finish at 60.
  Build(60.f, [&](engine::Transform* objects) {
    for (float x : {18.f, 20.f, 22.f}) MakeCoin({x, 0.9f, 0.f}, objects);
    checkpoint = MakeCheckpoint({35.f, 0.7f, 0.f}, objects);
  });
  std::vector<std::string> events;
  // Copies the name into the callback but refers to the local `events`, so the listeners have to
  // be removed before this test returns.
  auto note = [&](const char* name) { return std::function<void()>([&events, name] { events.push_back(name); }); };
  // Registered before Create, because the first of these events are raised while the race is being
  // created.
  TrackController::onTrackCreated.Add(this, note("created"));
  TrackController::onTrackCompletelyCreated.Add(this, note("completely created"));
  TrackController::onTrackReseted.Add(this, note("reseted"));
  TrackController::onTrackStarted.Add(this, note("started"));
  TrackController::onPlayerCrossedFinishLine.Add(this, note("crossed"));
  TrackController::onTrackFinished.Add(this, note("finished"));

  // Pressed before the countdown and not released by the test, so the car has to pick up the held
  // gas when the light turns green.
  engine::Input::QueueButton("gas", true);
  Create();
  TrackController::TrackHUDisReady();
  double crossedAt = -1.0;
  long long timeAtCrossing = -1;
  // The limit of 1000 frames is 20 seconds of game time, so a car that gets stuck ends in a failed
  // expectation and not in an endless loop.
  for (int i = 0; i < 1000 && !TrackController::IsTrackFinished(); ++i) {
    Steps(1);
    // Samples the time in the first frame that reports the crossing. The loop then goes on to the
    // end of the finish sequence, and the later comparison shows that the clock stood still
    // meanwhile.
    if (crossedAt < 0 && TrackController::IsPlayerCrossFinishLine()) {
      crossedAt = i * kStep;
      timeAtCrossing = TrackController::GetTrackTime().count();
    }
  }
  TrackController::onTrackCreated.RemoveAll(this);
  for (auto* e : {&TrackController::onTrackCompletelyCreated, &TrackController::onTrackReseted,
                  &TrackController::onTrackStarted, &TrackController::onPlayerCrossedFinishLine,
                  &TrackController::onTrackFinished})
    e->RemoveAll(this);

  // Comparing the whole list checks the order and also that no event was raised twice.
  EXPECT_EQ(events, (std::vector<std::string>{"created", "completely created", "reseted", "started", "crossed",
                                              "finished"}));
  EXPECT_TRUE(TrackController::IsTrackFinished());
  EXPECT_EQ(player->SoftCurrency(), 3);
  EXPECT_EQ(TrackController::CollectedSoftCurrencyAmount(), 3);
  EXPECT_EQ(TrackController::RestartCheckpoint(), checkpoint);
  // The clock stopped at the line: the fireworks' seconds are not race time.
  EXPECT_EQ(TrackController::GetTrackTime().count(), timeAtCrossing);
  EXPECT_GT(timeAtCrossing, 1000);
  ASSERT_EQ(TrackController::MarkersList.size(), 3u);
  // The checkpoint sits in the middle of the three markers.
  EXPECT_EQ(TrackController::MarkersList[1], &checkpoint->transform());
}

// ---- respawns ----

class RespawnTest : public RaceTest {
 protected:
  void SetUp() override {
    RaceTest::SetUp();
    // Track 401 is in pack 4, outside the tutorial range. It has to be loaded before Build so that
    // the race is created for it.
    game::GlobalGameController::LoadTrack(401);
    // The checkpoint is 120 units away and no pedal is pressed, so it is reached just when a test
    // calls its ActionObject.
    Build(300.f, [&](engine::Transform* objects) { checkpoint = MakeCheckpoint({120.f, 0.7f, 0.f}, objects); });
    CreateAndStart();
  }
  game::TrackCheckpoint* checkpoint = nullptr;
};

// The time driven after the checkpoint is taken back by a respawn. If the checkpoint saves S and
// the car dies a second later at about S + 1000 ms, the race goes on from S.
TEST_F(RespawnTest, TheTimerResumesAtTheTimeSavedAtTheCheckpoint) {
  Seconds(1.0);
  checkpoint->ActionObject();
  const long long saved = TrackController::GetTrackTime().count();
  Seconds(1.0);
  TrackController::PlayerDied();
  EXPECT_TRUE(TrackController::IsPlayerCrashed());
  const long long atDeath = TrackController::GetTrackTime().count();
  // Frames keep running here, so an unchanged time means the race clock stopped and not the
  // engine.
  Seconds(0.5);
  EXPECT_EQ(TrackController::GetTrackTime().count(), atDeath) << "the clock stops with the car";

  TrackController::RespawnTrack(game::ETrackRespawnType::FREE);
  EXPECT_FLOAT_EQ(Car()->transform().position().x, checkpoint->GetPosition().x);
  // RespawnTrack moves the car but leaves the race waiting; the race goes on when the HUD reports
  // that it is ready.
  EXPECT_FALSE(TrackController::IsTrackStarted());
  TrackController::TrackHUDisReadyToRespawn();
  EXPECT_TRUE(TrackController::IsTrackStarted());
  // Read with no frame in between, which is why the time can be compared exactly.
  EXPECT_EQ(TrackController::GetTrackTime().count(), saved);
  EXPECT_EQ(TrackController::PlayerRespawnAmount(), 1);
  EXPECT_EQ(TrackController::PlayerRestartsAmount(), 1);
  EXPECT_EQ(player->Stats().respawnAmount, 1);
}

// A checkpoint gives one respawn. The test uses it up, touches the same checkpoint again without
// effect, and then shows that a restart makes it usable once more.
TEST_F(RespawnTest, ASecondDeathBeforeAnotherCheckpointOffersNoRespawnAndTheRestartRearmsIt) {
  checkpoint->ActionObject();
  TrackController::PlayerDied();
  ASSERT_TRUE(player->CanRespawnOnTrack().forFree);
  TrackController::RespawnTrack(game::ETrackRespawnType::FREE);
  TrackController::TrackHUDisReadyToRespawn();
  Steps(5);

  // Passing the used checkpoint again saves nothing.
  checkpoint->ActionObject();
  EXPECT_FALSE(TrackController::HasRestartCheckpoint());
  TrackController::PlayerDied();
  EXPECT_FALSE(player->CanRespawnOnTrack().CanRespawn());
  // The second death is counted as an offer even though no respawn was possible.
  EXPECT_EQ(TrackController::PlayerRespawnOfferAmount(), 2);

  TrackController::RestartTrack();
  // A restart goes back to the start marker and not to the checkpoint.
  EXPECT_FLOAT_EQ(Car()->transform().position().x, start->transform().position().x);
  EXPECT_TRUE(checkpoint->IsActive());
  checkpoint->ActionObject();
  EXPECT_TRUE(TrackController::HasRestartCheckpoint());
}

TEST_F(RespawnTest, ARespawnBoughtWithCoinsRaisesTheNextPrice) {
  checkpoint->ActionObject();
  TrackController::PlayerDied();
  TrackController::RespawnTrack(game::ETrackRespawnType::COINS);
  EXPECT_EQ(TrackController::PlayerRespawnByCoinsAmount(), 1);
  // The price grows with the number of respawns bought: 100 + 1 × 50 = 150.
  EXPECT_EQ(player->GetRespawnPrice(), 150);
}

// ---- deaths ----

struct DeathCase {
  const char* name;
  // Runs after the countdown, to bring the race into the state in which the death is reported.
  std::function<void()> before;
  bool counts;
};

class DeathTest : public RaceTest, public testing::WithParamInterface<DeathCase> {};

// A death counts while the race is on, and not from the moment the finish line is crossed. In the
// cases that do not count, the car has to stay alive as well.
TEST_P(DeathTest, OnlyADeathInTheRaceCounts) {
  Build();
  CreateAndStart();
  GetParam().before();
  int dead = 0;
  TrackController::onPlayerDead.Add(this, std::function<void()>([&dead] { ++dead; }));
  TrackController::PlayerDied();
  // The expected count stays at 1, so a car that is already dead must not raise the event or the
  // counter again.
  TrackController::PlayerDied();  // a second report of the same death
  // The callback refers to the local counter, so it is removed before the test ends.
  TrackController::onPlayerDead.RemoveAll(this);
  EXPECT_EQ(dead, GetParam().counts ? 1 : 0);
  EXPECT_EQ(TrackController::PlayerDeathAmount(), GetParam().counts ? 1 : 0);
  EXPECT_EQ(Car()->IsALive(), !GetParam().counts);
}

// The two finish cases differ in how far the ending has come: one has just crossed the line, the
// other has also completed the finish. The last argument turns the case name into the test's name,
// so the names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Race, DeathTest,
    testing::Values(DeathCase{"WhileRacing", [] {}, true},
                    DeathCase{"AfterTheFinish", [] {
                                TrackController::PlayerCrossFinishLine();
                                TrackController::PlayerAchieveFinish();
                              }, false},
                    DeathCase{"DuringTheFireworks", [] { TrackController::PlayerCrossFinishLine(); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- pedals ----

struct TouchOp {
  engine::TouchPhase phase;
  int finger;
  float x;  ///< fraction of the screen width
};
// What is queued before one frame and what the pedals must be after it. Fingers stay down between
// frames, so an empty list means that nothing changed and held pedals remain held.
struct PedalFrame {
  std::vector<TouchOp> touches;
  bool gas, brake;
};
struct PedalCase {
  const char* name;
  std::vector<PedalFrame> frames;
};

class PedalTest : public RaceTest, public testing::WithParamInterface<PedalCase> {};

TEST_P(PedalTest, TouchesBecomePedals) {
  Build();
  CreateAndStart();
  int n = 0;
  for (const PedalFrame& frame : GetParam().frames) {
    // Touches of one entry are queued together and taken in by the same frame, so two fingers can
    // press or lift at once. The fraction is scaled by the screen width of 1280.
    for (const TouchOp& t : frame.touches)
      engine::Input::QueueTouch(t.phase, t.finger, {t.x * engine::Screen::width(), 300.f});
    Steps(1);
    EXPECT_EQ(TrackController::IsGasHeld(), frame.gas) << "frame " << n;
    EXPECT_EQ(TrackController::IsBrakeHeld(), frame.brake) << "frame " << n;
    ++n;
  }
}

using P = engine::TouchPhase;
// The left half is the brake and the right half the gas, and the exact middle belongs to the gas:
// 0.499 × 1280 = 638.72 brakes, while 0.5 × 1280 = 640 accelerates. A sliding finger changes pedal
// when it crosses that point, and a move within one half changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Race, PedalTest,
    testing::Values(
        PedalCase{"OneFingerOnEachHalfHoldsBoth",
                  {{{{P::Began, 1, 0.2f}, {P::Began, 2, 0.8f}}, true, true}, {{}, true, true}, {{}, true, true}}},
        PedalCase{"TheMiddleSplitsAtHalfTheWidth",
                  {{{{P::Began, 1, 0.499f}}, false, true}, {{{P::Ended, 1, 0.499f}}, false, false},
                   {{{P::Began, 2, 0.5f}}, true, false}}},
        PedalCase{"SlidingAcrossTheMiddleSwitchesOncePerCrossing",
                  {{{{P::Began, 1, 0.3f}}, false, true},
                   {{{P::Moved, 1, 0.4f}}, false, true},
                   {{{P::Moved, 1, 0.6f}}, true, false},
                   {{{P::Moved, 1, 0.7f}}, true, false},
                   {{{P::Moved, 1, 0.45f}}, false, true},
                   {{{P::Ended, 1, 0.45f}}, false, false}}},
        PedalCase{"LiftingAllFingersReleasesBothInOneFrame",
                  {{{{P::Began, 1, 0.2f}, {P::Began, 2, 0.8f}}, true, true},
                   {{{P::Ended, 1, 0.2f}, {P::Ended, 2, 0.8f}}, false, false},
                   {{}, false, false}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RaceTest, AFingerHeldThroughTheCountdownPressesTheGasAtGreen) {
  Build();
  Create();
  TrackController::TrackHUDisReady();
  // x = 1000 of 1280 is in the right half, the gas side. The touch is queued once, so the pedal at
  // green comes from the finger still being down and not from a new press.
  engine::Input::QueueTouch(P::Began, 1, {1000.f, 300.f});
  Steps(10);
  EXPECT_FALSE(TrackController::IsGasHeld()) << "no pedals before the start";
  Seconds(1.6);
  ASSERT_TRUE(TrackController::IsTrackStarted());
  EXPECT_TRUE(TrackController::IsGasHeld());
}

TEST_F(RaceTest, PausingDropsTheTouchesAndTheTimer) {
  Build();
  CreateAndStart();
  const long long atStart = TrackController::GetTrackTime().count();
  Seconds(1.0);
  const long long before = TrackController::GetTrackTime().count();
  // One second is 50 frames; the tolerance of 40 ms allows two frames of difference.
  EXPECT_NEAR(static_cast<double>(before - atStart), 1000.0, 40.0);
  engine::Input::QueueTouch(P::Began, 1, {1000.f, 300.f});
  Steps(1);
  ASSERT_TRUE(TrackController::IsGasHeld());
  TrackController::SetPause(true);
  const long long paused = TrackController::GetTrackTime().count();
  // The engine keeps ticking during the pause, so this shows that the race clock leaves paused
  // time out.
  Seconds(1.0);
  EXPECT_EQ(TrackController::GetTrackTime().count(), paused);
  TrackController::SetPause(false);
  // Checked before a frame has run, so the held finger has had no chance to press the gas again.
  EXPECT_FALSE(TrackController::IsGasHeld()) << "the car's pedals were released by the pause";
  Steps(1);
  EXPECT_TRUE(TrackController::IsGasHeld()) << "the finger still down presses again";
  Seconds(0.5);
  // 520 ms is the one frame of 20 ms stepped above plus 25 frames for the half second.
  EXPECT_NEAR(static_cast<double>(TrackController::GetTrackTime().count()), paused + 520.0, 40.0);
}

// ---- start hint ----

struct HintCase {
  int restarts;
  bool shown;
};

class StartHintTest : public RaceTest, public testing::WithParamInterface<HintCase> {};

// The hint is limited to three attempts by TrackStartHintShowAmount. Two restarts make this the
// third attempt, which still shows it; three restarts make it the fourth, which goes straight to
// the countdown.
TEST_P(StartHintTest, TheStartHintShowsForTheFirstAttemptsOnly) {
  Build<game::TutorialTrackStrategy>();
  // The cast is valid because Build has just created the strategy with this type.
  static_cast<game::TutorialTrackStrategy*>(strategy)->startTrackHintType = game::ETrackHint::DRIVING;
  Create();
  for (int i = 0; i < GetParam().restarts; ++i) TrackController::RestartTrack();
  int shown = 0;
  // Added after the restarts, so the counter sees just the start that follows.
  TrackController::onShowStartTrackHint.Add(this, std::function<void(game::ETrackHint)>([&shown](game::ETrackHint h) {
    EXPECT_EQ(h, game::ETrackHint::DRIVING);
    ++shown;
  }));
  TrackController::TrackHUDisReady();
  Seconds(1.6);
  TrackController::onShowStartTrackHint.RemoveAll(this);
  EXPECT_EQ(shown, GetParam().shown ? 1 : 0);
  EXPECT_EQ(TrackController::IsTrackStarted(), !GetParam().shown) << "the countdown waits for the hint";
  if (!GetParam().shown) return;
  TrackController::HideStartTrackHint();
  // The hint held up the countdown, so its 1.5 s begin once the hint is hidden.
  Seconds(1.6);
  EXPECT_TRUE(TrackController::IsTrackStarted());
}

// Two and three restarts lie on either side of the limit; zero and five are the plain cases.
INSTANTIATE_TEST_SUITE_P(Race, StartHintTest,
                         testing::Values(HintCase{0, true}, HintCase{2, true}, HintCase{3, false}, HintCase{5, false}),
                         [](const auto& info) { return "Restarts" + std::to_string(info.param.restarts); });

// ---- strategies ----

TEST_F(RaceTest, EachListTakesItsKindFromTheDirectChildrenOfASharedGroup) {
  // The group holds one object of each kind plus a plain object with a coin inside. Exact list
  // comparisons show that a list takes its own kind and leaves out the others, and that the nested
  // coin is not found.
  game::SoftCurrencyTrackObject* coin = nullptr;
  game::TrackCheckpoint* checkpoint = nullptr;
  game::SimpleDynamicTrackObject* mover = nullptr;
  Build(300.f, [&](engine::Transform* objects) {
    coin = MakeCoin({10.f, 1.f, 0.f}, objects);
    MakeCollectable({20.f, 1.f, 0.f}, objects);
    checkpoint = MakeCheckpoint({30.f, 0.7f, 0.f}, objects);
    mover = MakeObject<game::SimpleDynamicTrackObject>("Plank", {40.f, 0.f, 0.f}, objects);
    engine::GameObject* plain = engine::GameObject::Create("Decoration", objects);
    MakeCoin({50.f, 1.f, 0.f}, &plain->transform());  // a grandchild is not looked at
  });
  Create();
  auto* s = static_cast<game::TrackStrategy*>(strategy);
  EXPECT_EQ(s->SoftCurrencyTrackObjects(), std::vector<game::BaseTrackObject*>{coin});
  EXPECT_EQ(s->CollectableTrackObjects().size(), 1u);
  EXPECT_EQ(s->CheckpointsObjectsList(), std::vector<game::BaseTrackObject*>{checkpoint});
  EXPECT_EQ(s->DynamicTrackObjects(), std::vector<game::BaseTrackObject*>{mover});
  EXPECT_TRUE(TrackController::HasCollectables());
}

struct PlacementCase {
  const char* name;
  std::vector<float> xs;
  int maxAmount;
  int shown;
};

class CollectablePlacementTest : public RaceTest, public testing::WithParamInterface<PlacementCase> {};

TEST_P(CollectablePlacementTest, AtMostTheMaximumAreShownAndNeverTwoCloseTogether) {
  game::ConstantsData k = RaceConstants();
  k.CollectablesTrackMaxAmount = GetParam().maxAmount;
  // Replaces the fixture's constants before the track is built, so the new maximum is in force
  // when Create draws the collectables. The minimum distance stays at 60.
  game::GlobalConstantsController::SetConstants(k);
  std::vector<game::CollectableTrackObject*> all;
  Build(400.f, [&](engine::Transform* objects) {
    for (float x : GetParam().xs) all.push_back(MakeCollectable({x, 1.f, 0.f}, objects));
  });
  Create();
  // The choice is random, so the amount and the distances are checked over eight draws and not
  // just one.
  for (int attempt = 0; attempt < 8; ++attempt) {
    std::vector<float> shown;
    for (auto* c : all) {
      // The object's own state and the visibility of its look have to agree, or a hidden
      // collectable could still be seen.
      EXPECT_EQ(c->IsActive(), c->coinGroup->activeSelf());
      if (c->IsActive()) shown.push_back(c->transform().position().x);
    }
    EXPECT_EQ(static_cast<int>(shown.size()), GetParam().shown) << "attempt " << attempt;
    for (size_t i = 0; i < shown.size(); ++i)
      for (size_t j = i + 1; j < shown.size(); ++j) EXPECT_GT(std::fabs(shown[i] - shown[j]), 60.f);
    TrackController::RestartTrack();  // every attempt draws again
  }
}

// Six spots 70 apart all keep the distance of 60, so there the maximum of 3 is the limit. Four
// spots between 100 and 130 are at most 30 apart, so whichever is drawn first hides the other
// three and one is shown. Three spots 100 apart with a maximum of 5 are all shown.
INSTANTIATE_TEST_SUITE_P(
    Race, CollectablePlacementTest,
    testing::Values(PlacementCase{"ASingleOneIsAlwaysShown", {100.f}, 3, 1},
                    PlacementCase{"FewerThanTheMaximumAllFarApart", {0.f, 100.f, 200.f}, 5, 3},
                    PlacementCase{"MoreThanTheMaximum", {0.f, 70.f, 140.f, 210.f, 280.f, 350.f}, 3, 3},
                    PlacementCase{"OnesCloseToAShownOneStayHidden", {100.f, 110.f, 120.f, 130.f}, 3, 1},
                    PlacementCase{"NoneWhenTheMaximumIsZero", {0.f, 100.f}, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the replay recorder and goals ----

struct FakeRecorder : game::ITrackRecorder {
  // Keeps the name from every Init call, so a second initialisation would show up as a second
  // entry.
  std::vector<std::string> names;
  int vehicleId = 0;
  int restarts = 0;
  void Init(const std::string& levelName, engine::Transform*, int id) override {
    names.push_back(levelName);
    vehicleId = id;
  }
  void Restart() override { ++restarts; }
};

class RecorderTest : public RaceTest, public testing::WithParamInterface<int> {};

TEST_P(RecorderTest, TheRecorderIsToldTheLevelNameOfTheTrackOnceAndEveryRestart) {
  FakeRecorder recorder;
  // The link holds a pointer to this local recorder, so it is set before the race is created and
  // cleared before the test ends.
  game::TrackRecorderLink::SetCurrent(&recorder);
  game::GlobalGameController::LoadTrack(GetParam());
  Build();
  Create();
  ASSERT_TRUE(game::TrackController::Create(strategy));  // a second call does nothing
  EXPECT_EQ(recorder.restarts, 0) << "building the track is no restart";
  // Each restart is a new attempt; a respawn goes on with the attempt's race clock.
  TrackController::RestartTrack();
  TrackController::RestartTrack();
  // A respawn must not reach the recorder's Restart, so the count stays at the two restarts above.
  TrackController::RespawnTrack(game::ETrackRespawnType::FREE);
  game::TrackRecorderLink::ClearCurrent(&recorder);
  EXPECT_EQ(recorder.restarts, 2);
  EXPECT_EQ(recorder.names, std::vector<std::string>{"Track_" + std::to_string(GetParam())});
  EXPECT_EQ(recorder.vehicleId, 1);
  EXPECT_EQ(TrackController::IsGeneratedTrack(), GetParam() == 9999);
}

// An ordinary track and the generated one, whose level name comes from its catalogue row in the
// same way.
INSTANTIATE_TEST_SUITE_P(Race, RecorderTest, testing::Values(401, 9999));

struct FakeGoals : game::ITrackGoals {
  // Counts the calls made by the race. The time starts at -1, so a run that did not hand over its
  // time can be told from one of zero.
  int setups = 0, resets = 0, judged = 0;
  long long time = -1;
  game::TrackCompletedData data;
  void Setup(int, int, game::PlayerController*) override { ++setups; }
  void ResetCounters() override { ++resets; }
  void BeforeMoveToLobby() override {}
  // Answering true makes the race call CheckGoalsAfterFinish at the end, which the test counts as
  // judged.
  bool JudgesAfterFinish() const override { return true; }
  void SetTrackTime(std::chrono::milliseconds t) override { time = t.count(); }
  void CheckGoalsAfterFinish() override { ++judged; }
  const game::TrackCompletedData* TrackGoalsData() const override { return &data; }
};

TEST_F(RaceTest, TheGoalsAreSetUpOnceResetForEveryStartAndJudgedWithTheRaceTime) {
  FakeGoals goals;
  game::TrackGoalsLink::SetCurrent(&goals);
  Build();
  CreateAndStart();
  Seconds(1.0);
  TrackController::PlayerDied();
  TrackController::RespawnTrack(game::ETrackRespawnType::NONE);  // not a start: no reset
  TrackController::RestartTrack();
  TrackController::TrackHUDisReady();
  // The countdown takes 1.5 s of these two seconds, which leaves about half a second of race time
  // to be judged.
  Seconds(2.0);
  TrackController::PlayerCrossFinishLine();
  TrackController::PlayerAchieveFinish();
  // Compares addresses: the run has to hand out the result object of the goals themselves. It is
  // read while the link is still set.
  EXPECT_EQ(game::Player::TrackRun()->GetTrackCompletedData(), &goals.data);
  game::TrackGoalsLink::ClearCurrent(&goals);
  EXPECT_EQ(goals.setups, 1);
  // One reset for the first start and one for the restart; the respawn in between adds none.
  EXPECT_EQ(goals.resets, 2);
  EXPECT_EQ(goals.judged, 1);
  EXPECT_EQ(goals.time, TrackController::GetTrackTime().count());
}

// The fixture creates a player but no track, so these calls run with no race behind them. The
// queries give their neutral answers, false, zero and null, and the pickup of 5 adds nothing to
// the player's currency.
TEST_F(RaceTest, WithoutAnInstanceEveryOperationIsHarmless) {
  EXPECT_FALSE(TrackController::Create(nullptr));
  TrackController::StartLevel();
  TrackController::PlayerDied();
  TrackController::RespawnTrack(game::ETrackRespawnType::FREE);
  TrackController::SetPause(true);
  TrackController::PickupSoftCurrency(5, {}, engine::Sprite());
  EXPECT_FALSE(TrackController::IsTrackStarted());
  EXPECT_EQ(TrackController::GetTrackTime().count(), 0);
  EXPECT_EQ(TrackController::GetTrackGoalsData(), nullptr);
  EXPECT_EQ(player->SoftCurrency(), 0);
}

}  // namespace
