// The pedal hints' state and the tutorial-completed flag, kept in the preference store
// ("WTHC", "HUDT_<hint>"). Class-level and stateless beyond the store; main thread only.
#pragma once

#include <cstdint>
#include <string>

namespace game {

enum class ETutorialHint : uint8_t {
  NONE = 0,
  GAS_CONTROL = 1,
  BRAKE_CONTROL = 2,
  TURN_BACK_CONTROL = 3,
  TURN_FORWARD_CONTROL = 4,
};

/// The enumerator's name ("GAS_CONTROL"); "" for a value outside the list.
const char* ToString(ETutorialHint hint);

class GlobalTutorialController {
 public:
  static constexpr const char* TUTORIAL_COMPLETED_KEY = "WTHC";

  /// "WTHC" holds 1; any other value counts as not completed.
  static bool WasTutorialCompleted();
  static void SetWasTutorialCompleted(bool completed);
  /// "HUDT_<name>" holds 1.
  static bool WasHintShown(ETutorialHint type);
  static void SetHintState(ETutorialHint type, bool wasShown);
  /// Writes 0 for every hint, NONE included.
  static void ResetHints();
  /// Marks the tutorial not completed and resets the hints.
  static void ResetTutorial();
  /// Start-up: resets the hints while the tutorial does not count as completed.
  static void Setup();

  static std::string HintKey(ETutorialHint type);
};

}  // namespace game
