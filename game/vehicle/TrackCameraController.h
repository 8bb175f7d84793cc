// The race camera: follows the car at an offset with no smoothing, widens with speed on
// the ground and quickly in flight, narrows slowly after a landing, looks ahead and out
// while a lift carries the car up or down, and after a death glides closer to the wreck
// and keeps it framed. The sideways offset scales with the window's shape. Zoom works on
// the orthographic size. Follow and zoom run on the fixed step; the bring-closer routine
// per frame on scaled time.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
}

namespace game {

class PlayerController;

class TrackCameraController : public engine::Component {
 public:
  engine::Camera* trackCamera = nullptr;
  /// Camera position relative to the car (x and y used); x holds in a window of
  /// referenceAspect and scales with the visible width in others.
  engine::Vector3 offset;
  float defaultSize = 7.f;
  float maxSize = 12.f;
  float maxDrivingSize = 10.f;
  float zoomDrivingStep = 0.3f;
  float zoomFlyingStep = 0.5f;
  float zoomOnPlayerSize = 5.f;
  /// Height above the wreck the bring-closer move aims at; held within a third of
  /// zoomOnPlayerSize so the wreck stays in the middle third of the screen.
  float playerDeathOffsetY = 1.f;
  /// Width over height of the window the offset was chosen for.
  float referenceAspect = 16.f / 9.f;
  /// How far ahead (in seconds of the ride) the view looks while a lift carries the car.
  float liftLookAheadSeconds = 1.5f;
  /// The look-ahead's limit as a share of the view's half height.
  float liftLookAheadShare = 0.45f;
  /// Largest change of the look-ahead per physics step.
  float liftLookStep = 0.12f;

  void Fields(engine::FieldVisitor& v) override;
  void FixedUpdate() override;

  engine::Camera* TrackCamera() const { return trackCamera; }
  engine::Vector3 Offset() const { return offset; }
  PlayerController* Target() const { return playerCar.Get(); }
  bool IsZoomDelayed() const { return zoomDealy; }
  bool IsGroundedKnown() const { return isGrounded; }
  /// The sideways offset for the current window: offset.x scaled by its visible width.
  float SideOffset() const;
  /// The vertical look-ahead now added to offset.y (0 unless a lift carries the car).
  float LiftLookAhead() const { return liftLook; }

  /// Follows `target` from now on (null: none) and takes its MaxSpeed.
  void SetTarget(PlayerController* target);
  /// Size back to default, zoom held until the first landing, at the target at once.
  void ResetCamera();
  /// Glides over `aTime` seconds from where the camera is to just above the wreck,
  /// zooming to zoomOnPlayerSize, then keeps the wreck framed until the next reset.
  engine::Routine BringCloserToPlayerAsync(float aTime);

 private:
  void OnTakeOff();
  void OnFallDown();
  void OnTouchedGround();
  void OnSpeedChanged(float speed);
  void Unsubscribe();
  void Follow();
  void FollowWreck();
  void Zoom();
  void TrackLift();
  bool IsRidingLift() const;
  engine::Vector3 DeathOffset() const;

  /// Null once the car is gone (a scene torn down, a ghost replaced).
  engine::Ref<PlayerController> playerCar;
  float vehicleSpeed = 0.f;
  float vehicleMaxSpeed = 1.f;
  bool zoomDealy = true;
  bool isGrounded = false;
  /// Set when the bring-closer move ends: the camera then stays on the wreck.
  bool onWreck = false;
  float liftLook = 0.f;
  /// Physics steps the car has been carried straight up or down.
  int ridingSteps = 0;
};

}  // namespace game
