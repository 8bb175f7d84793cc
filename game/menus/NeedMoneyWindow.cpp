/*
 * Fills the popup from two sources: the caller hands over the missing amount, and the owned coins
 * are read from the current player. ShowWindow stores the amount before showing, because OnShow
 * writes it into the label. From then until OnHide the coin event handler rewrites the total,
 * while the missing amount stays as it was passed in.
 */
#include "game/menus/NeedMoneyWindow.h"

#include <string>

#include "engine/core/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/profile/Player.h"
#include "game/ui/UIItems.h"
#include "game/ui/UIUtils.h"

namespace game {

RIDGELINE_COMPONENT(NeedMoneyWindow);

void NeedMoneyWindow::Fields(engine::FieldVisitor& v) {
  BasePopupWindow::Fields(v);
  v("softCurrencyPanel", softCurrencyPanel);
  v("earnSoftCurrencyText", earnSoftCurrencyText);
  v("requiredResourceAmountLabel", requiredResourceAmountLabel);
  v("closeButton", closeButton);
}

void NeedMoneyWindow::OnAwake() {
  BasePopupWindow::OnAwake();
  if (closeButton) closeButton->onClick.Add(this, [this] {
      PlayButtonTapSound();
      OnCloseButtonClicked();
    });
}

NeedMoneyWindow* NeedMoneyWindow::ShowWindow(int requiredResourceAmount) {
  NeedMoneyWindow* w = instance();
  if (!w) return nullptr;
  w->requiredResourceAmount = requiredResourceAmount;
  w->ShowNow();
  return w;
}

void NeedMoneyWindow::OnShow() {
  BasePopupWindow::OnShow();
  Player* player = Player::Current();
  // The flag keeps a repeated OnShow from adding the handler twice. Without a player it stays
  // false, the panel shows 0 and OnHide has nothing to remove.
  if (player && !subscribed_) {
    subscribed_ = true;
    player->onSoftCurrencyChanged.Add(this, &NeedMoneyWindow::OnSoftCurrencyChanged);
  }
  if (softCurrencyPanel) softCurrencyPanel->SetAmount(player ? player->SoftCurrency() : 0);
  if (requiredResourceAmountLabel) requiredResourceAmountLabel->text = std::to_string(requiredResourceAmount);
  UIUtils::SetVisibleObject(earnSoftCurrencyText, true);
  Logger().Info("Shown: " + std::to_string(requiredResourceAmount) + " coins missing, " +
                std::to_string(player ? player->SoftCurrency() : 0) + " owned");
}

void NeedMoneyWindow::OnHide() {
  if (!subscribed_) return;
  // Cleared before the player is looked up, so the next OnShow can subscribe again even if there
  // is no current player now.
  subscribed_ = false;
  if (Player* player = Player::Current()) player->onSoftCurrencyChanged.Remove(this, &NeedMoneyWindow::OnSoftCurrencyChanged);
}

void NeedMoneyWindow::OnSoftCurrencyChanged(int value) {
  if (softCurrencyPanel) softCurrencyPanel->SetAmount(value);
  Logger().Info("Coins now " + std::to_string(value));
}

void NeedMoneyWindow::OnCloseButtonClicked() { CloseWindow(); }

}  // namespace game
