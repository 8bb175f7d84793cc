// The popup that announces a newly obtained car. A bought car first runs the roulette: a
// strip of other cars' cards glides by and stops on the obtained one, whose silhouette
// turns into its picture under a glow; then its name, rarity and the take button appear.
// The popup owns the roulette, the roulette owns its cards. The roulette runs on scaled
// time (its routines), the popup's own animation on unscaled time.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/tween/AnimationCurve.h"
#include "game/ui/AbstractWindow.h"
#include "game/ui/UIItems.h"

namespace engine {
class Button;
class CanvasGroup;
class Image;
class ScrollRect;
class Text;
}  // namespace engine

namespace game {

class LocalizedText;
struct VehicleEntity;

/// One card of the strip: the car's silhouette look and its picture look, and its rarity.
class VehicleRouletteItem : public AbstractUIItem {
 public:
  engine::CanvasGroup* garageGroup = nullptr;
  engine::CanvasGroup* lockedGroup = nullptr;
  engine::Image* garageIcon = nullptr;
  engine::Image* lockedIcon = nullptr;
  LocalizedText* rarityLabel = nullptr;

  void Fields(engine::FieldVisitor& v) override;

  /// Pictures and rarity of `entity`; the card keeps the look its template gives it.
  void SetupVehicle(const VehicleEntity& entity);
  /// The picture look at once.
  void ShowItem();
  /// Silhouette 1 → 0 and picture 0 → 1, linearly over `vehicleShowingTime` scaled seconds.
  void StartAnim(float vehicleShowingTime);
  int vehicleId() const { return vehicleId_; }

 private:
  engine::Routine StartShowingAnim(float time);
  int vehicleId_ = 0;
};

/// The strip of cards in a horizontal scroll view, and the glow behind where it stops.
class VehicleRoulette : public AbstractUIItem {
 public:
  static constexpr int ROULETTE_VEHICLES_COUNT = 10;

  engine::ScrollRect* scrollRect = nullptr;
  engine::CanvasGroup* glowGroup = nullptr;
  engine::ResourcePath vehicleItemTemplate;
  float scrollingTime = 1.5f;
  float delayBeforeScrolling = 0.5f;
  float delayAfterScrolling = 0.5f;
  float vehicleShowingTime = 0.5f;

  // Run-time state.
  engine::AnimationCurve movingCurve;
  std::vector<const VehicleEntity*> vehicles;
  std::vector<VehicleRouletteItem*> vehicleList;
  VehicleRouletteItem* curVehicleItem = nullptr;
  std::function<void()> callbackFinishAnim;

  void Fields(engine::FieldVisitor& v) override;

  /// Lays out a new strip for `vehicleID` and runs it (or shows the card at once without
  /// the roulette); `callback` follows the end of the show.
  void SetupRoulette(int vehicleID, bool isNeedRouletteAnim, std::function<void()> callback);

 protected:
  void OnItemDestroy() override;

 private:
  void ClearItems();
  VehicleRouletteItem* CreateItem(const VehicleEntity& entity);
  void ResetContentX();
  void PickVehicles(int vehicleID);
  engine::Routine ScrollingSequence();
  void Finish();
};

class VehicleSuccessfulBought : public BasePopupWindow, public WindowConvention<VehicleSuccessfulBought> {
 public:
  // Template fields.
  VehicleRoulette* vehicleRoulette = nullptr;
  engine::RectTransform* titleGroup = nullptr;
  engine::Button* takeButton = nullptr;
  LocalizedText* vehicleName = nullptr;
  engine::Text* vehicleRarity = nullptr;

  // Run-time state.
  const VehicleEntity* vehicleEntity = nullptr;
  bool isNeedRouletteAnim = false;

  void Fields(engine::FieldVisitor& v) override;

  /// Shows the popup for `vehicleEntity`; null without a window.
  static VehicleSuccessfulBought* ShowWindow(const VehicleEntity* vehicleEntity, bool isNeedRouletteAnim);

  void OnTakeButtonClicked();

 protected:
  void OnAwake() override;
  void OnShow() override;
  /// The car must be seen: no close until the take button is there.
  void OnCloseWindow() override;
  void SetLocalization(int32_t language) override;

 private:
  void OnFinishAnim();
  void SetupRarityText();
  bool finished_ = false;
};

}  // namespace game
