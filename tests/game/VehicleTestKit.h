// Shared pieces of the car tests: a race stand-in that records what the car reports, a
// car built in code (body, two wheels, optional ground) with the vehicle constants set,
// and a hand-ticked engine at the fixed step.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/common/GlobalConstantsController.h"
#include "game/vehicle/PlayerController.h"
#include "game/vehicle/TrackState.h"
#include "game/vehicle/VehicleBodyController.h"
#include "game/vehicle/WheelController.h"

namespace vehicle_test {

constexpr double kStep = 0.02;

struct FakeTrack : game::ITrackState {
  bool started = true, finished = false, crossed = false, insidePortal = false, crashed = false, paused = false;
  bool simple = true;
  int deaths = 0, portalExits = 0;
  game::PlayerController* car = nullptr;
  bool IsTrackStarted() const override { return started; }
  bool IsTrackFinished() const override { return finished; }
  bool IsPlayerCrossFinishLine() const override { return crossed; }
  bool IsPlayerInsidePortal() const override { return insidePortal; }
  bool IsPlayerCrashed() const override { return crashed; }
  bool IsPaused() const override { return paused; }
  bool IsSimpleTrack() const override { return simple; }
  void PlayerDied() override {
    ++deaths;
    crashed = true;
    if (car) car->Die();
  }
  void PlayerExitedFromPortal() override {
    ++portalExits;
    insidePortal = false;
  }
};

inline game::ConstantsData VehicleConstants() {
  game::ConstantsData c;
  c.VehicleTrackScale = 1.f;
  c.VehicleRotateDelay = 0.3f;
  c.VehicleRotateAfterPortalDelay = 0.2f;
  c.VehicleGravityScaleDelay = 0.3f;
  c.VehicleFlightHideEffectsDelay = 0.5f;
  c.VehicleTouchedGroundDelay = 0.2f;
  c.TimeMovementIntoPortal = 0.2f;
  c.TimeMovementBetweenPortal = 0.3f;
  return c;
}

inline game::VehicleEntity TestEntity() {
  game::VehicleEntity e;
  e.Id = 1;
  e.AccelerationForce = 120.f;
  e.Torque = 40.f;
  e.SpeedLimit = 18.f;
  e.MaxAngularVelocity = 300.f;
  e.Mass = 8.f;
  e.LinearDrag = 0.f;
  e.AngularDrag = 0.f;
  e.GravityScale = 1.f;
  e.ForwardWheelFriction = 0.5f;
  e.BackWheelFriction = 0.6f;
  e.WheelBouncing = 0.f;
  e.BreakingForce = 0.5f;
  return e;
}

/// The test car without gravity, so it floats where it is put.
inline game::VehicleEntity FloatingEntity() {
  game::VehicleEntity e = TestEntity();
  e.GravityScale = 0.f;
  return e;
}

/// A car of a box body on two wheels at x = ±0.8, its wheel centres at the root's height.
struct TestCar {
  engine::GameObject* root = nullptr;
  game::PlayerController* player = nullptr;
  engine::Rigidbody2D* body = nullptr;
  game::WheelController* wheels[2] = {nullptr, nullptr};
  engine::GameObject* car = nullptr;
  engine::GameObject* chassis = nullptr;
  game::VehicleBodyController* bodyContacts = nullptr;

  /// Both wheels report `grounded`, as their contacts would.
  void SetWheelsGrounded(bool grounded) {
    for (auto* w : wheels) w->UpdateGroundedCollision(grounded);
  }
};

inline TestCar MakeCar(engine::Vector3 at, const game::VehicleEntity& entity = TestEntity()) {
  TestCar t;
  t.root = engine::GameObject::Create("Car");
  t.root->SetActive(false);
  t.root->SetTag("Player");
  t.root->transform().SetPosition(at);
  t.body = t.root->AddComponent<engine::Rigidbody2D>();
  t.car = engine::GameObject::Create("Group", &t.root->transform());
  t.chassis = engine::GameObject::Create("Body", &t.car->transform());
  t.chassis->SetTag("Player");
  t.chassis->transform().SetLocalPosition({0.f, 0.45f, 0.f});
  t.chassis->AddComponent<engine::BoxCollider2D>()->SetSize({2.4f, 0.6f});
  t.bodyContacts = t.chassis->AddComponent<game::VehicleBodyController>();
  t.player = t.root->AddComponent<game::PlayerController>();
  t.bodyContacts->player = t.player;
  const char* names[2] = {"BackWheel", "FrontWheel"};
  for (int i = 0; i < 2; ++i) {
    engine::GameObject* w = engine::GameObject::Create(names[i], &t.car->transform());
    w->SetTag("Player");
    w->transform().SetLocalPosition({i == 0 ? -0.8f : 0.8f, 0.f, 0.f});
    auto* circle = w->AddComponent<engine::CircleCollider2D>();
    circle->SetRadius(0.35f);
    t.wheels[i] = w->AddComponent<game::WheelController>();
    t.wheels[i]->circleCollider = circle;
    t.wheels[i]->player = t.player;
    t.player->vehicleWheels.push_back(t.wheels[i]);
  }
  t.player->vehicleRigidbody = t.body;
  t.player->carGroup = t.car;
  t.player->vehicleBodyGroup = t.chassis;
  t.root->SetActive(true);
  t.player->SetupPlayer(&entity, nullptr, nullptr);
  t.player->ResetPlayer(at);  // as the race does after every set-up
  return t;
}

/// The sources the car made on its "Sounds" child: 0 the engine loop, 1 the one-shots.
inline engine::AudioSource* SoundSource(const game::PlayerController* p, size_t index) {
  for (const auto& child : p->transform().children()) {
    if (child->name() != "Sounds") continue;
    auto sources = child->GetComponents<engine::AudioSource>();
    return index < sources.size() ? sources[index] : nullptr;
  }
  return nullptr;
}

/// A one-sided ground line tagged "Ground" from x = -halfWidth to +halfWidth at height y.
inline engine::EdgeCollider2D* MakeGround(float y = 0.f, float halfWidth = 400.f, float friction = 0.6f) {
  engine::GameObject* go = engine::GameObject::Create("Ground");
  go->SetTag("Ground");
  auto* edge = go->AddComponent<engine::EdgeCollider2D>();
  edge->SetOneSided(true);
  edge->SetMaterial({friction, 0.f});
  edge->SetPoints({{-halfWidth, y}, {halfWidth, y}});
  return edge;
}

/// Engine, constants and race stand-in for one test.
class World {
 public:
  World() {
    game::GlobalConstantsController::SetConstants(VehicleConstants());
    game::TrackState::SetCurrent(&track);
  }
  ~World() {
    game::TrackState::ClearCurrent(&track);
    game::GlobalConstantsController::ResetForTests();
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine::Engine::Get().Frame(kStep);
  }
  void Seconds(double s) { Steps(static_cast<int>(s / kStep + 0.5)); }

  engine::Engine engine;
  FakeTrack track;
};

}  // namespace vehicle_test
