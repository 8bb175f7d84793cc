// The race camera ticked at the fixed step: it follows at its offset, holds the size
// until the first landing, zooms within its bounds on the ground and in the air, holds
// still in portals and pauses, stops after the finish, keeps the car in its place in
// windows of every shape, looks ahead along a lift's ride, and glides to the wreck and
// keeps it framed.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/vehicle/TrackCameraController.h"
#include "tests/game/VehicleTestKit.h"

using namespace vehicle_test;
using game::TrackCameraController;

namespace {

game::VehicleEntity Floating() {
  game::VehicleEntity e = TestEntity();  // MaxSpeed 18
  e.GravityScale = 0.f;
  return e;
}

struct Rig {
  World world;
  TestCar car = MakeCar({0.f, 5.f}, Floating());
  engine::Camera* camera = nullptr;
  TrackCameraController* controller = nullptr;

  Rig() {
    engine::GameObject* go = engine::GameObject::Create("Camera");
    go->transform().SetPosition({0.f, 0.f, -10.f});
    camera = go->AddComponent<engine::Camera>();
    controller = go->AddComponent<TrackCameraController>();
    controller->trackCamera = camera;
    controller->offset = {6.f, 1.5f, 0.f};
    controller->SetTarget(car.player);
    controller->ResetCamera();
  }
  float Size() const { return camera->orthographicSize; }
  void Land() { car.player->onTouchedGround(); }
  void Fly() { car.player->onTakeOff(); }
  void Speed(float v) { car.body->SetVelocity({v, 0.f}); }
};

struct ZoomCase {
  const char* name;
  std::function<void(Rig&)> act;
  int steps;
  float expected;
};

class TrackCameraZoomTest : public ::testing::TestWithParam<ZoomCase> {};

TEST_P(TrackCameraZoomTest, TheSizeStaysWithinItsBounds) {
  const ZoomCase& c = GetParam();
  Rig rig;
  c.act(rig);
  for (int i = 0; i < c.steps; ++i) {
    rig.world.Steps(1);
    EXPECT_GE(rig.Size(), rig.controller->defaultSize - 1e-4f);
    EXPECT_LE(rig.Size(), rig.controller->maxSize + 1e-4f);
  }
  EXPECT_NEAR(rig.Size(), c.expected, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    States, TrackCameraZoomTest,
    ::testing::Values(
        ZoomCase{"noZoomBeforeTheFirstLanding", [](Rig& r) { r.Speed(18.f); }, 40, 7.f},
        ZoomCase{"fullSpeedOnTheGround", [](Rig& r) { r.Land(); r.Speed(18.f); }, 40, 10.f},
        ZoomCase{"fasterThanMaxSpeed", [](Rig& r) { r.Land(); r.Speed(40.f); }, 40, 10.f},
        ZoomCase{"halfSpeed", [](Rig& r) { r.Land(); r.Speed(9.f); }, 40, 8.5f},
        ZoomCase{"atRest", [](Rig& r) { r.Land(); }, 40, 7.f},
        ZoomCase{"aLongFlight", [](Rig& r) { r.Land(); r.Fly(); }, 40, 12.f},
        ZoomCase{"oneStepInTheAir", [](Rig& r) { r.Land(); r.Fly(); }, 1, 7.5f},
        ZoomCase{"pausedHoldsTheSize", [](Rig& r) { r.Land(); r.Fly(); r.world.track.paused = true; }, 20, 7.f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TrackCameraTest, AfterAFlightTheViewNarrowsSlowlyToTheSpeedSize) {
  Rig rig;
  rig.Land();
  rig.Fly();
  rig.world.Steps(20);
  ASSERT_NEAR(rig.Size(), 12.f, 1e-4f);
  rig.Land();
  rig.world.Steps(1);
  EXPECT_NEAR(rig.Size(), 12.f - 0.3f * 0.66f, 1e-4f);
  rig.world.Steps(100);
  EXPECT_NEAR(rig.Size(), 7.f, 1e-4f);
}

TEST(TrackCameraTest, ItFollowsAtItsOffsetAndStopsOnceTheFinishIsCrossed) {
  Rig rig;
  rig.car.body->SetPosition({100.f, 20.f});
  rig.world.Steps(1);
  engine::Vector3 p = rig.camera->transform().position();
  EXPECT_NEAR(p.x, 106.f, 1e-3f);
  EXPECT_NEAR(p.y, 21.5f, 1e-3f);
  EXPECT_FLOAT_EQ(p.z, -10.f);
  rig.world.track.crossed = true;
  rig.car.body->SetPosition({200.f, 20.f});
  rig.world.Steps(3);
  EXPECT_NEAR(rig.camera->transform().position().x, 106.f, 1e-3f);
}

TEST(TrackCameraTest, DuringAPortalTransitItFollowsTheHiddenCarWithoutZooming) {
  Rig rig;
  rig.Land();
  rig.Fly();
  rig.car.player->MoveThroughPortal({4.f, 5.f, 0.f}, {60.f, 5.f, 0.f}, nullptr, nullptr);
  rig.world.Steps(9);
  // The camera follows in the step, before the transit routine moves the car on.
  const float x = rig.car.root->transform().position().x;
  rig.world.Steps(1);
  EXPECT_NEAR(rig.Size(), 7.f, 1e-4f);
  EXPECT_GT(rig.car.root->transform().position().x, x);
  EXPECT_NEAR(rig.camera->transform().position().x, x + 6.f, 1e-3f);
}

// Where the camera shows a world point: x and y as fractions of the screen from the
// bottom left (0..1 is on screen).
engine::Vector2 OnScreen(const engine::Camera& camera, engine::Vector3 world) {
  const engine::Vector3 p = camera.WorldToScreenPoint(world);
  return {p.x / static_cast<float>(engine::Screen::width()), p.y / static_cast<float>(engine::Screen::height())};
}

bool InMiddleThird(float fraction) { return fraction >= 1.f / 3.f - 1e-4f && fraction <= 2.f / 3.f + 1e-4f; }

// A window shape restored after each case, so other tests keep the default 16:9 screen.
class ScreenShape {
 public:
  ScreenShape(int w, int h) : w_(engine::Screen::width()), h_(engine::Screen::height()) { engine::Screen::SetSize(w, h); }
  ~ScreenShape() { engine::Screen::SetSize(w_, h_); }

 private:
  int w_, h_;
};

struct WindowCase {
  const char* name;
  int width, height;
};

class TrackCameraWindowTest : public ::testing::TestWithParam<WindowCase> {};

// In a 16:9 window the offset of 6 puts the car a little over a quarter in from the left;
// every other shape must show it at the same place, whole.
TEST_P(TrackCameraWindowTest, TheCarSitsWhereItDoesInA16By9Window) {
  const WindowCase& c = GetParam();
  ScreenShape shape(c.width, c.height);
  Rig rig;
  rig.car.body->SetPosition({40.f, 3.f});
  rig.world.Steps(1);
  const engine::Vector3 car = rig.car.root->transform().position();
  const float halfWidth = 7.f * 16.f / 9.f;
  EXPECT_NEAR(OnScreen(*rig.camera, car).x, (halfWidth - 6.f) / (2.f * halfWidth), 1e-3f);
  EXPECT_NEAR(OnScreen(*rig.camera, car).y, (7.f - 1.5f) / 14.f, 1e-3f);
  // The car's rear bumper (1.2 behind its centre) is on screen.
  EXPECT_GT(OnScreen(*rig.camera, car + engine::Vector3{-1.2f, 0.f, 0.f}).x, 0.f);
}

INSTANTIATE_TEST_SUITE_P(Shapes, TrackCameraWindowTest,
                         ::testing::Values(WindowCase{"wide16by9", 1280, 720}, WindowCase{"square600", 600, 600},
                                           WindowCase{"portrait400x700", 400, 700},
                                           WindowCase{"ultrawide2400x1080", 2400, 1080}),
                         [](const auto& info) { return std::string(info.param.name); });

struct RideCase {
  const char* name;
  engine::Vector2 velocity;  // the car's, held every step
  int steps;
  bool looksAhead;
};

class TrackCameraLiftTest : public ::testing::TestWithParam<RideCase> {};

// A lift carries a car standing still 10 up a cliff at about 3 a second: the player must
// see where it goes. A bump of a car at rest, or a fast climb up a slope, is no lift.
TEST_P(TrackCameraLiftTest, ALiftRideShowsWhereTheLiftGoes) {
  const RideCase& c = GetParam();
  Rig rig;
  rig.Land();
  for (int i = 0; i < c.steps; ++i) {
    rig.car.body->SetVelocity(c.velocity);
    rig.world.Steps(1);
  }
  const engine::Vector3 car = rig.car.root->transform().position();
  const engine::Vector2 carOnScreen = OnScreen(*rig.camera, car);
  EXPECT_GT(carOnScreen.y, 0.1f) << "the car stays well in view";
  if (c.looksAhead) {
    EXPECT_GT(rig.camera->transform().position().y - car.y - 1.5f, 3.f) << "it looks up along the ride";
    EXPECT_NEAR(rig.Size(), rig.controller->maxDrivingSize, 1e-3f);
    // The top of the ride, 10 above where the car is a third of the way up, is in view.
    EXPECT_LT(OnScreen(*rig.camera, car + engine::Vector3{0.f, 10.f, 0.f}).y, 1.f);
  } else {
    EXPECT_NEAR(rig.camera->transform().position().y - car.y, 1.5f, 0.5f) << "it stays at its offset";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rides, TrackCameraLiftTest,
    ::testing::Values(RideCase{"liftUp", {0.f, 3.f}, 50, true}, RideCase{"liftUpWhileCreeping", {0.5f, 3.f}, 50, true},
                      RideCase{"aBumpAtRest", {0.f, 2.f}, 5, false},
                      RideCase{"fastUpASlope", {17.f, 6.f}, 50, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TrackCameraTest, AfterTheRideTheViewComesBackToItsOffset) {
  Rig rig;
  rig.Land();
  for (int i = 0; i < 60; ++i) {
    rig.car.body->SetVelocity({0.f, 3.f});
    rig.world.Steps(1);
  }
  ASSERT_GT(rig.camera->transform().position().y - rig.car.root->transform().position().y - 1.5f, 3.f);
  rig.car.body->SetVelocity({});
  rig.world.Steps(60);
  EXPECT_NEAR(rig.camera->transform().position().y, rig.car.root->transform().position().y + 1.5f, 1e-3f);
}

// The wreck falls on as the camera glides in; it must stay on screen all along and end,
// and stay, in the middle third of the close view.
TEST(TrackCameraTest, BringingCloserKeepsTheWreckInTheMiddleThird) {
  Rig rig;
  rig.controller->StartRoutine(rig.controller->BringCloserToPlayerAsync(0.5f));
  rig.world.track.crashed = true;  // following stops after a death
  auto wreck = [&] { return OnScreen(*rig.camera, rig.car.root->transform().position()); };
  for (int i = 0; i < 25; ++i) {
    rig.car.body->SetVelocity({2.f, -6.f});
    rig.world.Steps(1);
    EXPECT_GT(wreck().x, 0.1f) << "frame " << i;
    EXPECT_LT(wreck().x, 0.9f) << "frame " << i;
    EXPECT_GT(wreck().y, 0.1f) << "frame " << i;
    EXPECT_LT(wreck().y, 0.9f) << "frame " << i;
  }
  EXPECT_NEAR(rig.Size(), 5.f, 1e-3f);
  for (int i = 0; i < 25; ++i) {  // the wait before the respawn
    rig.car.body->SetVelocity({2.f, -6.f});
    rig.world.Steps(1);
    EXPECT_TRUE(InMiddleThird(wreck().x)) << "frame " << i << " x " << wreck().x;
    EXPECT_TRUE(InMiddleThird(wreck().y)) << "frame " << i << " y " << wreck().y;
  }
  rig.world.track.crashed = false;
  rig.car.body->SetVelocity({});
  rig.controller->ResetCamera();  // the respawn
  rig.world.Steps(1);
  EXPECT_NEAR(rig.Size(), 7.f, 1e-4f);
  EXPECT_NEAR(rig.camera->transform().position().x, rig.car.root->transform().position().x + 6.f, 1e-3f);
}

TEST(TrackCameraTest, ACarDestroyedFirstLeavesTheCameraWithoutATarget) {
  Rig rig;
  engine::Destroy(rig.car.root);
  rig.world.Steps(2);
  EXPECT_EQ(rig.controller->Target(), nullptr);
}

}  // namespace
