#include "game/bot/TrackAutopilot.h"

#include <algorithm>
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
#include "game/common/GameFlow.h"
#include "game/race/goals/TrackGoalsController.h"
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
// A flight's plan is checked by playing its pedals on a model of the car's spin (the
// physics' step, the car's push and drag), ending with the spin stopped; the wheels must
// still be this far (seconds) from the ground then.
constexpr float kModelStep = 0.02f;
constexpr float kLandingMargin = 0.15f;
constexpr float kBackLandingMargin = 0.05f;
// Whole turns may stop this short (degrees): a back flip lands nose up on the rear
// wheels, which take it; a forward one short of a turn would land nose up still turning
// forward, and slam over.
constexpr float kBackShortOfTurn = 60.f;
constexpr float kForwardShortOfTurn = 20.f;
// The car counts a flip at each 270 degrees of turn; a combo turns this much past that.
constexpr float kFlipCount = PlayerController::ROTATION_CALC_EDGE * 360.f;
constexpr float kCountMargin = 8.f;
// Seconds before a pedal change acts on the car (the next physics step, then the input).
constexpr float kPedalLag = 0.04f;
// A spin this slow (degrees per second) counts as stopped.
constexpr float kStoppedSpin = 15.f;
// A flight plans this many whole turns at most.
constexpr int kMaxTurns = 3;
// A flip that ended in a crash (in the air or this many seconds after landing) is not
// tried again from this close (metres).
constexpr float kCrashSpot = 4.f;
constexpr float kCrashAfterFlip = 2.f;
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
  // Flips count on the car's gravity ramp, which shortens a long flight; the plain drive
  // keeps its simpler view of the flight.
  const bool ramp = flips != AutopilotFlips::None && car.gravityRamp > 0.f;
  const float rampIn = car.gravityRamping ? 0.f : std::max(0.f, gravityRampDelay - airborne_);
  Vector2 p = car.position, v = car.velocity;
  for (float t = kPredictionStep; t <= kPredictionHorizon; t += kPredictionStep) {
    float fall = car.gravity;
    if (ramp && t > rampIn) fall = std::min(std::max(fall, car.gravityMax), fall + car.gravityRamp * (t - rampIn));
    v.y -= fall * kPredictionStep;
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
    airborne_ = 0.f;
    // A landing after a flip may still end on the roof a moment later.
    if (plan_.kind != FlightPlan::Kind::None) sinceFlip_ = 0.f;
    sinceFlip_ += car.dt;
    plan_ = {};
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
  airborne_ += car.dt;
  if (++framesSincePrediction_ >= 4) {
    PredictLanding(car);
    framesSincePrediction_ = 0;
  }
  // Once the car can turn, the flight gets its plan: whole turns only where they can be
  // finished and levelled before the wheels touch.
  if (flips != AutopilotFlips::None && !flightChecked_ && car.canTurn) {
    flightChecked_ = true;
    if (framesSincePrediction_ != 0) {
      PredictLanding(car);
      framesSincePrediction_ = 0;
    }
    plan_ = {};
    bool crashedHere = false;
    for (float x : crashedFlipsAt_) crashedHere = crashedHere || std::fabs(x - car.position.x) < kCrashSpot;
    if (!crashedHere && airTime_ < kPredictionHorizon) plan_ = Plan(airTime_, car);
    flipping_ = plan_.kind != FlightPlan::Kind::None;
    if (flipping_) planFromX_ = car.position.x;
    turned_ = 0.f;
    lastAngle_ = planAngle_ = car.angle;
    comboTurned_ = false;
  }
  if (flipping_) {
    if (Turn(car, out)) return out;
    flipping_ = false;
  }
  const float error = Wrap(car.angle + car.angularVelocity * kSpinLead - landingSlope_);
  if (error > kAirDeadZone)
    out.brake = true;  // nose down
  else if (error < -kAirDeadZone)
    out.gas = true;  // nose up
  return out;
}

namespace {

float ShortOfTurn(FlightPlan::Kind kind) {
  return kind == FlightPlan::Kind::Back ? kBackShortOfTurn : kForwardShortOfTurn;
}

// The fewest whole turns of a kind that count `flips` flips (0 for none; more than the
// most a flight plans when out of reach).
int TurnsFor(FlightPlan::Kind kind, int flips) {
  if (flips <= 0) return 0;
  int turns = 0;
  while (turns <= kMaxTurns && std::floor((360.f * turns - ShortOfTurn(kind)) / kFlipCount) < flips) ++turns;
  return turns;
}


}  // namespace

float AutopilotBrain::StopDegrees(float spin, const AutopilotView& car) {
  if (spin <= 0.f || car.spinAccel <= 0.f) return 0.f;
  // The pedal against the spin and the drag together: w' = -(a + c w); the pedal takes
  // hold a little late.
  const float a = car.spinAccel, c = car.spinDrag;
  const float lag = spin * kPedalLag;
  if (c <= 1e-3f) return lag + spin * spin / (2.f * a);
  return lag + spin / c - a / (c * c) * std::log1p(c * spin / a);
}

float AutopilotBrain::TurnSeconds(const FlightPlan& plan, const AutopilotView& car) {
  using Kind = FlightPlan::Kind;
  if (plan.kind == Kind::None) return 0.f;
  if (car.spinAccel <= 0.f) return kPredictionHorizon;
  // Degrees turned in the plan's first direction and the spin, as the physics steps them,
  // with the pedals Turn gives.
  float turned = 0.f, spin = (plan.kind == Kind::Forward ? -1.f : 1.f) * car.angularVelocity, t = 0.f;
  auto step = [&](float push) {
    if (std::fabs(spin) <= car.maxSpin) spin += push * car.spinAccel * kModelStep;
    spin /= 1.f + kModelStep * car.spinDrag;
    turned += spin * kModelStep;
    t += kModelStep;
    return t < kPredictionHorizon;
  };
  if (plan.kind == Kind::Combo) {
    while (turned < kFlipCount && step(1.f)) {}
    const float target = turned - kFlipCount - kCountMargin;
    while (turned - StopDegrees(-spin, car) > target && step(-1.f)) {}
    while (spin < 0.f && step(1.f)) {}
  } else {
    const float target = 360.f * plan.turns - ShortOfTurn(plan.kind);
    while (turned + StopDegrees(spin, car) < target && step(1.f)) {}
    while (spin > 0.f && step(-1.f)) {}
  }
  return t + (plan.kind == Kind::Back ? kBackLandingMargin : kLandingMargin);
}

FlightPlan AutopilotBrain::Plan(float airTime, const AutopilotView& car) const {
  using Kind = FlightPlan::Kind;
  auto fits = [&](FlightPlan plan) { return TurnSeconds(plan, car) <= airTime; };
  // The most whole turns, up to `wanted`, that fit this flight.
  auto most = [&](Kind kind, int wanted) {
    for (int turns = std::min(wanted, kMaxTurns); turns > 0; --turns)
      if (fits({kind, turns})) return FlightPlan{kind, turns};
    return FlightPlan{};
  };
  switch (flips) {
    case AutopilotFlips::None: return {};
    case AutopilotFlips::Back: return most(Kind::Back, 1);
    case AutopilotFlips::Forward: return most(Kind::Forward, 1);
    case AutopilotFlips::Goals: break;
  }
  // The goals that need a particular flight come first: a combo, then many flips at once.
  if (needs.combos > 0 && fits({Kind::Combo, 0})) return {Kind::Combo, 0};
  const FlightPlan backOnce{Kind::Back, TurnsFor(Kind::Back, needs.backOnce)};
  const FlightPlan forwardOnce{Kind::Forward, TurnsFor(Kind::Forward, needs.forwardOnce)};
  if (backOnce.turns > 0 && backOnce.turns <= kMaxTurns && fits(backOnce)) return backOnce;
  if (forwardOnce.turns > 0 && forwardOnce.turns <= kMaxTurns && fits(forwardOnce)) return forwardOnce;
  if (FlightPlan plan = most(Kind::Back, TurnsFor(Kind::Back, needs.backTotal)); plan.turns > 0) return plan;
  return most(Kind::Forward, TurnsFor(Kind::Forward, needs.forwardTotal));
}

bool AutopilotBrain::Turn(const AutopilotView& car, AutopilotPedals& out) {
  using Kind = FlightPlan::Kind;
  // Counter-clockwise (nose up, gas) is a back flip; `turned_` counts that way.
  turned_ += Wrap(car.angle - lastAngle_);
  lastAngle_ = car.angle;
  // Where the turning must end: whole turns from the take-off angle to the landing slope.
  const float toSlope = Wrap(landingSlope_ - planAngle_);
  float target = 0.f, sign = 1.f;
  if (plan_.kind == Kind::Combo) {
    // Back until the car counts the back flip; then forward past the point that counts the
    // forward one, which is about where it started, so the two cancel out.
    if (car.flightBackFlips == 0) {
      out.gas = true;
      return true;
    }
    if (!comboTurned_) {
      comboTurned_ = true;
      backCountAt_ = turned_;
    }
    target = std::min(toSlope, backCountAt_ - kFlipCount - kCountMargin);
    sign = -1.f;
  } else {
    sign = plan_.kind == Kind::Back ? 1.f : -1.f;
    target = sign * (360.f * plan_.turns - ShortOfTurn(plan_.kind)) + toSlope;
  }
  // Push until the spin left would just stop at the target with the pedal held against
  // it, then hold it against the spin until it stops.
  const float togo = sign * (target - turned_), spin = sign * car.angularVelocity;
  if (togo > StopDegrees(std::max(0.f, spin), car)) {
    (sign > 0.f ? out.gas : out.brake) = true;
    return true;
  }
  if (spin > kStoppedSpin) {
    (sign > 0.f ? out.brake : out.gas) = true;
    return true;
  }
  return false;
}

void AutopilotBrain::NoteCrash() {
  if (plan_.kind != FlightPlan::Kind::None || sinceFlip_ < kCrashAfterFlip) crashedFlipsAt_.push_back(planFromX_);
  sinceFlip_ = kCrashAfterFlip;
  plan_ = {};
  flipping_ = false;
}

void TrackAutopilot::Drive(PlayerController* car) {
  if (car_ == car) return;
  car_ = car;
  wasAlive_ = true;
  if (!car_) return;
  car_->onForwardRotated.Add(this, std::function<void(int)>([this](int n) { forwardFlips_ += n; }));
  car_->onBackRotated.Add(this, std::function<void(int)>([this](int n) { backFlips_ += n; }));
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

FlipNeeds TrackAutopilot::GoalNeeds(int only) {
  FlipNeeds needs;
  const TrackEntity* track = GameFlow::CurrentTrack();
  const TrackGoalsController* goals = TrackGoalsController::instance;
  if (!track || !goals || !goals->TrackGoalsData()) return needs;
  const TrackCompletedData& done = *goals->TrackGoalsData();
  const struct {
    ETrackGoals kind;
    int value;
    bool reached;
  } list[3] = {{track->FirstGoalType, track->FirstGoalValue, done.firstGoalWasCompleted},
               {track->SecondGoalType, track->SecondGoalValue, done.secondGoalWasCompleted},
               {track->ThirdGoalType, track->ThirdGoalValue, done.thirdGoalWasCompleted}};
  for (int i = 0; i < 3; ++i) {
    const auto& goal = list[i];
    if (goal.reached || (only >= 0 && only != i)) continue;
    switch (goal.kind) {
      case ETrackGoals::BACK_SPIN_LEVEL:
        needs.backTotal = std::max(needs.backTotal, goal.value - goals->BackRotations());
        break;
      case ETrackGoals::FORWARD_SPIN_LEVEL:
        needs.forwardTotal = std::max(needs.forwardTotal, goal.value - goals->ForwardRotations());
        break;
      case ETrackGoals::BACK_SPIN_ONCE: needs.backOnce = std::max(needs.backOnce, goal.value); break;
      case ETrackGoals::FORWARD_SPIN_ONCE: needs.forwardOnce = std::max(needs.forwardOnce, goal.value); break;
      case ETrackGoals::FORWARD_BACK_SPIN:
        needs.combos = std::max(needs.combos, goal.value - goals->ForwardBackRotations());
        break;
      default: break;
    }
  }
  return needs;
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
    brain_.NoteCrash();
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
  const float g = -engine::Physics2D::gravity().y;
  view.gravity = g * body->gravityScale();
  view.grounded = car_->IsGrounded();
  view.dt = engine::Time::deltaTime();
  view.canTurn = car_->CanRotate();
  view.gravityRamping = car_->CanGravityScale();
  const float fixedStep = engine::Time::fixedDeltaTime();
  view.gravityRamp = fixedStep > 0.f ? g * PlayerController::GRAVITY_SCALE_STEP / fixedStep : 0.f;
  view.gravityMax = g * std::max(PlayerController::MAX_GRAVITY_SCALE, body->gravityScale());
  view.maxSpin = car_->MaxAngularVelocity();
  const float inertia = body->inertia();
  view.spinAccel = inertia > 0.f ? car_->Torque() / inertia * 57.29578f : 0.f;
  view.spinDrag = body->angularDrag();
  view.flightBackFlips = car_->Flips().BackCountRotation();
  view.flightForwardFlips = car_->Flips().ForwardCountRotation();
  if (brain_.flips == AutopilotFlips::Goals) brain_.needs = GoalNeeds(goalIndex_);
  Send(brain_.Decide(view));
  // Each flight's plan, for tuning tracks and goals.
  if (brain_.flips != AutopilotFlips::None && brain_.FlightPlanned() && !wasPlanned_) {
    static const char* const kKinds[] = {"none", "back", "forward", "combo"};
    const FlightPlan& plan = brain_.CurrentPlan();
    char line[128];
    std::snprintf(line, sizeof line, "Autopilot: flight at x %.1f, %.2f s of air left, plan %s x%d", view.position.x,
                  brain_.PredictedAirTime(), kKinds[static_cast<int>(plan.kind)], plan.turns);
    engine::Log::Debug(line);
  }
  wasPlanned_ = brain_.FlightPlanned();
}

}  // namespace game
