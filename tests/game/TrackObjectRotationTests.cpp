// Turning pieces: the see-saw plank tipping to its limit (which way, how fast, a car's
// kick, staying put at the limit, reset), the drawbridge both ways with its lights, and
// the endless rotators with pause and the propeller's new angle after every reset.
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/render/LineRenderer.h"
#include "engine/render/Sprite.h"
#include "game/track_objects/RotatedTracks.h"
#include "game/track_objects/WarningLight.h"
#include "tests/game/TrackObjectTestSupport.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vector2;

// Drives turning pieces through timed sequences: build, run, compare the angle, then pause or
// reset and compare again. Planks and bridges first need a car's contact or ActionObject, and
// after a contact their delay has to pass; the rotators turn without a start. Expected angles are
// mostly speed times time with counter-clockwise positive, and transforms report them in [0, 360),
// so a clockwise turn reads as 360 minus the angle. A plank's direction comes from the sign of a
// cross product, since TurnedDegrees grows either way.
float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

struct PlankCase {
  const char* name;
  ERotationPosition pivot;
  bool rotateBack;
  float ballX;        // a car landing at this x of the plank (NaN: none; the plank is started by hand)
  int turnSign;       // +1 counter-clockwise, -1 clockwise, 0 stays
  bool limitedSpeed;  // counter-clockwise turns are held to the step limit
};

class PlankTest : public TrackObjectTest, public testing::WithParamInterface<PlankCase> {};

// NaN compares unequal to itself, so the test asks std::isnan instead of using ==.
const float kNoBall = std::nanf("");

// The weight lies on the side away from the pivot: held at the left end the plank falls clockwise,
// at the right end counter-clockwise, and rotateBack reverses it. With the pivot in the centre, at
// x = 2, the weight is balanced, so in the last row the kick at x = 1, left of the pivot, decides
// the direction alone.
const PlankCase kPlanks[] = {
    {"PivotLeftTipsClockwiseAtFullSpeed", ERotationPosition::Left, false, kNoBall, -1, false},
    {"PivotRightTipsCounterClockwiseHeldBack", ERotationPosition::Right, false, kNoBall, +1, true},
    {"PivotLeftReversedGravityTipsUp", ERotationPosition::Left, true, kNoBall, +1, true},
    {"BalancedPlankStays", ERotationPosition::Center, false, kNoBall, 0, false},
    {"BalancedPlankKickedByACarLeftOfThePivot", ERotationPosition::Center, false, 1.f, +1, true},
};

TEST_P(PlankTest, TipsToItsLimitAndStays) {
  const PlankCase& c = GetParam();
  GameObject* plankObject = nullptr;
  auto* plank = Make<RestrictedRotatedTrack>({0.f, 0.f}, [&](GameObject& go, RestrictedRotatedTrack& p) {
    plankObject = &go;
    go.AddComponent<engine::LineRenderer>()->useWorldSpace = false;
    p.RotationPosition = c.pivot;
    p.rotateBack = c.rotateBack;
    p.useDecors = true;
    p.timeToBeginRotation = 0.5f;
    p.angleSpeedLimit = 0.05f;  // the far end moves at most 0.05 units a step counter-clockwise
    p.actionByOuterTrigger = std::isnan(c.ballX);
  }, {{0.f, 0.f}, {2.f, 0.f}, {4.f, 0.f}});
  ASSERT_NE(plank->decors(), nullptr);
  EXPECT_FALSE(plankObject->GetComponent<engine::LineRenderer>()->enabled());  // the band draws it
  // The values are the squared distances from the pivot to the middles of the two segments, x = 1
  // and x = 3: 1 + 9 from either end, 1 + 1 from the centre at x = 2.
  EXPECT_FLOAT_EQ(plank->momentumOfInertia(), c.pivot == ERotationPosition::Center ? 2.f : 1.f + 9.f);
  if (std::isnan(c.ballX)) {
    plank->ActionObject();
  } else {
    PlayerBall({c.ballX, 0.35f}, 0.3f)->SetGravityScale(0.f);  // lands, then rests without weighing
    PlayerBall({c.ballX, 0.35f}, 0.3f)->SetVelocity({0.f, -1.f});
    Run(0.7);
    ASSERT_TRUE(plank->startRotate());
  }
  const float lineLength = c.pivot == ERotationPosition::Center ? 2.f : 4.f;
  // The limit is a distance at the far end, so its angle depends on the arm: atan(0.05 / 4) is
  // about 0.72 degrees a step, atan(0.05 / 2) about 1.43.
  const float stepLimit = std::atan(0.05f / lineLength) * engine::math::kRad2Deg;
  float previous = plank->TurnedDegrees();
  float largestStep = 0.f;
  int steps = 0;
  // The cap on steps ends the loop for the balanced plank, which never reaches its limit. The
  // limit counts as reached only once it is passed, hence <=.
  while (plank->TurnedDegrees() <= plank->angleLimit && steps < 2000) {
    Steps(1);
    ++steps;
    largestStep = std::max(largestStep, plank->TurnedDegrees() - previous);
    previous = plank->TurnedDegrees();
  }
  const std::vector<Vector2>& now = plank->currentPositions();
  // The plank began along (4, 0), so this is 4 times the current rise from first to last point:
  // positive after a counter-clockwise turn, negative after a clockwise one.
  const float turned = Cross(Vector2{4.f, 0.f}, now.back() - now.front());
  if (c.turnSign == 0) {
    EXPECT_EQ(steps, 2000);
    EXPECT_NEAR(plank->TurnedDegrees(), 0.f, 1e-3f);
    return;
  }
  EXPECT_EQ(turned > 0.f ? 1 : -1, c.turnSign);
  EXPECT_GT(plank->TurnedDegrees(), plank->angleLimit);
  // The stop may overshoot by no more than the last step, which is at most the largest one seen.
  EXPECT_LT(plank->TurnedDegrees(), plank->angleLimit + std::max(largestStep, 0.f) + 1e-3f);
  if (c.limitedSpeed) {
    EXPECT_LE(largestStep, stepLimit + 1e-3f);
  } else {
    EXPECT_GT(largestStep, stepLimit);  // clockwise speed is never held back
  }
  // At the limit it stays for good; the collider follows the turned points.
  const float atLimit = plank->TurnedDegrees();
  Run(3.0);
  EXPECT_FLOAT_EQ(plank->TurnedDegrees(), atLimit);
  const auto& edge = plankObject->GetComponent<engine::EdgeCollider2D>()->points();
  ASSERT_EQ(edge.size(), now.size());
  for (size_t i = 0; i < edge.size(); ++i) EXPECT_EQ(edge[i], now[i]);
  EXPECT_EQ(plankObject->GetComponent<engine::LineRenderer>()->positions.size(), now.size());
  EXPECT_NE(plank->decors()->decorObject()->transform().localRotation(), 0.f);

  plank->ResetObject();
  EXPECT_FLOAT_EQ(plank->TurnedDegrees(), 0.f);
  EXPECT_FLOAT_EQ(plank->omega(), 0.f);
  EXPECT_FALSE(plank->startRotate());
  // pointsPositions() still holds the unturned road, which the reset puts back exactly.
  EXPECT_EQ(plankObject->GetComponent<engine::EdgeCollider2D>()->points(), plank->pointsPositions());
  EXPECT_FLOAT_EQ(plank->decors()->decorObject()->transform().localRotation(), 0.f);
}

INSTANTIATE_TEST_SUITE_P(Planks, PlankTest, testing::ValuesIn(kPlanks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrackObjectTest, PlankCentreOfMassWeighsSegmentsByLength) {
  // A long flat segment and a short rise: the long one pulls the centre towards itself.
  const Vector2 c = RestrictedRotatedTrack::CenterOfMass({{0.f, 0.f}, {6.f, 0.f}, {6.f, 2.f}}, {10.f, 1.f});
  // The middles are (3, 0) and (6, 1) with lengths 6 and 2: x is (18 + 12) / 8 = 3.75 and y is 2 /
  // 8 = 0.25, both shifted by the second argument to (13.75, 1.25).
  EXPECT_NEAR(c.x, 10.f + (6.f * 3.f + 2.f * 6.f) / 8.f, 1e-5f);
  EXPECT_NEAR(c.y, 1.f + (2.f * 1.f) / 8.f, 1e-5f);
}

TEST_F(TrackObjectTest, PlankGetsOneMoreKickFromEachLanding) {
  // A balanced plank turns only by the cars' kicks: steady after the first, faster after
  // the second landing.
  auto* plank = Make<RestrictedRotatedTrack>({0.f, 0.f}, [](GameObject&, RestrictedRotatedTrack& p) {
    p.RotationPosition = ERotationPosition::Center;
    p.timeToBeginRotation = 0.3f;
    // High enough that the plank is still turning when the second kick is measured.
    p.angleLimit = 80.f;
  }, {{-3.f, 0.f}, {0.f, 0.f}, {3.f, 0.f}});
  engine::Rigidbody2D* first = PlayerBall({-1.f, 0.4f}, 0.3f);
  first->SetGravityScale(0.f);
  first->SetVelocity({0.f, -2.f});
  Run(0.6);
  ASSERT_TRUE(plank->startRotate());
  Run(0.2);
  const float afterFirst = plank->omega();
  EXPECT_GT(afterFirst, 0.f);  // landed left of the pivot: counter-clockwise
  Run(0.2);
  // No new landing in this stretch and no torque about the centre, so the speed has to stay the
  // same.
  EXPECT_FLOAT_EQ(plank->omega(), afterFirst);
  engine::Rigidbody2D* second = PlayerBall({-2.f, 1.2f}, 0.3f);
  second->SetGravityScale(0.f);
  second->SetVelocity({0.f, -4.f});
  Run(0.5);
  // A kick weighs g over the distance to the pivot: twice as far, half the kick.
  EXPECT_NEAR(plank->omega(), afterFirst * 1.5f, afterFirst * 0.05f);
}

// --- Drawbridge ----------------------------------------------------------------------------

struct BridgeCase {
  const char* name;
  bool rotateBack;
  float finalRotation;  // degrees in [0, 360)
};

class BridgeTest : public TrackObjectTest, public testing::WithParamInterface<BridgeCase> {};

// The test sets no limit angle, so 30 is the component's own value; turned clockwise it reads 360
// - 30 = 330.
const BridgeCase kBridges[] = {
    {"LiftsCounterClockwise", false, 30.f},
    {"RotateBackTurnsClockwise", true, 330.f},
};

TEST_P(BridgeTest, TurnsToItsLimitWithLights) {
  const BridgeCase& c = GetParam();
  auto* bridge = Make<RotatedBridge>({0.f, 0.f}, [&](GameObject& go, RotatedBridge& b) {
    go.AddComponent<engine::EdgeCollider2D>()->SetPoints({{0.f, 0.f}, {6.f, 0.f}});
    b.rotateBack = c.rotateBack;
    b.angleSpeedLimit = 15.f;
    b.timeToBeginRotation = 0.3f;
    GameObject* lights = GameObject::Create("Lights", &go.transform());
    GameObject::Create("Light", &lights->transform())->AddComponent<WarningLight>();
    b.lightsTransform = lights;
  });
  PlayerBall({4.f, 0.35f});
  // Still inside the 0.3 second delay: the contact is registered but the turn has not begun.
  Run(0.2);
  EXPECT_TRUE(bridge->startPending());
  EXPECT_FALSE(bridge->startRotate());
  Run(0.5);
  ASSERT_TRUE(bridge->startRotate());
  EXPECT_EQ(bridge->lights()[0]->currentState(), EWarningLightState::Red);
  // Part of the turn has already happened by now, so the next second is measured as a difference.
  const float startedAt = std::fabs(bridge->currentRotation());
  Run(1.0);
  EXPECT_NEAR(std::fabs(bridge->currentRotation()) - startedAt, 15.f, 0.05f);
  EXPECT_EQ(bridge->currentRotation() > 0.f, !c.rotateBack);
  bridge->SetPauseObject(true);
  const float held = bridge->currentRotation();
  Run(1.0);
  EXPECT_FLOAT_EQ(bridge->currentRotation(), held);
  bridge->SetPauseObject(false);
  // At 15 degrees a second this would carry the bridge past 30, so it has to stop at its limit by
  // itself.
  Run(2.0);
  EXPECT_NEAR(bridge->transform().localRotation(), c.finalRotation, 0.35f);
  EXPECT_EQ(bridge->lights()[0]->currentState(), EWarningLightState::Green);
  bridge->ResetObject();
  EXPECT_FLOAT_EQ(bridge->transform().localRotation(), 0.f);
  EXPECT_EQ(bridge->lights()[0]->currentState(), EWarningLightState::TurnOff);
  EXPECT_FALSE(bridge->startRotate());
}

INSTANTIATE_TEST_SUITE_P(Bridges, BridgeTest, testing::ValuesIn(kBridges),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Endless rotators ----------------------------------------------------------------------

struct RotatorCase {
  const char* name;
  bool aboutPivot;  // a RotationTrack turning about a marker two units to its right
  bool clockwise;
  float rotationAfter1s;  // degrees in [0, 360)
};

class RotatorTest : public TrackObjectTest, public testing::WithParamInterface<RotatorCase> {};

const RotatorCase kRotators[] = {
    {"TrackClockwiseAboutItsPivot", true, true, 270.f},
    {"TrackCounterClockwiseAboutItsPivot", true, false, 90.f},
    {"DeathObjectClockwise", false, true, 270.f},
    {"DeathObjectCounterClockwise", false, false, 90.f},
};

TEST_P(RotatorTest, TurnsEveryFrameUnlessPaused) {
  const RotatorCase& c = GetParam();
  SimpleDynamicTrackObject* rotator = nullptr;
  engine::SpriteRenderer* marker = nullptr;
  if (c.aboutPivot) {
    rotator = Make<RotationTrack>({5.f, 0.f}, [&](GameObject& go, RotationTrack& r) {
      GameObject* pivot = GameObject::Create("Pivot", &go.transform());
      pivot->transform().SetLocalPosition({2.f, 0.f, 0.f});
      marker = pivot->AddComponent<engine::SpriteRenderer>();
      r.rotationPoint = marker;
      r.rotationSpeed = 90.f;
      r.clockwiseRotation = c.clockwise;
    });
    EXPECT_FALSE(marker->enabled());
  } else {
    rotator = Make<RotationDeathObject>({5.f, 0.f}, [&](GameObject&, RotationDeathObject& r) {
      r.rotationSpeed = 90.f;
      r.clockwiseRotation = c.clockwise;
    });
  }
  Run(1.0);
  EXPECT_NEAR(rotator->transform().localRotation(), c.rotationAfter1s, 0.5f);
  if (c.aboutPivot) {
    // A quarter turn about (7, 0): the track's origin moved, the pivot did not.
    EXPECT_NEAR(marker->transform().position().x, 7.f, 1e-3f);
    // The origin starts 2 units left of the pivot; a quarter turn puts it below when
    // counter-clockwise, at (7, -2), and above when clockwise, at (7, 2).
    EXPECT_NEAR(rotator->transform().position().x, 7.f, 0.05f);
    EXPECT_NEAR(rotator->transform().position().y, c.clockwise ? 2.f : -2.f, 0.05f);
  }
  rotator->SetPauseObject(true);
  const float held = rotator->transform().localRotation();
  Run(0.5);
  EXPECT_FLOAT_EQ(rotator->transform().localRotation(), held);
  rotator->ResetObject();  // also unpauses
  EXPECT_FLOAT_EQ(rotator->transform().localRotation(), 0.f);
  EXPECT_NEAR(rotator->transform().position().x, 5.f, 1e-4f);
  Run(0.5);
  // Half a second at 90 degrees a second gives 45, or 360 - 45 = 315; a pause that outlived the
  // reset would leave 0.
  EXPECT_NEAR(rotator->transform().localRotation(), c.clockwise ? 315.f : 45.f, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Rotators, RotatorTest, testing::ValuesIn(kRotators),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrackObjectTest, PropellerStartsAtANewAngleAfterEveryReset) {
  GameObject* blades = nullptr;
  auto* propeller = Make<Propeller>({0.f, 0.f}, [&](GameObject& go, Propeller& p) {
    blades = GameObject::Create("Blades", &go.transform());
    blades->transform().SetLocalRotation(10.f);
    p.blades = blades;
    p.rotationSpeed = -120.f;  // the sign sets the way round
  });
  Run(0.5);
  // 10 - 120 * 0.5 is -50, read as 310.
  EXPECT_NEAR(propeller->bladesRotation(), 10.f - 60.f + 360.f, 0.5f);
  std::set<int> starts;
  for (int i = 0; i < 6; ++i) {
    propeller->ResetObject();
    const float angle = propeller->bladesRotation();
    // Each reset has to count from the saved 10 degrees, not from the last angle, with an offset
    // below 180; offsets that added up could leave this range.
    EXPECT_GE(angle, 10.f);
    EXPECT_LT(angle, 190.f);
    starts.insert(static_cast<int>(angle));
  }
  // Whole degrees may coincide by chance, so four different ones out of six are enough.
  EXPECT_GT(starts.size(), 3u);
  propeller->SetPauseObject(true);
  const float held = propeller->bladesRotation();
  Run(0.5);
  EXPECT_FLOAT_EQ(propeller->bladesRotation(), held);
}

// A car near the hub stops the blades with one blade straight up (the road below open);
// they turn on once it has gone. Both ways round.
class PropellerParkingTest : public TrackObjectTest, public testing::WithParamInterface<float> {};

TEST_P(PropellerParkingTest, ACarNearStopsTheBladesOneBladeUp) {
  GameObject* blades = nullptr;
  auto* propeller = Make<Propeller>({0.f, 6.f}, [&](GameObject& go, Propeller& p) {
    blades = GameObject::Create("Blades", &go.transform());
    // The blades stand 120 degrees apart with the first at 0, so at every multiple of 120 one of
    // them points straight up.
    for (int i = 0; i < 3; ++i) GameObject::Create("Blade", &blades->transform())->transform().SetLocalRotation(120.f * i);
    p.blades = blades;
    p.rotationSpeed = GetParam();
  });
  propeller->ResetObject();  // a random start
  Run(0.2);
  EXPECT_FALSE(propeller->IsCarNear());
  engine::Rigidbody2D* car = PlayerBall({-15.f, 0.f}, 0.5f);
  car->SetGravityScale(0.f);
  Run(0.6);
  ASSERT_TRUE(propeller->IsCarNear());
  const float parked = propeller->bladesRotation();
  // std::remainder measures to the nearest multiple, so a stop just short of one, such as 239.995,
  // gives -0.005 and not almost 120 as std::fmod would.
  EXPECT_NEAR(std::remainder(parked, 120.f), 0.f, 0.01f) << parked;
  Run(0.5);
  EXPECT_FLOAT_EQ(propeller->bladesRotation(), parked) << "held while the car is near";
  car->SetPosition({-60.f, 0.f});
  // Half a second turns the blades 35 degrees at speed 70 and 45 at 90, far less than a full turn,
  // so the angle cannot have come round to the parked value.
  Run(0.5);
  EXPECT_NE(propeller->bladesRotation(), parked) << "turning again";
}

INSTANTIATE_TEST_SUITE_P(Directions, PropellerParkingTest, testing::Values(-70.f, 90.f),
                         [](const auto& info) { return info.param < 0.f ? std::string("Clockwise") : std::string("CounterClockwise"); });

}  // namespace
}  // namespace game
