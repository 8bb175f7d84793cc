/*
 * Offers the next car for coins and leads to the other lobby screens. Refresh derives the display
 * from the current player and the next car's price; it runs on show, on return from a later window
 * and on coin or unlock events. A purchase goes through the player's BuyNewVehicle, while a car
 * announced by onVehicleUnlocked is selected and handed to the car-bought hook. The other screens
 * are opened through LobbyWindow's function hooks, which may be empty and are tested before use.
 */
#include "game/menus/StoreWindow.h"

#include <string>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/catalog/VehicleAssets.h"
#include "game/menus/LobbyWindow.h"
#include "game/menus/MainLobbyButtonGroup.h"
#include "game/profile/Player.h"
#include "game/ui/UIUtils.h"
#include "game/ui/WindowsManager.h"

namespace game {

RIDGELINE_COMPONENT(StoreWindow);

void StoreWindow::Fields(engine::FieldVisitor& v) {
  AbstractWindow::Fields(v);
  v("softCurrencyLabel", softCurrencyLabel);
  v("offerGroup", offerGroup);
  v("priceLabel", priceLabel);
  v("buyButton", buyButton);
  v("notEnoughLabel", notEnoughLabel);
  v("allOwnedLabel", allOwnedLabel);
  v("closeButton", closeButton);
  v("mainLobbyButtonGroup", mainLobbyButtonGroup);
}

StoreWindow* StoreWindow::ShowWindow() {
  StoreWindow* w = instance();
  // A window already on screen is returned as it is, without being shown a second time.
  if (w && !w->visible()) w->ShowNow();
  return w;
}

// With 120 coins and a price of 200 this gives "120/200" while a car can be bought, and plain
// "120" otherwise.
std::string StoreWindow::CoinsText(int coins, bool canBuy, int price) {
  return canBuy ? std::to_string(coins) + "/" + std::to_string(price) : std::to_string(coins);
}

void StoreWindow::OnAwake() {
  // Plays no tap sound itself, because the handlers do; that way closing by the escape event
  // sounds the same as the button.
  auto bind = [this](engine::Button* button, void (StoreWindow::*press)()) {
    if (button) button->onClick.Add(this, [this, press] { (this->*press)(); });
  };
  bind(buyButton, &StoreWindow::OnBuyButtonClicked);
  bind(closeButton, &StoreWindow::OnCloseButtonClicked);
}

void StoreWindow::OnShow() {
  if (mainLobbyButtonGroup) {
    // Setup has to come first because it unlocks every tab. The garage is locked after it, and
    // SetButton then leaves a locked tab locked.
    mainLobbyButtonGroup->Setup([this] { OnGarageButtonClicked(); }, [this] { OnRaceButtonClicked(); },
                                [this] { OnLevelsButtonClicked(); });
    if (!LobbyWindow::openVehiclesWindow) mainLobbyButtonGroup->LockedButton(EMainLobbyButton::GARAGE);
    // The shop belongs to the race screen it was opened from.
    mainLobbyButtonGroup->SetButton(EMainLobbyButton::RACE);
  }
  // Subscribing comes before CheckGettingUnlockedVehicles below, so an unlock raised during that
  // check reaches OnVehicleUnlocked. The flag prevents double subscription.
  if (!subscribed_) {
    subscribed_ = true;
    WindowsManager::onEscapeClicked.Add(this, &StoreWindow::OnEscapeClicked);
    if (Player* p = Player::Current()) {
      p->onSoftCurrencyChanged.Add(this, &StoreWindow::OnSoftCurrencyChanged);
      p->onVehicleUnlocked.Add(this, &StoreWindow::OnVehicleUnlocked);
    }
  }
  Refresh();
  if (Player* p = Player::Current()) p->CheckGettingUnlockedVehicles();
}

void StoreWindow::OnHide() {
  if (!subscribed_) return;
  subscribed_ = false;
  WindowsManager::onEscapeClicked.Remove(this, &StoreWindow::OnEscapeClicked);
  if (Player* p = Player::Current()) {
    p->onSoftCurrencyChanged.Remove(this, &StoreWindow::OnSoftCurrencyChanged);
    p->onVehicleUnlocked.Remove(this, &StoreWindow::OnVehicleUnlocked);
  }
}

void StoreWindow::OnShowAfterReturnFromNextWindow() {
  Refresh();
  if (Player* p = Player::Current()) p->CheckGettingUnlockedVehicles();
}

void StoreWindow::Refresh() {
  const Player* p = Player::Current();
  // Without a player both flags are false and p is not dereferenced. The offer and the all-owned
  // text exclude each other; within the offer, either the buy button or the not-enough text shows,
  // depending on the coins.
  const bool canBuy = p && p->CanBuyNewVehicle();
  const bool affordable = canBuy && p->HasMoneyForBuyNewVehicle();
  const int price = VehicleAssets::GetBuyNextVehiclePrice();
  if (softCurrencyLabel) softCurrencyLabel->text = CoinsText(p ? p->SoftCurrency() : 0, canBuy, price);
  UIUtils::SetVisibleObject(offerGroup, canBuy);
  UIUtils::SetVisibleObject(allOwnedLabel, !canBuy);
  if (priceLabel) priceLabel->text = std::to_string(price);
  if (buyButton) UIUtils::SetVisibleObject(buyButton->gameObject(), affordable);
  UIUtils::SetVisibleObject(notEnoughLabel, canBuy && !affordable);
}

void StoreWindow::OnSoftCurrencyChanged(int /*value*/) { Refresh(); }

void StoreWindow::OnVehicleUnlocked(int vehicleId, bool isNeedRouletteAnim) {
  Player* p = Player::Current();
  // An id the catalogue does not know is ignored before anything is selected or opened.
  if (!p || !VehicleAssets::GetVehicleEntity(vehicleId)) return;
  p->SetVehicle(vehicleId, true);
  Refresh();
  if (LobbyWindow::openVehicleBoughtWindow) LobbyWindow::openVehicleBoughtWindow(vehicleId, isNeedRouletteAnim);
}

void StoreWindow::OnEscapeClicked(bool noPopup) {
  // Acts only when no popup is open and this is the current window, so one escape press does not
  // also close the shop beneath something else.
  if (noPopup && visible() && WindowsManager::IsCurrentWindows(this)) OnCloseButtonClicked();
}

void StoreWindow::OnBuyButtonClicked() {
  Player* p = Player::Current();
  if (!p) return;
  PlayButtonTapSound();
  // Read before buying, since afterwards the call may quote the price of the following car and the
  // log line would be wrong.
  const int price = VehicleAssets::GetBuyNextVehiclePrice();
  // Only an id above 0 counts as a purchase. Nothing is redrawn here; the display follows through
  // the two player events.
  const int id = p->BuyNewVehicle();
  if (id > 0) Logger().Info("Store: bought vehicle " + std::to_string(id) + " for " + std::to_string(price));
}

void StoreWindow::OnCloseButtonClicked() {
  PlayButtonTapSound();
  HideNow();
}

void StoreWindow::OnGarageButtonClicked() {
  PlayButtonTapSound();
  if (!LobbyWindow::openVehiclesWindow) {
    Logger().Info("Store: the garage is not open yet");
    return;
  }
  // The shop is hidden before the garage opens, so its event handlers are gone by then. The empty
  // hook was ruled out above, so a refused tap leaves the shop open.
  HideNow();
  LobbyWindow::openVehiclesWindow();
}

void StoreWindow::OnRaceButtonClicked() {
  PlayButtonTapSound();
  HideNow();
}

void StoreWindow::OnLevelsButtonClicked() {
  PlayButtonTapSound();
  HideNow();
  // With an empty hook the shop has still been hidden, unlike the garage tab, which stays put.
  if (LobbyWindow::openTracksWindow) LobbyWindow::openTracksWindow();
}

}  // namespace game
