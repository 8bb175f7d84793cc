// One ghost car: plays one recorded attempt by moving its object one sample per physics
// step in which the race clock moved (more when the clock has passed later samples),
// hidden until the clock reaches the attempt's first sample and left at its last one.
// Owned by VehicleTracker; fixed-step clock.
#pragma once

#include <cstdint>

#include "engine/core/Math.h"
#include "game/replay/ReplayRecords.h"

namespace engine {
class Transform;
}

namespace game::Replay {

class VehicleReplay {
 public:
  VehicleReplay(Curve curve, engine::Transform* ghost) : vehicleTrajectory(std::move(curve)), vehicle(ghost) {}

  /// Advances with the race time `time` (ticks).
  void Update(int64_t time);
  /// Back to the start of the attempt (at every death of the car being recorded).
  void Reset() { curveIndex = 1; }

  engine::Transform* Vehicle() const { return vehicle; }
  const Curve& Trajectory() const { return vehicleTrajectory; }
  int CurveIndex() const { return curveIndex; }
  bool IsVisible() const { return isVisible; }

 private:
  void SetVisible(bool visible);

  Curve vehicleTrajectory;
  engine::Transform* vehicle = nullptr;
  int curveIndex = 1;
  bool isVisible = false;
  engine::Vector3 position;
  engine::Quaternion rotation{0.f, 0.f, 0.f, 0.f};
  bool endTrack = false;
  int64_t prevTime = 0;
};

}  // namespace game::Replay
