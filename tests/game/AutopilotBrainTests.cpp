// The autopilot's flip decisions on their own: which plan a flight gets for the goals
// still open and the time in the air, and that a plan flown on a simple model of a car in
// the air counts the flips it was made for and meets the ground right way up.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/bot/TrackAutopilot.h"

namespace {

using game::AutopilotBrain;
using game::AutopilotFlips;
using game::AutopilotView;
using game::FlightPlan;
using game::FlipNeeds;
using Kind = FlightPlan::Kind;

// Two cars of the catalogue as the autopilot sees them in the air: a small car that turns
// quickly and the default car, which turns slowly.
AutopilotView SmallCar() {
  AutopilotView v;
  v.maxSpin = 323.f;
  v.spinAccel = 1284.f;
  v.spinDrag = 4.f;
  return v;
}

AutopilotView DefaultCar() {
  AutopilotView v;
  v.maxSpin = 280.f;
  v.spinAccel = 421.f;
  v.spinDrag = 2.2f;
  return v;
}

struct PlanCase {
  const char* name;
  AutopilotFlips flips;
  FlipNeeds needs;
  bool smallCar;
  float airTime;
  FlightPlan expected;
};

class AutopilotPlan : public ::testing::TestWithParam<PlanCase> {};

TEST_P(AutopilotPlan, PicksTheTurningTheFlightAllows) {
  const PlanCase& c = GetParam();
  AutopilotBrain brain;
  brain.flips = c.flips;
  brain.needs = c.needs;
  const FlightPlan plan = brain.Plan(c.airTime, c.smallCar ? SmallCar() : DefaultCar());
  EXPECT_EQ(static_cast<int>(plan.kind), static_cast<int>(c.expected.kind));
  EXPECT_EQ(plan.turns, c.expected.turns);
}

const PlanCase kPlanCases[] = {
    {"PlainDriveNeverFlips", AutopilotFlips::None, {.backTotal = 5}, true, 3.f, {}},
    {"BackOnALongFlight", AutopilotFlips::Back, {}, true, 1.8f, {Kind::Back, 1}},
    {"ForwardOnALongFlight", AutopilotFlips::Forward, {}, true, 1.8f, {Kind::Forward, 1}},
    {"NothingOnAShortFlight", AutopilotFlips::Back, {}, true, 0.9f, {}},
    {"ASlowCarNeedsMoreAir", AutopilotFlips::Back, {}, false, 1.8f, {}},
    {"ASlowCarOnAVeryLongFlight", AutopilotFlips::Back, {}, false, 3.f, {Kind::Back, 1}},
    {"NoGoalsLeftNoFlip", AutopilotFlips::Goals, {}, true, 3.f, {}},
    // A goal of forward flips alone asks for forward flips, never back ones.
    {"ForwardTotalTurnsForward", AutopilotFlips::Goals, {.forwardTotal = 1}, true, 1.8f, {Kind::Forward, 1}},
    {"BackTotalTurnsBack", AutopilotFlips::Goals, {.backTotal = 1}, true, 1.8f, {Kind::Back, 1}},
    {"ATotalTakesAsManyTurnsAsFit", AutopilotFlips::Goals, {.backTotal = 3}, true, 2.8f, {Kind::Back, 2}},
    {"ATotalTakesOneWhenOneFits", AutopilotFlips::Goals, {.backTotal = 3}, true, 1.8f, {Kind::Back, 1}},
    {"ATotalOfOneNeverTakesTwo", AutopilotFlips::Goals, {.backTotal = 1}, true, 3.5f, {Kind::Back, 1}},
    {"ManyAtOnceWhenTheyFit", AutopilotFlips::Goals, {.forwardOnce = 2}, true, 3.f, {Kind::Forward, 2}},
    // One flip of a many-at-once goal is worth nothing: the flight flies plain.
    {"ManyAtOnceOrNothing", AutopilotFlips::Goals, {.backOnce = 2}, true, 1.8f, {}},
    {"ManyAtOnceOutOfReachLeavesTheTotal", AutopilotFlips::Goals, {.forwardTotal = 2, .backOnce = 2}, true, 1.8f,
     {Kind::Forward, 1}},
    {"BeyondThreeTurnsNever", AutopilotFlips::Goals, {.backOnce = 5}, true, 3.9f, {}},
    {"ComboWhenItFits", AutopilotFlips::Goals, {.backTotal = 2, .combos = 1}, true, 3.2f, {Kind::Combo, 0}},
    {"ComboOutOfReachLeavesTheTotal", AutopilotFlips::Goals, {.backTotal = 2, .combos = 1}, true, 1.8f,
     {Kind::Back, 1}},
    {"ComboOutOfReachAlone", AutopilotFlips::Goals, {.combos = 1}, true, 1.8f, {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, AutopilotPlan, ::testing::ValuesIn(kPlanCases),
                         [](const ::testing::TestParamInfo<PlanCase>& info) { return std::string(info.param.name); });

// A model of the car in the air, stepped at the frame rate: the pedals turn it as the
// plan's model says, the flips count every 270 degrees as the car counts them, gravity
// pulls it down to flat ground at height 0.
struct Flight {
  int backFlips = 0, forwardFlips = 0;
  float angle = 0.f, spin = 0.f, airTime = 0.f;
  bool planned = false;
};

Flight Fly(AutopilotBrain& brain, AutopilotView car, float upSpeed, float startX = 0.f) {
  brain.probe = [](float, float) { return game::GroundProbe{true, 0.f, 0.f}; };
  constexpr float kFrame = 1.f / 60.f, kRotateDelay = 0.3f;
  car.position = {startX, 0.6f};
  car.velocity = {15.f, upSpeed};
  car.dt = kFrame;
  car.gravity = 10.f;
  // A frame on the ground first: a new flight.
  car.grounded = true;
  brain.Decide(car);
  car.grounded = false;
  Flight f;
  float counted = 0.f;
  for (int frame = 0; frame < 600; ++frame) {
    car.canTurn = f.airTime >= kRotateDelay;
    car.flightBackFlips = f.backFlips;
    car.flightForwardFlips = f.forwardFlips;
    const game::AutopilotPedals p = brain.Decide(car);
    f.planned = f.planned || brain.CurrentPlan().kind != Kind::None;
    const float push = car.canTurn ? (p.gas ? 1.f : 0.f) - (p.brake ? 1.f : 0.f) : 0.f;
    if (std::fabs(car.angularVelocity) <= car.maxSpin) car.angularVelocity += push * car.spinAccel * kFrame;
    car.angularVelocity /= 1.f + kFrame * car.spinDrag;
    const float turn = car.angularVelocity * kFrame;
    car.angle += turn;
    if (car.canTurn) {
      counted += turn;
      if (counted >= 270.f) ++f.backFlips, counted = 0.f;
      if (counted <= -270.f) ++f.forwardFlips, counted = 0.f;
    }
    car.velocity.y -= car.gravity * kFrame;
    car.position += car.velocity * kFrame;
    f.airTime += kFrame;
    if (car.position.y <= 0.45f) break;
  }
  f.angle = std::remainder(car.angle, 360.f);
  f.spin = car.angularVelocity;
  return f;
}

struct FlightCase {
  const char* name;
  FlipNeeds needs;
  float upSpeed;  ///< m/s at take-off: 10 gives about 2 s of air, 17 about 3.4 s
  int backFlips, forwardFlips;
  float worstAngle;  ///< how far from level the car may meet the ground, degrees
};

class AutopilotFlight : public ::testing::TestWithParam<FlightCase> {};

TEST_P(AutopilotFlight, CountsThePlannedFlipsAndLandsRightWayUp) {
  const FlightCase& c = GetParam();
  AutopilotBrain brain;
  brain.flips = AutopilotFlips::Goals;
  brain.needs = c.needs;
  const Flight f = Fly(brain, SmallCar(), c.upSpeed);
  EXPECT_EQ(f.backFlips, c.backFlips) << f.airTime << " s in the air";
  EXPECT_EQ(f.forwardFlips, c.forwardFlips) << f.airTime << " s in the air";
  EXPECT_LE(std::fabs(f.angle), c.worstAngle) << "landed at " << f.angle << " degrees";
  // The flip's spin is stopped before the wheels touch (levelling may have begun).
  EXPECT_LT(std::fabs(f.spin), 120.f);
}

const FlightCase kFlightCases[] = {
    {"NoGoalsFliesLevel", {}, 10.f, 0, 0, 15.f},
    // A back flip may end a little short, nose up: the rear wheels take the landing.
    {"OneBack", {.backTotal = 1}, 10.f, 1, 0, 70.f},
    {"OneForward", {.forwardTotal = 1}, 10.f, 0, 1, 30.f},
    {"TwoBackAtOnce", {.backOnce = 2}, 17.f, 2, 0, 70.f},
    {"TwoForwardAtOnce", {.forwardOnce = 2}, 17.f, 0, 2, 30.f},
    {"BackThenForward", {.combos = 1}, 17.f, 1, 1, 30.f},
    {"TooShortForTwoFliesLevel", {.backOnce = 2}, 10.f, 0, 0, 15.f},
};

INSTANTIATE_TEST_SUITE_P(Cases, AutopilotFlight, ::testing::ValuesIn(kFlightCases),
                         [](const ::testing::TestParamInfo<FlightCase>& info) { return std::string(info.param.name); });

// A flip that ended in a crash is not tried again from the same place; elsewhere it is.
TEST(AutopilotCrash, AFlipThatCrashedIsNotTriedThereAgain) {
  AutopilotBrain brain;
  brain.flips = AutopilotFlips::Back;
  EXPECT_TRUE(Fly(brain, SmallCar(), 10.f, 100.f).planned);
  brain.NoteCrash();
  EXPECT_FALSE(Fly(brain, SmallCar(), 10.f, 100.f).planned);
  EXPECT_TRUE(Fly(brain, SmallCar(), 10.f, 300.f).planned);
}

}  // namespace
