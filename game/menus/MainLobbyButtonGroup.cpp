/*
 * Drives the lobby's row of tabs: an item shows one of four looks, and the group passes its taps
 * on to the callback for its type. Setup must run first, as it gives the items their types and
 * their way back to the group. SetButton then marks the active tab, and LockedButton locks one
 * until the next Setup. A tap does not move the selection by itself; that is left to whoever calls
 * SetButton.
 */
#include "game/menus/MainLobbyButtonGroup.h"

#include "engine/ui/RectTransform.h"
#include "game/ui/UIUtils.h"

namespace game {

RIDGELINE_COMPONENT(MainLobbyButtonItem);
RIDGELINE_COMPONENT(MainLobbyButtonGroup);

void MainLobbyButtonItem::Fields(engine::FieldVisitor& v) {
  v("activePanel", activePanel);
  v("inactivePanel", inactivePanel);
  v("selectedPanel", selectedPanel);
  v("lockedPanel", lockedPanel);
  v("type", type);
  v("selectionType", selectionType);
  v("isLocked", isLocked);
}

void MainLobbyButtonItem::Setup(EMainLobbyButton buttonType, std::function<void(EMainLobbyButton)> callback) {
  type = buttonType;
  buttonCallback = std::move(callback);
  isLocked = false;
  selectionType = EButtonSelectionType::INACTIVE;
  SetActive(selectionType);
}

void MainLobbyButtonItem::UpdateSelection(EMainLobbyButton buttonType) {
  // The lock wins: a locked tab stays locked even when its own type is selected.
  if (isLocked) selectionType = EButtonSelectionType::LOCKED;
  else selectionType = buttonType == type ? EButtonSelectionType::ACTIVE : EButtonSelectionType::INACTIVE;
  SetActive(selectionType);
}

void MainLobbyButtonItem::SetActive(EButtonSelectionType look) {
  UIUtils::SetVisibleObject(activePanel, look == EButtonSelectionType::ACTIVE);
  UIUtils::SetVisibleObject(inactivePanel, look == EButtonSelectionType::INACTIVE);
  UIUtils::SetVisibleObject(selectedPanel, look == EButtonSelectionType::SELECTED);
  UIUtils::SetVisibleObject(lockedPanel, look == EButtonSelectionType::LOCKED);
}

void MainLobbyButtonItem::Locked() {
  isLocked = true;
  selectionType = EButtonSelectionType::LOCKED;
  SetActive(selectionType);
}

void MainLobbyButtonItem::OnClicked() {
  // Locking changes the look but does not stop the tap, so the receiver has to check for itself,
  // as the lobby does for its garage.
  if (buttonCallback) buttonCallback(type);
}

void MainLobbyButtonGroup::Fields(engine::FieldVisitor& v) { v("buttons", buttons); }

void MainLobbyButtonGroup::Setup(std::function<void()> garageCallback, std::function<void()> raceCallback,
                                 std::function<void()> levelCallback) {
  toGarageCallback = std::move(garageCallback);
  toRaceCallback = std::move(raceCallback);
  toLevelCallback = std::move(levelCallback);
  // The items keep a handler that holds this group, so the group must live as long as they can be
  // tapped.
  for (MainLobbyButton& b : buttons)
    if (b.button) b.button->Setup(b.type, [this](EMainLobbyButton t) { ButtonClicked(t); });
}

void MainLobbyButtonGroup::SetButton(EMainLobbyButton type) {
  for (MainLobbyButton& b : buttons)
    if (b.button) b.button->UpdateSelection(type);
}

void MainLobbyButtonGroup::LockedButton(EMainLobbyButton type) {
  if (MainLobbyButtonItem* item = Item(type)) item->Locked();
}

void MainLobbyButtonGroup::ButtonClicked(EMainLobbyButton type) {
  const std::function<void()>* action = nullptr;
  switch (type) {
    case EMainLobbyButton::GARAGE: action = &toGarageCallback; break;
    case EMainLobbyButton::RACE: action = &toRaceCallback; break;
    case EMainLobbyButton::LEVELS: action = &toLevelCallback; break;
  }
  // A callback left empty, or a type outside the three, makes the tap do nothing.
  if (action && *action) (*action)();
}

// Compares the type in the group's own list, not the one stored in the item; entries without a
// button are passed over.
MainLobbyButtonItem* MainLobbyButtonGroup::Item(EMainLobbyButton type) const {
  for (const MainLobbyButton& b : buttons)
    if (b.type == type && b.button) return b.button;
  return nullptr;
}

}  // namespace game
