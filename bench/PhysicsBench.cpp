// Cost of our physics layer over bare Box2D: one car-like body (a box and two circles)
// driven along a 2,000-edge ground chain at 0.02 s steps — through engine frames with
// only physics in them, and as the same scene in bare Box2D in this binary. Each runs
// alone (ns_per_step), and BM_PhysicsCarOnChainRatio alternates batches of both so a
// busy machine slows them alike; its ratio_vs_box2d is the figure (aim: ≤ 1.2).
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/StepTiming.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace {

using bench::RunAlone;
using bench::RunRatio;

using namespace engine;

constexpr int kEdges = 2000;
constexpr float kStep = 0.02f;
constexpr float kCruise = 15.f;  // m/s the "engine" force holds the car at
constexpr float kStartX = 10.f, kStartY = 3.f, kEndX = 1980.f;
constexpr float kBoxW = 2.4f, kBoxH = 0.6f, kBoxLift = 0.4f, kWheelR = 0.35f, kWheelX = 0.9f;
constexpr float kCarFriction = 0.3f, kGroundFriction = 0.2f;
constexpr int kWarmUp = 200;
constexpr int kBatch = 64;  // steps per turn in the interleaved run

std::vector<b2Vec2> GroundLine() {
  std::vector<b2Vec2> points;
  for (int i = 0; i <= kEdges; ++i) {
    float x = static_cast<float>(i);
    points.push_back({x, 1.5f * std::sin(0.05f * x) + 0.4f * std::sin(0.31f * x)});
  }
  return points;
}

// The same push both ways: towards cruising speed, never backwards.
float DriveForce(float mass, float vx) { return mass * std::clamp(4.f * (kCruise - vx), 0.f, 20.f); }

class BareScene {
 public:
  BareScene() : world_(b2Vec2(0.f, -9.81f)) {
    b2BodyDef groundDef;
    b2Body* ground = world_.CreateBody(&groundDef);
    std::vector<b2Vec2> line = GroundLine();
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
    carDef.linearVelocity.Set(kCruise, 0.f);
    car_ = world_.CreateBody(&carDef);
    b2PolygonShape box;
    box.SetAsBox(0.5f * kBoxW, 0.5f * kBoxH, b2Vec2(0.f, kBoxLift), 0.f);
    b2FixtureDef part;
    part.density = 1.f;
    part.friction = kCarFriction;
    part.shape = &box;
    car_->CreateFixture(&part);
    for (float x : {-kWheelX, kWheelX}) {
      b2CircleShape wheel;
      wheel.m_p.Set(x, 0.f);
      wheel.m_radius = kWheelR;
      part.shape = &wheel;
      car_->CreateFixture(&part);
    }
    for (int i = 0; i < kWarmUp; ++i) Step();
  }

  void Step() {
    car_->ApplyForceToCenter(b2Vec2(DriveForce(car_->GetMass(), car_->GetLinearVelocity().x), 0.f), true);
    world_.Step(kStep, 8, 3);
    if (car_->GetPosition().x > kEndX) {
      car_->SetTransform(b2Vec2(kStartX, kStartY), 0.f);
      car_->SetLinearVelocity(b2Vec2(kCruise, 0.f));
      car_->SetAngularVelocity(0.f);
    }
  }
  float speed() const { return car_->GetLinearVelocity().x; }

 private:
  b2World world_;
  b2Body* car_ = nullptr;
};

class EngineScene {
 public:
  explicit EngineScene(bool oneSided) {
    Log::SetStdout(false);
    auto* edge = GameObject::Create("Ground")->AddComponent<EdgeCollider2D>();
    std::vector<Vector2> line;
    for (b2Vec2 p : GroundLine()) line.push_back({p.x, p.y});
    edge->SetPoints(std::move(line));
    edge->SetOneSided(oneSided);
    edge->SetMaterial({kGroundFriction, 0.f});

    GameObject* carObject = GameObject::Create("Car");
    carObject->transform().SetPosition({kStartX, kStartY});
    car_ = carObject->AddComponent<Rigidbody2D>();
    car_->SetMass(kBoxW * kBoxH + 2.f * b2_pi * kWheelR * kWheelR);  // what density 1 gives in Box2D
    car_->SetAngularDrag(0.f);
    car_->SetVelocity({kCruise, 0.f});
    auto* box = carObject->AddComponent<BoxCollider2D>();
    box->SetSize({kBoxW, kBoxH});
    box->SetOffset({0.f, kBoxLift});
    box->SetMaterial({kCarFriction, 0.f});
    for (float x : {-kWheelX, kWheelX}) {
      auto* wheel = carObject->AddComponent<CircleCollider2D>();
      wheel->SetRadius(kWheelR);
      wheel->SetOffset({x, 0.f});
      wheel->SetMaterial({kCarFriction, 0.f});
    }
    for (int i = 0; i < kWarmUp; ++i) Step();
  }

  void Step() {
    car_->AddForce({DriveForce(car_->mass(), car_->velocity().x), 0.f});
    engine_.Frame(kStep);  // exactly one fixed step
    if (car_->position().x > kEndX) {
      car_->SetPosition({kStartX, kStartY});
      car_->SetRotation(0.f);
      car_->SetVelocity({kCruise, 0.f});
      car_->SetAngularVelocity(0.f);
    }
  }
  float speed() const { return car_->velocity().x; }

 private:
  Engine engine_;  // first member: the scene's objects are made in it
  Rigidbody2D* car_ = nullptr;
};

void BM_PhysicsCarOnChainBox2D(benchmark::State& state) {
  BareScene scene;
  RunAlone(state, scene);
}
BENCHMARK(BM_PhysicsCarOnChainBox2D)->Unit(benchmark::kMicrosecond);

// The same one-sided chain as the bare scene: like for like.
void BM_PhysicsCarOnChainEngine(benchmark::State& state) {
  EngineScene scene(true);
  RunAlone(state, scene);
}
BENCHMARK(BM_PhysicsCarOnChainEngine)->Unit(benchmark::kMicrosecond);

// Edge colliders are two-sided by default (two chains back to back); this is their price.
void BM_PhysicsCarOnTwoSidedChainEngine(benchmark::State& state) {
  EngineScene scene(false);
  RunAlone(state, scene);
}
BENCHMARK(BM_PhysicsCarOnTwoSidedChainEngine)->Unit(benchmark::kMicrosecond);

// Alternating batches: one iteration is kBatch bare steps, then kBatch engine steps.
void BM_PhysicsCarOnChainRatio(benchmark::State& state) {
  BareScene bare;
  EngineScene ours(true);
  RunRatio(state, bare, ours, kBatch);
}
BENCHMARK(BM_PhysicsCarOnChainRatio)->Unit(benchmark::kMillisecond);

}  // namespace
