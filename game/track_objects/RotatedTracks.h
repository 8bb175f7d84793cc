// Turning pieces of track. RestrictedRotatedTrack is a see-saw plank that, a while after
// the car lands on it, tips under a small simulation of its own (gravity on its centre of
// mass plus a kick per landing) until it has turned by a limit angle. RotatedBridge is a
// drawbridge turning at a constant speed up to its limit, with warning lights. The
// endless rotators (RotationTrack about a pivot, RotationDeathObject about itself,
// Propeller's blades) turn every frame. Plank and bridge move on the fixed step, their
// start delays and the rotators on the frame clock; all stand still while paused.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "game/track_objects/DynamicTrackObject.h"

namespace engine {
class EdgeCollider2D;
class LineRenderer;
class SpriteRenderer;
}  // namespace engine

namespace game {

class WarningLight;

/// Where a plank's pivot lies: its first point, its last point or its centre of mass.
enum class ERotationPosition : int32_t { Left = 0, Right = 1, Center = 2 };

class RestrictedRotatedTrack : public DynamicTrackObject {
 public:
  float timeToBeginRotation = 2.f;
  float timeShift = 0.1f;
  /// Degrees between the current and the start direction at which tipping stops for good.
  float angleLimit = 30.f;
  float g = 9.81f;
  bool rotateBack = false;
  /// A landing car kicks the plank.
  bool useCar = true;
  /// How far (units) the far end may move in one step, counter-clockwise.
  float angleSpeedLimit = 0.2f;
  /// The plank pushes a car resting on it with its surface speed.
  bool trampline = false;
  ERotationPosition RotationPosition = ERotationPosition::Left;

  void Fields(engine::FieldVisitor& v) override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;
  void OnCollisionStay2D(const engine::Collision2D& collision) override;

  /// Centre of a polyline whose segments weigh their lengths, plus `offset`.
  static engine::Vector2 CenterOfMass(const std::vector<engine::Vector2>& points, engine::Vector2 offset);
  /// Unsigned degrees between the start and the current direction (last minus first point).
  float TurnedDegrees() const;

  bool startRotate() const { return startRotate_; }
  bool startPending() const { return startPending_; }
  float omega() const { return omega_; }
  float momentumOfInertia() const { return momentumOfInertia_; }
  int gravityDirection() const { return gravityDirection_; }
  const std::vector<engine::Vector2>& currentPositions() const { return currentPositions_; }
  const std::vector<engine::Vector2>& pointsPositions() const { return pointsPositions_; }

 protected:
  void OnAwake() override;
  void OnActionObject() override;
  void OnResetObject() override;
  void OnSetPauseObject(bool paused) override;
  void OnFrameStep() override;
  void OnPhysicsStep() override;

 private:
  float LineLength() const;
  void ApplyPoints();
  engine::Vector2 Offset() const;

  engine::LineRenderer* line = nullptr;
  engine::EdgeCollider2D* edge = nullptr;
  std::vector<engine::Vector2> pointsPositions_;
  std::vector<engine::Vector2> currentPositions_;
  TrackCountdowns countdown_;
  bool startRotate_ = false;
  float momentumOfInertia_ = 0.f;
  float omega_ = 0.f;
  engine::Vector2 carPosition;
  bool carCollide = false;
  bool startPending_ = false;
  bool movingPause = false;
  int gravityDirection_ = 1;
};

class RotatedBridge : public BaseTrackObject {
 public:
  float timeToBeginRotation = 2.f;
  float timeShift = 0.1f;
  float angleLimit = 30.f;
  bool rotateBack = false;
  /// Degrees per second.
  float angleSpeedLimit = 0.2f;
  /// Parent whose direct children each carry a WarningLight.
  engine::GameObject* lightsTransform = nullptr;

  void Fields(engine::FieldVisitor& v) override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

  bool startRotate() const { return startRotate_; }
  bool startPending() const { return startPending_; }
  float currentRotation() const { return currentRotation_; }
  const std::vector<WarningLight*>& lights() const { return lights_; }

 protected:
  void OnAwake() override;
  void OnActionObject() override;
  void OnResetObject() override;
  void OnSetPauseObject(bool paused) override { movingPause = paused; }
  void OnFrameStep() override;
  void OnPhysicsStep() override;

 private:
  std::vector<WarningLight*> lights_;
  TrackCountdowns countdown_;
  bool startRotate_ = false;
  bool startPending_ = false;
  bool movingPause = false;
  float currentRotation_ = 0.f;
  float startAngle = 0.f;
};

/// What the endlessly turning pieces share: a speed and direction, a pause, and a reset
/// to the angle they started at.
class SpinningTrackObject : public DynamicTrackObject {
 public:
  /// Degrees per second.
  float rotationSpeed;
  bool clockwiseRotation = true;

  void Fields(engine::FieldVisitor& v) override;

 protected:
  explicit SpinningTrackObject(float degreesPerSecond) : rotationSpeed(degreesPerSecond) {}
  void OnAwake() override;
  void OnResetObject() override;
  void OnSetPauseObject(bool paused) override;
  /// This step's turn in degrees, counter-clockwise positive; 0 while paused.
  float StepAngle() const;

  float startRotation = 0.f;
  int bladeCount = 0;
  bool movingPause = false;
};

/// A piece of track turning endlessly about `rotationPoint`.
class RotationTrack : public SpinningTrackObject {
 public:
  RotationTrack() : SpinningTrackObject(30.f) {}
  /// Marks the pivot while laying out the scene; hidden in play.
  engine::SpriteRenderer* rotationPoint = nullptr;

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnAwake() override;
  void OnFrameStep() override;
};

/// A saw or windmill blade turning endlessly about its own position.
class RotationDeathObject : public SpinningTrackObject {
 public:
  RotationDeathObject() : SpinningTrackObject(90.f) {}

 protected:
  void OnFrameStep() override;
};

/// Blades turning endlessly; every reset starts them at a new angle.
class Propeller : public BaseTrackObject {
 public:
  /// Degrees per second, counter-clockwise for positive values.
  float rotationSpeed = 180.f;
  engine::GameObject* blades = nullptr;
  /// Kept for templates; the sign of rotationSpeed sets the direction.
  bool clockwiseRotation = true;

  /// A car this close to the hub stops the blades in their open pose (one blade up).
  float parkingDistance = 22.f;
  /// Degrees per second the blades turn at least while they go to that pose.
  float parkingSpeed = 240.f;

  void Fields(engine::FieldVisitor& v) override;
  float bladesRotation() const;
  bool IsCarNear() const;

 protected:
  void OnAwake() override;
  void OnResetObject() override;
  void OnSetPauseObject(bool paused) override { movingPause = paused; }
  void OnFrameStep() override;

  float startRotation = 0.f;
  int bladeCount = 0;
  bool movingPause = false;
};

}  // namespace game
