#include "game/bot/TrackAutopilot.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/vehicle/PlayerController.h"

namespace game {

RIDGELINE_COMPONENT(TrackAutopilot);

using engine::Vector2;

namespace {

// On the ground: ease off the gas when the nose is this far above the road's slope, so
// the car does not flip over backwards on a steep climb or a hard launch.
constexpr float kWheelieLimit = 38.f;
// In the air: the angle error (with the turn already under way) that calls for a pedal.
constexpr float kAirDeadZone = 9.f;
// Seconds of the current spin counted in the air: the car keeps turning after a release.
constexpr float kSpinLead = 0.28f;
// How far ahead a flight is followed, and in what steps.
constexpr float kPredictionHorizon = 4.f;
constexpr float kPredictionStep = 0.05f;
// Stop this close to a wall ahead (from the car's middle).
constexpr float kWallStop = 2.f;
constexpr float kWallStopPerSpeed = 0.5f;
// A flip is tried on a flight predicted to last this long (seconds), turning this far
// before levelling out for the landing.
constexpr float kFlipAirTime = 1.4f;
constexpr float kFlipTurn = 330.f;
// Wheel centres ride this far above the road.
constexpr float kWheelHeight = 0.45f;

float Wrap(float degrees) {
  degrees = std::fmod(degrees + 180.f, 360.f);
  if (degrees < 0.f) degrees += 360.f;
  return degrees - 180.f;
}

}  // namespace

void AutopilotBrain::PredictLanding(const AutopilotView& car) {
  airTime_ = kPredictionHorizon;
  landingSlope_ = 0.f;
  if (!probe) return;
  Vector2 p = car.position, v = car.velocity;
  for (float t = kPredictionStep; t <= kPredictionHorizon; t += kPredictionStep) {
    v.y -= car.gravity * kPredictionStep;
    p += v * kPredictionStep;
    GroundProbe g = probe(p.x, p.y + 1.5f);
    if (g.found && p.y - kWheelHeight <= g.height) {
      airTime_ = t;
      landingSlope_ = g.slope;
      return;
    }
  }
  // No ground in reach (a pit below): hold the slope of the road beyond.
  GroundProbe g = probe(p.x, car.position.y + 40.f);
  if (g.found) landingSlope_ = g.slope;
}

AutopilotPedals AutopilotBrain::Decide(const AutopilotView& car) {
  AutopilotPedals out;
  if (car.grounded) {
    framesSincePrediction_ = 1000;
    flipping_ = flightChecked_ = false;
    float slope = 0.f;
    if (probe) {
      GroundProbe g = probe(car.position.x, car.position.y + 1.f);
      if (g.found) slope = g.slope;
    }
    const float pitch = Wrap(car.angle - slope);
    // Upside down on the road (the roof sensor will act) or nose far up: let go.
    out.gas = pitch < kWheelieLimit && pitch > -100.f;
    // A wall right ahead (the foot of a lift's cliff): wait at rest instead of climbing it.
    if (wallAhead) {
      // Looking just above the wheels' feet: a lift's deck must be level with the road
      // beyond before the car sets off.
      const float wall = wallAhead(car.position + engine::Vector2{0.f, -0.3f});
      const float speed = std::fabs(car.velocity.x);
      if (wall >= 0.f && wall < kWallStop + kWallStopPerSpeed * speed) {
        out.gas = false;
        out.brake = true;
      }
    }
    return out;
  }
  // In the air: aim for the slope where the flight meets the ground, counting the spin
  // already under way; re-predict a few times a second.
  if (++framesSincePrediction_ >= 4) {
    PredictLanding(car);
    framesSincePrediction_ = 0;
  }
  // A flight long enough for a whole turn: turn once, then level out as usual.
  if (!flightChecked_ && framesSincePrediction_ == 0) {
    flightChecked_ = true;
    if (flips != AutopilotFlips::None && airTime_ > kFlipAirTime && airTime_ < kPredictionHorizon) {
      flipping_ = true;
      turned_ = 0.f;
      lastAngle_ = car.angle;
    }
  }
  if (flipping_) {
    turned_ += std::fabs(Wrap(car.angle - lastAngle_));
    lastAngle_ = car.angle;
    if (turned_ + std::fabs(car.angularVelocity) * kSpinLead < kFlipTurn) {
      (flips == AutopilotFlips::Back ? out.gas : out.brake) = true;
      return out;
    }
    flipping_ = false;
  }
  const float error = Wrap(car.angle + car.angularVelocity * kSpinLead - landingSlope_);
  if (error > kAirDeadZone)
    out.brake = true;  // nose down
  else if (error < -kAirDeadZone)
    out.gas = true;  // nose up
  return out;
}

void TrackAutopilot::Drive(PlayerController* car) {
  if (car_ == car) return;
  if (car_) car_->onVehicleDestroyed.RemoveAll(this);
  car_ = car;
  wasAlive_ = true;
  if (!car_) return;
  car_->onForwardRotated.Add(this, std::function<void(int)>([this](int n) { forwardFlips_ += n; }));
  car_->onBackRotated.Add(this, std::function<void(int)>([this](int n) { backFlips_ += n; }));
  car_->onVehicleDestroyed.Add(this, std::function<void()>([this] { car_ = nullptr; }));
  const engine::Rigidbody2D* body = car_->vehicleRigidbody;
  brain_.probe = [body](float x, float fromY) {
    GroundProbe out;
    engine::QueryFilter2D filter;
    filter.ignoreBody = body;
    engine::RaycastHit2D hit = engine::Physics2D::Raycast({x, fromY}, {0.f, -1.f}, 80.f, filter);
    if (!hit || hit.normal.y <= 0.05f) return out;
    out.found = true;
    out.height = hit.point.y;
    out.slope = std::atan2(-hit.normal.x, hit.normal.y) * 57.29578f;
    return out;
  };
  brain_.wallAhead = [body](Vector2 from) {
    engine::QueryFilter2D filter;
    filter.ignoreBody = body;
    engine::RaycastHit2D hit = engine::Physics2D::Raycast(from, {1.f, 0.f}, 12.f, filter);
    // Steep faces only: a slope the car can climb is no wall.
    return hit && hit.normal.x < -0.8f ? hit.distance : -1.f;
  };
}

void TrackAutopilot::ResetTallies() { deaths_ = forwardFlips_ = backFlips_ = 0; }

void TrackAutopilot::FindCar() {
  engine::Engine* engine = engine::Engine::Current();
  if (!engine || !engine->scenes().activeScene()) return;
  for (const auto& root : engine->scenes().activeScene()->roots())
    if (PlayerController* car = root->GetComponentInChildren<PlayerController>()) {
      Drive(car);
      return;
    }
}

void TrackAutopilot::Send(const AutopilotPedals& pedals) {
  if (pedals == sent_) return;
  sent_ = pedals;
  if (pedalSink) {
    pedalSink(pedals);
    return;
  }
  engine::Input::QueueButton("gas", pedals.gas);
  engine::Input::QueueButton("brake", pedals.brake);
}

void TrackAutopilot::Update() {
  if (!car_) FindCar();
  if (!car_) return;
  const bool alive = car_->IsALive();
  if (wasAlive_ && !alive) {
    ++deaths_;
    const engine::Vector3 at = car_->transform().position();
    char where[64];
    std::snprintf(where, sizeof where, "%.1f %.1f", at.x, at.y);
    engine::Log::Info(std::string("Autopilot: car lost at ") + where);
  }
  wasAlive_ = alive;
  if (!alive || !car_->vehicleRigidbody) {
    Send({});
    return;
  }
  AutopilotView view;
  const engine::Rigidbody2D* body = car_->vehicleRigidbody;
  const engine::Vector3 p = car_->transform().position();
  view.position = {p.x, p.y};
  view.velocity = body->velocity();
  view.angle = car_->transform().rotation();
  view.angularVelocity = body->angularVelocity();
  view.gravity = -engine::Physics2D::gravity().y * body->gravityScale();
  view.grounded = car_->IsGrounded();
  Send(brain_.Decide(view));
}

void TrackAutopilot::OnDestroy() {
  if (car_) {
    car_->onForwardRotated.RemoveAll(this);
    car_->onBackRotated.RemoveAll(this);
    car_->onVehicleDestroyed.RemoveAll(this);
  }
  car_ = nullptr;
}

}  // namespace game
