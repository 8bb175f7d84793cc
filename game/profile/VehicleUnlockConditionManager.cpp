/*
 * Walks the secret vehicles, passes over those the player already has, and hands each one whose
 * rule holds to the player's waiting list. The scene component serves only as a switch: Awake
 * publishes it through the static instance, and no vehicle is handed over while that is null. The
 * rules are a plain switch over statistics and track progress that changes nothing, so a check can
 * be repeated at any moment.
 */
#include "game/profile/VehicleUnlockConditionManager.h"

#include "engine/core/Fields.h"
#include "game/catalog/TrackAssets.h"
#include "game/common/GlobalConstantsController.h"
#include "game/profile/Player.h"

namespace game {

RIDGELINE_COMPONENT(VehicleUnlockConditionManager);

void VehicleUnlockConditionManager::Awake() { instance = this; }

void VehicleUnlockConditionManager::OnDestroy() {
  // Only the published component clears the pointer, so destroying an older one after a newer
  // Awake leaves the newer in place.
  if (instance == this) instance = nullptr;
}

void VehicleUnlockConditionManager::Check() {
  if (Player* player = Player::Current()) Check(*player);
}

void VehicleUnlockConditionManager::Check(Player& player) {
  if (!instance) return;
  const auto* secret = VehicleAssets::GetVehiclesEntityListByRarity(EVehicleRarity::SECRET);
  if (!secret) return;
  // A copy of the ids: handing over may run further checks while this one walks.
  std::vector<int32_t> ids;
  for (const VehicleEntity* v : *secret) ids.push_back(v->Id);
  for (int32_t id : ids) {
    const VehicleEntity* vehicle = VehicleAssets::GetVehicleEntity(id);
    // Ownership is asked again on each turn, because an earlier hand-over in this loop may have
    // changed what the player has.
    if (!vehicle || player.IsAvailableVehicle(id)) continue;
    if (IsConditionMet(*vehicle, player)) player.AddUnlockedVehicles(id);
  }
}

bool VehicleUnlockConditionManager::IsConditionMet(const VehicleEntity& vehicle, const Player& player) {
  const int parameter = vehicle.UnlockParameter;
  const PlayerStatsData& stats = player.Stats();
  switch (vehicle.UnlockСondition) {
    case EVehicleUnlockCondition::NONE: return false;
    case EVehicleUnlockCondition::OPEN_GAME:
      // Both parts must hold: enough launches alone do not qualify a player who has not finished
      // the tutorial tracks before the lobby.
      return stats.gameOpenedAmount >= parameter && TrackAssets::IsTutorialTrackPackBeforeLobbyCompleted(player);
    case EVehicleUnlockCondition::COMPLETE_LEVELS: return stats.completeLevels >= parameter;
    case EVehicleUnlockCondition::COMPLETE_LEVELSET_ALL_STARS:
      // Pack ids run from 1 to PackCount inclusive. One unlocked and fully completed pack is
      // enough, and UnlockParameter plays no part.
      for (int packId = 1; packId <= TrackAssets::PackCount(); ++packId)
        if (TrackAssets::IsTrackPackUnlocked(packId, player) && TrackAssets::IsTrackPackFullyCompleted(packId, player))
          return true;
      return false;
    case EVehicleUnlockCondition::COMPLETE_GOALS_GEN_LEVEL: return stats.genTrackGoalsCompleted >= parameter;
    case EVehicleUnlockCondition::DRIVE_GEN_LEVEL: return stats.genTrackDistance >= parameter;
    case EVehicleUnlockCondition::CRASHED: return stats.crashedAmount >= parameter;
    case EVehicleUnlockCondition::OPEN_VEHICLES: return player.GetAvailableVehiclesCount() >= parameter;
    case EVehicleUnlockCondition::OPEN_IN_SPEC_OFFER: return false;
    case EVehicleUnlockCondition::EARN_STARS: return stats.earnStars >= parameter;
    case EVehicleUnlockCondition::COMPLETE_TUTORIAL_LEVELSET: return TrackAssets::IsWholeTutorialPacksCompleted(player);
  }
  return false;
}

}  // namespace game
