// A respawn point: the car passing it lights its signs and saves it (with the race time)
// as the place to come back to after a death. It acts once until the strategy resets the
// checkpoints at a restart from the start. No clock of its own.
#pragma once

#include <vector>

#include "game/track_objects/BaseTrackObject.h"

namespace game {

class StartingTrafficLightLamp;

class TrackCheckpoint : public SimpleDynamicTrackObject {
 public:
  /// Lamps used as signs: dark until the checkpoint is passed.
  std::vector<StartingTrafficLightLamp*> checkpointSignList;

  void Fields(engine::FieldVisitor& v) override;

  bool IsInitialized() const { return isInitialized; }
  /// The respawn position.
  engine::Vector3 GetPosition() const;

 protected:
  void OnAwake() override;
  void OnResetObject() override;
  void OnActionObject() override;

 private:
  void SetSigns(bool lit);
  bool isInitialized = false;
};

}  // namespace game
