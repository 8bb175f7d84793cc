// The popup that tells how a secret car is unlocked: the rule's description and, for the
// rules that count something, the player's progress towards it. It owns nothing but its
// texts; frame clock, its animation on unscaled time.
#pragma once

#include "game/ui/AbstractWindow.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace game {

struct VehicleEntity;
enum class EVehicleUnlockCondition : int32_t;

class VehicleUnlockConditionWindow : public BasePopupWindow, public WindowConvention<VehicleUnlockConditionWindow> {
 public:
  // Template fields.
  engine::Text* unlockConditionLabel = nullptr;
  engine::Text* unlockConditionProgressLabel = nullptr;
  engine::Button* closeButton = nullptr;

  // Run-time state.
  const VehicleEntity* vehicleEntity = nullptr;

  void Fields(engine::FieldVisitor& v) override;

  /// Shows the popup for `vehicleEntity`; null without a window.
  static VehicleUnlockConditionWindow* ShowWindow(const VehicleEntity* vehicleEntity);
  /// The rules whose progress is a count the profile keeps.
  static bool HasProgress(EVehicleUnlockCondition condition);

  void OnCloseButtonClicked();

 protected:
  void OnAwake() override;
  void OnShow() override;
  void SetLocalization(int32_t language) override;

 private:
  void SetupTexts();
};

}  // namespace game
