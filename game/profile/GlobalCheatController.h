// The developer's cheat operations on the profile (the cheat panel of debug builds calls
// them). A persistent component of the start scene; its operations act on the current
// profile (Player::Current()) and, but for the two unlock-all ones, only in debug builds.
// Main thread only.
#pragma once

#include "engine/core/Component.h"

namespace game {

class GlobalCheatController : public engine::Component {
 public:
  static inline GlobalCheatController* instance = nullptr;

  void Awake() override;
  void OnDestroy() override;

  /// A fresh profile, saved.
  static void ResetProfile();
  /// The tutorial counts as not completed again and its hints reset.
  static void ResetTutorial();
  /// Adds coins (a negative value subtracts, never below 0) and saves.
  static void AddSoftCurrency(int value);
  /// Spends every coin and saves.
  static void ResetSoftCurrency();
  /// Selects vehicle `value` when it is > 0 and different, and saves; ownership is not checked.
  static void SetCurrentVehicle(int value);
  /// Every catalogue vehicle owned; raises onVehicleUnlocked(-1, false).
  static void UnlockAllVehicles();
  /// 100 stars more (unlocks STARS packs), saved.
  static void UnlockAllLevels();
  static void AddTrackStars(int value);

  /// The controller exists and the build is a debug build.
  static bool IsAvailable();
};

}  // namespace game
