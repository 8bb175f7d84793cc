/*
 * Explains how one car is unlocked, reading the rule from the catalogue and the count from the
 * current player. ShowWindow stores the car, and both OnShow and a language change go through
 * SetupTexts, so the texts are built in one place. HasProgress decides whether the second label
 * appears.
 */
#include "game/menus/VehicleUnlockConditionWindow.h"

#include <string>

#include "engine/core/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/catalog/LocalizedAssets.h"
#include "game/catalog/VehicleAssets.h"
#include "game/profile/Player.h"
#include "game/ui/UIUtils.h"

namespace game {

RIDGELINE_COMPONENT(VehicleUnlockConditionWindow);

void VehicleUnlockConditionWindow::Fields(engine::FieldVisitor& v) {
  BasePopupWindow::Fields(v);
  v("unlockConditionLabel", unlockConditionLabel);
  v("unlockConditionProgressLabel", unlockConditionProgressLabel);
  v("closeButton", closeButton);
}

void VehicleUnlockConditionWindow::OnAwake() {
  BasePopupWindow::OnAwake();
  if (closeButton) closeButton->onClick.Add(this, [this] {
      PlayButtonTapSound();
      OnCloseButtonClicked();
    });
}

VehicleUnlockConditionWindow* VehicleUnlockConditionWindow::ShowWindow(const VehicleEntity* vehicleEntity) {
  VehicleUnlockConditionWindow* w = instance();
  if (!w) return nullptr;
  // Set before ShowNow because OnShow reads it; with a null car the window shows without its texts
  // being filled.
  w->vehicleEntity = vehicleEntity;
  w->ShowNow();
  return w;
}

// A condition not listed counts as having no progress, so a new counting rule must be added here
// to get its progress line.
bool VehicleUnlockConditionWindow::HasProgress(EVehicleUnlockCondition condition) {
  using enum EVehicleUnlockCondition;
  switch (condition) {
    case OPEN_GAME:
    case COMPLETE_LEVELS:
    case COMPLETE_GOALS_GEN_LEVEL:
    case DRIVE_GEN_LEVEL:
    case CRASHED:
    case OPEN_VEHICLES:
    case EARN_STARS:
      return true;
    default:
      return false;
  }
}

void VehicleUnlockConditionWindow::OnShow() {
  BasePopupWindow::OnShow();
  if (!vehicleEntity) return;
  SetupTexts();
  // Logged after SetupTexts, which has by then filled the labels and switched the progress label
  // on or off. The progress text is added only when that label is active.
  Logger().Info("Shown: vehicle " + std::to_string(vehicleEntity->Id) + ", " +
                (unlockConditionLabel ? unlockConditionLabel->text : std::string()) +
                (unlockConditionProgressLabel && unlockConditionProgressLabel->gameObject()->activeSelf()
                     ? ", " + unlockConditionProgressLabel->text
                     : std::string()));
}

// Needs a non-null vehicleEntity; both callers check it.
void VehicleUnlockConditionWindow::SetupTexts() {
  const EVehicleUnlockCondition condition = vehicleEntity->UnlockСondition;
  const int parameter = vehicleEntity->UnlockParameter;
  if (unlockConditionLabel)
    unlockConditionLabel->text = VehicleAssets::GetVehicleUnlockСonditionText(condition, parameter);
  const bool progress = HasProgress(condition);
  // Set in both directions, since the reused window may still show the count of the car before.
  UIUtils::SetVisibleObject(unlockConditionProgressLabel, progress);
  if (!progress || !unlockConditionProgressLabel) return;
  const Player* player = Player::Current();
  // Without a player the count is 0. The text takes the count first and the target second, so 3
  // out of 10 is passed as 3, 10.
  const int stat = player ? player->GetStatVehicleUnlock(condition) : 0;
  unlockConditionProgressLabel->text =
      LocalizedAssets::GetLocaleByKey("UI/VehicleUnlockSecretWindow/Progress", stat, parameter);
}

void VehicleUnlockConditionWindow::SetLocalization(int32_t /*language*/) {
  if (visible() && vehicleEntity) SetupTexts();
}

void VehicleUnlockConditionWindow::OnCloseButtonClicked() { CloseWindow(); }

}  // namespace game
