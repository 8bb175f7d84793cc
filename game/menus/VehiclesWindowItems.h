// The garage's pages and cards: one page per rarity (its title plate and back in the
// rarity's look, its name and the "( owned/all )" counter, a grid of cards) and one car's
// card (its picture, or its silhouette, a question mark or the secret badge while locked;
// its name; the rarity back for locked / owned / current; the current car's marker; a press
// that shrinks it). Made from templates each time the garage shows and destroyed when it
// hides. Frame clock; cards react to the UI event system's pointer events.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Fields.h"
#include "game/catalog/VehicleAssets.h"
#include "game/ui/UIItems.h"

namespace engine {
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class LocalizedText;
class VehiclesWindowItem;
struct VehicleRarityGraphics;

/// A page's look for one rarity.
struct PageRarityGraphics {
  EVehicleRarity rarity = EVehicleRarity::SIMPLE;
  SheetSprite pageBack;
  SheetSprite titleBack;
  void Fields(engine::FieldVisitor& v) {
    v("rarity", rarity);
    v("pageBack", pageBack);
    v("titleBack", titleBack);
  }
};

class VehiclesWindowPageItem : public AbstractUIItem {
 public:
  engine::ResourcePath vehicleItemTemplate;
  engine::RectTransform* vehiclesLayout = nullptr;
  engine::Image* back = nullptr;
  engine::Image* titleBack = nullptr;
  engine::Text* title = nullptr;
  engine::Text* amount = nullptr;
  std::vector<PageRarityGraphics> pageRarityGraphicsList;

  // Run-time.
  EVehicleRarity rarity = EVehicleRarity::SIMPLE;
  const PageRarityGraphics* pageRarityGraphics = nullptr;
  std::vector<VehiclesWindowItem*> vehiclesItems;

  void Fields(engine::FieldVisitor& v) override;

  /// Takes the rarity's look and name, makes one card per vehicle under `vehiclesLayout`
  /// (none without a layout or a template) and counts the owned ones.
  void SetupPage(EVehicleRarity pageRarity, const std::vector<const VehicleEntity*>& vehicles,
                 const std::function<void(VehiclesWindowItem*)>& callback);
  /// Every card's looks from the profile now.
  void UpdateItem();
  /// Every card's back and marker for the current car now.
  void UpdateCurrentState();
  void UpdateAmount();
  void UpdateTitle();
  /// The card of `currentVehicle` on this page, or null.
  VehiclesWindowItem* GetSelectedVehicle(int currentVehicle) const;
  bool HasVehicle(int vehicleId) const { return GetSelectedVehicle(vehicleId) != nullptr; }
  /// "( owned/all )".
  static std::string AmountText(int owned, int all);

 protected:
  void OnLanguageChanged(int32_t) override { UpdateTitle(); }
  void OnItemDestroy() override;
};

class VehiclesWindowItem : public BaseScrollItem {
 public:
  engine::Image* rarityBack = nullptr;
  engine::Image* garageIcon = nullptr;
  engine::Image* lockedIcon = nullptr;
  engine::Image* questionIcon = nullptr;
  engine::Image* unlockRequirements = nullptr;
  engine::Image* currentVehicleMarker = nullptr;
  engine::RectTransform* vehicleNameGroup = nullptr;
  LocalizedText* vehicleName = nullptr;
  engine::RectTransform* scaleTarget = nullptr;
  float defaultScale = 1.f;
  float pressedScale = 0.92f;

  // Run-time.
  const VehicleEntity* vehicleEntity = nullptr;
  std::function<void(VehiclesWindowItem*)> buttonCallback;
  const VehicleRarityGraphics* vehicleRarityGraphics = nullptr;
  bool isAvailableCar = false;

  void Fields(engine::FieldVisitor& v) override;

  /// Takes the vehicle, its pictures, name and rarity graphics, names the card's object
  /// "Car_<id>" and shows it.
  void SetupVehicle(const VehicleEntity* entity, std::function<void(VehiclesWindowItem*)> callback);
  /// Owned or not, from the profile now, and what shows for it.
  void UpdateItem();
  void UpdateCurrentState();
  void UpdateRarityBack();
  /// `immediately` is kept for a press effect that eases; ours snaps either way.
  void SetScale(float scale, bool immediately);
  bool IsCurrent() const;

 protected:
  void OnClicked() override;
  void OnItemPointerDown() override { SetScale(pressedScale, false); }
  void OnItemPointerUp() override { SetScale(defaultScale, true); }
  void OnItemPointerExit() override { SetScale(defaultScale, true); }
  void OnItemBeginDrag() override { SetScale(defaultScale, true); }
  void OnItemEndDrag() override { SetScale(defaultScale, true); }
};

}  // namespace game
