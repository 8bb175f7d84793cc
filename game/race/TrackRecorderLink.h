// The replay recorder as the race sees it: told when the car is set up, the level name
// ("Track_" + track id), the car and the vehicle id, and told of every restart of the
// track, which begins a new attempt. The recorder implements ITrackRecorder and registers
// itself here; without one nothing is recorded. Main thread.
#pragma once

#include <string>
#include "game/common/Registration.h"

namespace engine {
class Transform;
}

namespace game {

class ITrackRecorder {
 public:
  virtual ~ITrackRecorder() = default;
  virtual void Init(const std::string& levelName, engine::Transform* car, int vehicleId) = 0;
  /// The track was restarted (after a death, a finish or from a pause) with the same car.
  virtual void Restart() = 0;
};

class TrackRecorderLink : public Registration<ITrackRecorder> {
 public:
  /// "Track_{0}" with the track id.
  static std::string LevelName(int trackId) {
    std::string name = "Track_";
    name.append(std::to_string(trackId));
    return name;
  }
};

}  // namespace game
