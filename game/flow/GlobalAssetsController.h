// Shared assets set on the start scene's object: popup animation durations, the card
// graphics of each vehicle rarity and the physics materials of car bodies and wheels.
// A persistent component; read-only after the scene loads.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/physics/Collider2D.h"
#include "game/catalog/VehicleAssets.h"
#include "game/ui/VehicleRarityGraphics.h"

namespace game {

class GlobalAssetsController : public engine::Component {
 public:
  static inline GlobalAssetsController* instance = nullptr;

  float uiPopupWindowShowingDuration = 0.f;
  float uiPopupWindowHidingDuration = 0.f;
  std::vector<VehicleRarityGraphics> vehicleRarityGraphicsList;
  engine::PhysicsMaterial2D carPhysicsMaterial2D;
  engine::PhysicsMaterial2D wheelPhysicsMaterial2D;

  void Fields(engine::FieldVisitor& v) override;
  void Awake() override;
  void OnDestroy() override;

  /// 0 without a controller.
  static float UIPopupWindowShowingDuration();
  static float UIPopupWindowHidingDuration();
  /// Null without a controller.
  static const engine::PhysicsMaterial2D* CarPhysicsMaterial2D();
  static const engine::PhysicsMaterial2D* WheelPhysicsMaterial2D();
  /// The first entry of that rarity, or null; the menus read the same list through
  /// VehicleRarityGraphics::Find.
  static const VehicleRarityGraphics* GetVehicleRarityGraphics(EVehicleRarity rarity);
};

}  // namespace game
