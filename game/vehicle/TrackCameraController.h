// The race camera: follows the car at a fixed offset with no smoothing, widens with speed
// on the ground and quickly in flight, narrows slowly after a landing, and after a death
// glides closer to the wreck. Zoom works on the orthographic size. Follow and zoom run on
// the fixed step; the bring-closer routine per frame on scaled time.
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
  /// Camera position relative to the car (x and y used).
  engine::Vector3 offset;
  float defaultSize = 7.f;
  float maxSize = 12.f;
  float maxDrivingSize = 10.f;
  float zoomDrivingStep = 0.3f;
  float zoomFlyingStep = 0.5f;
  float zoomOnPlayerSize = 5.f;
  float playerDeathOffsetY = 5.f;

  void Fields(engine::FieldVisitor& v) override;
  void FixedUpdate() override;

  engine::Camera* TrackCamera() const { return trackCamera; }
  engine::Vector3 Offset() const { return offset; }
  PlayerController* Target() const { return playerCar.Get(); }
  bool IsZoomDelayed() const { return zoomDealy; }
  bool IsGroundedKnown() const { return isGrounded; }

  /// Follows `target` from now on (null: none) and takes its MaxSpeed.
  void SetTarget(PlayerController* target);
  /// Size back to default, zoom held until the first landing, at the target at once.
  void ResetCamera();
  /// Moves towards a point above the car and zooms to zoomOnPlayerSize over `aTime` seconds.
  engine::Routine BringCloserToPlayerAsync(float aTime);

 private:
  void OnTakeOff();
  void OnFallDown();
  void OnTouchedGround();
  void OnSpeedChanged(float speed);
  void Unsubscribe();
  void Follow();
  void Zoom();

  /// Null once the car is gone (a scene torn down, a ghost replaced).
  engine::Ref<PlayerController> playerCar;
  float vehicleSpeed = 0.f;
  float vehicleMaxSpeed = 1.f;
  bool zoomDealy = true;
  bool isGrounded = false;
};

}  // namespace game
