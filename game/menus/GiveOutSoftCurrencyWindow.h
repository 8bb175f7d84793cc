// The small popup that announces coins received (from a chest): the amount beside the
// coin art and a take button that closes it. It opens over the window that gave the
// coins, which is usable again once it closes. Frame clock; its animation runs on
// unscaled time.
#pragma once

#include "game/ui/AbstractWindow.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace game {

class GiveOutSoftCurrencyWindow : public BasePopupWindow, public WindowConvention<GiveOutSoftCurrencyWindow> {
 public:
  engine::Text* softCurrencyAmountLabel = nullptr;
  engine::Button* takeButton = nullptr;
  int softCurrencyAmount = 0;

  void Fields(engine::FieldVisitor& v) override;

  /// Stores the amount and shows the popup; null without a window.
  static GiveOutSoftCurrencyWindow* ShowWindow(int softCurrencyAmount);

  void OnTakeButtonClicked();

 protected:
  void OnAwake() override;
  void OnShow() override;
};

}  // namespace game
