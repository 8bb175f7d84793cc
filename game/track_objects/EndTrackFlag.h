// The finish flag: touching it tells the race the line is crossed, then its
// fireworks go off one after another and the finish completes (PlayerAchieveFinish).
// A reset stops the fireworks and the sequence, so a restart during them never finishes.
// The sequence is a routine on scaled time.
#pragma once

#include <vector>

#include "engine/core/Routine.h"
#include "game/track_objects/BaseTrackObject.h"

namespace engine {
class ParticleSystem;
}

namespace game {

class EndTrackFlag : public SimpleDynamicTrackObject {
 public:
  /// Seconds before the first firework and between two.
  float timeBetweenFireworks = 0.5f;
  /// Seconds after the last firework before the finish completes.
  float timeAfterFireworks = 1.f;
  /// Played in list order.
  std::vector<engine::ParticleSystem*> fireworks;

  void Fields(engine::FieldVisitor& v) override;

  bool IsInitialized() const { return isInitialized; }
  bool IsFireworksRunning() const { return isRunning; }
  /// Just before a win window shows: the flag falls silent and its sequence stops.
  void OnShowingWinWindow();

 protected:
  void OnAwake() override;
  void OnResetObject() override;
  void OnActionObject() override;

 private:
  void StopSequence();
  void StopFireworks();
  engine::Routine FireworksRoutine();

  bool isInitialized = false;
  bool isRunning = false;
  engine::RoutineHandle sequence;
};

}  // namespace game
