#include "game/flow/GlobalAssetsController.h"

#include <utility>
#include <vector>

#include "engine/core/Fields.h"
#include "game/catalog/VehicleRarityLooks.h"

#include "game/ui/WindowAnimationManager.h"

namespace game {

RIDGELINE_COMPONENT(GlobalAssetsController);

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

void GlobalAssetsController::Fields(engine::FieldVisitor& v) {
  v("uiPopupWindowShowingDuration", uiPopupWindowShowingDuration);
  v("uiPopupWindowHidingDuration", uiPopupWindowHidingDuration);
  v("vehicleRarityGraphicsList", vehicleRarityGraphicsList);
  v("carPhysicsMaterial2D", carPhysicsMaterial2D);
  v("wheelPhysicsMaterial2D", wheelPhysicsMaterial2D);
}

void GlobalAssetsController::Awake() {
  instance = this;
  // The popup animations read their durations from here.
  WindowAnimationManager::showingDuration = uiPopupWindowShowingDuration;
  WindowAnimationManager::hidingDuration = uiPopupWindowHidingDuration;
  // The menus sit below this folder, so the rarities' names and colours reach them this way.
  std::vector<VehicleRarityLook> looks;
  for (const VehicleRarityGraphics& g : vehicleRarityGraphicsList)
    looks.push_back({g.rarity, g.rarityLocKey, g.openLocKey, g.rarityColor});
  VehicleRarityLooks::Set(std::move(looks));
}

void GlobalAssetsController::OnDestroy() {
  if (instance != this) return;
  instance = nullptr;
  WindowAnimationManager::showingDuration = 0.f;
  WindowAnimationManager::hidingDuration = 0.f;
  VehicleRarityLooks::Clear();
}

float GlobalAssetsController::UIPopupWindowShowingDuration() {
  return instance ? instance->uiPopupWindowShowingDuration : 0.f;
}

float GlobalAssetsController::UIPopupWindowHidingDuration() {
  return instance ? instance->uiPopupWindowHidingDuration : 0.f;
}

const engine::PhysicsMaterial2D* GlobalAssetsController::CarPhysicsMaterial2D() {
  return instance ? &instance->carPhysicsMaterial2D : nullptr;
}

const engine::PhysicsMaterial2D* GlobalAssetsController::WheelPhysicsMaterial2D() {
  return instance ? &instance->wheelPhysicsMaterial2D : nullptr;
}

const VehicleRarityGraphics* GlobalAssetsController::GetVehicleRarityGraphics(EVehicleRarity rarity) {
  if (!instance) return nullptr;
  for (const VehicleRarityGraphics& g : instance->vehicleRarityGraphicsList)
    if (g.rarity == rarity) return &g;
  return nullptr;
}

}  // namespace game
