// The daily-reward popup of the lobby: one card per day of the reward cycle, built from the
// day card template for the cycle's length, and the extra card paid every day. Past days
// show as taken, today's card takes its reward, later days count down; the last day's
// prize is a car. The popup refuses to close until every reward of this showing is taken.
// Frame clock; its animation runs on unscaled time.
#pragma once

#include <functional>
#include <vector>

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

/// One day's card. Its take button covers the card, so a tap anywhere on today's card takes it.
class DailyRewardItem : public AbstractUIItem {
 public:
  engine::Text* dayLabel = nullptr;
  engine::Text* daysLeftLabel = nullptr;
  engine::Text* rewardLabel = nullptr;
  engine::GameObject* takenGroup = nullptr;
  engine::Button* takenButton = nullptr;
  /// The coins picture and amount; hidden when the prize is a car.
  engine::GameObject* coinGroup = nullptr;
  /// The car prize of the cycle's last day.
  engine::GameObject* vehicleGroup = nullptr;
  engine::Image* back = nullptr;
  SheetSprite plate;
  SheetSprite todayPlate;
  SheetSprite takenPlate;

  void Fields(engine::FieldVisitor& v) override;

  /// daysLeft > 0: a later day (its countdown shows); otherwise taken or today's take button.
  void SetupDailyReward(int day, int daysLeft, int reward, bool wasTaken);
  /// The prize is a car instead of coins.
  void ShowVehiclePrize(bool vehicle);
  void SetTaken();
  int Day() const { return day_; }
  bool IsTaken() const { return taken_; }

 protected:
  void OnLanguageChanged(int32_t language) override;

 private:
  void ShowState();

  int day_ = 0;
  int daysLeft_ = 0;
  bool taken_ = false;
};

/// The reward paid every day on top of the day's own.
class DailyRewardExtraItem : public AbstractUIItem {
 public:
  engine::Text* rewardLabel = nullptr;
  engine::GameObject* takenGroup = nullptr;
  engine::Button* takenButton = nullptr;
  engine::Image* back = nullptr;
  SheetSprite plate;
  SheetSprite takenPlate;

  void Fields(engine::FieldVisitor& v) override;

  void Setup(int reward);
  void SetTaken();
  bool IsTaken() const { return taken_; }

 private:
  bool taken_ = false;
};

class DailyRewardWindow : public BasePopupWindow, public WindowConvention<DailyRewardWindow> {
 public:
  /// The day cards in day order: card i shows day i + 1.
  std::vector<DailyRewardItem*> dailyRewardList;
  DailyRewardExtraItem* extraReward = nullptr;
  engine::Button* closeButton = nullptr;
  /// Where the day cards are built, one per day of the cycle.
  engine::RectTransform* dayGroup = nullptr;
  engine::ResourcePath dayItemTemplate;
  /// Rewards still to take in this showing.
  int rewardAmount = 0;

  void Fields(engine::FieldVisitor& v) override;

  static DailyRewardWindow* ShowWindow();

  void OnTakeDailyRewardButtonClicked(int day);
  void OnTakeExtraRewardButtonClicked();
  void OnCloseButtonClicked();

 protected:
  void OnAwake() override;
  void OnShow() override;
  /// Refused while a reward of this showing is still to take.
  void OnCloseWindow() override;

 private:
  void BuildDayItems(int days);
  void RewardTaken();
};

}  // namespace game
