#include "game/replay/VehicleReplay.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace game::Replay {

void VehicleReplay::SetVisible(bool visible) {
  isVisible = visible;
  if (vehicle) vehicle->gameObject()->SetActive(visible);
}

void VehicleReplay::Update(int64_t time) {
  if (time == prevTime) return;
  prevTime = time;
  const std::vector<VehicleTransform>& items = vehicleTrajectory.item;
  if (items.empty() || endTrack) return;
  if (time < items.front().time) {
    if (isVisible) SetVisible(false);
    return;
  }
  if (!isVisible) SetVisible(true);
  curveIndex = std::min(static_cast<int>(items.size()) - 1, curveIndex + 1);
  const VehicleTransform& sample = items[static_cast<size_t>(curveIndex)];
  position = sample.Position();
  rotation = sample.Rotation();
  if (vehicle) {
    vehicle->SetPosition(position);
    vehicle->SetRotation(rotation.ZDegrees());
  }
}

}  // namespace game::Replay
