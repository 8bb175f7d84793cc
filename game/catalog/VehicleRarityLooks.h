// How each vehicle rarity is named and coloured on cards and announcements: the rarity's
// name key, the key of the text shown when a car of it is obtained, and its colour. The
// start scene's shared assets (above the menus) fill the list when they wake and clear it
// when they go; windows only read it. Main thread; no clock.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/catalog/VehicleAssets.h"

namespace game {

struct VehicleRarityLook {
  EVehicleRarity rarity = EVehicleRarity::SIMPLE;
  std::string rarityLocKey;
  std::string openLocKey;
  engine::Color rarityColor{1, 1, 1, 1};
};

class VehicleRarityLooks {
 public:
  static void Set(std::vector<VehicleRarityLook> looks) { list = std::move(looks); }
  static void Clear() { list.clear(); }
  /// The first look of that rarity, or null.
  static const VehicleRarityLook* Get(EVehicleRarity rarity) {
    for (const VehicleRarityLook& look : list)
      if (look.rarity == rarity) return &look;
    return nullptr;
  }

 private:
  static inline std::vector<VehicleRarityLook> list;
};

}  // namespace game
