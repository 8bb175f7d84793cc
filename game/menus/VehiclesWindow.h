// The garage (the lobby's GARAGE tab): every car of the catalogue on one page per rarity,
// SIMPLE to SECRET, in a vertical scroll view opened at the current car; the coin total,
// the owned/all count, the buy button with the next car's price, settings, the tab bar and
// a way back. A full-screen window over the lobby; it owns its pages only while shown and
// builds them afresh from the catalogue and the profile at every show. Frame clock.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Fields.h"
#include "game/ui/AbstractWindow.h"
#include "game/ui/UIItems.h"

namespace engine {
class Button;
class LayoutElement;
class RectTransform;
class ScrollRect;
class Text;
}  // namespace engine

namespace game {

class MainLobbyButtonGroup;
class VehiclesWindowItem;
class VehiclesWindowPageItem;

class VehiclesWindow : public AbstractWindow, public WindowConvention<VehiclesWindow> {
 public:
  // Template fields.
  engine::LayoutElement* bannerPanel = nullptr;
  engine::RectTransform* vehiclesLayout = nullptr;
  engine::ScrollRect* vehiclesScrollView = nullptr;
  CurrencyPanel* softCurrencyPanel = nullptr;
  engine::RectTransform* buyVehicleButton = nullptr;
  engine::Text* priceBuyNewVehicleLabel = nullptr;
  engine::Text* vehicleAmountLabel = nullptr;
  MainLobbyButtonGroup* mainLobbyButtonGroup = nullptr;
  /// The page, a template with its item at the root.
  engine::ResourcePath pageItemTemplate;
  engine::Button* closeButton = nullptr;
  engine::Button* settingsButton = nullptr;

  /// The pages shown, SIMPLE to SECRET, rarities without cars left out.
  std::vector<VehiclesWindowPageItem*> vehiclesPages;

  /// The windows of other screens, which the flow wires in; the two popups not built yet
  /// log what they would open.
  static std::function<void()> openSettingsWindow;
  static std::function<void(int vehicleId)> openUnlockConditionWindow;
  static std::function<void(int missing)> openNeedMoneyWindow;

  void Fields(engine::FieldVisitor& v) override;

  static VehiclesWindow* ShowWindow();

  void Select(VehiclesWindowItem* item);
  /// The card of the current car, or null.
  VehiclesWindowItem* CurrentVehicleItem() const;

  void OnBuyNewVehicleButtonClicked();
  void OnCloseButtonClicked();
  void OnSettingsButtonClicked();
  void OnGarageButtonClicked();
  void OnRaceButtonClicked();
  void OnLevelsButtonClicked();

 protected:
  void OnAwake() override;
  void OnUpdate() override;
  void OnShow() override;
  void OnHide() override;
  void OnShowAfterReturnFromNextWindow() override;

 private:
  void Unsubscribe();
  void SetupBanner();
  void OnBannerLoad(bool wasLoaded);
  void SetupTabs();
  void FillPages();
  void ClearPages();
  void UpdateAmountLabel();
  void UpdateBuyNewVehicleButton();
  void ScrollToCurrentVehicle();
  void OnSoftCurrencyChanged(int value);
  void OnVehicleUnlocked(int vehicleId, bool isNeedRouletteAnim);
  void OnEscapeClicked(bool nothingToClose);

  /// The back key asked to leave; the window goes in its next update, once every
  /// listener of that key press has seen it on top.
  bool leaveRequested_ = false;
};

}  // namespace game
