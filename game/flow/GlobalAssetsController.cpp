/*
 * Publishes the scene's shared assets while the component lives: Awake hands the rarity list and
 * popup durations to the UI classes, and OnDestroy takes them back. The static getters read the
 * live instance directly.
 */
#include "game/flow/GlobalAssetsController.h"

#include <utility>
#include <vector>

#include "engine/core/Fields.h"

#include "game/ui/WindowAnimationManager.h"

namespace game {

RIDGELINE_COMPONENT(GlobalAssetsController);

// The values must be filled in before Awake, which copies the durations; a later change to these
// fields does not reach the popup animations.
void GlobalAssetsController::Fields(engine::FieldVisitor& v) {
  v("uiPopupWindowShowingDuration", uiPopupWindowShowingDuration);
  v("uiPopupWindowHidingDuration", uiPopupWindowHidingDuration);
  v("vehicleRarityGraphicsList", vehicleRarityGraphicsList);
  v("carPhysicsMaterial2D", carPhysicsMaterial2D);
  v("wheelPhysicsMaterial2D", wheelPhysicsMaterial2D);
}

void GlobalAssetsController::Awake() {
  instance = this;
  // Passes the address of a member, so the registration must not outlive this component.
  VehicleRarityGraphics::Register(&vehicleRarityGraphicsList);
  // The popup animations read their durations from here.
  WindowAnimationManager::showingDuration = uiPopupWindowShowingDuration;
  WindowAnimationManager::hidingDuration = uiPopupWindowHidingDuration;
}

void GlobalAssetsController::OnDestroy() {
  // A controller that has been replaced leaves the newer one's settings alone.
  if (instance != this) return;
  instance = nullptr;
  // Withdraws the list only while it is still the registered one.
  if (VehicleRarityGraphics::IsRegistered(&vehicleRarityGraphicsList)) VehicleRarityGraphics::Register(nullptr);
  WindowAnimationManager::showingDuration = 0.f;
  WindowAnimationManager::hidingDuration = 0.f;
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
  return instance ? VehicleRarityGraphics::Find(rarity) : nullptr;
}

}  // namespace game
