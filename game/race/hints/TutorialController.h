// The pedal-hint overlay of a track: points at one pedal at a time, pausing the race
// until the hint is hidden (a touch on the half it points at hides it); each hint shows
// once until the tutorial counts as completed (state in GlobalTutorialController).
// Driving control is locked for HINT_DELAY seconds of unscaled time after a hint
// appears. Class-wide `instance`; main thread.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "game/profile/GlobalTutorialController.h"

namespace engine {
class RectTransform;
}

namespace game {

class TutorialController : public engine::Component {
 public:
  static inline TutorialController* instance = nullptr;
  static constexpr float HINT_DELAY = 0.5f;

  engine::RectTransform* gasHint = nullptr;
  engine::RectTransform* brakeHint = nullptr;
  engine::RectTransform* turnBackHint = nullptr;
  engine::RectTransform* turnForwardHint = nullptr;

  void Fields(engine::FieldVisitor& v) override;
  void Awake() override;
  void OnDestroy() override;
  void OnDisable() override;
  void Update() override;

  /// Forward to the instance; false / nothing without one.
  static bool ShowHint(ETutorialHint hint);
  static void HideHint(ETutorialHint hint);
  static bool IsShowingHint() { return instance && instance->isShowingHint; }

  bool ShowTutorialHint(ETutorialHint hint);
  void HideTutorialHint(ETutorialHint hint);
  ETutorialHint CurrentHint() const { return currentHint; }

 private:
  void ShowPointers(ETutorialHint hint);
  engine::Routine UnlockDrivingControlLater();

  bool isShowingHint = false;
  ETutorialHint currentHint = ETutorialHint::NONE;
  void ReleaseDrivingLock();

  engine::RoutineHandle unlockRoutine;
  /// This overlay holds the driving lock; released when it goes, so a scene change never keeps it.
  bool lockedDriving = false;
};

}  // namespace game
