/*
 * Builds the garage's rarity pages and keeps each card's look in step with the profile. SetupPage
 * picks the rarity's graphics, instantiates a card for each vehicle and hands them all the same
 * click callback. The cards then read ownership and the current car through Player::Current().
 * UpdateItem has to run before UpdateCurrentState, since the back and the marker depend on the
 * isAvailableCar flag that UpdateItem caches. No code here subscribes to profile changes, so
 * whoever changes ownership or the current car must call the update methods.
 */
#include "game/menus/VehiclesWindowItems.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/common/GameLog.h"
#include "game/profile/Player.h"
#include "game/ui/LocalizedText.h"
#include "game/ui/UIUtils.h"
#include "game/ui/VehicleRarityGraphics.h"

namespace game {

RIDGELINE_COMPONENT(VehiclesWindowPageItem);
RIDGELINE_COMPONENT(VehiclesWindowItem);

namespace {

// Without a current profile no car counts as owned, so cards show their locked look.
bool Owned(int vehicleId) {
  const Player* p = Player::Current();
  return p && p->IsAvailableVehicle(vehicleId);
}

int CurrentVehicleId() {
  const Player* p = Player::Current();
  return p ? p->VehicleId() : 0;
}

}  // namespace

// ---- page -------------------------------------------------------------------------------

void VehiclesWindowPageItem::Fields(engine::FieldVisitor& v) {
  v("vehicleItemTemplate", vehicleItemTemplate);
  v("vehiclesLayout", vehiclesLayout);
  v("back", back);
  v("titleBack", titleBack);
  v("title", title);
  v("amount", amount);
  v("pageRarityGraphicsList", pageRarityGraphicsList);
}

// 3 owned of 12 gives "( 3/12 )".
std::string VehiclesWindowPageItem::AmountText(int owned, int all) {
  return "( " + std::to_string(owned) + "/" + std::to_string(all) + " )";
}

void VehiclesWindowPageItem::SetupPage(EVehicleRarity pageRarity, const std::vector<const VehicleEntity*>& vehicles,
                                       const std::function<void(VehiclesWindowItem*)>& callback) {
  // Set before anything else, because the search below, UpdateTitle and UpdateAmount read the
  // member and not the parameter.
  rarity = pageRarity;
  const auto entry = std::find_if(pageRarityGraphicsList.begin(), pageRarityGraphicsList.end(),
                                  [&](const PageRarityGraphics& g) { return g.rarity == rarity; });
  // Points into pageRarityGraphicsList, so that list must not be resized or replaced while the
  // page is in use. A rarity without an entry gives null, and the page then keeps the pictures of
  // its template.
  pageRarityGraphics = entry != pageRarityGraphicsList.end() ? &*entry : nullptr;
  UpdateTitle();
  if (pageRarityGraphics) {
    pageRarityGraphics->pageBack.ApplyTo(back);
    pageRarityGraphics->titleBack.ApplyTo(titleBack);
  }
  // An empty path is accepted silently and makes no cards; a path that fails to load is warned
  // about further down.
  const engine::Template* prefab =
      vehicleItemTemplate.empty() ? nullptr : engine::Resources::LoadTemplate(vehicleItemTemplate.path);
  if (vehiclesLayout && prefab) {
    for (const VehicleEntity* vehicle : vehicles) {
      if (!vehicle) continue;
      engine::GameObject* go = engine::Instantiate(*prefab, &vehiclesLayout->transform());
      auto* item = go->GetComponent<VehiclesWindowItem>();
      if (!item) {
        GameLog::GetLogger("VehiclesWindow").Warning(vehicleItemTemplate.path + " has no VehiclesWindowItem at its root");
        // The cards share one template, so the next copy would lack the component too: the stray
        // object is removed and the loop ends after a single warning.
        engine::Destroy(go);
        break;
      }
      item->SetupRect(&vehiclesLayout->transform());
      item->SetupVehicle(vehicle, callback);
      vehiclesItems.push_back(item);
    }
  } else if (!vehicleItemTemplate.empty() && !prefab) {
    GameLog::GetLogger("VehiclesWindow").Warning("no card template " + vehicleItemTemplate.path);
  }
  UpdateAmount();
}

void VehiclesWindowPageItem::UpdateItem() {
  for (VehiclesWindowItem* item : vehiclesItems)
    if (item) item->UpdateItem();
}

void VehiclesWindowPageItem::UpdateCurrentState() {
  for (VehiclesWindowItem* item : vehiclesItems)
    if (item) item->UpdateCurrentState();
}

// Counted from the catalogue's list of the rarity, so a page whose cards could not be made
// still says how many cars it holds.
void VehiclesWindowPageItem::UpdateAmount() {
  if (!amount) return;
  const auto* all = VehicleAssets::GetVehiclesEntityListByRarity(rarity);
  int owned = 0, count = 0;
  if (all)
    for (const VehicleEntity* v : *all) {
      ++count;
      if (v && Owned(v->Id)) ++owned;
    }
  amount->text = AmountText(owned, count);
}

void VehiclesWindowPageItem::UpdateTitle() {
  if (title) title->text = VehicleAssets::GetVehicleRarityText(rarity);
}

// Cards without an entity are passed over. HasVehicle relies on the null result for a car that is
// not on this page.
VehiclesWindowItem* VehiclesWindowPageItem::GetSelectedVehicle(int currentVehicle) const {
  for (VehiclesWindowItem* item : vehiclesItems)
    if (item && item->vehicleEntity && item->vehicleEntity->Id == currentVehicle) return item;
  return nullptr;
}

void VehiclesWindowPageItem::OnItemDestroy() { UIUtils::ClearList(vehiclesItems); }

// ---- card -------------------------------------------------------------------------------

void VehiclesWindowItem::Fields(engine::FieldVisitor& v) {
  v("rarityBack", rarityBack);
  v("garageIcon", garageIcon);
  v("lockedIcon", lockedIcon);
  v("questionIcon", questionIcon);
  v("unlockRequirements", unlockRequirements);
  v("currentVehicleMarker", currentVehicleMarker);
  v("vehicleNameGroup", vehicleNameGroup);
  v("vehicleName", vehicleName);
  v("scaleTarget", scaleTarget);
  v("defaultScale", defaultScale);
  v("pressedScale", pressedScale);
}

// A null entity still stores the callback and resets the scale, but leaves the pictures and name
// untouched; UpdateItem then returns early and IsCurrent is false.
void VehiclesWindowItem::SetupVehicle(const VehicleEntity* entity, std::function<void(VehiclesWindowItem*)> callback) {
  vehicleEntity = entity;
  buttonCallback = std::move(callback);
  SetScale(defaultScale, true);
  if (!entity) return;
  // Scripts and the focus walk find a card by its car.
  gameObject()->SetName("Car_" + std::to_string(entity->Id));
  UIUtils::SetImageSprite(garageIcon, entity->GarageIconName);
  UIUtils::SetImageSprite(lockedIcon, entity->LockedIconName);
  if (vehicleName) vehicleName->SetText(entity->LocName);
  // May find nothing; the marker's picture and the rarity back then stay as the template has them.
  vehicleRarityGraphics = VehicleRarityGraphics::Find(entity->Rarity);
  if (vehicleRarityGraphics) vehicleRarityGraphics->currentMarkerBack.ApplyTo(currentVehicleMarker);
  // Goes first, as it refreshes isAvailableCar, which UpdateCurrentState reads.
  UpdateItem();
  UpdateCurrentState();
}

// Ownership and rarity select exactly one of the four pictures. A locked LEGENDARY car shows the
// question mark and no name; once owned it shows its garage picture and its name.
void VehiclesWindowItem::UpdateItem() {
  if (!vehicleEntity) return;
  isAvailableCar = Owned(vehicleEntity->Id);
  const EVehicleRarity rarity = vehicleEntity->Rarity;
  // For these two rarities a locked car gives away neither silhouette nor name.
  const bool hidden = rarity == EVehicleRarity::LEGENDARY || rarity == EVehicleRarity::SECRET;
  UIUtils::SetVisibleObject(garageIcon, isAvailableCar);
  UIUtils::SetVisibleObject(lockedIcon, !isAvailableCar && !hidden);
  UIUtils::SetVisibleObject(questionIcon, !isAvailableCar && rarity == EVehicleRarity::LEGENDARY);
  UIUtils::SetVisibleObject(unlockRequirements, !isAvailableCar && rarity == EVehicleRarity::SECRET);
  UIUtils::SetVisibleObject(vehicleNameGroup, isAvailableCar || !hidden);
}

// Ownership comes from the flag cached by UpdateItem, the current id from the profile at the time
// of the call. A car that was selected without being owned therefore gets no marker.
bool VehiclesWindowItem::IsCurrent() const {
  return vehicleEntity && isAvailableCar && vehicleEntity->Id == CurrentVehicleId();
}

void VehiclesWindowItem::UpdateCurrentState() {
  UpdateRarityBack();
  UIUtils::SetVisibleObject(currentVehicleMarker, IsCurrent());
}

// Locked is tested first, so the current back goes only to an owned car; an owned car that is not
// current gets unlockedBack.
void VehiclesWindowItem::UpdateRarityBack() {
  if (!vehicleRarityGraphics) return;
  const VehicleRarityGraphics& g = *vehicleRarityGraphics;
  (!isAvailableCar ? g.lockedBack : IsCurrent() ? g.currentBack : g.unlockedBack).ApplyTo(rarityBack);
}

// The scale is absolute, not multiplied onto the old one, so repeated presses go 1, 0.92, 1 with
// the default values and never drift.
void VehiclesWindowItem::SetScale(float scale, bool /*immediately*/) {
  if (scaleTarget) scaleTarget->transform().SetLocalScale({scale, scale, 1.f});
}

// The card passes itself, which lets the one callback shared by the page tell which car was
// pressed.
void VehiclesWindowItem::OnClicked() {
  if (buttonCallback) buttonCallback(this);
}

}  // namespace game
