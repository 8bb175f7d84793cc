// Where a respawn puts the car: at a checkpoint on a slope the car comes back tilted with
// the road, each wheel resting on it, for small and big wheels, up and down hill.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "game/race/TrackRespawn.h"
#include "tests/game/VehicleTestKit.h"

namespace {

using engine::Vector2;
using namespace vehicle_test;

struct SlopeCase {
  const char* name;
  float degrees;  ///< of the road, positive uphill
  float wheelRadius;
};

class RespawnOnRoadTest : public ::testing::TestWithParam<SlopeCase> {};

TEST_P(RespawnOnRoadTest, TheCarRestsOnTheRoadTiltedWithIt) {
  const SlopeCase& c = GetParam();
  World w;
  const float slope = std::tan(c.degrees * engine::math::kDeg2Rad);
  engine::GameObject* road = engine::GameObject::Create("Ground");
  road->SetTag("Ground");
  auto* edge = road->AddComponent<engine::EdgeCollider2D>();
  edge->SetOneSided(true);
  edge->SetPoints({{-40.f, -40.f * slope}, {40.f, 40.f * slope}});
  // The checkpoint marker's height: 0.65 over the road at its x, the car level.
  TestCar car = MakeCar({0.f, 0.65f, 0.f});
  for (game::WheelController* wheel : car.wheels)
    wheel->gameObject()->GetComponent<engine::CircleCollider2D>()->SetRadius(c.wheelRadius);
  w.Steps(1);
  car.player->ResetPlayer({0.f, 0.65f, 0.f});
  game::TrackRespawn::PlaceOnRoad(*car.player);
  EXPECT_NEAR(engine::math::WrapDegrees(car.root->transform().rotation() - c.degrees + 180.f) - 180.f, 0.f, 0.05f);
  const float cosine = std::cos(c.degrees * engine::math::kDeg2Rad);
  for (game::WheelController* wheel : car.wheels) {
    const Vector2 p = wheel->transform().position().XY();
    // Distance from the wheel's centre to the road line y = slope x.
    const float gap = (p.y - slope * p.x) * cosine;
    EXPECT_NEAR(gap, c.wheelRadius, 0.01f) << wheel->gameObject()->name();
  }
  // Both wheels touch the road at once: the car does not drop onto it.
  w.Steps(2);
  for (game::WheelController* wheel : car.wheels) EXPECT_TRUE(wheel->IsGrounded()) << wheel->gameObject()->name();
}

INSTANTIATE_TEST_SUITE_P(Slopes, RespawnOnRoadTest,
                         ::testing::Values(SlopeCase{"Flat", 0.f, 0.42f}, SlopeCase{"UphillSmallWheels", 12.f, 0.3f},
                                           SlopeCase{"UphillBigWheels", 12.f, 0.73f},
                                           SlopeCase{"DownhillSmallWheels", -15.f, 0.3f},
                                           SlopeCase{"DownhillBigWheels", -15.f, 0.73f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
