/*
 * Keeps the tutorial's state as integers in the preference store, 1 for set and 0 for cleared.
 * Reads fall back to 0, so a key not yet written counts as not shown or not completed. Nothing is
 * cached here: each query goes to the store, and each change is handed to it at once.
 */
#include "game/profile/GlobalTutorialController.h"

#include "engine/platform/Prefs.h"

namespace game {

const char* ToString(ETutorialHint hint) {
  switch (hint) {
    case ETutorialHint::NONE: return "NONE";
    case ETutorialHint::GAS_CONTROL: return "GAS_CONTROL";
    case ETutorialHint::BRAKE_CONTROL: return "BRAKE_CONTROL";
    case ETutorialHint::TURN_BACK_CONTROL: return "TURN_BACK_CONTROL";
    case ETutorialHint::TURN_FORWARD_CONTROL: return "TURN_FORWARD_CONTROL";
  }
  return "";
}

// The stored key contains the enumerator's name, GAS_CONTROL giving "HUDT_GAS_CONTROL", so
// changing a name in ToString orphans the state saved under it.
std::string GlobalTutorialController::HintKey(ETutorialHint type) {
  std::string key = "HUDT_";
  key.append(ToString(type));
  return key;
}

bool GlobalTutorialController::WasTutorialCompleted() { return engine::Prefs::GetInt(TUTORIAL_COMPLETED_KEY, 0) == 1; }

void GlobalTutorialController::SetWasTutorialCompleted(bool completed) {
  engine::Prefs::SetInt(TUTORIAL_COMPLETED_KEY, completed ? 1 : 0);
}

bool GlobalTutorialController::WasHintShown(ETutorialHint type) { return engine::Prefs::GetInt(HintKey(type), 0) == 1; }

void GlobalTutorialController::SetHintState(ETutorialHint type, bool wasShown) {
  engine::Prefs::SetInt(HintKey(type), wasShown ? 1 : 0);
}

void GlobalTutorialController::ResetHints() {
  // A new hint must be added to this list by hand, or a reset leaves it marked as shown.
  for (ETutorialHint hint : {ETutorialHint::NONE, ETutorialHint::GAS_CONTROL, ETutorialHint::BRAKE_CONTROL,
                             ETutorialHint::TURN_BACK_CONTROL, ETutorialHint::TURN_FORWARD_CONTROL})
    SetHintState(hint, false);
}

void GlobalTutorialController::ResetTutorial() {
  SetWasTutorialCompleted(false);
  ResetHints();
}

void GlobalTutorialController::Setup() {
  if (!WasTutorialCompleted()) ResetHints();
}

}  // namespace game
