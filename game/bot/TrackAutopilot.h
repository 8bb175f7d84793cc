// The autopilot: drives the player's car over a track through the pedals only, the way a
// player would — gas on the ground, easing off when the nose climbs too far, and in the
// air gas or brake to meet the ground ahead at its own slope. It reads the car's angle,
// grounded state and speed and probes the ground with ray casts, so moving track pieces
// count too. It keeps the run's tallies (deaths, flips). Frame clock; main thread.
#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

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

/// Flips the autopilot tries where a flight is long enough for one.
enum class AutopilotFlips { None, Back, Forward };

/// The driving rules, apart from the scene so they can be checked on their own.
class AutopilotBrain {
 public:
  AutopilotFlips flips = AutopilotFlips::None;

  /// Ground under x, looking down from `fromY`.
  std::function<GroundProbe(float x, float fromY)> probe;
  /// Distance to a wall straight ahead of a point (a cliff, a raised road), or a
  /// negative value when there is none within reach.
  std::function<float(engine::Vector2 from)> wallAhead;

  AutopilotPedals Decide(const AutopilotView& car);

  /// Seconds until the flight lands and the slope there, as last predicted.
  float PredictedAirTime() const { return airTime_; }
  float PredictedLandingSlope() const { return landingSlope_; }

 private:
  void PredictLanding(const AutopilotView& car);

  float airTime_ = 0.f;
  float landingSlope_ = 0.f;
  int framesSincePrediction_ = 1000;
  bool flipping_ = false;
  bool flightChecked_ = false;
  float turned_ = 0.f;     ///< degrees turned since the flip began
  float lastAngle_ = 0.f;
};

class TrackAutopilot : public engine::Component {
 public:
  /// Where pedal changes go; by default the game's "gas" and "brake" buttons (engine
  /// input), which the race reads as touches on the two halves of the screen.
  std::function<void(const AutopilotPedals&)> pedalSink;

  void SetFlips(AutopilotFlips flips) { brain_.flips = flips; }

  void Update() override;
  void OnDestroy() override;

  /// Drives `car` from now on (null: look for the player's car in the scene again).
  void Drive(PlayerController* car);
  PlayerController* Car() const { return car_; }

  int Deaths() const { return deaths_; }
  int ForwardFlips() const { return forwardFlips_; }
  int BackFlips() const { return backFlips_; }
  /// Clears the tallies (a new run).
  void ResetTallies();

 private:
  void FindCar();
  void Send(const AutopilotPedals& pedals);

  AutopilotBrain brain_;
  PlayerController* car_ = nullptr;
  AutopilotPedals sent_;
  bool wasAlive_ = true;
  int deaths_ = 0, forwardFlips_ = 0, backFlips_ = 0;
};

}  // namespace game
