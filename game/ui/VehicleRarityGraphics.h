// The card graphics of one vehicle rarity: the backs of a locked, an owned and the current
// car's card, the current car's marker (each a sheet region), its caption keys and colour.
// The list belongs to the start scene's asset settings (GlobalAssetsController), which
// registers it here when it wakes, so the menus can read it; read-only after start-up.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "game/catalog/VehicleAssets.h"
#include "game/ui/UIItems.h"

namespace game {

struct VehicleRarityGraphics {
  EVehicleRarity rarity = EVehicleRarity::SIMPLE;
  SheetSprite lockedBack, unlockedBack, currentBack, currentMarkerBack;
  std::string openLocKey, rarityLocKey;
  engine::Color rarityColor{1, 1, 1, 1};

  void Fields(engine::FieldVisitor& v);

  /// The list lookups read; null unregisters. The owner keeps it alive while registered.
  static void Register(const std::vector<VehicleRarityGraphics>* list) { registered = list; }
  static bool IsRegistered(const std::vector<VehicleRarityGraphics>* list) { return registered == list; }
  /// The first entry of that rarity, or null (nothing registered, or no entry).
  static const VehicleRarityGraphics* Find(EVehicleRarity rarity);

 private:
  static inline const std::vector<VehicleRarityGraphics>* registered = nullptr;
};

}  // namespace game
