// The autopilot: drives the player's car over a track through the pedals only, the way a
// player would — gas on the ground, easing off when the nose climbs too far, and in the
// air gas or brake to meet the ground ahead at its own slope. It reads the car's angle,
// grounded state and speed and probes the ground with ray casts, so moving track pieces
// count too. On a flight long enough it turns flips: one on every such flight, or what
// the track's flip goals still ask for. It keeps the run's tallies (deaths, flips).
// Frame clock; main thread.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace game {

class PlayerController;

/// What the autopilot sees of the car in one frame.
struct AutopilotView {
  engine::Vector2 position;
  engine::Vector2 velocity;
  float angle = 0.f;            ///< degrees, counter-clockwise (nose up when heading right)
  float angularVelocity = 0.f;  ///< degrees per second
  float gravity = 9.81f;        ///< downward acceleration now acting on the car
  bool grounded = false;
  float dt = 1.f / 60.f;        ///< seconds since the last decision
  /// The car takes air torque now: its flight is confirmed (it turns nothing before).
  bool canTurn = false;
  /// The car's gravity is ramping up now, as it does some time into a flight.
  bool gravityRamping = false;
  float gravityRamp = 0.f;      ///< m/s² the ramp adds each second
  float gravityMax = 0.f;       ///< the most the ramp reaches, m/s²
  float maxSpin = 280.f;        ///< the car's fastest air turn, degrees per second
  float spinAccel = 0.f;        ///< what a pedal in the air adds to the spin, degrees/s²
  float spinDrag = 0.f;         ///< the body's angular drag, 1/s
  int flightBackFlips = 0;      ///< flips the car has counted so far in this flight
  int flightForwardFlips = 0;
};

struct AutopilotPedals {
  bool gas = false;
  bool brake = false;
  bool operator==(const AutopilotPedals&) const = default;
};

/// The ground under a point: its height and its slope in degrees; found is false over a
/// pit or beyond the road.
struct GroundProbe {
  bool found = false;
  float height = 0.f;
  float slope = 0.f;
};

/// Flips the autopilot tries where a flight is long enough for one: none, one of a
/// direction on every such flight, or what `AutopilotBrain::needs` asks for.
enum class AutopilotFlips { None, Back, Forward, Goals };

/// What the track's open flip goals still ask for (the goal-chasing mode).
struct FlipNeeds {
  int backTotal = 0;     ///< back flips still wanted over the race
  int forwardTotal = 0;  ///< forward flips still wanted over the race
  int backOnce = 0;      ///< back flips wanted in one flight (0: none)
  int forwardOnce = 0;   ///< forward flips wanted in one flight (0: none)
  int combos = 0;        ///< flights holding a back and a forward flip still wanted
  bool Any() const { return backTotal > 0 || forwardTotal > 0 || backOnce > 0 || forwardOnce > 0 || combos > 0; }
  bool operator==(const FlipNeeds&) const = default;
};

/// The turning one flight is given: `turns` whole turns one way, or a back flip then a
/// forward one (a combo, which lands at the angle it took off at).
struct FlightPlan {
  enum class Kind { None, Back, Forward, Combo };
  Kind kind = Kind::None;
  int turns = 0;
  bool operator==(const FlightPlan&) const = default;
};

/// The driving rules, apart from the scene so they can be checked on their own.
class AutopilotBrain {
 public:
  AutopilotFlips flips = AutopilotFlips::None;
  /// Read in the Goals mode; the owner keeps it current.
  FlipNeeds needs;
  /// Seconds into a flight when the car's gravity starts to ramp up.
  float gravityRampDelay = 0.9f;

  /// Ground under x, looking down from `fromY`.
  std::function<GroundProbe(float x, float fromY)> probe;
  /// Distance to a wall straight ahead of a point (a cliff, a raised road), or a
  /// negative value when there is none within reach.
  std::function<float(engine::Vector2 from)> wallAhead;

  AutopilotPedals Decide(const AutopilotView& car);

  /// Seconds until the flight lands and the slope there, as last predicted.
  float PredictedAirTime() const { return airTime_; }
  float PredictedLandingSlope() const { return landingSlope_; }

  /// The turning a flight with `airTime` seconds left is given, for the car as it is now:
  /// only what can be finished, with the spin stopped, before landing.
  FlightPlan Plan(float airTime, const AutopilotView& car) const;
  /// Seconds the car needs to carry out `plan` from now and stop its spin, with a margin.
  static float TurnSeconds(const FlightPlan& plan, const AutopilotView& car);
  /// Degrees the car still turns when the pedal is held against a spin of `spin` degrees
  /// a second until it stops.
  static float StopDegrees(float spin, const AutopilotView& car);
  /// The plan of the current flight (None on the ground or before it was made).
  const FlightPlan& CurrentPlan() const { return plan_; }
  /// The current flight has had its plan made (it may be None).
  bool FlightPlanned() const { return flightChecked_; }

  /// The car was lost: a flip tried on this flight is not tried from here again.
  void NoteCrash();

 private:
  void PredictLanding(const AutopilotView& car);
  /// Pedals for the plan under way; false once it is done (the car levels out).
  bool Turn(const AutopilotView& car, AutopilotPedals& out);

  float airTime_ = 0.f;
  float landingSlope_ = 0.f;
  int framesSincePrediction_ = 1000;
  bool flipping_ = false;
  bool flightChecked_ = false;
  float turned_ = 0.f;     ///< degrees turned since the plan began, counter-clockwise
  float lastAngle_ = 0.f;
  float planAngle_ = 0.f;  ///< the car's angle when the plan began
  bool comboTurned_ = false;
  float backCountAt_ = 0.f;  ///< `turned_` when a combo's back flip counted
  float airborne_ = 0.f;   ///< seconds since the wheels left the ground
  FlightPlan plan_;
  float planFromX_ = 0.f;  ///< where the planned flight was when its plan was made
  float sinceFlip_ = 1000.f;  ///< seconds on the ground since a planned flight landed
  /// Places a flip ended in a crash; flights planned near them fly plain.
  std::vector<float> crashedFlipsAt_;
};

class TrackAutopilot : public engine::Component {
 public:
  /// Where pedal changes go; by default the game's "gas" and "brake" buttons (engine
  /// input), which the race reads as touches on the two halves of the screen.
  std::function<void(const AutopilotPedals&)> pedalSink;

  void SetFlips(AutopilotFlips flips) { brain_.flips = flips; }
  /// In the Goals mode, chase only the track's goal `index` (0–2); -1: all of them.
  void SetGoalIndex(int index) { goalIndex_ = index; }
  AutopilotFlips Flips() const { return brain_.flips; }

  void Update() override;

  /// Drives `car` from now on (null: look for the player's car in the scene again).
  void Drive(PlayerController* car);
  PlayerController* Car() const { return car_.Get(); }

  int Deaths() const { return deaths_; }
  int ForwardFlips() const { return forwardFlips_; }
  int BackFlips() const { return backFlips_; }
  /// Clears the tallies (a new run).
  void ResetTallies();
  /// Lets go of both pedals (before the autopilot is switched off between races); the
  /// next pedal it presses is sent afresh.
  void ReleasePedals() { Send({}); }

 private:
  void FindCar();
  /// What the current track's open flip goals (or only goal `only`, 0–2) still ask for.
  static FlipNeeds GoalNeeds(int only);
  void Send(const AutopilotPedals& pedals);

  AutopilotBrain brain_;
  engine::Ref<PlayerController> car_;
  AutopilotPedals sent_;
  bool wasAlive_ = true;
  bool wasPlanned_ = false;
  int deaths_ = 0, forwardFlips_ = 0, backFlips_ = 0;
  int goalIndex_ = -1;
};

}  // namespace game
