// The driving model at the root of every car template: pedals become force, braking or
// air torque; wheel and body contacts decide ground or air; timed take-off and landing
// routines confirm flights, count flips and ramp gravity; it reports speed and distance,
// reacts to the track's triggers, dies, rides through portals and fades its engine sound.
// Physics work on the fixed step, sound fades per frame, routines on scaled time.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "game/catalog/VehicleAssets.h"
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
  static constexpr float ROTATION_CALC_EDGE = 0.75f;
  static constexpr float ENGINE_SOUND_STARTING_DEFAULT_STEP = 0.01f;
  static constexpr float ENGINE_SOUND_ENDING_DEFAULT_STEP = 0.005f;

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
  /// Raised when the component goes, so listeners that outlive the car drop it.
  engine::Event<> onVehicleDestroyed;

  void Fields(engine::FieldVisitor& v) override;
  void Awake() override;
  void FixedUpdate() override;
  void Update() override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;
  void OnDestroy() override;

  /// Applies the catalogue's physics values, scaled by VehicleTrackScale where they are
  /// forces, speeds or drags. Markers are optional (distance progress runs 0 → 1 between them).
  void SetupPlayer(const VehicleEntity* entity, const engine::Transform* startMarker,
                   const engine::Transform* finishMarker);
  /// Puts the car, alive and at rest, at `position`.
  void ResetPlayer(engine::Vector3 position);
  /// Lifts the rest freeze when the race starts or resumes.
  void OnStartLevel();
  void SetPause(bool paused);
  void OnPressedDownLeft();
  void OnReleasedUpLeft();
  void OnPressedDownRight();
  void OnReleasedUpRight();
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
  engine::GameObject* CarGroup() const { return carGroup; }
  const VehicleGraphics& Graphics() const { return vehicleGraphics; }
  bool IsALive() const { return isALive; }
  bool IsMove() const { return isMove; }
  bool InSidePortal() const { return inSidePortal; }
  bool IsGrounded() const { return isGrounded; }
  float MaxSpeed() const { return maxSpeed; }
  int VehicleMaxDistance() const { return vehicleMaxDistance; }

  // Read by tests and the sandbox's readout.
  float Speed() const { return speed; }
  float Torque() const { return torque; }
  float BreakingForce() const { return breakingForce; }
  float MaxAngularVelocity() const { return maxAngularVelocity; }
  bool CanRotate() const { return canRotate; }
  bool CanGravityScale() const { return canGravityScale; }
  bool IsPaused() const { return isPaused; }
  int ForwardCountRotation() const { return forwardCountRotation; }
  int BackCountRotation() const { return backCountRotation; }
  float RotationAngle() const { return rotationAngle; }
  engine::AudioSource* EngineAudioSource() const { return engineAudioSource; }
  engine::AudioSource* OtherAudioSource() const { return otherAudioSource; }
  float DefaultEngineVolume() const { return defaultEngineVolume; }
  float EngineSoundStartingStep() const { return engineSoundStartingStep; }
  float EngineSoundEndingStep() const { return engineSoundEndingStep; }

 private:
  void CreateSoundSources();
  void SetupEngineSound(EVehicleType type);
  void ReleasePedals();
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
  void TrackFlips();
  void DetectFall(engine::Vector2 velocity);
  float CurrentAngle() const;
  void ResetFlips();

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

  void EngineSound(bool play);
  void UpdateEngineFade();
  void PlayOtherSound(const char* preset);

  bool isALive = true;
  bool isMove = false;
  bool inSidePortal = false;
  bool isGrounded = false;
  bool isWheelsGrounded = false;
  bool isAllWheelsGrounded = false;
  bool isBodyGrounded = false;
  bool isFalling = false;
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
  engine::AudioSource* engineAudioSource = nullptr;
  engine::AudioSource* otherAudioSource = nullptr;
  float defaultEngineVolume = 0.f;
  float engineSoundStartingStep = ENGINE_SOUND_STARTING_DEFAULT_STEP;
  float engineSoundEndingStep = ENGINE_SOUND_ENDING_DEFAULT_STEP;
  bool isEngineSoundStarting = false;
  bool isEngineSoundEnding = false;
  float rotationAngle = 0.f;
  float prevRotationAngle = 0.f;
  float angleDelta = 0.f;
  int forwardCountRotation = 0;
  int backCountRotation = 0;
  engine::Vector2 vehicleVelocityDrivingIntoPortal;
};

}  // namespace game
