// The tab bar at the bottom of the lobby's full-screen windows: GARAGE, RACE and LEVELS.
// Each tab has four looks (active, inactive, pressed, locked), exactly one shown; the
// group marks the window's own tab and runs the window's action for a tapped one. A tap
// that ends a drag does nothing. Frame clock; reacts to the UI event system's pointer events.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Fields.h"
#include "game/ui/UIItems.h"

namespace engine {
class RectTransform;
}

namespace game {

enum class EMainLobbyButton : int32_t { GARAGE = 0, RACE = 1, LEVELS = 2 };
enum class EButtonSelectionType : int32_t { ACTIVE = 0, INACTIVE = 1, SELECTED = 2, LOCKED = 3 };

class MainLobbyButtonItem : public BaseScrollItem {
 public:
  engine::RectTransform* activePanel = nullptr;
  engine::RectTransform* inactivePanel = nullptr;
  engine::RectTransform* selectedPanel = nullptr;
  engine::RectTransform* lockedPanel = nullptr;
  EMainLobbyButton type = EMainLobbyButton::RACE;
  EButtonSelectionType selectionType = EButtonSelectionType::INACTIVE;
  std::function<void(EMainLobbyButton)> buttonCallback;
  bool isLocked = false;

  void Fields(engine::FieldVisitor& v) override;

  /// Unlocked and inactive, calling `callback` with `buttonType` when tapped.
  void Setup(EMainLobbyButton buttonType, std::function<void(EMainLobbyButton)> callback);
  /// Active when `buttonType` is this tab's, inactive otherwise; a locked tab stays locked.
  void UpdateSelection(EMainLobbyButton buttonType);
  /// Shows exactly the panel of `look`.
  void SetActive(EButtonSelectionType look);
  void Locked();

 protected:
  void OnClicked() override;
  void OnItemPointerDown() override { SetActive(EButtonSelectionType::SELECTED); }
  void OnItemPointerUp() override { SetActive(selectionType); }
  void OnItemPointerExit() override { SetActive(selectionType); }
  void OnItemBeginDrag() override { SetActive(selectionType); }
  void OnItemEndDrag() override { SetActive(selectionType); }
};

/// One tab of the group's list: which screen it stands for and its item.
struct MainLobbyButton {
  EMainLobbyButton type = EMainLobbyButton::RACE;
  MainLobbyButtonItem* button = nullptr;
  void Fields(engine::FieldVisitor& v) {
    v("type", type);
    v("button", button);
  }
};

class MainLobbyButtonGroup : public AbstractUIItem {
 public:
  std::vector<MainLobbyButton> buttons;
  std::function<void()> toGarageCallback;
  std::function<void()> toRaceCallback;
  std::function<void()> toLevelCallback;

  void Fields(engine::FieldVisitor& v) override;

  /// Stores the three actions and resets every tab (unlocked, inactive).
  void Setup(std::function<void()> garageCallback, std::function<void()> raceCallback,
             std::function<void()> levelCallback);
  /// Marks the tab of `type` active, the others inactive, locked ones locked.
  void SetButton(EMainLobbyButton type);
  /// Locks the first tab of `type`.
  void LockedButton(EMainLobbyButton type);
  /// Runs the action of `type`; other values do nothing.
  void ButtonClicked(EMainLobbyButton type);
  /// The tab of `type`, or null.
  MainLobbyButtonItem* Item(EMainLobbyButton type) const;
};

}  // namespace game
