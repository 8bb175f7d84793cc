// The ambience of one scene (the lobby, a track): which preset it is, and the calls that
// start it and fade it out through the persistent GlobalAmbientController. Leaving the
// scene destroys it, which fades the ambience out. Frame clock.
#pragma once

#include "engine/core/Component.h"

namespace game {

class AmbientPreset;

class AmbientController : public engine::Component {
 public:
  static inline AmbientController* instance = nullptr;

  AmbientPreset* currentPreset = nullptr;

  void Fields(engine::FieldVisitor& v) override;
  void Awake() override;
  void OnDestroy() override;

  void SetAmbientPreset(AmbientPreset* preset) { currentPreset = preset; }
  /// Plays the current preset. While the previous scene's ambience still fades out, the
  /// start waits for it to stop instead of being lost.
  void PlayAmbient();
  void StartAmbientFade();

  bool isWaitingForStop() const { return waitingForStop_; }

 private:
  void OnPreviousAmbientStopped();
  void CancelWaiting();

  bool waitingForStop_ = false;
};

}  // namespace game
