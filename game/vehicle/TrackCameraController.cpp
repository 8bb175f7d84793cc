#include "game/vehicle/TrackCameraController.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/vehicle/PlayerController.h"
#include "game/vehicle/TrackState.h"

namespace game {

RIDGELINE_COMPONENT(TrackCameraController);

using engine::math::Clamp;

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
  Follow();
}

void TrackCameraController::OnTakeOff() { isGrounded = false; }
void TrackCameraController::OnFallDown() { isGrounded = false; }

void TrackCameraController::OnTouchedGround() {
  zoomDealy = false;
  isGrounded = true;
}

void TrackCameraController::OnSpeedChanged(float speed) { vehicleSpeed = speed; }

void TrackCameraController::Follow() {
  if (!trackCamera || !playerCar) return;
  engine::Transform& cam = trackCamera->transform();
  const engine::Vector3 car = playerCar->transform().position();
  cam.SetPosition({car.x + offset.x, car.y + offset.y, cam.position().z});
}

void TrackCameraController::FixedUpdate() {
  if (TrackState::IsPlayerCrossFinishLine() || TrackState::IsTrackFinished() || TrackState::IsPlayerCrashed()) return;
  if (!trackCamera) return;
  Follow();
  if (TrackState::IsPaused() || (playerCar && playerCar->InSidePortal()) || zoomDealy) return;
  Zoom();
}

void TrackCameraController::Zoom() {
  float& size = trackCamera->orthographicSize;
  if (isGrounded) {
    const float ratio = vehicleMaxSpeed > 0.f ? Clamp(vehicleSpeed / vehicleMaxSpeed, 0.f, 1.f) : 1.f;
    const float target = defaultSize + (maxDrivingSize - defaultSize) * ratio;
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

engine::Routine TrackCameraController::BringCloserToPlayerAsync(float aTime) {
  if (!trackCamera) co_return;
  const float fromSize = trackCamera->orthographicSize;
  const float toSize = zoomOnPlayerSize;
  const engine::Vector3 fromPosition = trackCamera->transform().position();
  float t = 0.f;
  while (t < 1.f) {
    engine::Vector3 aim = fromPosition;
    if (playerCar) {
      const engine::Vector3 car = playerCar->transform().position();
      aim = {car.x, car.y + playerDeathOffsetY, fromPosition.z};
    }
    trackCamera->transform().SetPosition(engine::Vector3::Lerp(fromPosition, aim, t));
    trackCamera->orthographicSize = engine::math::Lerp(fromSize, toSize, t);
    co_await engine::NextFrame();
    t += aTime > 0.f ? engine::Time::deltaTime() / aTime : 1.f;
  }
}

}  // namespace game
