// The driving model ticked by hand at the fixed step: flips, brake, gas limit, hops and
// quick re-take-offs, portal exits, pause during the pre-start rest, death and reset,
// the roof sensor, trigger tags, the reported speed and distance and the engine fades.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/vehicle/DeathController.h"
#include "game/vehicle/VehicleSounds.h"
#include "tests/game/VehicleTestKit.h"

using namespace vehicle_test;
using engine::RigidbodyConstraints2D;
using engine::Vector2;
using game::PlayerController;

namespace {

// Counts what the car raises.
struct Recorder {
  // The vectors keep the order and value of each report, so a test can tell one report of two
  // flips from two reports of one.
  std::vector<int> forward, back, hudSpeed, distance;
  std::vector<bool> portal;
  int both = 0, takeOff = 0, takeOffHud = 0, touched = 0, crash = 0;
  // Handlers are keyed by this recorder and capture its address, so it must stay where it was
  // built while the player can still raise events. Only events raised after construction are seen;
  // tests create it late on purpose to leave out the noise of their own setup.
  explicit Recorder(PlayerController* p) {
    p->onForwardRotated.Add(this, std::function<void(int)>([this](int n) { forward.push_back(n); }));
    p->onBackRotated.Add(this, std::function<void(int)>([this](int n) { back.push_back(n); }));
    p->onForwardBackRotated.Add(this, std::function<void()>([this] { ++both; }));
    p->onTakeOff.Add(this, std::function<void()>([this] { ++takeOff; }));
    p->onTakeOffHUD.Add(this, std::function<void()>([this] { ++takeOffHud; }));
    p->onTouchedGround.Add(this, std::function<void()>([this] { ++touched; }));
    p->onCrash.Add(this, std::function<void()>([this] { ++crash; }));
    p->onSpeedHUDChanged.Add(this, std::function<void(int)>([this](int v) { hudSpeed.push_back(v); }));
    p->onDistanceChanged.Add(this, std::function<void(int)>([this](int d) { distance.push_back(d); }));
    p->onIntoPortal.Add(this, std::function<void(bool)>([this](bool in) { portal.push_back(in); }));
  }
};

// Turns the floating body by `degrees` (negative: clockwise) in steps of 6 degrees.
void Turn(World& w, TestCar& car, float degrees) {
  // A whole turn has to reach the flip counter as many small changes of angle, one per fixed step,
  // because a single large jump would not show which way the car went.
  const float step = degrees < 0.f ? -6.f : 6.f;
  // The count is rounded to whole steps, so the real turn can differ a little from the request:
  // 280 becomes 47 steps or 282 degrees, 260 becomes 43 steps or 258, and 200 becomes 33 steps or
  // 198.
  const int n = static_cast<int>(std::round(std::fabs(degrees) / 6.f));
  for (int i = 0; i < n; ++i) {
    car.body->SetRotation(car.body->rotation() + step);
    w.Steps(1);
  }
}

// Lands the floating car, then lifts it off and waits until air rotation is allowed.
void TakeOff(World& w, TestCar& car) {
  // The landing needs time to finish before the wheels lift, otherwise its delayed work would run
  // into the new flight. A failed ASSERT below ends only this helper; the calling test carries on.
  car.SetWheelsGrounded(true);
  w.Seconds(0.4);
  car.SetWheelsGrounded(false);
  w.Seconds(0.34);
  ASSERT_TRUE(car.player->CanRotate());
}

// One flight and the reports expected at its landing. Each entry of forward or back is one event
// carrying its flip count, so {2} means a single report of two flips and {} means no event at all.
struct FlipCase {
  const char* name;
  std::vector<float> turns;  // degrees per segment, negative clockwise
  std::vector<int> forward, back;
  int both;
};

class VehicleFlipTest : public ::testing::TestWithParam<FlipCase> {};

TEST_P(VehicleFlipTest, FlipsAreCountedPerFlightAndReportedAtLanding) {
  const FlipCase& c = GetParam();
  World w;
  TestCar car = MakeCar({0.f, 5.f}, FloatingEntity());
  TakeOff(w, car);
  // Created after the take-off, so the landing and lift-off inside TakeOff are not recorded.
  Recorder r(car.player);
  for (float t : c.turns) Turn(w, car, t);
  EXPECT_TRUE(r.forward.empty() && r.back.empty()) << "nothing is reported in the air";
  car.SetWheelsGrounded(true);
  // The landing is handled 0.2 s after the wheels touch, so 0.3 s is enough for the reports to
  // arrive.
  w.Seconds(0.3);
  EXPECT_EQ(r.forward, c.forward);
  EXPECT_EQ(r.back, c.back);
  EXPECT_EQ(r.both, c.both);
  // Reporting must also empty the counter, or the same flips would be paid out again after the
  // next flight.
  EXPECT_EQ(car.player->Flips().ForwardCountRotation() + car.player->Flips().BackCountRotation(), 0);
}

// A flip counts once the net turn passes 270 degrees, and the excess is then dropped. In steps of
// 6 that happens at 276, so 540 leaves 264 and counts once, while 720 counts at 276 and 552 and
// gives two. In bothWays the forward flip leaves -24, and turning back 300 ends at +276, just
// enough for the back flip. In backAndForthNoFlip the net turn swings between -198 and 0.
INSTANTIATE_TEST_SUITE_P(
    Flights, VehicleFlipTest,
    ::testing::Values(FlipCase{"cw280", {-280.f}, {1}, {}, 0}, FlipCase{"cw540", {-540.f}, {1}, {}, 0},
                      FlipCase{"cw720", {-720.f}, {2}, {}, 0}, FlipCase{"ccw280", {280.f}, {}, {1}, 0},
                      FlipCase{"cw260", {-260.f}, {}, {}, 0},
                      FlipCase{"bothWays", {-300.f, 300.f}, {1}, {1}, 1},
                      FlipCase{"backAndForthNoFlip", {-200.f, 200.f, -200.f}, {}, {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VehicleDrivingTest, DeathInFlightClearsTheFlipsAndReportsNothing) {
  World w;
  TestCar car = MakeCar({0.f, 5.f}, FloatingEntity());
  TakeOff(w, car);
  Recorder r(car.player);
  // Enough for one forward flip, which the next check confirms; without it the empty report after
  // death would prove nothing.
  Turn(w, car, -300.f);
  EXPECT_EQ(car.player->Flips().ForwardCountRotation(), 1);
  car.player->Die();
  car.SetWheelsGrounded(true);
  // Well past the 0.2 s landing delay, so a landing routine still pending after death would have
  // shown up in the counts.
  w.Seconds(0.5);
  EXPECT_TRUE(r.forward.empty());
  EXPECT_EQ(car.player->Flips().ForwardCountRotation(), 0);
  EXPECT_EQ(r.touched, 0);
}

// Time off the ground and how many of each take-off event it should raise. The HUD event comes
// earlier in the flight than the real take-off.
struct HopCase {
  double airSeconds;
  int takeOffHud, takeOff;
};

class VehicleHopTest : public ::testing::TestWithParam<HopCase> {};

// Shorter than half the rotate delay: no flight at all, only the landing routine.
TEST_P(VehicleHopTest, AHopConfirmsAFlightOnlyAfterTheRotateDelay) {
  const HopCase& c = GetParam();
  World w;
  TestCar car = MakeCar({0.f, 5.f}, FloatingEntity());
  car.SetWheelsGrounded(true);
  w.Seconds(0.4);
  Recorder r(car.player);
  car.SetWheelsGrounded(false);
  w.Seconds(c.airSeconds);
  // Read before the wheels touch again, because the landing ends the permission to rotate.
  const bool rotated = car.player->CanRotate();
  car.SetWheelsGrounded(true);
  w.Seconds(0.3);
  EXPECT_EQ(r.takeOffHud, c.takeOffHud);
  EXPECT_EQ(r.takeOff, c.takeOff);
  EXPECT_EQ(rotated, c.takeOff > 0);
  EXPECT_EQ(r.touched, 1) << "the landing routine runs after every stay in the air";
  // The floating entity starts with a gravity scale of 0, so any other value here would be left
  // over from the ramp.
  EXPECT_FLOAT_EQ(car.body->gravityScale(), 0.f) << "no gravity ramp after a hop";
}

// One case per stage: 0.1 s is too short for either event, 0.2 s reaches only the HUD event, and
// 0.4 s also passes the full rotate delay, which TakeOff outlasts with 0.34 s.
INSTANTIATE_TEST_SUITE_P(AirTimes, VehicleHopTest,
                         ::testing::Values(HopCase{0.1, 0, 0}, HopCase{0.2, 1, 0}, HopCase{0.4, 1, 1}));

// A bounce can cut the landing delay short. The flips of the first flight must then be handed out
// at the second lift-off, not lost or added to the new flight.
TEST(VehicleDrivingTest, LeavingTheGroundAgainWithinTheTouchedGroundDelayReportsThePreviousFlight) {
  World w;
  TestCar car = MakeCar({0.f, 5.f}, FloatingEntity());
  TakeOff(w, car);
  Recorder r(car.player);
  Turn(w, car, -300.f);
  car.SetWheelsGrounded(true);
  w.Seconds(0.1);  // the landing waits 0.2 s
  EXPECT_TRUE(r.forward.empty());
  car.SetWheelsGrounded(false);
  EXPECT_EQ(r.forward, std::vector<int>{1}) << "reported at the new take-off, at once";
  EXPECT_EQ(r.touched, 0);
  // Longer than the old landing delay, so a pending landing that was not cancelled would report
  // the same flip a second time.
  w.Seconds(0.5);
  EXPECT_EQ(r.forward.size(), 1u);
}

TEST(VehicleDrivingTest, TheGravityRampGrowsInALongFlightAndTheLandingPutsItBack) {
  World w;
  game::VehicleEntity e = FloatingEntity();
  // The floating entity's own scale of 0 would leave no normal value to grow from or return to.
  e.GravityScale = 1.f;
  TestCar car = MakeCar({0.f, 500.f}, e);
  car.SetWheelsGrounded(false);
  // Lets the rotate delay and the further wait before the ramp pass, plus 0.2 s in which the scale
  // can visibly rise.
  w.Seconds(0.3 + 0.3 + 0.2);
  EXPECT_TRUE(car.player->CanGravityScale());
  EXPECT_GT(car.body->gravityScale(), 1.f);
  w.Seconds(10.0);
  EXPECT_FLOAT_EQ(car.body->gravityScale(), PlayerController::MAX_GRAVITY_SCALE);
  car.SetWheelsGrounded(true);
  // One step is enough: gravity is restored on contact and does not wait for the 0.2 s landing
  // routine.
  w.Steps(1);
  EXPECT_FLOAT_EQ(car.body->gravityScale(), 1.f);
}

struct BrakeCase {
  const char* name;
  bool gasToo;
};

class VehicleBrakeTest : public ::testing::TestWithParam<BrakeCase> {};

// The same result is expected with both pedals down, which fixes the rule that the brake wins over
// the gas.
TEST_P(VehicleBrakeTest, TheBrakeStopsTheCarAndNeverReverses) {
  World w;
  MakeGround(0.f, 400.f, 0.f);
  TestCar car = MakeCar({0.f, 0.36f});
  w.Seconds(0.5);
  ASSERT_TRUE(car.player->IsGrounded());
  car.body->SetVelocity({10.f, 0.f});
  if (GetParam().gasToo) car.player->OnPressedDownRight();
  car.player->OnPressedDownLeft();
  // Tracks the minimum over all 100 steps, because a brief reverse that is corrected later would
  // not show in the final speed. Since the brake takes about 0.5 off per step, a speed of 10 is
  // gone after some 20 steps and the rest of the loop watches the standstill.
  float lowest = 10.f;
  for (int i = 0; i < 100; ++i) {
    w.Steps(1);
    lowest = std::min(lowest, car.body->velocity().x);
  }
  EXPECT_GE(lowest, -1e-4f);
  EXPECT_NEAR(car.body->velocity().Magnitude(), 0.f, 1e-3f);
  EXPECT_FALSE(car.player->IsMove()) << "a stopped car with the brake held stops moving";
  const float x = car.root->transform().position().x;
  w.Seconds(1.0);
  EXPECT_NEAR(car.root->transform().position().x, x, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Pedals, VehicleBrakeTest,
                         ::testing::Values(BrakeCase{"brakeOnly", false}, BrakeCase{"bothPedals", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Start speed as a fraction of the maximum, and whether the gas should still add to it there.
struct GasCase {
  float startSpeedOverMax;
  bool pushes;
};

class VehicleGasTest : public ::testing::TestWithParam<GasCase> {};

// On frictionless ground without drag, only the gas can change the speed.
TEST_P(VehicleGasTest, TheGasPushesOnlyUpToMaxSpeed) {
  World w;
  MakeGround(0.f, 4000.f, 0.f);
  TestCar car = MakeCar({0.f, 0.36f});
  w.Seconds(0.5);
  ASSERT_TRUE(car.player->IsGrounded());
  const float v0 = GetParam().startSpeedOverMax * car.player->MaxSpeed();
  car.body->SetVelocity({v0, 0.f});
  car.player->OnPressedDownRight();
  // Kept short so the pushing case stays below the limit: it starts at half of the maximum speed
  // of 18, so at 9, and gains only about 1.5.
  w.Steps(5);
  const float gained = car.body->velocity().x - v0;
  if (GetParam().pushes) {
    // Force over mass times time: 120 / 8 is 15 units per second squared, and over 5 steps of 0.02
    // s that gives 1.5.
    EXPECT_NEAR(gained, 120.f / 8.f * 5 * kStep, 0.05f);
  } else {
    // No change in either direction: above the limit the gas stops pushing, but it does not slow a
    // car that is already faster.
    EXPECT_NEAR(gained, 0.f, 1e-3f);
  }
}

// 1.01 sits just over the limit to catch an inexact comparison, while 1.5 shows that a car far
// above it keeps its speed.
INSTANTIATE_TEST_SUITE_P(Speeds, VehicleGasTest,
                         ::testing::Values(GasCase{0.5f, true}, GasCase{1.01f, false}, GasCase{1.5f, false}));

struct PortalCase {
  float speedIn, speedOut;
};

class VehiclePortalTest : public ::testing::TestWithParam<PortalCase> {};

// The exit sets the direction and the car keeps its speed, raised to 25 if it came in slower. A
// car entering at 2 along x therefore leaves at 25 along the 30 degree axis, about (21.7, 12.5),
// and one entering at 40 leaves at 40.
TEST_P(VehiclePortalTest, TheCarLeavesAnExitAlongItsAxisAtLeast25UnitsPerSecond) {
  World w;
  TestCar car = MakeCar({0.f, 5.f}, FloatingEntity());
  Recorder r(car.player);
  car.body->SetVelocity({GetParam().speedIn, 0.f});
  engine::GameObject* exit = engine::GameObject::Create("Exit");
  exit->transform().SetPosition({40.f, 10.f});
  exit->transform().SetRotation(30.f);
  // The test plays the track's part here and sets the flag itself before the move begins.
  w.track.insidePortal = true;
  car.player->MoveThroughPortal({6.f, 5.f, 0.f}, {40.f, 10.f, 0.f}, nullptr, &exit->transform());
  EXPECT_TRUE(car.player->InSidePortal());
  w.Seconds(0.3);
  EXPECT_FALSE(car.car->activeSelf()) << "hidden between the portals";
  // Caps the wait at 100 steps, so a car that never comes out fails the next assertion instead of
  // hanging the test.
  int guard = 0;
  while (w.track.portalExits == 0 && guard++ < 100) w.Steps(1);
  ASSERT_EQ(w.track.portalExits, 1);
  EXPECT_FALSE(car.player->InSidePortal());
  EXPECT_TRUE(car.car->activeSelf());
  const Vector2 v = car.body->velocity();
  const float rad = 30.f * engine::math::kDeg2Rad;
  EXPECT_NEAR(v.x, GetParam().speedOut * std::cos(rad), 1e-3f);
  EXPECT_NEAR(v.y, GetParam().speedOut * std::sin(rad), 1e-3f);
  EXPECT_NEAR(car.root->transform().rotation(), 30.f, 1e-3f);
  EXPECT_EQ(r.portal, (std::vector<bool>{true, false}));
}

INSTANTIATE_TEST_SUITE_P(Speeds, VehiclePortalTest, ::testing::Values(PortalCase{2.f, 25.f}, PortalCase{40.f, 40.f}));

// A car that comes out of a portal in the air is in flight whether or not a pedal is held
// when it leaves: it turns in the air, counts its flips and takes off once.
class VehiclePortalFlightTest : public ::testing::TestWithParam<bool> {};

// No wheel contact occurs anywhere in this test, so the single take-off can only come from leaving
// the portal.
TEST_P(VehiclePortalFlightTest, ACarLeavingAPortalInTheAirIsInFlight) {
  const bool gasHeld = GetParam();
  World w;
  TestCar car = MakeCar({0.f, 5.f}, FloatingEntity());
  Recorder r(car.player);
  if (gasHeld) car.player->OnPressedDownRight();
  w.track.insidePortal = true;
  car.player->MoveThroughPortal({6.f, 5.f, 0.f}, {40.f, 10.f, 0.f}, nullptr, nullptr);
  int guard = 0;
  while (w.track.portalExits == 0 && guard++ < 100) w.Steps(1);
  ASSERT_EQ(w.track.portalExits, 1);
  w.Seconds(0.3);
  EXPECT_TRUE(car.player->CanRotate()) << "air control after the portal's rotate delay";
  EXPECT_EQ(r.takeOff, 1);
  w.Seconds(0.4);
  EXPECT_TRUE(car.player->CanGravityScale()) << "the gravity ramp begins";
  // A pedal pressed late in the flight still tilts the car.
  if (!gasHeld) car.player->OnPressedDownRight();
  // Clears any spin gathered so far, so the turn measured after five steps comes from the pedal
  // being held now, in both variants.
  car.body->SetAngularVelocity(0.f);
  w.Steps(5);
  EXPECT_GT(car.body->angularVelocity(), 1.f) << "the gas turns the nose up";
}

INSTANTIATE_TEST_SUITE_P(Pedals, VehiclePortalFlightTest, ::testing::Values(false, true));

// Both the rest before the start and the pause freeze the whole body. Unpausing must therefore not
// simply restore the constraints it found, or the car would stay frozen.
TEST(VehicleDrivingTest, UnpausingDuringThePreStartRestLiftsTheRestFreeze) {
  World w;
  MakeGround();
  w.track.started = false;
  TestCar car = MakeCar({0.f, 0.5f});
  car.player->ResetPlayer({0.f, 0.5f, 0.f});
  w.Seconds(0.8);
  ASSERT_EQ(car.body->constraints(), RigidbodyConstraints2D::FreezeAll) << "resting before the start";
  car.player->SetPause(true);
  // Pausing changes nothing visible here, since the body was already frozen; only the check after
  // unpausing tells the cases apart.
  EXPECT_EQ(car.body->constraints(), RigidbodyConstraints2D::FreezeAll);
  car.player->SetPause(false);
  EXPECT_EQ(car.body->constraints(), RigidbodyConstraints2D::None);
}

TEST(VehicleDrivingTest, PauseKeepsTheMotionAndGivesItBack) {
  World w;
  TestCar car = MakeCar({0.f, 5.f}, FloatingEntity());
  car.body->SetVelocity({7.f, 2.f});
  car.body->SetAngularVelocity(45.f);
  car.player->SetPause(true);
  car.player->SetPause(true);  // a second pause must not save the frozen motion
  // Long enough to show the car is held still, and with no gravity on the floating entity the
  // motion given back must equal the motion saved.
  w.Seconds(0.5);
  EXPECT_NEAR(car.body->velocity().Magnitude(), 0.f, 1e-3f);
  car.player->SetPause(false);
  EXPECT_NEAR(car.body->velocity().x, 7.f, 1e-3f);
  EXPECT_NEAR(car.body->velocity().y, 2.f, 1e-3f);
  EXPECT_NEAR(car.body->angularVelocity(), 45.f, 1e-2f);
}

TEST(VehicleDrivingTest, DeathLetsTheWheelsFlyAndAResetPutsThemBack) {
  World w;
  TestCar car = MakeCar({0.f, 5.f}, FloatingEntity());
  car.body->SetVelocity({6.f, 0.f});
  car.player->Die();
  EXPECT_FALSE(car.player->IsALive());
  EXPECT_FALSE(car.chassis->activeSelf());
  EXPECT_EQ(car.body->constraints(), RigidbodyConstraints2D::FreezeAll);
  for (auto* wheel : car.wheels) {
    ASSERT_NE(wheel->WheelRigidbody(), nullptr);
    // Each wheel gets its own body at death and flies off with half the car's speed: 6 becomes 3.
    EXPECT_NEAR(wheel->WheelRigidbody()->velocity().x, 3.f, 1e-3f);
  }
  const float x = car.root->transform().position().x;
  w.Seconds(0.5);
  EXPECT_NEAR(car.root->transform().position().x, x, 1e-4f) << "the wreck stays";
  // The margin is loose: at 3 units per second a wheel covers about 1.5 in half a second, three
  // times the 0.5 asked for beyond its starting offset of -0.8.
  EXPECT_GT(car.wheels[0]->transform().position().x, x - 0.8f + 0.5f) << "the wheels roll on";
  car.player->ResetPlayer({0.f, 5.f, 0.f});
  // Gives the reset two steps to complete before checking that the wheels' own bodies are really
  // gone from their objects, not just forgotten by the controllers.
  w.Steps(2);
  for (auto* wheel : car.wheels) {
    EXPECT_EQ(wheel->WheelRigidbody(), nullptr);
    EXPECT_EQ(wheel->gameObject()->GetComponent<engine::Rigidbody2D>(), nullptr);
    EXPECT_EQ(wheel->transform().localPosition().x, wheel->StartPosition().x);
  }
  EXPECT_TRUE(car.player->IsALive());
  EXPECT_TRUE(car.chassis->activeSelf());
}

// The sideways offset of 0.3 is removed within one step, while the vertical -0.2 is left alone so
// that suspension travel remains possible.
TEST(VehicleDrivingTest, AWheelIsHeldInItsSlotSidewaysButMayMoveAlongTheBodysVerticalAxis) {
  World w;
  TestCar car = MakeCar({0.f, 5.f}, FloatingEntity());
  game::WheelController* wheel = car.wheels[0];
  wheel->transform().SetLocalPosition({wheel->StartPosition().x + 0.3f, -0.2f, 0.f});
  w.Steps(1);
  EXPECT_FLOAT_EQ(wheel->transform().localPosition().x, wheel->StartPosition().x);
  EXPECT_FLOAT_EQ(wheel->transform().localPosition().y, -0.2f);
  // Only a reset puts the height back, and it does so at once, without a step in between.
  car.player->ResetPlayer({0.f, 5.f, 0.f});
  EXPECT_FLOAT_EQ(wheel->transform().localPosition().y, wheel->StartPosition().y);
}

struct RoofCase {
  bool insidePortal;
  int deaths;
};

class VehicleRoofTest : public ::testing::TestWithParam<RoofCase> {};

// An upside-down car drops onto its roof sensor. The death count is compared exactly, so a sensor
// that stays on the ground for the rest of the 2 s must not kill twice.
TEST_P(VehicleRoofTest, TheRoofSensorKillsOnGroundUnlessInsideAPortal) {
  World w;
  MakeGround();
  TestCar car = MakeCar({0.f, 3.f});
  w.track.car = car.player;
  engine::GameObject* roof = engine::GameObject::Create("Roof", &car.chassis->transform());
  roof->transform().SetLocalPosition({0.f, 0.35f, 0.f});
  auto* box = roof->AddComponent<engine::BoxCollider2D>();
  box->SetTrigger(true);
  box->SetSize({1.2f, 0.15f});
  roof->AddComponent<game::DeathController>();
  // Turned over, the sensor hangs below the chassis and meets the ground first.
  car.body->SetRotation(180.f);
  w.track.insidePortal = GetParam().insidePortal;
  w.Seconds(2.0);
  EXPECT_EQ(w.track.deaths, GetParam().deaths);
}

INSTANTIATE_TEST_SUITE_P(Portal, VehicleRoofTest, ::testing::Values(RoofCase{false, 1}, RoofCase{true, 0}));

// The body's contact alone decides here, as the wheels never touch. The state follows the contact
// immediately in both directions, with no step needed.
TEST(VehicleDrivingTest, ACarOnItsSideWithOnlyTheBodyOnTheGroundCountsAsGrounded) {
  World w;
  TestCar car = MakeCar({0.f, 5.f}, FloatingEntity());
  car.bodyContacts->UpdateGroundedCollision(true);
  EXPECT_TRUE(car.player->IsGrounded());
  car.bodyContacts->UpdateGroundedCollision(false);
  EXPECT_FALSE(car.player->IsGrounded());
}

// A track object of the tests: counts its actions.
class FakeTrackObject : public engine::Component, public game::ITrackObjectActions {
 public:
  // Set by each case before the first step; it is only an answer to IsObjectActive, so whether it
  // matters depends on the tag being tested.
  bool active = true;
  int actions = 0;
  bool IsObjectActive() const override { return active; }
  void ActionObject() override { ++actions; }
};

// The expected actions and deaths are used as yes or no, not as exact counts.
struct TriggerCase {
  const char* tag;
  bool active, crossed;
  int actions, deaths;
};

class VehicleTriggerTest : public ::testing::TestWithParam<TriggerCase> {};

TEST_P(VehicleTriggerTest, TriggersActByTheirTag) {
  const TriggerCase& c = GetParam();
  World w;
  TestCar car = MakeCar({0.f, 5.f}, FloatingEntity());
  w.track.car = car.player;
  w.track.crossed = c.crossed;
  Recorder r(car.player);
  engine::GameObject* trigger = engine::GameObject::Create("Trigger");
  trigger->SetTag(c.tag);
  // Placed on the car itself, so the two overlap from the first step.
  trigger->transform().SetPosition({0.f, 5.f});
  trigger->AddComponent<engine::BoxCollider2D>()->SetTrigger(true);
  auto* object = trigger->AddComponent<FakeTrackObject>();
  object->active = c.active;
  w.Steps(3);
  // Compared only as happened or not, since an overlap lasting several steps may trigger more than
  // once.
  EXPECT_EQ(object->actions > 0, c.actions > 0) << c.tag;
  EXPECT_EQ(w.track.deaths > 0, c.deaths > 0) << c.tag;
  // Every death caused by a trigger must also raise the car's crash event, and no crash may come
  // without one.
  EXPECT_EQ(r.crash > 0, c.deaths > 0) << c.tag;
}

// The inactive rows separate the tags: SoftCurrency needs an active object, while EndTrack and
// PortalEntrance act regardless. DeathGround and Trap kill without running the object's action.
// Once the track is crossed, neither Trap nor SoftCurrency has any effect, and an Untagged trigger
// does nothing even with an active object on it.
INSTANTIATE_TEST_SUITE_P(
    Tags, VehicleTriggerTest,
    ::testing::Values(TriggerCase{"SoftCurrency", true, false, 1, 0}, TriggerCase{"SoftCurrency", false, false, 0, 0},
                      TriggerCase{"TrackCheckpoint", true, false, 1, 0}, TriggerCase{"EndTrack", false, false, 1, 0},
                      TriggerCase{"PortalEntrance", false, false, 1, 0}, TriggerCase{"DeathGround", true, false, 0, 1},
                      TriggerCase{"Trap", true, false, 0, 1}, TriggerCase{"Trap", true, true, 0, 0},
                      TriggerCase{"SoftCurrency", true, true, 0, 0}, TriggerCase{"Untagged", true, false, 0, 0}));

TEST(VehicleDrivingTest, TheHudSpeedStopsAtMaxSpeedAndDistanceRoundsHalvesToEven) {
  World w;
  TestCar car = MakeCar({0.f, 5.f}, FloatingEntity());
  car.player->ResetPlayer({0.f, 5.f, 0.f});
  Recorder r(car.player);
  car.body->SetVelocity({40.f, 0.f});
  w.Steps(2);
  ASSERT_FALSE(r.hudSpeed.empty());
  // The car moves at 40, but the display is capped at its maximum speed of 18.
  EXPECT_EQ(r.hudSpeed.back(), 18);
  // 2.5 and 3.5 display units: halves go to the even neighbour.
  struct {
    // Position along the track; 35 units make one display unit. 87.5 gives exactly 2.5 and must
    // show 2, where rounding halves up would show 3. 122.5 gives 3.5 and must show 4, where
    // truncation would show 3. 126 gives 3.6, an ordinary round up to 4.
    float x;
    int expected;
  } cases[] = {{35.f * 2.5f, 2}, {35.f * 3.5f, 4}, {35.f * 3.6f, 4}};
  // At rest the car stays exactly on the chosen position during the step, which the exact halves
  // depend on.
  car.body->SetVelocity({});
  for (const auto& c : cases) {
    // Starts the distance afresh for each case; the last two both expect 4, and the third still
    // has to raise its own event.
    car.player->ResetPlayer({0.f, 5.f, 0.f});
    car.body->SetPosition({c.x, 5.f});
    // Drops whatever the reset itself reported, so the value read below belongs to this position.
    r.distance.clear();
    w.Steps(1);
    ASSERT_FALSE(r.distance.empty()) << c.x;
    EXPECT_EQ(r.distance.back(), c.expected) << c.x;
  }
}

struct FadeCase {
  float volume, in, out;
};

class VehicleEngineFadeTest : public ::testing::TestWithParam<FadeCase> {};

TEST_P(VehicleEngineFadeTest, TheEngineFadesByStepsThatFollowItsVolume) {
  const FadeCase& c = GetParam();
  World w;
  // Stands in for loading the sound and supplies the loop's volume. It has to be in place before
  // MakeCar, because the car's setup asks for the engine sound, and it also checks that the
  // vehicle type selects the right preset.
  game::VehicleSounds::SetEngineLoader([&](engine::AudioSource&, const std::string& preset, float& volume) {
    EXPECT_EQ(preset, "VehicleEngineSmallCar");
    volume = c.volume;
    return true;
  });
  game::VehicleEntity e = FloatingEntity();
  e.Type = game::EVehicleType::SMALL_CAR;
  TestCar car = MakeCar({0.f, 5.f}, e);
  // The loader is shared by all cars and captures local variables by reference, so it must be
  // removed before this test returns.
  game::VehicleSounds::SetEngineLoader(nullptr);
  const game::VehicleEngineSound& sound = car.player->EngineSound();
  EXPECT_FLOAT_EQ(sound.DefaultVolume(), c.volume);
  EXPECT_FLOAT_EQ(sound.StartingStep(), c.in);
  EXPECT_FLOAT_EQ(sound.EndingStep(), c.out);
  // The loaded volume is only the target of the fade; the source itself starts silent.
  EXPECT_FLOAT_EQ(sound.Source()->volume, 0.f);
}

// Louder loops fade in larger steps, so a fade does not drag on: 0.8 at 0.03 per step takes about
// 27 steps to rise. The two loudest cases share the same steps, and the fade out moves at half the
// pace of the fade in for every volume.
INSTANTIATE_TEST_SUITE_P(Volumes, VehicleEngineFadeTest,
                         ::testing::Values(FadeCase{0.8f, 0.03f, 0.015f}, FadeCase{0.66f, 0.03f, 0.015f},
                                           FadeCase{0.5f, 0.02f, 0.01f}, FadeCase{0.2f, 0.01f, 0.005f}));

TEST(VehicleDrivingTest, SetupScalesForcesSpeedsAndDragsButNotMassOrGravity) {
  World w;
  game::ConstantsData k = VehicleConstants();
  k.VehicleTrackScale = 0.5f;
  // Must come before MakeCar, since the scale is applied while the car is being set up.
  game::GlobalConstantsController::SetConstants(k);
  game::VehicleEntity e = TestEntity();
  e.LinearDrag = 0.4f;
  e.AngularDrag = 2.f;
  e.GravityScale = 1.3f;
  TestCar car = MakeCar({0.f, 5.f}, e);
  EXPECT_FLOAT_EQ(car.player->MaxSpeed(), 9.f);
  EXPECT_FLOAT_EQ(car.player->Torque(), 20.f);
  EXPECT_FLOAT_EQ(car.player->MaxAngularVelocity(), 150.f);
  // Mass stays at 8 while the forces are halved, so the scale really changes the acceleration;
  // scaling both would cancel out.
  EXPECT_FLOAT_EQ(car.body->mass(), 8.f);
  EXPECT_FLOAT_EQ(car.body->linearDrag(), 0.2f);
  EXPECT_FLOAT_EQ(car.body->angularDrag(), 1.f);
  EXPECT_FLOAT_EQ(car.wheels[0]->CircleCollider()->material().friction, 0.6f);
  EXPECT_FLOAT_EQ(car.wheels[1]->CircleCollider()->material().friction, 0.5f);
  // The gravity scale is read after a reset, which puts the entity's own value on the body, here
  // the unscaled 1.3.
  car.player->ResetPlayer({0.f, 5.f, 0.f});
  EXPECT_FLOAT_EQ(car.body->gravityScale(), 1.3f);
}

// On frictionless ground without drag, at half the track scale: the gas pushes with half
// the acceleration force, the brake takes half the breaking force off per step.
TEST(VehicleDrivingTest, TheTrackScaleReachesTheGasAndTheBrake) {
  World w;
  game::ConstantsData k = VehicleConstants();
  k.VehicleTrackScale = 0.5f;
  game::GlobalConstantsController::SetConstants(k);
  MakeGround(0.f, 4000.f, 0.f);
  TestCar car = MakeCar({0.f, 0.36f});
  w.Seconds(0.5);
  ASSERT_TRUE(car.player->IsGrounded());
  // Slow enough that the gas is not cut off by the maximum speed, which is also halved, to 9.
  car.body->SetVelocity({4.f, 0.f});
  car.player->OnPressedDownRight();
  w.Steps(5);
  // Half of the usual gain: 0.5 * 15 * 0.1 s is 0.75.
  EXPECT_NEAR(car.body->velocity().x - 4.f, 0.5f * 120.f / 8.f * 5 * kStep, 0.05f);
  // Released before the measurement, as the gas would otherwise be a second influence on the
  // single braking step.
  car.player->OnReleasedUpRight();
  const float before = car.body->velocity().x;
  car.player->OnPressedDownLeft();
  w.Steps(1);
  // Half the scale times a breaking force of 0.5 takes 0.25 off the speed in one step.
  EXPECT_NEAR(before - car.body->velocity().x, 0.5f * 0.5f, 0.01f);
}

}  // namespace
