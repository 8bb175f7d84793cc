/*
 * Scans the registered list from the front for a rarity's card graphics; the pointer handed out
 * aims into the owner's vector, so it holds only while that vector is neither resized nor
 * destroyed.
 */
#include "game/ui/VehicleRarityGraphics.h"

namespace game {

void VehicleRarityGraphics::Fields(engine::FieldVisitor& v) {
  v("rarity", rarity);
  v("lockedBack", lockedBack);
  v("unlockedBack", unlockedBack);
  v("currentBack", currentBack);
  v("currentMarkerBack", currentMarkerBack);
  v("openLocKey", openLocKey);
  v("rarityLocKey", rarityLocKey);
  v("rarityColor", rarityColor);
}

const VehicleRarityGraphics* VehicleRarityGraphics::Find(EVehicleRarity rarity) {
  if (!registered) return nullptr;
  for (const VehicleRarityGraphics& g : *registered)
    if (g.rarity == rarity) return &g;
  return nullptr;
}

}  // namespace game
