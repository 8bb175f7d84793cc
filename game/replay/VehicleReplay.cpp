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
  const int last = static_cast<int>(items.size()) - 1;
  curveIndex = std::min(last, curveIndex + 1);
  // Two physics steps in one slow frame share a race time, so one step of playback may
  // have to cover several samples to stay with the clock.
  while (curveIndex < last && items[static_cast<size_t>(curveIndex) + 1].time <= time) ++curveIndex;
  const VehicleTransform& sample = items[static_cast<size_t>(curveIndex)];
  position = sample.Position();
  rotation = sample.Rotation();
  if (vehicle) {
    vehicle->SetPosition(position);
    vehicle->SetRotation(rotation.ZDegrees());
  }
}

}  // namespace game::Replay
