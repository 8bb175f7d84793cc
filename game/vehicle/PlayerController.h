// The driving model at the root of every car template: pedals become force, braking or
// air torque; wheel and body contacts decide ground or air; timed take-off and landing
// routines confirm flights and ramp gravity; it reports speed, distance and the flips its
// counter saw, reacts to the track's triggers, dies, rides through portals and tells its
// engine sound when to fade. Physics work on the fixed step, the engine fade per frame,
// routines on scaled time.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "game/catalog/VehicleAssets.h"
#include "game/vehicle/VehicleEngineSound.h"
#include "game/vehicle/VehicleFlipCounter.h"
#include "game/vehicle/VehicleGraphics.h"

namespace engine {
class AudioSource;
class GameObject;
class Rigidbody2D;
class Transform;
}  // namespace engine

namespace game {

class VehicleFXController;
class WheelController;

class PlayerController : public engine::Component {
 public:
  static constexpr float WHEEL_ROTATE_ANGLE = 5.0f;
  static constexpr float GRAVITY_SCALE_STEP = 0.015f;
  static constexpr float MAX_GRAVITY_SCALE = 5.0f;
  static constexpr float PORTAL_OUT_MIN_VELOCITY = 25.0f;
  static constexpr float DISTANCE_ROUND = 35.0f;
  static constexpr float ROTATION_CALC_EDGE = VehicleFlipCounter::ROTATION_CALC_EDGE;

  // Parts of the car, set in its template.
  engine::Rigidbody2D* vehicleRigidbody = nullptr;
  /// Everything that shows the car; hidden between two portals.
  engine::GameObject* carGroup = nullptr;
  /// The chassis; switched off when the car dies.
  engine::GameObject* vehicleBodyGroup = nullptr;
  VehicleGraphics vehicleGraphics;
  /// Element 0 is the back wheel, element 1 the front wheel.
  std::vector<WheelController*> vehicleWheels;
  VehicleFXController* FXController = nullptr;
  /// The engine loop used while no sound presets are installed, and its volume.
  engine::ResourcePath engineSoundClip;
  float engineSoundVolume = 0.6f;

  engine::Event<bool> onGasPressed;
  engine::Event<bool> onBrakePressed;
  engine::Event<bool> onTurnForwardPressed;
  engine::Event<bool> onTurnBackPressed;
  engine::Event<> onTakeOff;
  engine::Event<> onTakeOffHUD;
  engine::Event<> onFallDown;
  engine::Event<> onTouchedGround;
  engine::Event<> onTouchedGroundHUD;
  engine::Event<> onCrash;
  engine::Event<int> onSpeedHUDChanged;
  engine::Event<float> onSpeedChanged;
  engine::Event<int> onDistanceChanged;
  engine::Event<float> onDistanceProgressChanged;
  engine::Event<int> onForwardRotated;
  engine::Event<int> onBackRotated;
  engine::Event<> onForwardBackRotated;
  engine::Event<bool> onIntoPortal;

  void Fields(engine::FieldVisitor& v) override;
  void Awake() override;
  void FixedUpdate() override;
  void Update() override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;

  /// Applies the catalogue's physics values, scaled by VehicleTrackScale where they are
  /// forces, speeds or drags. Markers are optional (distance progress runs 0 → 1 between them).
  void SetupPlayer(const VehicleEntity* entity, const engine::Transform* startMarker,
                   const engine::Transform* finishMarker);
  /// Puts the car, alive and at rest, at `position`.
  void ResetPlayer(engine::Vector3 position);
  /// Lifts the rest freeze when the race starts or resumes.
  void OnStartLevel();
  void SetPause(bool paused);
  // The left pedal is the brake, the right one the gas.
  void OnPressedDownLeft() { Press(BRAKE, true); }
  void OnReleasedUpLeft() { Press(BRAKE, false); }
  void OnPressedDownRight() { Press(GAS, true); }
  void OnReleasedUpRight() { Press(GAS, false); }
  void UpdateGroundedCollisionByWheels();
  void UpdateGroundedCollisionByVehicleBody(bool vehicleOnGround);
  void Die();
  /// Carries the car into the entrance's inner point, across to the exit, and out along
  /// the exit's x axis at no less than PORTAL_OUT_MIN_VELOCITY.
  void MoveThroughPortal(engine::Vector3 innerPortalPosition, engine::Vector3 exitPortalPosition,
                         const engine::Transform* portalEntrance, const engine::Transform* portalExit);
  void StopSounds();
  void SetVisible(bool visible);
  void EngineMute(bool muted);

  engine::Vector2 VehicleVelocity() const;
  const VehicleGraphics& Graphics() const { return vehicleGraphics; }
  bool IsALive() const { return isALive; }
  bool IsMove() const { return isMove; }
  bool InSidePortal() const { return inSidePortal; }
  bool IsGrounded() const { return isGrounded; }
  float MaxSpeed() const { return maxSpeed; }
  int VehicleMaxDistance() const { return vehicleMaxDistance; }
  const VehicleEngineSound& EngineSound() const { return engineSound; }
  const VehicleFlipCounter& Flips() const { return flips; }

  // What the autopilot models the car's flight with.
  float Torque() const { return torque; }
  float MaxAngularVelocity() const { return maxAngularVelocity; }
  bool CanRotate() const { return canRotate; }
  bool CanGravityScale() const { return canGravityScale; }

 private:
  enum EPedal { GAS, BRAKE };
  /// What one pedal does: the flag that holds it down, the events it raises on the ground
  /// and in the air, and whether it drives when pressed on the ground (the other slows
  /// the car down).
  struct PedalRole {
    bool PlayerController::*isTap;
    engine::Event<bool> PlayerController::*onGroundPressed;
    engine::Event<bool> PlayerController::*onAirPressed;
    bool drives;
  };
  static const PedalRole kPedals[2];

  void CreateSoundSources();
  void Press(EPedal pedal, bool down);
  void Engage(EPedal pedal);
  void AnnouncePedals(bool grounded);
  void ReleasePedals();
  void Idle();
  void StopMoving();
  bool IsVehicleMoving() const;
  bool PedalsLocked() const;

  void ReportSpeed(engine::Vector2 velocity);
  void ReportDistance();
  void Accelerate(engine::Vector2 velocity);
  void Brake(engine::Vector2 velocity);
  void AirControl();
  void RampGravity();
  void SpinWheels();
  void DetectFall(engine::Vector2 velocity);
  float CurrentAngle() const;

  void DecideGroundedState();
  void StopTakeOffRoutine();
  void StopLandingRoutine();
  engine::Routine TakeOffRoutine();
  void AbortTakeOff();
  engine::Routine LandingRoutine();
  void TouchGroundProcessing();
  void ReportFlips();
  engine::Routine PortalRoutine(engine::Vector3 firstTarget, float firstDuration, engine::Vector3 secondTarget,
                                float secondDuration, float exitAngle, engine::Vector2 exitDirection);
  void HoldStill(int32_t constraints);

  void PlayOtherSound(const char* preset);

  bool isALive = true;
  bool isMove = false;
  bool inSidePortal = false;
  bool isGrounded = false;
  bool isWheelsGrounded = false;
  bool isAllWheelsGrounded = false;
  bool isBodyGrounded = false;
  bool isFalling = false;
  /// Set while the portal's exit decides ground or air: a take-off begun then waits the
  /// portal's rotate delay instead of the usual one.
  bool exitingPortal = false;
  float speed = 20.f;
  float currentSpeed = 20.f;
  float maxSpeed = 0.f;
  float maxAngularVelocity = 0.f;
  float torque = 2.f;
  float breakingForce = 0.5f;
  float gravityScale = 1.f;
  float wheelsRotationAngle = 0.f;
  engine::Vector2 velocity;
  float angularVelocity = 0.f;
  bool isMovingBeforePaused = false;
  bool canRotate = false;
  bool canGravityScale = false;
  bool isPaused = false;
  bool isTapRight = false;
  bool isTapLeft = false;
  int vehicleInstantSpeed = -1;
  int vehicleMaxDistance = -1;
  float vehicleStartPositionX = 0.f;
  float trackStartPositionX = 0.f;
  float trackFinishPositionX = 1.f;
  engine::RoutineHandle takeOffRoutine;
  engine::RoutineHandle landingRoutine;
  bool hasEntity = false;
  VehicleEntity vehicleEntity;
  VehicleEngineSound engineSound;
  engine::AudioSource* otherAudioSource = nullptr;
  VehicleFlipCounter flips;
  engine::Vector2 vehicleVelocityDrivingIntoPortal;
};

}  // namespace game
