// The popup that tells the player how many coins a purchase lacks: the coin total (kept
// current while shown), the missing amount and a hint that coins are earned on the
// tracks. It listens to the profile's coin event only while shown. Frame clock, its
// animation on unscaled time.
#pragma once

#include "game/ui/AbstractWindow.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace game {

class TextPanel;

class NeedMoneyWindow : public BasePopupWindow, public WindowConvention<NeedMoneyWindow> {
 public:
  // Template fields.
  TextPanel* softCurrencyPanel = nullptr;
  engine::RectTransform* earnSoftCurrencyText = nullptr;
  engine::Text* requiredResourceAmountLabel = nullptr;
  engine::Button* closeButton = nullptr;

  // Run-time state.
  int requiredResourceAmount = 0;

  void Fields(engine::FieldVisitor& v) override;

  /// Shows the popup with the coins still missing; null without a window.
  static NeedMoneyWindow* ShowWindow(int requiredResourceAmount);

  void OnCloseButtonClicked();

 protected:
  void OnAwake() override;
  void OnShow() override;
  void OnHide() override;

 private:
  void OnSoftCurrencyChanged(int value);
  bool subscribed_ = false;
};

}  // namespace game
