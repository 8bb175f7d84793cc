// Lifts: the four moving patterns of a lifted track with their end pauses, lights and a
// race pause in the middle of a trip; the start rules (a car's landing, repeated
// touches, a reset or a pause during the delay, starts from outside); the simple lift.
#include <cmath>
#include <string>
#include <vector>

#include "engine/tween/AnimationCurve.h"
#include "game/track_objects/LiftedTrack.h"
#include "game/track_objects/WarningLight.h"
#include "tests/game/TrackObjectTestSupport.h"

namespace game {
namespace {

using engine::AnimationCurve;
using engine::GameObject;

struct Sample {
  double at;       // seconds since the lift's action
  float y;         // local height then
  bool stopped;    // lights green
};

struct PatternCase {
  const char* name;
  LiftMovingType type;
  bool cyclic;
  double pauseFrom, pauseTo;  // a race pause (none when equal)
  std::vector<Sample> samples;
};

class LiftPatternTest : public TrackObjectTest, public testing::WithParamInterface<PatternCase> {};

// Velocity 3, targets ±6, straight curves, 1 s at the ends: one way takes 2 s; the
// two-way trips span 12 units, so every leg (the first rise included) takes 4 s. A
// change of state spends its step, so later samples are a step later per change.
const PatternCase kPatterns[] = {
    {"UpOnce", LiftMovingType::Up, false, 0, 0, {{1.0, 3.f, false}, {2.5, 6.f, true}, {6.0, 6.f, true}}},
    {"UpCyclic", LiftMovingType::Up, true, 0, 0,
     {{1.0, 3.f, false}, {2.5, 6.f, true}, {4.06, 3.f, false}, {5.6, 0.f, true}, {7.1, 3.f, false}}},
    {"DownOnce", LiftMovingType::Down, false, 0, 0, {{1.0, -3.f, false}, {3.0, -6.f, true}}},
    {"DownCyclic", LiftMovingType::Down, true, 0, 0, {{1.0, -3.f, false}, {2.5, -6.f, true}, {4.06, -3.f, false}}},
    {"UpThenDownOnce", LiftMovingType::UpThenDown, false, 0, 0,
     {{2.0, 3.f, false}, {4.5, 6.f, true}, {7.04, 0.f, false}, {9.5, -6.f, true}, {14.0, -6.f, true}}},
    {"DownThenUpCyclic", LiftMovingType::DownThenUp, true, 0, 0,
     {{2.0, -3.f, false}, {4.5, -6.f, true}, {7.04, 0.f, false}, {9.5, 6.f, true}, {12.08, 0.f, false},
      {14.5, -6.f, true}}},
    {"UpPausedHalfway", LiftMovingType::Up, false, 1.0, 2.0,
     {{1.0, 3.f, false}, {1.9, 3.f, false}, {2.5, 4.5f, false}, {3.5, 6.f, true}}},
};

TEST_P(LiftPatternTest, FollowsItsPatternWithPausesAndLights) {
  const PatternCase& c = GetParam();
  auto* lift = Make<LiftedTrack>({10.f, 2.f}, [&](GameObject& go, LiftedTrack& l) {
    l.movingType = c.type;
    l.cyclicMoving = c.cyclic;
    l.cyclePause = 1.f;
    l.Velocity = 3.f;
    l.upPosition = {0.f, 6.f, 0.f};
    l.downPosition = {0.f, -6.f, 0.f};
    l.movingUpCurve = l.movingDownCurve = AnimationCurve::Linear(0.f, 0.f, 1.f, 1.f);
    l.actionByOuterTrigger = true;
    GameObject* lights = GameObject::Create("Lights", &go.transform());
    for (int i = 0; i < 2; ++i) GameObject::Create("Light", &lights->transform())->AddComponent<WarningLight>();
    l.lightsTransform = lights;
  });
  ASSERT_EQ(lift->lights().size(), 2u);
  lift->ActionObject();
  double now = 0.0;
  for (const Sample& s : c.samples) {
    while (now + 1e-9 < s.at) {
      if (c.pauseTo > c.pauseFrom && std::fabs(now - c.pauseFrom) < 1e-6) lift->SetPauseObject(true);
      if (c.pauseTo > c.pauseFrom && std::fabs(now - c.pauseTo) < 1e-6) lift->SetPauseObject(false);
      Steps(1);
      now += kStep;
    }
    SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(s.at));
    EXPECT_NEAR(lift->transform().localPosition().y, 2.f + s.y, 0.13f);
    EXPECT_FLOAT_EQ(lift->transform().localPosition().x, 10.f);
    EXPECT_EQ(lift->liftPosition()->LiftStoped(), s.stopped);
    for (WarningLight* light : lift->lights())
      EXPECT_EQ(light->currentState(), s.stopped ? EWarningLightState::Green : EWarningLightState::Red);
  }
  lift->ResetObject();
  EXPECT_FLOAT_EQ(lift->transform().localPosition().y, 2.f);
  EXPECT_FALSE(lift->startMoving());
  for (WarningLight* light : lift->lights()) EXPECT_EQ(light->currentState(), EWarningLightState::TurnOff);
}

INSTANTIATE_TEST_SUITE_P(Lifts, LiftPatternTest, testing::ValuesIn(kPatterns),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Start rules ---------------------------------------------------------------------------

struct StartCase {
  const char* name;
  int cars;                 // balls dropped on the lift: the second lands about a second later
  bool outerTrigger;
  double resetAt;           // < 0: none
  double pauseFrom, pauseTo;
  bool movingAt3, movingAt4;
  float elapsedAt4;         // seconds of motion at t = 4 when moving (one start only)
};

class LiftStartTest : public TrackObjectTest, public testing::WithParamInterface<StartCase> {};

// Contact at about t = 0.1 (the first ball) and 1.0 (the second); the delay is 2.1 s.
const StartCase kStarts[] = {
    {"OneLanding", 1, false, -1, 0, 0, true, true, 1.8f},
    {"TwoLandingsOneStart", 2, false, -1, 0, 0, true, true, 1.8f},
    {"ResetDuringDelay", 1, false, 1.0, 0, 0, false, false, 0.f},
    {"PausedDuringDelay", 1, false, -1, 1.0, 2.0, false, true, 0.8f},
    {"OuterTriggerIgnoresContact", 1, true, -1, 0, 0, false, false, 0.f},
};

TEST_P(LiftStartTest, StartsOnceAfterTheDelay) {
  const StartCase& c = GetParam();
  auto* lift = Make<LiftedTrack>({0.f, 0.f}, [&](GameObject&, LiftedTrack& l) {
    l.actionByOuterTrigger = c.outerTrigger;
    l.upPosition = {0.f, 20.f, 0.f};
  }, {{-3.f, 0.f}, {3.f, 0.f}});
  PlayerBall({0.f, 0.35f});
  if (c.cars > 1) PlayerBall({1.5f, 5.2f});
  double now = 0.0;
  auto runTo = [&](double t) {
    while (now + 1e-9 < t) {
      if (c.resetAt >= 0 && std::fabs(now - c.resetAt) < 1e-6) lift->ResetObject();
      if (c.pauseTo > c.pauseFrom && std::fabs(now - c.pauseFrom) < 1e-6) lift->SetPauseObject(true);
      if (c.pauseTo > c.pauseFrom && std::fabs(now - c.pauseTo) < 1e-6) lift->SetPauseObject(false);
      Steps(1);
      now += kStep;
    }
  };
  runTo(1.5);
  EXPECT_FALSE(lift->startMoving());
  EXPECT_EQ(lift->startPending(), !c.outerTrigger && c.resetAt < 0);
  runTo(3.0);
  EXPECT_EQ(lift->startMoving(), c.movingAt3);
  runTo(4.0);
  EXPECT_EQ(lift->startMoving(), c.movingAt4);
  if (c.movingAt4) {
    EXPECT_NEAR(lift->elapsedSinceStart(), c.elapsedAt4, 0.15f);
  }
  if (c.outerTrigger) {
    lift->ActionObject();
    EXPECT_TRUE(lift->startMoving());
  }
}

INSTANTIATE_TEST_SUITE_P(Lifts, LiftStartTest, testing::ValuesIn(kStarts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrackObjectTest, LiftCarriesARestingCarOnItsKinematicBody) {
  auto* lift = Make<LiftedTrack>({0.f, 0.f}, [](GameObject& go, LiftedTrack& l) {
    go.AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
    l.upPosition = {0.f, 4.f, 0.f};
    l.Velocity = 2.f;
    l.timeToBeginMove = 0.5f;
  }, {{-3.f, 0.f}, {3.f, 0.f}});
  engine::Rigidbody2D* car = PlayerBall({0.f, 0.35f});
  Run(1.0);
  ASSERT_TRUE(lift->startMoving());
  Run(2.5);
  EXPECT_NEAR(lift->transform().position().y, 4.f, 0.05f);
  EXPECT_NEAR(car->position().y, 4.3f, 0.1f);  // rode up on the deck
}

// --- Simple lift ---------------------------------------------------------------------------

struct SimpleLiftCase {
  const char* name;
  engine::Vector3 secondPosition;
  float velocity;
  float yAfter1s, yAfter3s;
};

class SimpleLiftTest : public TrackObjectTest, public testing::WithParamInterface<SimpleLiftCase> {};

const SimpleLiftCase kSimpleLifts[] = {
    {"Rises", {0.f, 4.f, 0.f}, 2.f, 2.f, 4.f},
    {"Sinks", {0.f, -4.f, 0.f}, 4.f, -4.f, -4.f},
    // The shipped default offset is sideways only: no travel, and no division by zero.
    {"DefaultOffsetStaysPut", {-27.f, 0.f, 0.f}, 3.f, 0.f, 0.f},
    {"NoSpeedStaysPut", {0.f, 4.f, 0.f}, 0.f, 0.f, 0.f},
};

TEST_P(SimpleLiftTest, FollowsItsCurveFromTheStart) {
  const SimpleLiftCase& c = GetParam();
  auto* lift = Make<Lift>({5.f, 1.f}, [&](GameObject&, Lift& l) {
    l.secondPosition = c.secondPosition;
    l.Velocity = c.velocity;
    l.animationCurve = AnimationCurve::Linear(0.f, 0.f, 1.f, 1.f);
  });
  lift->ActionObject();
  Run(1.0);
  EXPECT_NEAR(lift->transform().localPosition().y, 1.f + c.yAfter1s, 0.07f);
  Run(2.0);
  EXPECT_NEAR(lift->transform().localPosition().y, 1.f + c.yAfter3s, 0.07f);
  EXPECT_FLOAT_EQ(lift->transform().localPosition().x, 5.f);
  EXPECT_TRUE(std::isfinite(lift->transform().localPosition().y));
  lift->ResetObject();
  Run(1.0);
  EXPECT_FLOAT_EQ(lift->transform().localPosition().y, 1.f);
  EXPECT_FALSE(lift->startMoving());
}

INSTANTIATE_TEST_SUITE_P(Lifts, SimpleLiftTest, testing::ValuesIn(kSimpleLifts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrackObjectTest, SimpleLiftThrowsItsRiderWithItsSpeed) {
  // The same ride with and without the push: only the push throws the rider clear.
  float highestGap[2] = {0.f, 0.f};
  const float koefficients[2] = {0.f, 0.5f};
  for (int k = 0; k < 2; ++k) {
    auto* lift = Make<Lift>({20.f * static_cast<float>(k), 0.f}, [&](GameObject& go, Lift& l) {
      go.AddComponent<engine::EdgeCollider2D>()->SetPoints({{-3.f, 0.f}, {3.f, 0.f}});
      go.AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
      l.secondPosition = {0.f, 6.f, 0.f};
      l.Velocity = 3.f;
      l.timeToBeginMove = 0.3f;
      l.tramplinKoefficient = koefficients[k];
      l.animationCurve = AnimationCurve::Linear(0.f, 0.f, 1.f, 1.f);
    });
    engine::Rigidbody2D* rider = PlayerBall({20.f * static_cast<float>(k), 0.35f});
    for (int i = 0; i < 100; ++i) {  // the ride up to just before the lift stops
      Steps(1);
      highestGap[k] = std::max(highestGap[k], rider->position().y - 0.3f - lift->transform().position().y);
    }
    EXPECT_TRUE(lift->startMoving());
  }
  EXPECT_LT(highestGap[0], 0.1f);
  EXPECT_GT(highestGap[1], 0.3f);
}

}  // namespace
}  // namespace game
