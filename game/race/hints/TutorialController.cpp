/*
 * Runs the pedal hints: ShowTutorialHint marks a hint as shown, pauses the race and locks driving,
 * and a timed routine lifts the lock. Update then waits for a touch on the matching half of the
 * screen and calls HideTutorialHint, which resumes the race. The pause and the lock end
 * separately, so hiding a hint early from outside leaves the lock to its timer.
 */
#include "game/race/hints/TutorialController.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "game/common/GameFlow.h"
#include "game/race/goals/TrackRace.h"

namespace game {

RIDGELINE_COMPONENT(TutorialController);

void TutorialController::Fields(engine::FieldVisitor& v) {
  v("gasHint", gasHint);
  v("brakeHint", brakeHint);
  v("turnBackHint", turnBackHint);
  v("turnForwardHint", turnForwardHint);
}

void TutorialController::Awake() { instance = this; }

void TutorialController::OnDestroy() {
  ReleaseDrivingLock();
  if (instance == this) instance = nullptr;
}

// A disabled overlay must not depend on its timer to free the pedals. A repeated release does
// nothing, so OnDestroy may follow.
void TutorialController::OnDisable() { ReleaseDrivingLock(); }

// The race is paused under a pointer, so the pedals read nothing: the pointer itself
// listens for a finger (or a held key's touch) on the half it points at.
void TutorialController::Update() {
  // Touches are ignored while the lock lasts, so a finger already down cannot dismiss the hint the
  // moment it appears.
  if (!isShowingHint || lockedDriving) return;
  const bool right = currentHint == ETutorialHint::GAS_CONTROL || currentHint == ETutorialHint::TURN_BACK_CONTROL;
  // On a screen 1,000 wide the middle is 500, and a touch exactly there belongs to the right half.
  const float middle = static_cast<float>(engine::Screen::width()) * 0.5f;
  for (const engine::Touch& t : engine::Input::touches())
    if ((t.position.x >= middle) == right) {
      HideTutorialHint(currentHint);
      return;
    }
}

bool TutorialController::ShowHint(ETutorialHint hint) { return instance && instance->ShowTutorialHint(hint); }

void TutorialController::HideHint(ETutorialHint hint) {
  if (instance) instance->HideTutorialHint(hint);
}

// Shows the pointer whose kind matches and switches the others off. NONE matches no row, so it
// clears them all; unassigned pointers are skipped.
void TutorialController::ShowPointers(ETutorialHint hint) {
  const struct {
    engine::RectTransform* pointer;
    ETutorialHint kind;
  } pointers[] = {{gasHint, ETutorialHint::GAS_CONTROL},
                  {brakeHint, ETutorialHint::BRAKE_CONTROL},
                  {turnBackHint, ETutorialHint::TURN_BACK_CONTROL},
                  {turnForwardHint, ETutorialHint::TURN_FORWARD_CONTROL}};
  for (const auto& p : pointers)
    if (p.pointer) p.pointer->gameObject()->SetActive(p.kind == hint);
}

// Returns true only when the hint really appeared; on false nothing was paused or locked.
bool TutorialController::ShowTutorialHint(ETutorialHint hint) {
  if (GlobalTutorialController::WasTutorialCompleted() || GlobalTutorialController::WasHintShown(hint)) return false;
  ShowPointers(hint);
  // Recorded on showing, not on hiding, so a hint that is cut short does not come back.
  GlobalTutorialController::SetHintState(hint, true);
  isShowingHint = true;
  TrackRace::SetPause(true);
  currentHint = hint;
  // A timer left from the previous hint would otherwise lift this hint's lock too early.
  StopRoutine(unlockRoutine);
  GameFlow::LockedDrivingControl(true);
  lockedDriving = true;
  unlockRoutine = StartRoutine(UnlockDrivingControlLater());
  return true;
}

void TutorialController::HideTutorialHint(ETutorialHint hint) {
  // A request for another hint is ignored: hiding the brake hint while the gas hint is up changes
  // nothing and keeps the race paused.
  if (!isShowingHint || hint != currentHint) return;
  ShowPointers(ETutorialHint::NONE);
  isShowingHint = false;
  currentHint = ETutorialHint::NONE;
  TrackRace::SetPause(false);
}

engine::Routine TutorialController::UnlockDrivingControlLater() {
  // Unscaled: a pause that stops scaled time must not keep the pedals locked.
  co_await engine::WaitRealtime(HINT_DELAY);
  ReleaseDrivingLock();
}

void TutorialController::ReleaseDrivingLock() {
  // Unlocks only what this overlay locked itself, so a late or repeated call does not touch the
  // shared driving control.
  if (!lockedDriving) return;
  lockedDriving = false;
  GameFlow::LockedDrivingControl(false);
}

}  // namespace game
