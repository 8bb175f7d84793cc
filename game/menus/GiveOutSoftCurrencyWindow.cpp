/*
 * Shows a coin gain as a signed number until the player taps it away. ShowWindow stores the amount
 * before showing the window, because OnShow builds both the label and the log line from that
 * field. The take button is bound in OnAwake and just closes the window; no coins are credited
 * here.
 */
#include "game/menus/GiveOutSoftCurrencyWindow.h"

#include <string>

#include "engine/core/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace game {

RIDGELINE_COMPONENT(GiveOutSoftCurrencyWindow);

void GiveOutSoftCurrencyWindow::Fields(engine::FieldVisitor& v) {
  BasePopupWindow::Fields(v);
  v("softCurrencyAmountLabel", softCurrencyAmountLabel);
  v("takeButton", takeButton);
}

void GiveOutSoftCurrencyWindow::OnAwake() {
  BasePopupWindow::OnAwake();
  if (takeButton) takeButton->onClick.Add(this, [this] {
      PlayButtonTapSound();
      OnTakeButtonClicked();
    });
}

GiveOutSoftCurrencyWindow* GiveOutSoftCurrencyWindow::ShowWindow(int amount) {
  GiveOutSoftCurrencyWindow* w = instance();
  if (!w) return nullptr;
  // Set before ShowNow, as OnShow reads the field: 50 becomes "+50".
  w->softCurrencyAmount = amount;
  w->ShowNow();
  return w;
}

void GiveOutSoftCurrencyWindow::OnShow() {
  BasePopupWindow::OnShow();
  if (softCurrencyAmountLabel) {
    // Built in place: GCC 12's -Wrestrict misfires on a one-letter literal + a temporary.
    softCurrencyAmountLabel->text = std::to_string(softCurrencyAmount);
    softCurrencyAmountLabel->text.insert(softCurrencyAmountLabel->text.begin(), '+');
  }
  Logger().Info("Shown: +" + std::to_string(softCurrencyAmount) + " coins");
}

void GiveOutSoftCurrencyWindow::OnTakeButtonClicked() { CloseWindow(); }

}  // namespace game
