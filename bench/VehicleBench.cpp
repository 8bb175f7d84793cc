// Cost of a car through our layer: the Pebble template with its driving model, wheel and
// body contact handlers and roof sensor, gas held, along a 1,000-point hilly ground
// chain at 0.02 s steps — against bare Box2D with the same shapes (the template's convex
// body pieces, two wheel circles, the roof sensor), mass, drags and the same push. Each
// runs alone (ns_per_step); the ratio runs alternate batches of both so a busy machine
// slows them alike. BM_VehicleOnTrackRatio's ratio_vs_box2d is the figure (aim: ≤ 1.2);
// the run with effects adds the particle work of a frame.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "bench/StepTiming.h"
#include "bench/RunningRace.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/catalog/VehicleAssets.h"
#include "game/common/GlobalConstantsController.h"
#include "game/vehicle/PlayerController.h"
#include "game/vehicle/TrackState.h"
#include "game/vehicle/WheelController.h"

namespace {

using bench::RunAlone;
using bench::RunRatio;

using namespace engine;

constexpr int kPoints = 1000;
constexpr float kStep = 0.02f;
constexpr float kStartX = 5.f, kStartY = 2.5f, kEndX = 985.f;
constexpr float kGroundFriction = 0.6f;
constexpr int kWarmUp = 200;
constexpr int kBatch = 64;
constexpr int kVehicleId = 1;

std::vector<Vector2> GroundLine() {
  std::vector<Vector2> points;
  for (int i = 0; i < kPoints; ++i) {
    float x = static_cast<float>(i);
    points.push_back({x, 1.2f * std::sin(0.04f * x) + 0.15f * std::sin(0.23f * x)});
  }
  return points;
}

using bench::RunningRace;

// Our layer: the real template, its PlayerController pushing with the gas held.
class EngineScene {
 public:
  /// Without `effects` the car's particle effects are off: they are frame work, not physics.
  explicit EngineScene(bool effects) {
    Log::SetStdout(false);
    Resources::SetRoot(RIDGELINE_RESOURCES);
    // The game's constants and vehicle table, as the start-up loads them.
    GameObject::Create("Constants")->AddComponent<game::GlobalConstantsController>();
    game::GlobalConstantsController::Load();
    game::TrackState::SetCurrent(&race_);
    GameObject* ground = GameObject::Create("Ground");
    ground->SetTag("Ground");
    auto* edge = ground->AddComponent<EdgeCollider2D>();
    edge->SetPoints(GroundLine());
    edge->SetOneSided(true);
    edge->SetMaterial({kGroundFriction, 0.f});
    entity_ = *game::VehicleAssets::GetVehicleEntity(kVehicleId);
    const Template* prefab = Resources::LoadTemplate(entity_.TemplateName);
    GameObject* car = Instantiate(*prefab, Vector3{kStartX, kStartY, 0.f}, 0.f);
    player_ = car->GetComponent<game::PlayerController>();
    player_->SetupPlayer(&entity_, nullptr, nullptr);
    if (!effects) {
      player_->FXController = nullptr;
      for (const auto& child : car->transform().children())
        if (child->name() == "Effects") child->SetActive(false);
    }
    Restart();
    for (int i = 0; i < kWarmUp; ++i) Step();
  }
  ~EngineScene() { game::TrackState::ClearCurrent(&race_); }

  void Restart() {
    player_->ResetPlayer({kStartX, kStartY, 0.f});
    player_->OnStartLevel();
    player_->OnPressedDownRight();
  }
  void Step() {
    engine_.Frame(kStep);  // exactly one fixed step
    if (player_->transform().position().x > kEndX || !player_->IsALive()) Restart();
  }
  float speed() const { return player_->VehicleVelocity().x; }
  game::PlayerController* player() const { return player_; }

 private:
  Engine engine_;  // first member: the scene's objects are made in it
  RunningRace race_;
  game::VehicleEntity entity_;
  game::PlayerController* player_ = nullptr;
};

// Bare Box2D: the same shapes read off the template, the same push along the body's x.
class BareScene {
 public:
  explicit BareScene(const game::PlayerController& shapesFrom) : world_(b2Vec2(0.f, -9.81f)) {
    entity_ = *game::VehicleAssets::GetVehicleEntity(kVehicleId);
    b2BodyDef groundDef;
    b2Body* ground = world_.CreateBody(&groundDef);
    std::vector<b2Vec2> line;
    for (Vector2 p : GroundLine()) line.push_back({p.x, p.y});
    std::reverse(line.begin(), line.end());  // Box2D collides on the right of the direction
    b2ChainShape chain;
    chain.CreateChain(line.data(), static_cast<int32>(line.size()), line[0] + (line[0] - line[1]),
                      line.back() + (line.back() - line[line.size() - 2]));
    b2FixtureDef groundFixture;
    groundFixture.shape = &chain;
    groundFixture.friction = kGroundFriction;
    ground->CreateFixture(&groundFixture);

    b2BodyDef carDef;
    carDef.type = b2_dynamicBody;
    carDef.position.Set(kStartX, kStartY);
    carDef.linearDamping = entity_.LinearDrag;
    carDef.angularDamping = entity_.AngularDrag;
    carDef.gravityScale = entity_.GravityScale;
    car_ = world_.CreateBody(&carDef);
    const GameObject& root = *shapesFrom.gameObject();
    for (auto* poly : root.GetComponentsInChildren<PolygonCollider2D>()) {
      const Vector3 at = poly->transform().localPosition();
      for (const auto& piece : poly->pieces()) {
        std::vector<b2Vec2> corners;
        for (Vector2 c : piece) corners.push_back({c.x + at.x, c.y + at.y});
        b2PolygonShape shape;
        shape.Set(corners.data(), static_cast<int32>(corners.size()));
        AddPart(shape, poly->material().friction, false);
      }
    }
    for (auto* circle : root.GetComponentsInChildren<CircleCollider2D>()) {
      const Vector3 at = circle->transform().localPosition();
      b2CircleShape shape;
      shape.m_p.Set(at.x, at.y);
      shape.m_radius = circle->radius();
      AddPart(shape, circle->material().friction, false);
    }
    for (auto* box : root.GetComponentsInChildren<BoxCollider2D>()) {
      const Vector3 at = root.transform().InverseTransformPoint(box->transform().TransformPoint({0.f, 0.f, 0.f}));
      b2PolygonShape shape;
      shape.SetAsBox(box->size().x * 0.5f, box->size().y * 0.5f, b2Vec2(at.x, at.y), 0.f);
      AddPart(shape, 0.4f, box->isTrigger());
    }
    b2MassData mass;
    car_->GetMassData(&mass);
    const float scale = entity_.Mass / mass.mass;
    mass.I *= scale;
    mass.mass = entity_.Mass;
    car_->SetMassData(&mass);
    for (int i = 0; i < kWarmUp; ++i) Step();
  }

  void Step() {
    const b2Vec2 v = car_->GetLinearVelocity();
    if (v.Length() <= entity_.SpeedLimit) {
      const b2Vec2 forward = car_->GetWorldVector(b2Vec2(1.f, 0.f));
      car_->ApplyForceToCenter(entity_.AccelerationForce * forward, true);
    }
    world_.Step(kStep, 8, 3);
    if (car_->GetPosition().x > kEndX) {
      car_->SetTransform(b2Vec2(kStartX, kStartY), 0.f);
      car_->SetLinearVelocity(b2Vec2(0.f, 0.f));
      car_->SetAngularVelocity(0.f);
    }
  }
  float speed() const { return car_->GetLinearVelocity().x; }

 private:
  void AddPart(const b2Shape& shape, float friction, bool sensor) {
    b2FixtureDef part;
    part.shape = &shape;
    part.density = 1.f;
    part.friction = friction;
    part.isSensor = sensor;
    car_->CreateFixture(&part);
  }

  b2World world_;
  b2Body* car_ = nullptr;
  game::VehicleEntity entity_;
};

void BM_VehicleOnTrackBox2D(benchmark::State& state) {
  EngineScene shapes(false);
  BareScene scene(*shapes.player());
  RunAlone(state, scene);
}
BENCHMARK(BM_VehicleOnTrackBox2D)->Unit(benchmark::kMicrosecond);

void BM_VehicleOnTrackEngine(benchmark::State& state) {
  EngineScene scene(false);
  RunAlone(state, scene);
}
BENCHMARK(BM_VehicleOnTrackEngine)->Unit(benchmark::kMicrosecond);

void RunVehicleRatio(benchmark::State& state, bool effects) {
  EngineScene ours(effects);
  BareScene bare(*ours.player());
  RunRatio(state, bare, ours, kBatch);
}

// The figure: the physics step with the driving model, contacts and roof sensor.
void BM_VehicleOnTrackRatio(benchmark::State& state) { RunVehicleRatio(state, false); }
BENCHMARK(BM_VehicleOnTrackRatio)->Unit(benchmark::kMillisecond);

// The whole frame of a driving car, its exhaust smoke simulated too: for information.
void BM_VehicleOnTrackWithEffectsRatio(benchmark::State& state) { RunVehicleRatio(state, true); }
BENCHMARK(BM_VehicleOnTrackWithEffectsRatio)->Unit(benchmark::kMillisecond);

}  // namespace
