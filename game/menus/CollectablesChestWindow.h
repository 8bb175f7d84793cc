// The collectables chest popup of the lobby: opening it spends the collectables the chest
// costs and prepares a few hidden rewards (coins, at most one car); the player opens that
// many of the chests on show, each taking one prepared reward at random, and a marker per
// chest left counts them down. Coins are announced by the give-out popup, a car by the
// vehicle-received hook. It closes only once every chest allowed is open. Frame clock.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "game/common/GlobalConstantsController.h"
#include "game/ui/AbstractWindow.h"
#include "game/ui/UIItems.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

enum class CollectableChestRewardType : int32_t { SOFT_CURRENCY = 0, VEHICLE = 1 };

struct CollectableChestReward {
  CollectableChestRewardType type = CollectableChestRewardType::SOFT_CURRENCY;
  /// Coins, or the vehicle id (0: the draw yielded none).
  int value = 0;
};

/// One chest: shrinks while pressed, opens once, and then shows what it held.
class CollectableChestItem : public BaseScrollItem {
 public:
  engine::GameObject* closedChestIcon = nullptr;
  engine::GameObject* openedChestIcon = nullptr;
  engine::RectTransform* scaleTarget = nullptr;
  float defaultScale = 1.f;
  float pressedScale = 0.9f;
  /// What an opened chest held: the coins with their amount, or the car's picture.
  engine::GameObject* prizeCoins = nullptr;
  engine::Text* prizeLabel = nullptr;
  engine::Image* prizeVehicle = nullptr;
  /// Asked on a click of a closed, unlocked chest; true when the chest opens.
  std::function<bool(CollectableChestItem&)> buttonCallback;
  bool isOpened = false;
  bool isLockedtoOpen = false;

  void Fields(engine::FieldVisitor& v) override;

  /// Closed, not locked, at its default scale, showing nothing.
  void Reset();
  void SetOpened();
  /// What it held; null for an empty chest.
  void ShowPrize(const CollectableChestReward* reward);

 protected:
  void OnClicked() override;
  void OnItemPointerDown() override;
  void OnItemPointerUp() override { Release(); }
  void OnItemPointerExit() override { Release(); }
  void OnItemBeginDrag() override { Release(); }
  void OnItemEndDrag() override { Release(); }

 private:
  void SetScale(float scale);
  void Release();
};

/// One marker per chest that may be opened; used ones grey out.
class CollectablesChestWindowGearItem : public AbstractUIItem {
 public:
  engine::GameObject* icon = nullptr;
  engine::GameObject* usedIcon = nullptr;

  void Fields(engine::FieldVisitor& v) override;
  void SetUsed(bool used);
  bool IsUsed() const { return used_; }

 private:
  bool used_ = false;
};

class CollectablesChestWindow : public BasePopupWindow, public WindowConvention<CollectablesChestWindow> {
 public:
  /// The chests are the CollectableChestItems under this group.
  engine::RectTransform* chestGroup = nullptr;
  std::vector<CollectableChestItem*> chestItems;
  engine::RectTransform* gearsGroup = nullptr;
  engine::ResourcePath gearItemTemplate;
  std::vector<CollectablesChestWindowGearItem*> gearsItems;
  std::vector<CollectableChestReward> rewardItems;
  int openedChestAmount = 0;
  bool hasVehicleReward = false;
  engine::GameObject* descPanel = nullptr;
  engine::Button* closeButton = nullptr;

  /// Announces a car won from a chest; logs "Chest: vehicle N received" until the
  /// vehicle-received window exists.
  static inline std::function<void(int)> showVehicleReceived;

  void Fields(engine::FieldVisitor& v) override;

  static CollectablesChestWindow* ShowWindow();

  /// The coins a draw y (0–99) gives: each entry's range runs from the running lower bound
  /// to bound + percent, both ends included; past every range the last entry's value.
  static int GetSoftCurrencyReward(int y, const std::vector<SoftCurrencyRewardCondition>& conditions);

  void OnChestClicked();
  void OnCloseButtonClicked();
  /// How many chests may be opened in this showing.
  int AllowedChestAmount() const;

 protected:
  void OnAwake() override;
  void OnShow() override;
  /// Refused until every chest allowed is open.
  void OnCloseWindow() override;

 private:
  void PrepareRewards();
  void PrepareOneReward();
  void AddGear();
  void ClearGears();
  bool OpenChest(CollectableChestItem& chest);
  /// Takes a prepared reward out at random and gives it; null when none is left.
  const CollectableChestReward* GiveOutReward(CollectableChestReward& taken);
  void LockChests();

  CollectableChestItem* openingChest_ = nullptr;
};

}  // namespace game
