/*
 * Builds and drives the daily-reward popup around one counter, rewardAmount. OnShow makes sure the
 * day cards exist, compares each card's day with the profile's dayAmount and counts what can be
 * taken: today's card if there is one, and the extra card if present. Both take handlers mark
 * their card, lower the counter through RewardTaken and then have Player pay out. At zero the
 * close button appears and OnCloseWindow stops refusing. The cards decide no amounts; they keep
 * their state and draw themselves from it.
 */
#include "game/menus/DailyRewardWindow.h"

#include <string>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/catalog/LocalizedAssets.h"
#include "game/common/GlobalConstantsController.h"
#include "game/profile/Player.h"
#include "game/ui/UIUtils.h"

namespace game {

RIDGELINE_COMPONENT(DailyRewardItem);
RIDGELINE_COMPONENT(DailyRewardExtraItem);
RIDGELINE_COMPONENT(DailyRewardWindow);

namespace {

const ConstantsData& Constants() { return GlobalConstantsController::Constants(); }

void SetText(engine::Text* label, const std::string& text) {
  if (label) label->text = text;
}

}  // namespace

// ---- day card ---------------------------------------------------------------------------

void DailyRewardItem::Fields(engine::FieldVisitor& v) {
  v("dayLabel", dayLabel);
  v("daysLeftLabel", daysLeftLabel);
  v("rewardLabel", rewardLabel);
  v("takenGroup", takenGroup);
  v("takenButton", takenButton);
  v("coinGroup", coinGroup);
  v("vehicleGroup", vehicleGroup);
  v("back", back);
  v("plate", plate);
  v("todayPlate", todayPlate);
  v("takenPlate", takenPlate);
}

// The members are stored first because OnLanguageChanged and ShowState draw from them. Calling
// OnLanguageChanged directly fills the labels without waiting for a change of language.
void DailyRewardItem::SetupDailyReward(int day, int daysLeft, int reward, bool wasTaken) {
  day_ = day;
  daysLeft_ = daysLeft;
  taken_ = wasTaken;
  SetText(rewardLabel, std::to_string(reward));
  OnLanguageChanged(UIUtils::CurrentLanguage());
  ShowState();
}

void DailyRewardItem::ShowVehiclePrize(bool vehicle) {
  UIUtils::SetVisibleObject(coinGroup, !vehicle);
  UIUtils::SetVisibleObject(vehicleGroup, vehicle);
}

void DailyRewardItem::SetTaken() {
  taken_ = true;
  ShowState();
}

void DailyRewardItem::OnLanguageChanged(int32_t) {
  // Day 0 means the card has not been set up yet, so a language change that arrives earlier has
  // nothing to write.
  if (day_ <= 0) return;
  SetText(dayLabel, LocalizedAssets::GetLocaleByKey("UI/DailyRewardWindow/Daily/Title", day_));
  // One day left has a phrase of its own without a number; from two on the count is passed in. For
  // today and past days the text is left as it was, since ShowState hides the label.
  if (daysLeft_ == 1)
    SetText(daysLeftLabel, LocalizedAssets::GetLocaleByKey("UI/DailyRewardWindow/Taken/Tomorrow/Label"));
  else if (daysLeft_ > 1)
    SetText(daysLeftLabel, LocalizedAssets::GetLocaleByKey("UI/DailyRewardWindow/Taken/DaysLeft/Label", daysLeft_));
}

// A later day shows its countdown alone; today shows the take button until it is taken.
void DailyRewardItem::ShowState() {
  const bool later = daysLeft_ > 0;
  UIUtils::SetVisibleObject(daysLeftLabel, later);
  UIUtils::SetVisibleObject(takenGroup, !later && taken_);
  UIUtils::SetVisibleObject(takenButton, !later && !taken_);
  if (later) plate.ApplyTo(back);
  else (taken_ ? takenPlate : todayPlate).ApplyTo(back);
}

// ---- extra card -------------------------------------------------------------------------

void DailyRewardExtraItem::Fields(engine::FieldVisitor& v) {
  v("rewardLabel", rewardLabel);
  v("takenGroup", takenGroup);
  v("takenButton", takenButton);
  v("back", back);
  v("plate", plate);
  v("takenPlate", takenPlate);
}

// The extra card has no day, so unlike the day cards it starts untaken in each showing.
void DailyRewardExtraItem::Setup(int reward) {
  taken_ = false;
  SetText(rewardLabel, std::to_string(reward));
  UIUtils::SetVisibleObject(takenGroup, false);
  UIUtils::SetVisibleObject(takenButton, true);
  plate.ApplyTo(back);
}

void DailyRewardExtraItem::SetTaken() {
  taken_ = true;
  UIUtils::SetVisibleObject(takenGroup, true);
  UIUtils::SetVisibleObject(takenButton, false);
  takenPlate.ApplyTo(back);
}

// ---- window -----------------------------------------------------------------------------

void DailyRewardWindow::Fields(engine::FieldVisitor& v) {
  BasePopupWindow::Fields(v);
  v("dailyRewardList", dailyRewardList);
  v("extraReward", extraReward);
  v("closeButton", closeButton);
  v("dayGroup", dayGroup);
  v("dayItemTemplate", dayItemTemplate);
}

void DailyRewardWindow::OnAwake() {
  BasePopupWindow::OnAwake();
  if (closeButton) closeButton->onClick.Add(this, [this] {
      PlayButtonTapSound();
      OnCloseButtonClicked();
    });
  // The window listens to the card's button itself, because taking the reward also changes
  // rewardAmount. Both the card and its button may be absent.
  if (extraReward && extraReward->takenButton) extraReward->takenButton->onClick.Add(this, [this] {
      PlayButtonTapSound();
      OnTakeExtraRewardButtonClicked();
    });
}

// A second showing while up would offer the rewards already taken again.
DailyRewardWindow* DailyRewardWindow::ShowWindow() {
  DailyRewardWindow* w = instance();
  if (w && !w->visible()) w->ShowNow();
  return w;
}

// The cards come from the template, one per day of the cycle, so the window follows the
// cycle's length; they are built on the first showing (the container is live then).
void DailyRewardWindow::BuildDayItems(int days) {
  // Cards are reused while their number matches the cycle. A list of another length, such as one
  // cut short by a failed build, is cleared and built again.
  if (static_cast<int>(dailyRewardList.size()) == days) return;
  UIUtils::ClearList(dailyRewardList);
  const engine::Template* prefab = dayItemTemplate.empty() ? nullptr : engine::Resources::LoadTemplate(dayItemTemplate.path);
  if (!prefab || !dayGroup) {
    Logger().Error("No day card template or group: the days cannot be shown");
    return;
  }
  for (int day = 1; day <= days; ++day) {
    engine::GameObject* go = engine::Instantiate(*prefab, &dayGroup->transform());
    go->SetName("Day_" + std::to_string(day));
    auto* item = go->GetComponent<DailyRewardItem>();
    if (!item) {
      Logger().Error("The day card template has no DailyRewardItem");
      // The object is not in dailyRewardList, so nothing would clear it later. The build stops
      // here because the same template would fail for the remaining days too.
      engine::Destroy(go);
      return;
    }
    // day is captured by value, so each button keeps its own number once the loop has moved on.
    // The handler turns it back into index day - 1.
    if (item->takenButton) item->takenButton->onClick.Add(this, [this, day] {
        PlayButtonTapSound();
        OnTakeDailyRewardButtonClicked(day);
      });
    dailyRewardList.push_back(item);
  }
}

void DailyRewardWindow::OnShow() {
  BasePopupWindow::OnShow();
  const Player* player = Player::Current();
  if (!player) {
    Logger().Error("Shown without a profile");
    return;
  }
  const int lastDay = Constants().DailyRewardDaysAmount;
  // Must run before dayToTake is worked out, which accepts the current day only if a card for it
  // exists.
  BuildDayItems(lastDay);
  const int current = player->DailyRewardData().dayAmount;
  // A counter outside the cycle (no day counted yet) leaves no card to take; counting one
  // anyway would keep the popup up for good.
  const bool dayToTake = current >= 1 && current <= static_cast<int>(dailyRewardList.size());
  // At most 2. With no day counted yet and an extra card present it is 1, so only the extra reward
  // holds the popup open.
  rewardAmount = (dayToTake ? 1 : 0) + (extraReward ? 1 : 0);
  if (extraReward) extraReward->Setup(Constants().DailyExtraRewardAmount);
  // The last day's car is drawn when it is taken; once every car a draw could yield is
  // owned, the day pays coins instead, and the card says how many.
  const bool carLeft = player->CanBuyNewVehicle();
  for (size_t i = 0; i < dailyRewardList.size(); ++i) {
    const int day = static_cast<int>(i) + 1;
    const bool carDay = day == lastDay;
    // Only the last card can switch to the replacement coins. While a car is left, that card still
    // gets its GetDailyReward amount, but ShowVehiclePrize puts the car in place of the coins.
    const int reward = carDay && !carLeft ? player->GetDailyRewardInsteadOfVehicle() : player->GetDailyReward(day);
    // On day 3, card 2 gets -1 days left and counts as taken, card 3 gets 0 and offers its button,
    // and card 4 gets 1 and shows the text for tomorrow.
    dailyRewardList[i]->SetupDailyReward(day, day - current, reward, day < current);
    dailyRewardList[i]->ShowVehiclePrize(carDay && carLeft);
  }
  // With nothing to take, no press would ever reach RewardTaken to reveal the button, so it has to
  // show from the start.
  UIUtils::SetVisibleObject(closeButton, rewardAmount <= 0);
  Logger().Info("Shown: day " + std::to_string(current) + " of " + std::to_string(lastDay));
}

// Both handlers get here only past their IsTaken check, so one card cannot lower the count twice.
void DailyRewardWindow::RewardTaken() {
  rewardAmount -= 1;
  if (rewardAmount <= 0) UIUtils::SetVisibleObject(closeButton, true);
}

void DailyRewardWindow::OnTakeDailyRewardButtonClicked(int day) {
  // Keeps day - 1 a valid index; days count from 1, the list from 0.
  if (day < 1 || day > static_cast<int>(dailyRewardList.size())) return;
  DailyRewardItem* item = dailyRewardList[static_cast<size_t>(day - 1)];
  // The button hides once pressed; a second press in the same frame must not pay twice.
  if (item->IsTaken()) return;
  // Marked and counted before the profile is looked up, so the popup can still be closed when
  // there is no profile to pay.
  item->SetTaken();
  RewardTaken();
  Player* player = Player::Current();
  if (!player) return;
  // Read before the payout so the log tells what it really changed: 500 coins before and 700 after
  // reads "+200 coins". If the number of vehicles grew, the vehicle's id replaces the coin text.
  const int coinsBefore = player->SoftCurrency();
  const int carsBefore = player->GetAvailableVehiclesCount();
  player->GiveOutDailyReward(day);
  std::string what = std::to_string(player->SoftCurrency() - coinsBefore) + " coins";
  what.insert(what.begin(), '+');
  if (player->GetAvailableVehiclesCount() > carsBefore) what = "vehicle " + std::to_string(player->VehicleId());
  Logger().Info("Took day " + std::to_string(day) + ": " + what + " (coins " + std::to_string(player->SoftCurrency()) +
                ")");
}

void DailyRewardWindow::OnTakeExtraRewardButtonClicked() {
  if (!extraReward || extraReward->IsTaken()) return;
  // Follows the order of the day cards: mark, count, then pay, so a second press finds the card
  // taken.
  extraReward->SetTaken();
  RewardTaken();
  Player* player = Player::Current();
  if (!player) return;
  const int coinsBefore = player->SoftCurrency();
  player->GiveOutDailyExtraReward();
  Logger().Info("Took the extra reward: +" + std::to_string(player->SoftCurrency() - coinsBefore) + " coins (coins " +
                std::to_string(player->SoftCurrency()) + ")");
}

void DailyRewardWindow::OnCloseButtonClicked() { CloseWindow(); }

void DailyRewardWindow::OnCloseWindow() {
  // Checked here as well as by hiding the button, so a close that reaches this method another way
  // is refused too. Skipping the base call is the refusal.
  if (rewardAmount > 0) {
    Logger().Info("Close refused: " + std::to_string(rewardAmount) + " reward(s) still to take");
    return;
  }
  BasePopupWindow::OnCloseWindow();
}

}  // namespace game
