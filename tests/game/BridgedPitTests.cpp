// Cars of each wheel size at full speed over a deck laid across a pit as the track
// compiler lays every bridged piece (a drawbridge reaching 0.32 over the near rim, the
// see-saw, falling, vanishing and suspension decks 0.8 over both), 0.12 above the rims:
// neither the near nor the far rim's cliff trap may catch a car that stays on the deck.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/platform/Random.h"
#include "game/terrain/FlatGround.h"
#include "game/terrain/Ground.h"
#include "game/terrain/UVScalers.h"
#include "tests/game/VehicleTestKit.h"

namespace {

using engine::Vector2;
using namespace vehicle_test;

constexpr float kPitStart = 0.f, kPitLength = 8.f, kPitDepth = 8.f;
constexpr float kDeckClearance = 0.12f;

struct BridgeCase {
  const char* kind;
  float nearOverlap, farOverlap;  ///< how far the deck reaches over each rim
  float farRim;                   ///< height of the road after the pit
  float wheelRadius;
};

engine::EdgeCollider2D* Edge(const char* name, const char* tag, std::vector<Vector2> points) {
  engine::GameObject* go = engine::GameObject::Create(name);
  go->SetTag(tag);
  auto* edge = go->AddComponent<engine::EdgeCollider2D>();
  edge->SetPoints(std::move(points));
  return edge;
}

// The road, the pit floor and the cliff walls with their traps, as a track's terrain.
void BuildPit(float farRim) {
  engine::EdgeCollider2D* nearRoad = Edge("Ground 1", "Ground", {{-60.f, 0.f}, {kPitStart, 0.f}});
  engine::EdgeCollider2D* floor =
      Edge("Pit 1", "DeathGround", {{kPitStart, -kPitDepth}, {kPitStart + kPitLength, -kPitDepth}});
  floor->SetTrigger(true);
  engine::EdgeCollider2D* farRoad =
      Edge("Ground 2", "Ground", {{kPitStart + kPitLength, farRim}, {kPitStart + kPitLength + 80.f, farRim}});
  for (auto* road : {nearRoad, farRoad}) road->SetOneSided(true);
  auto ground = std::make_unique<game::FlatGround>(std::make_unique<game::FlatUVScaler>(), -30.f);
  ground->deathGroundHeight = 0.f;
  ground->SetLine({{nearRoad, game::CurveType::Static}, {floor, game::CurveType::Dynamic}, {farRoad, game::CurveType::Static}});
  ground->SetUVScale(1.f, 1.f, false);
  ground->GetMeshes();  // scene objects of their own: the builder may go
}

class BridgedPitTest : public ::testing::TestWithParam<BridgeCase> {};

TEST_P(BridgedPitTest, ACarAtFullSpeedCrossesTheDeckAlive) {
  const BridgeCase& c = GetParam();
  World w;
  engine::Random::Seed(5);
  BuildPit(c.farRim);
  engine::EdgeCollider2D* deck = Edge("Deck", "Ground",
                                      {{kPitStart - c.nearOverlap, kDeckClearance},
                                       {kPitStart + kPitLength + c.farOverlap, kDeckClearance}});
  deck->SetMaterial({0.9f, 0.f});
  TestCar car = MakeCar({-20.f, c.wheelRadius, 0.f});
  for (game::WheelController* wheel : car.wheels)
    wheel->gameObject()->GetComponent<engine::CircleCollider2D>()->SetRadius(c.wheelRadius);
  w.track.car = car.player;
  car.player->OnPressedDownRight();
  car.body->SetVelocity({24.f, 0.f});
  w.Seconds(0.3);
  car.body->SetVelocity({24.f, car.body->velocity().y});  // full speed as it reaches the rim
  w.Seconds(1.6);
  EXPECT_EQ(w.track.deaths, 0) << c.kind << ": the car died at x " << car.root->transform().position().x;
  EXPECT_GT(car.root->transform().position().x, kPitStart + kPitLength + 2.f) << "the car is across";
}

constexpr float kWheels[] = {0.3f, 0.42f, 0.73f};

std::vector<BridgeCase> Cases() {
  const BridgeCase kinds[] = {
      {"Drawbridge", 0.32f, 0.68f, 0.f, 0.f},   {"DrawbridgeOntoLowerRoad", 0.32f, 0.68f, -3.f, 0.f},
      {"Deck", 0.8f, 0.8f, 0.f, 0.f},           {"DeckOntoLowerRoad", 0.8f, 0.8f, -3.f, 0.f},
      {"DeckOntoRoadLevel", 0.8f, 0.8f, kDeckClearance, 0.f},
  };
  std::vector<BridgeCase> out;
  for (const BridgeCase& k : kinds)
    for (float r : kWheels) {
      BridgeCase c = k;
      c.wheelRadius = r;
      out.push_back(c);
    }
  return out;
}

INSTANTIATE_TEST_SUITE_P(KindsAndWheels, BridgedPitTest, ::testing::ValuesIn(Cases()), [](const auto& info) {
  return std::string(info.param.kind) + "Wheel" + std::to_string(static_cast<int>(info.param.wheelRadius * 100));
});

}  // namespace
