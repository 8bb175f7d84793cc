/*
 * Runs one showing of the chest popup, with the rewards drawn before the player touches anything.
 * OnShow resets the chests, fills rewardItems through PrepareRewards and then spends the
 * collectables. A tap travels from the chest's OnClicked through buttonCallback to OpenChest and
 * on to OnChestClicked, where GiveOutReward moves one entry out of rewardItems and into the
 * profile. openedChestAmount ties the parts together: it chooses the marker to grey, triggers
 * LockChests at the limit and holds OnCloseWindow back until then.
 */
#include "game/menus/CollectablesChestWindow.h"

#include <string>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/catalog/VehicleAssets.h"
#include "game/menus/GiveOutSoftCurrencyWindow.h"
#include "game/menus/VehicleSuccessfulBought.h"
#include "game/profile/Player.h"
#include "game/services/AnalyticsController.h"
#include "game/ui/UIUtils.h"

namespace game {

RIDGELINE_COMPONENT(CollectableChestItem);
RIDGELINE_COMPONENT(CollectablesChestWindowGearItem);
RIDGELINE_COMPONENT(CollectablesChestWindow);

namespace {

const ConstantsData& Constants() { return GlobalConstantsController::Constants(); }

// The upper bound is passed as exclusive: Draw(0, 100) stands for 0 to 99, and Draw(0, last + 1)
// for an index up to last.
int Draw(int min, int maxExclusive) { return Player::services().randomRange(min, maxExclusive); }

// A car from a chest is drawn like a bought one, so it comes with the roulette.
const bool kDefaultVehicleHook = [] {
  // The bool exists only to run this assignment during static initialisation. A later assignment
  // to the hook replaces it.
  CollectablesChestWindow::showVehicleReceived = [](int id) {
    VehicleSuccessfulBought::ShowWindow(VehicleAssets::GetVehicleEntity(id), true);
  };
  return true;
}();

}  // namespace

// ---- chest ------------------------------------------------------------------------------

void CollectableChestItem::Fields(engine::FieldVisitor& v) {
  v("closedChestIcon", closedChestIcon);
  v("openedChestIcon", openedChestIcon);
  v("scaleTarget", scaleTarget);
  v("defaultScale", defaultScale);
  v("pressedScale", pressedScale);
  v("prizeCoins", prizeCoins);
  v("prizeLabel", prizeLabel);
  v("prizeVehicle", prizeVehicle);
  v("isOpened", isOpened);
  v("isLockedtoOpen", isLockedtoOpen);
}

// Undoes all that an earlier showing left on the chest: flags, icons, prize and scale.
// buttonCallback is not touched; OnShow assigns it just before calling this.
void CollectableChestItem::Reset() {
  isOpened = false;
  isLockedtoOpen = false;
  UIUtils::SetVisibleObject(closedChestIcon, true);
  UIUtils::SetVisibleObject(openedChestIcon, false);
  ShowPrize(nullptr);
  SetScale(defaultScale);
}

void CollectableChestItem::SetOpened() {
  isOpened = true;
  UIUtils::SetVisibleObject(closedChestIcon, false);
  UIUtils::SetVisibleObject(openedChestIcon, true);
  // The press shrank the chest and Release ignores an opened one, so without this line it would
  // stay at pressedScale.
  SetScale(defaultScale);
}

// Both prize displays are set on every call, so null hides both and an old prize cannot linger
// beside a new one. A vehicle id with no catalogue entry also shows nothing.
void CollectableChestItem::ShowPrize(const CollectableChestReward* reward) {
  const bool coins = reward && reward->type == CollectableChestRewardType::SOFT_CURRENCY;
  const VehicleEntity* car = reward && reward->type == CollectableChestRewardType::VEHICLE
                                 ? VehicleAssets::GetVehicleEntity(reward->value)
                                 : nullptr;
  UIUtils::SetVisibleObject(prizeCoins, coins);
  if (coins && prizeLabel) prizeLabel->text = std::to_string(reward->value);
  UIUtils::SetVisibleObject(prizeVehicle, car != nullptr);
  if (car) SheetSprite{engine::ResourcePath{car->GarageIconName}, ""}.ApplyTo(prizeVehicle);
}

void CollectableChestItem::OnClicked() {
  // Checked before the window is asked: an opened chest cannot take a second reward, and after
  // LockChests the closed ones stop answering too.
  if (isOpened || isLockedtoOpen) return;
  if (buttonCallback && !buttonCallback(*this)) return;
}

void CollectableChestItem::OnItemPointerDown() {
  if (!isOpened && !isLockedtoOpen) SetScale(pressedScale);
}

// An opened or locked chest keeps its scale.
void CollectableChestItem::Release() {
  if (!isOpened && !isLockedtoOpen) SetScale(defaultScale);
}

void CollectableChestItem::SetScale(float scale) {
  if (scaleTarget) scaleTarget->transform().SetLocalScale({scale, scale, 1.f});
}

// ---- marker -----------------------------------------------------------------------------

void CollectablesChestWindowGearItem::Fields(engine::FieldVisitor& v) {
  v("icon", icon);
  v("usedIcon", usedIcon);
}

void CollectablesChestWindowGearItem::SetUsed(bool used) {
  used_ = used;
  UIUtils::SetVisibleObject(icon, !used);
  UIUtils::SetVisibleObject(usedIcon, used);
}

// ---- window -----------------------------------------------------------------------------

void CollectablesChestWindow::Fields(engine::FieldVisitor& v) {
  BasePopupWindow::Fields(v);
  v("chestGroup", chestGroup);
  v("gearsGroup", gearsGroup);
  v("gearItemTemplate", gearItemTemplate);
  v("descPanel", descPanel);
  v("closeButton", closeButton);
}

void CollectablesChestWindow::OnAwake() {
  BasePopupWindow::OnAwake();
  if (closeButton) closeButton->onClick.Add(this, [this] {
      PlayButtonTapSound();
      OnCloseButtonClicked();
    });
}

// A second showing while up would spend the collectables again and draw new rewards.
CollectablesChestWindow* CollectablesChestWindow::ShowWindow() {
  CollectablesChestWindow* w = instance();
  if (w && !w->visible()) w->ShowNow();
  return w;
}

// The smaller of the configured limit and the chests found by OnShow: a limit of 3 with 2 chests
// gives 2. Without the cap the count could not reach the limit by tapping, and the popup would
// keep refusing to close.
int CollectablesChestWindow::AllowedChestAmount() const {
  const int allowed = Constants().CollectablesChestMaxOpenedAmount;
  const int chests = static_cast<int>(chestItems.size());
  return allowed < chests ? allowed : chests;
}

void CollectablesChestWindow::OnShow() {
  BasePopupWindow::OnShow();
  Player* player = Player::Current();
  if (!player) {
    Logger().Error("Shown without a profile");
    return;
  }
  AnalyticsController::TrackEvent("Reward for collect of collectables");
  // Both are cleared before PrepareRewards runs; a hasVehicleReward left from an earlier showing
  // would rule out a car in this one.
  openedChestAmount = 0;
  hasVehicleReward = false;
  UIUtils::BuildObjectComponentsList(chestGroup ? &chestGroup->transform() : nullptr, chestItems);
  for (CollectableChestItem* chest : chestItems) {
    // The chest only reports the tap. The window decides, because the limit and the popup's motion
    // are known here.
    chest->buttonCallback = [this](CollectableChestItem& c) { return OpenChest(c); };
    chest->Reset();
  }
  PrepareRewards();
  // The description shows while chests remain to be opened; LockChests swaps it for the close
  // button.
  UIUtils::SetVisibleObject(closeButton, false);
  UIUtils::SetVisibleObject(descPanel, true);
  // Paid once per showing, not per chest opened.
  player->SpendCollectableObject(Constants().CollectablesTargetAmountForChest, true);
  std::string prepared;
  for (const CollectableChestReward& r : rewardItems)
    prepared += (prepared.empty() ? "" : ", ") + std::string(r.type == CollectableChestRewardType::VEHICLE ? "vehicle " : "coins ") +
                std::to_string(r.value);
  Logger().Info("Shown: " + std::to_string(rewardItems.size()) + " reward(s) prepared (" + prepared + "), collectables " +
                std::to_string(player->CollectableObject()));
}

void CollectablesChestWindow::ClearGears() { UIUtils::ClearList(gearsItems); }

// Adds one marker, or logs and adds none. gearsItems may therefore end up shorter than the limit,
// which OnChestClicked allows for.
void CollectablesChestWindow::AddGear() {
  const engine::Template* prefab = gearItemTemplate.empty() ? nullptr : engine::Resources::LoadTemplate(gearItemTemplate.path);
  if (!prefab || !gearsGroup) {
    Logger().Error("No marker template or group: the markers cannot be shown");
    return;
  }
  engine::GameObject* go = engine::Instantiate(*prefab, &gearsGroup->transform());
  go->SetName("Gear_" + std::to_string(gearsItems.size() + 1));
  auto* gear = go->GetComponent<CollectablesChestWindowGearItem>();
  if (!gear) {
    Logger().Error("The marker template has no CollectablesChestWindowGearItem");
    // gearsItems would not track this object, so ClearGears could not remove it later; it is
    // destroyed at once.
    engine::Destroy(go);
    return;
  }
  gear->SetUsed(false);
  gearsItems.push_back(gear);
}

// Makes one draw and one marker per opening the constants allow. A draw may add nothing, so
// rewardItems can end up shorter than gearsItems, and chests opened after it runs out are empty.
void CollectablesChestWindow::PrepareRewards() {
  ClearGears();
  rewardItems.clear();
  for (int i = 0; i < Constants().CollectablesChestMaxOpenedAmount; ++i) {
    PrepareOneReward();
    AddGear();
  }
  for (CollectablesChestWindowGearItem* gear : gearsItems) UIUtils::SetVisibleObject(gear->gameObject(), true);
}

// With percents 50, 30 and 20, y = 50 gives the first value, 51 to 80 the second and 81 upwards
// the third. A shared boundary belongs to the earlier entry because the first match returns. An
// empty list gives 0.
int CollectablesChestWindow::GetSoftCurrencyReward(int y, const std::vector<SoftCurrencyRewardCondition>& conditions) {
  int bound = 0;
  for (const SoftCurrencyRewardCondition& c : conditions) {
    if (y >= bound && y <= bound + c.percent) return c.value;
    bound += c.percent;
  }
  return conditions.empty() ? 0 : conditions.back().value;
}

void CollectablesChestWindow::PrepareOneReward() {
  const Player* player = Player::Current();
  if (!player) return;
  // These defaults make coins certain, as x stays below 100. They stand when this showing already
  // holds a car or the player has none left to win.
  int coinsPercent = 100;
  int vehiclePercent = 0;
  const bool carLeft = player->CanBuyNewVehicle();
  if (!hasVehicleReward && carLeft) {
    coinsPercent = Constants().CollectablesChestSoftCurrencyPercent;
    vehiclePercent = Constants().CollectablesChestVehiclePercent;
  }
  // With 70 for coins and 20 for a car, x up to 70 gives coins, 71 to 90 a car, and 91 to 99 adds
  // nothing, so the list ends one reward shorter.
  const int x = Draw(0, 100);
  if (x <= coinsPercent) {
    const int y = Draw(0, 100);
    rewardItems.push_back({CollectableChestRewardType::SOFT_CURRENCY,
                           GetSoftCurrencyReward(y, Constants().CollectableSoftCurrencyRewardConditions)});
  } else if (x <= coinsPercent + vehiclePercent && carLeft) {
    // The id is fixed now, but the car is unlocked only when a chest yields it. The flag below
    // keeps later draws of this showing to coins.
    rewardItems.push_back({CollectableChestRewardType::VEHICLE, player->GetNewVehicleId()});
    hasVehicleReward = true;
  }
}

bool CollectablesChestWindow::OpenChest(CollectableChestItem& chest) {
  // Chests wait for the popup to finish growing in, as its buttons do.
  if (ContentMoving() || IsClosing() || openedChestAmount >= AllowedChestAmount()) return false;
  // Marked open before the reward is given, so a repeated tap on this chest stops at the flag
  // check in OnClicked.
  chest.SetOpened();
  // Set only while OnChestClicked runs, which takes no argument and reads it to place the prize
  // and name the chest in the log. It is null when OnChestClicked is called directly.
  openingChest_ = &chest;
  OnChestClicked();
  openingChest_ = nullptr;
  return true;
}

void CollectablesChestWindow::OnChestClicked() {
  // Counted first, because the marker index and the lock test below work with the new count. An
  // empty chest counts too, though it uses no marker.
  openedChestAmount += 1;
  CollectableChestReward taken;
  const CollectableChestReward* given = GiveOutReward(taken);
  if (openingChest_) openingChest_->ShowPrize(given);
  const std::string chestName = openingChest_ ? openingChest_->gameObject()->name() : std::string("a chest");
  if (!given) {
    Logger().Info("Opened " + chestName + ": empty");
  } else {
    // Markers are used from the end: of three, the first chest greys index 2 and the third index
    // 0. The unsigned subtraction wraps if more chests are open than there are markers, so the
    // index is used only behind the size check that follows.
    const size_t marker = gearsItems.size() - static_cast<size_t>(openedChestAmount);
    if (openedChestAmount <= static_cast<int>(gearsItems.size())) gearsItems[marker]->SetUsed(true);
    const Player* player = Player::Current();
    Logger().Info("Opened " + chestName + ": " +
                  (given->type == CollectableChestRewardType::VEHICLE ? "vehicle " : "coins ") +
                  std::to_string(given->value) + " (coins " + std::to_string(player ? player->SoftCurrency() : 0) +
                  ")");
  }
  if (openedChestAmount == AllowedChestAmount()) LockChests();
}

// The list loses the reward taken; a vehicle id of no vehicle gives nothing but still
// counts as the chest's reward (its marker is used).
const CollectableChestReward* CollectablesChestWindow::GiveOutReward(CollectableChestReward& taken) {
  if (rewardItems.empty()) return nullptr;
  const int last = static_cast<int>(rewardItems.size()) - 1;
  int index = Draw(0, last + 1);
  // An index outside the list falls back to the last entry, so the erase below always has a valid
  // position.
  if (index < 0 || index > last) index = last;
  // Copied into the caller's object before the erase destroys the element. The returned pointer
  // refers to that object and is valid only as long as it lives.
  taken = rewardItems[static_cast<size_t>(index)];
  rewardItems.erase(rewardItems.begin() + index);
  Player* player = Player::Current();
  // Without a profile the reward is still used up and shown on the chest, but nothing is credited.
  if (!player) return &taken;
  if (taken.type == CollectableChestRewardType::VEHICLE) {
    if (VehicleAssets::GetVehicleEntity(taken.value)) {
      // The car is unlocked before it is selected, and the hook announces it only after both.
      player->UnlockVehicle(taken.value, false);
      player->SetVehicle(taken.value, true);
      if (showVehicleReceived) showVehicleReceived(taken.value);
    }
  } else {
    player->AddSoftCurrency(taken.value, true);
    GiveOutSoftCurrencyWindow::ShowWindow(taken.value);
  }
  return &taken;
}

void CollectablesChestWindow::LockChests() {
  // Locks the chests still closed as well, so they no longer shrink or open when touched.
  for (CollectableChestItem* chest : chestItems) chest->isLockedtoOpen = true;
  UIUtils::SetVisibleObject(descPanel, false);
  UIUtils::SetVisibleObject(closeButton, true);
  Logger().Info("Every chest allowed is open");
}

void CollectablesChestWindow::OnCloseButtonClicked() { CloseWindow(); }

void CollectablesChestWindow::OnCloseWindow() {
  // Returning before the base call is what refuses the close. With 3 allowed and 1 opened, the log
  // reports 2 still to open.
  if (openedChestAmount < AllowedChestAmount()) {
    Logger().Info("Close refused: " + std::to_string(AllowedChestAmount() - openedChestAmount) +
                  " chest(s) still to open");
    return;
  }
  BasePopupWindow::OnCloseWindow();
}

}  // namespace game
