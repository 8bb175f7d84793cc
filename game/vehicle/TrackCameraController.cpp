#include "game/vehicle/TrackCameraController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "game/vehicle/PlayerController.h"
#include "game/vehicle/TrackState.h"

namespace game {

RIDGELINE_COMPONENT(TrackCameraController);

using engine::math::Clamp;

namespace {

// A car carried this fast straight up or down, and mostly vertically, rides a lift.
constexpr float kRideSpeed = 0.75f;
// A ride must last this many physics steps (about a quarter second) before the view
// moves, so a bump of a car at rest does not nod the camera.
constexpr int kRideConfirmSteps = 12;

}  // namespace

void TrackCameraController::Fields(engine::FieldVisitor& v) {
  v("trackCamera", trackCamera);
  v("offset", offset);
  v("defaultSize", defaultSize);
  v("maxSize", maxSize);
  v("maxDrivingSize", maxDrivingSize);
  v("zoomDrivingStep", zoomDrivingStep);
  v("zoomFlyingStep", zoomFlyingStep);
  v("zoomOnPlayerSize", zoomOnPlayerSize);
  v("playerDeathOffsetY", playerDeathOffsetY);
  v("referenceAspect", referenceAspect);
  v("liftLookAheadSeconds", liftLookAheadSeconds);
  v("liftLookAheadShare", liftLookAheadShare);
  v("liftLookStep", liftLookStep);
}

void TrackCameraController::SetTarget(PlayerController* target) {
  Unsubscribe();
  playerCar = target;
  if (!playerCar) return;
  playerCar->onTakeOff.Add(this, &TrackCameraController::OnTakeOff);
  playerCar->onFallDown.Add(this, &TrackCameraController::OnFallDown);
  playerCar->onTouchedGround.Add(this, &TrackCameraController::OnTouchedGround);
  playerCar->onSpeedChanged.Add(this, &TrackCameraController::OnSpeedChanged);
  vehicleMaxSpeed = playerCar->MaxSpeed();
}

void TrackCameraController::Unsubscribe() {
  if (!playerCar) return;
  playerCar->onTakeOff.Remove(this, &TrackCameraController::OnTakeOff);
  playerCar->onFallDown.Remove(this, &TrackCameraController::OnFallDown);
  playerCar->onTouchedGround.Remove(this, &TrackCameraController::OnTouchedGround);
  playerCar->onSpeedChanged.Remove(this, &TrackCameraController::OnSpeedChanged);
}

void TrackCameraController::ResetCamera() {
  if (trackCamera) trackCamera->orthographicSize = defaultSize;
  vehicleSpeed = 0.f;
  zoomDealy = true;
  isGrounded = false;
  onWreck = false;
  liftLook = 0.f;
  ridingSteps = 0;
  Follow();
}

void TrackCameraController::OnTakeOff() { isGrounded = false; }
void TrackCameraController::OnFallDown() { isGrounded = false; }

void TrackCameraController::OnTouchedGround() {
  zoomDealy = false;
  isGrounded = true;
}

void TrackCameraController::OnSpeedChanged(float speed) { vehicleSpeed = speed; }

// A fixed world distance would leave the car at the left edge of a narrow window and
// push it to the middle of a wide one; scaled by the visible width it keeps its place.
float TrackCameraController::SideOffset() const {
  if (!trackCamera || referenceAspect <= 0.f) return offset.x;
  return offset.x * trackCamera->aspect() / referenceAspect;
}

void TrackCameraController::Follow() {
  if (!trackCamera || !playerCar) return;
  engine::Transform& cam = trackCamera->transform();
  const engine::Vector3 car = playerCar->transform().position();
  cam.SetPosition({car.x + SideOffset(), car.y + offset.y + liftLook, cam.position().z});
}

void TrackCameraController::FixedUpdate() {
  if (TrackState::IsPlayerCrossFinishLine() || TrackState::IsTrackFinished()) return;
  if (TrackState::IsPlayerCrashed()) {
    if (onWreck) FollowWreck();
    return;
  }
  if (!trackCamera) return;
  const bool held = TrackState::IsPaused() || (playerCar && playerCar->InSidePortal());
  if (!held) TrackLift();
  Follow();
  if (held || zoomDealy) return;
  Zoom();
}

bool TrackCameraController::IsRidingLift() const {
  if (!isGrounded || !playerCar || !playerCar->vehicleRigidbody) return false;
  const engine::Vector2 v = playerCar->vehicleRigidbody->velocity();
  return std::fabs(v.y) >= kRideSpeed && std::fabs(v.y) >= 2.f * std::fabs(v.x);
}

// On a lift the car stands still against a wall while the ground moves it: the view
// looks ahead along the ride (and widens, in Zoom) so the player sees where it goes.
void TrackCameraController::TrackLift() {
  ridingSteps = IsRidingLift() ? ridingSteps + 1 : 0;
  float target = 0.f;
  if (ridingSteps >= kRideConfirmSteps) {
    const float limit = liftLookAheadShare * trackCamera->orthographicSize;
    target = Clamp(playerCar->vehicleRigidbody->velocity().y * liftLookAheadSeconds, -limit, limit);
  }
  liftLook += Clamp(target - liftLook, -liftLookStep, liftLookStep);
}

void TrackCameraController::Zoom() {
  float& size = trackCamera->orthographicSize;
  if (isGrounded) {
    const float ratio = vehicleMaxSpeed > 0.f ? Clamp(vehicleSpeed / vehicleMaxSpeed, 0.f, 1.f) : 1.f;
    const float target =
        ridingSteps >= kRideConfirmSteps ? maxDrivingSize : defaultSize + (maxDrivingSize - defaultSize) * ratio;
    if (target > size) {
      size += std::min(zoomDrivingStep, target - size);
    } else if (target < size) {
      size -= std::min(zoomDrivingStep * 0.66f, size - target);
    } else {
      size = target;
      return;
    }
    size = Clamp(size, defaultSize, maxSize);
  } else if (size < maxSize) {
    size = Clamp(size + zoomFlyingStep, defaultSize, maxSize);
  }
}

// Aimed any higher, the close view would put the wreck on its bottom edge.
engine::Vector3 TrackCameraController::DeathOffset() const {
  const float limit = std::fabs(zoomOnPlayerSize) / 4.f;
  return {0.f, Clamp(playerDeathOffsetY, -limit, limit), 0.f};
}

void TrackCameraController::FollowWreck() {
  if (!trackCamera || !playerCar) return;
  engine::Transform& cam = trackCamera->transform();
  const engine::Vector3 aim = playerCar->transform().position() + DeathOffset();
  cam.SetPosition({aim.x, aim.y, cam.position().z});
}

engine::Routine TrackCameraController::BringCloserToPlayerAsync(float aTime) {
  if (!trackCamera) co_return;
  onWreck = false;
  const float fromSize = trackCamera->orthographicSize;
  const float toSize = zoomOnPlayerSize;
  const engine::Vector3 fromPosition = trackCamera->transform().position();
  // The glide moves the camera relative to the wreck, so a wreck still rolling or
  // falling stays in view all the way.
  const engine::Vector3 fromOffset = playerCar ? fromPosition - playerCar->transform().position() : engine::Vector3{};
  float t = 0.f;
  for (;;) {
    const float k = std::min(t, 1.f);
    if (playerCar) {
      const engine::Vector3 aim = playerCar->transform().position() + engine::Vector3::Lerp(fromOffset, DeathOffset(), k);
      trackCamera->transform().SetPosition({aim.x, aim.y, fromPosition.z});
    }
    trackCamera->orthographicSize = engine::math::Lerp(fromSize, toSize, k);
    if (k >= 1.f) break;
    co_await engine::NextFrame();
    t += aTime > 0.f ? engine::Time::deltaTime() / aTime : 1.f;
  }
  onWreck = true;
}

}  // namespace game
