// The unlock rules of secret vehicles: thresholds on the profile's statistics and progress.
// Whenever something a rule reads may have grown, Check puts every newly qualified vehicle
// on the profile's waiting list. A persistent component of the start scene without state
// of its own; runs synchronously inside its caller on the main thread.
#pragma once

#include "engine/core/Component.h"
#include "game/catalog/VehicleAssets.h"

namespace game {

class Player;

class VehicleUnlockConditionManager : public engine::Component {
 public:
  static inline VehicleUnlockConditionManager* instance = nullptr;

  void Awake() override;
  void OnDestroy() override;

  /// Evaluates every rule for the current profile; nothing without a manager or a profile.
  static void Check();
  /// Evaluates every rule for `player`; nothing without a manager.
  static void Check(Player& player);
  /// Whether `vehicle`'s rule holds for `player` (ownership is not looked at).
  static bool IsConditionMet(const VehicleEntity& vehicle, const Player& player);
};

}  // namespace game
