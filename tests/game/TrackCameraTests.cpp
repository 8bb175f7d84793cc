// The race camera ticked at the fixed step: it follows at its offset, holds the size
// until the first landing, zooms within its bounds on the ground and in the air, holds
// still in portals and pauses, stops after the finish, and glides to the wreck.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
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

TEST(TrackCameraTest, BringingCloserEndsAboveTheWreckAtTheCloseSize) {
  Rig rig;
  rig.controller->StartRoutine(rig.controller->BringCloserToPlayerAsync(0.5f));
  rig.world.track.crashed = true;  // following stops after a death
  for (int i = 0; i < 40; ++i) rig.world.Steps(1);
  const engine::Vector3 p = rig.camera->transform().position();
  // The last frame set is the one before t reached 1: 96 % of the way at 0.04 a frame.
  EXPECT_NEAR(p.x, 6.f * 0.04f, 1e-3f);
  EXPECT_NEAR(p.y, 6.5f + (10.f - 6.5f) * 0.96f, 1e-3f);
  EXPECT_NEAR(rig.Size(), 7.f + (5.f - 7.f) * 0.96f, 1e-3f);
}

TEST(TrackCameraTest, ACarDestroyedFirstLeavesTheCameraWithoutATarget) {
  Rig rig;
  engine::Destroy(rig.car.root);
  rig.world.Steps(2);
  EXPECT_EQ(rig.controller->Target(), nullptr);
}

}  // namespace
