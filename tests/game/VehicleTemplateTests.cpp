// Every vehicle template of the roster: it loads, has the parts the driving model relies
// on (two wheels back to front, the roof sensor, four effects, sprites that measure),
// with its tuned values it gets up to speed on the flat and climbs a 30° slope from a
// standing start without tipping over, it turns its flips in the air the jumps are
// built for, and its landing dust is a low sideways puff.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "game/vehicle/DeathController.h"
#include "game/vehicle/VehicleFXController.h"
#include "game/vehicle/VehicleSounds.h"
#include "game/vehicle/VehicleHooks.h"
#include "tests/game/VehicleTestKit.h"

using namespace vehicle_test;
using game::PlayerController;

namespace {

class VehicleTemplateTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(engine::Resources::SetRoot(RIDGELINE_RESOURCES)) << "build the resources first";
    game::VehicleAssets::SetGraphicsPreparation({});
    game::VehicleAssets::Load();
    const game::VehicleEntity* found = game::VehicleAssets::GetVehicleEntity(GetParam());
    ASSERT_NE(found, nullptr) << "vehicle " << GetParam() << " is in the catalogue";
    entity = *found;
  }
  void TearDown() override { game::VehicleAssets::Unload(); }

  PlayerController* Spawn(World& w, engine::Vector3 at) {
    (void)w;
    const engine::Template* prefab = engine::Resources::LoadTemplate(entity.TemplateName);
    EXPECT_NE(prefab, nullptr) << entity.TemplateName;
    if (!prefab) return nullptr;
    engine::GameObject* car = engine::Instantiate(*prefab, at, 0.f);
    auto* player = car->GetComponent<PlayerController>();
    EXPECT_NE(player, nullptr);
    if (!player) return nullptr;
    player->SetupPlayer(&entity, nullptr, nullptr);
    player->ResetPlayer(at);
    return player;
  }

  game::VehicleEntity entity;
};

TEST_P(VehicleTemplateTest, TheTemplateHasThePartsTheDrivingModelNeeds) {
  World w;
  PlayerController* p = Spawn(w, {0.f, 5.f, 0.f});
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->vehicleWheels.size(), 2u);
  EXPECT_LT(p->vehicleWheels[0]->transform().localPosition().x, p->vehicleWheels[1]->transform().localPosition().x)
      << "wheel 0 is the back wheel";
  for (auto* wheel : p->vehicleWheels) {
    ASSERT_NE(wheel->CircleCollider(), nullptr);
    EXPECT_EQ(wheel->CircleCollider()->attachedRigidbody(), p->vehicleRigidbody);
  }
  EXPECT_NE(p->carGroup, nullptr);
  EXPECT_NE(p->vehicleBodyGroup, nullptr);
  auto* roof = p->gameObject()->GetComponentInChildren<game::DeathController>();
  ASSERT_NE(roof, nullptr);
  auto* sensor = roof->gameObject()->GetComponent<engine::Collider2D>();
  ASSERT_NE(sensor, nullptr);
  EXPECT_TRUE(sensor->isTrigger());
  for (auto* c : p->gameObject()->GetComponentsInChildren<engine::Collider2D>())
    EXPECT_EQ(c->gameObject()->tag(), "Player") << c->gameObject()->Path();
  ASSERT_NE(p->FXController, nullptr);
  EXPECT_NE(p->FXController->smoke, nullptr);
  EXPECT_NE(p->FXController->fire, nullptr);
  EXPECT_NE(p->FXController->landingEffect, nullptr);
  EXPECT_FALSE(p->FXController->explosions.empty());
  const game::VehicleGraphics& g = p->Graphics();
  EXPECT_GT(g.VehicleBodySize.x, g.VehicleBodySize.y) << "a car is longer than high";
  EXPECT_GT(g.WheelsSize.x, 0.f);
  EXPECT_EQ(g.vehicleParts.size(), 3u);
  for (const char* path : {entity.GarageIconName.c_str(), entity.LockedIconName.c_str()})
    EXPECT_TRUE(engine::Resources::Exists(path, engine::ResourceKind::Image)) << path;
  EXPECT_EQ(p->engineSoundClip.path, game::VehicleSounds::EngineClipPath(entity.Type));
}

TEST_P(VehicleTemplateTest, TheCatalogueMeasuresTheTemplateOnceAndTheCarUsesIt) {
  World w;
  game::VehicleAssets::SetGraphicsPreparation(&game::VehicleHooks::PrepareGraphics);
  game::VehicleAssets::Load();
  game::VehicleAssets::SetGraphicsPreparation({});
  const auto* prepared = game::VehicleAssets::GetVehicleGraphics<game::PreparedVehicleGraphics>(GetParam());
  ASSERT_NE(prepared, nullptr);
  PlayerController* p = Spawn(w, {0.f, 5.f, 0.f});
  ASSERT_NE(p, nullptr);
  const game::VehicleGraphics& g = p->Graphics();
  EXPECT_EQ(g.VehicleBodySize, prepared->VehicleBodySize);
  EXPECT_EQ(g.WheelsSize, prepared->WheelsSize);
  EXPECT_EQ(g.VehicleBodySpritePPU, prepared->VehicleBodySpritePPU);
  // The car's own measurement of the same sprites agrees with the catalogue's.
  game::VehicleGraphics own = g;
  own.WheelsSize = {};
  own.Setup();
  EXPECT_EQ(own.VehicleBodySize, prepared->VehicleBodySize);
  EXPECT_EQ(own.WheelsSize, prepared->WheelsSize);
  EXPECT_EQ(g.vehicleParts.size(), 3u) << "the sprites are collected for the portal fade";
}

// Flat ground, then a 30 degree slope 8 units high, then flat again.
void SlopedGround() {
  engine::GameObject* go = engine::GameObject::Create("Ground");
  go->SetTag("Ground");
  auto* edge = go->AddComponent<engine::EdgeCollider2D>();
  edge->SetOneSided(true);
  edge->SetMaterial({0.6f, 0.f});
  const float rise = 8.f, run = rise / std::tan(30.f * engine::math::kDeg2Rad);
  edge->SetPoints({{-20.f, 0.f}, {60.f, 0.f}, {60.f + run, rise}, {200.f, rise}});
}

TEST_P(VehicleTemplateTest, WithItsTuningItReachesSpeedAndClimbsAThirtyDegreeSlope) {
  World w;
  SlopedGround();
  PlayerController* p = Spawn(w, {0.f, 1.2f, 0.f});
  ASSERT_NE(p, nullptr);
  w.Seconds(1.0);
  ASSERT_TRUE(p->IsGrounded());
  p->OnStartLevel();
  p->OnPressedDownRight();
  float best = 0.f;
  for (int i = 0; i < 200; ++i) {
    w.Steps(1);
    if (p->transform().position().x < 50.f) best = std::max(best, p->VehicleVelocity().Magnitude());
  }
  EXPECT_GT(best, 0.75f * p->MaxSpeed()) << "up to speed on the flat";
  // Now from a standing start on the slope itself.
  p->OnReleasedUpRight();
  const float run = 8.f / std::tan(30.f * engine::math::kDeg2Rad);
  p->ResetPlayer({60.f + run * 0.25f, 2.0f + 8.f * 0.25f, 0.f});
  p->transform().SetRotation(30.f);
  p->vehicleRigidbody->SetRotation(30.f);
  w.Seconds(0.6);
  p->OnStartLevel();
  p->OnPressedDownRight();
  float worstTilt = 0.f;
  for (int i = 0; i < 400 && p->transform().position().x < 60.f + run + 3.f; ++i) {
    w.Steps(1);
    float tilt = engine::math::WrapDegrees(p->transform().rotation());
    if (tilt > 180.f) tilt -= 360.f;
    worstTilt = std::max(worstTilt, std::fabs(tilt));
  }
  EXPECT_GT(p->transform().position().x, 60.f + run + 3.f) << "over the top";
  EXPECT_LT(worstTilt, 75.f) << "no tipping over backwards";
  EXPECT_TRUE(p->IsALive());
}

// Seconds of air from take-off until the car, the turn pedal held all the way, has turned
// `turns` full turns back; 0 when it has not within 6 s.
float HeldAirSeconds(World& w, PlayerController& p, int turns) {
  p.OnStartLevel();
  p.OnPressedDownRight();
  p.UpdateGroundedCollisionByWheels();  // nothing touches: the take-off starts now
  float turned = 0.f, last = p.transform().rotation();
  for (int step = 1; step * kStep <= 6.0; ++step) {
    w.Steps(1);
    const float now = p.transform().rotation();
    turned += engine::math::WrapDegrees(now - last + 180.f) - 180.f;
    last = now;
    if (turned >= 360.f * turns) return static_cast<float>(step * kStep);
  }
  return 0.f;
}

// What the jumps and flip goals are built on (docs/level-design.md): the default car and
// its kind turn a single flip in about 1.3 s of air, the small, sport and racing cars a
// double in about 2 s, the big and huge cars a single in at most 1.6 s; no car turns a
// flip in less than a second (a flip still asks for a real jump).
TEST_P(VehicleTemplateTest, ItTurnsItsFlipsInTheAirTheJumpsAreBuiltFor) {
  World w;
  PlayerController* p = Spawn(w, {0.f, 5000.f, 0.f});  // empty sky: nothing to touch
  ASSERT_NE(p, nullptr);
  using T = game::EVehicleType;
  const bool quick = entity.Type == T::SMALL_CAR || entity.Type == T::SPORT_CAR || entity.Type == T::RACING_CAR;
  const bool heavy = entity.Type == T::BIG_CAR || entity.Type == T::HUGE_CAR;
  const float single = HeldAirSeconds(w, *p, 1);
  ASSERT_GT(single, 0.f) << "no flip within 6 s";
  EXPECT_GE(single, 1.f);
  if (heavy) {
    EXPECT_LE(single, 1.6f);
  } else if (!quick) {
    EXPECT_NEAR(single, 1.3f, 0.06f);
  }
  p->ResetPlayer({0.f, 5000.f, 0.f});
  const float twice = HeldAirSeconds(w, *p, 2);
  ASSERT_GT(twice, 0.f) << "no double flip within 6 s";
  if (quick) {
    EXPECT_LE(twice, 2.05f);
  }
  if (!heavy) {
    EXPECT_LE(twice, 2.3f);
  }
}

// Landing dust is ground kicked up by the wheels: a few small, pale, earthy puffs that
// stay low and spread sideways and are gone within a second. The explosion of a wreck
// is the opposite (many large bright particles in every direction), so a landing must
// never be mistaken for one.
TEST_P(VehicleTemplateTest, TheLandingDustIsALowSidewaysPuffNotAnExplosion) {
  World w;
  PlayerController* p = Spawn(w, {0.f, 5.f, 0.f});
  ASSERT_NE(p, nullptr);
  ASSERT_NE(p->FXController, nullptr);
  engine::ParticleSystem* dust = p->FXController->landingEffect;
  ASSERT_NE(dust, nullptr);
  std::vector<engine::ParticleSystem*> puffs{dust};
  for (const auto& child : dust->transform().children())
    if (auto* ps = child->GetComponent<engine::ParticleSystem>()) puffs.push_back(ps);
  const engine::Vector3 from = dust->transform().position();
  p->FXController->LandingEffect(true);
  int most = 0;
  float up = 0.f, side = 0.f, biggest = 0.f, saturation = 0.f;
  double lastSeen = 0.0;
  for (int frame = 1; frame <= 90; ++frame) {  // 1.5 s at 60 frames a second
    for (auto* ps : puffs) ps->Simulate(1.f / 60.f);
    int count = 0;
    for (auto* ps : puffs) {
      for (const engine::Particle& q : ps->particles()) {
        ++count;
        up = std::max(up, q.position.y + q.size / 2.f - from.y);
        side = std::max(side, std::fabs(q.position.x - from.x));
        biggest = std::max(biggest, q.size);
        const float hi = std::max({q.color.r, q.color.g, q.color.b}), lo = std::min({q.color.r, q.color.g, q.color.b});
        if (hi > 0.f && q.color.a > 0.05f) saturation = std::max(saturation, (hi - lo) / hi);
      }
    }
    most = std::max(most, count);
    if (count > 0) lastSeen = frame / 60.0;
  }
  EXPECT_GT(most, 0) << "the landing shows dust";
  EXPECT_LE(most, 16) << "a few puffs, not a burst";
  EXPECT_LE(up, 0.6f) << "the dust stays low";
  EXPECT_GE(side, 2.f * up) << "and spreads sideways";
  EXPECT_LE(biggest, 0.6f) << "small puffs";
  EXPECT_LE(saturation, 0.35f) << "earth tones, not fire";
  EXPECT_LE(lastSeen, 0.8) << "gone within a moment";
}

INSTANTIATE_TEST_SUITE_P(Roster, VehicleTemplateTest, ::testing::Range(1, 23),
                         [](const auto& info) { return "Vehicle_" + std::to_string(info.param); });

}  // namespace
