/*
 * Fills the generated track's card and keeps it current while it is open. OnShow first lets the
 * profile settle its goals, then draws the goal part, and then subscribes. From there OnUpdate
 * asks the profile again and rewrites the countdown, while a goal change arrives through
 * OnGenTrackGoalsChanged and redraws the whole goal part. ShowGoalPart sets isGenTrackGoalWaiting
 * and UpdateTimers reads it to choose a label, so the flag must be fresh before the timers are
 * written.
 */
#include "game/menus/TrackGeneratorInfoWindow.h"

#include <cstdint>
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/catalog/TrackAssets.h"
#include "game/common/GameFlow.h"
#include "game/common/GlobalConstantsController.h"
#include "game/profile/Player.h"
#include "game/results/TrackInfoWindowTrackGoalInfoItem.h"
#include "game/ui/LocalizedText.h"
#include "game/ui/UIUtils.h"

namespace game {

RIDGELINE_COMPONENT(TrackGeneratorInfoWindow);

void TrackGeneratorInfoWindow::Fields(engine::FieldVisitor& v) {
  BasePopupWindow::Fields(v);
  v("trackMaxDistance", trackMaxDistance);
  v("trackGoalProgress", trackGoalProgress);
  v("waitingTrackGoalTimer", waitingTrackGoalTimer);
  v("trackGoalTimer", trackGoalTimer);
  v("waitingGoalTimerGroup", waitingGoalTimerGroup);
  v("trackGoalInfoGroup", trackGoalInfoGroup);
  v("trackGoalInfo", trackGoalInfo);
  v("startButton", startButton);
  v("closeButton", closeButton);
}

void TrackGeneratorInfoWindow::OnAwake() {
  BasePopupWindow::OnAwake();
  auto bind = [this](engine::Button* button, void (TrackGeneratorInfoWindow::*press)()) {
    // A button the template leaves unset is skipped, so the card still works without it.
    if (!button) return;
    button->onClick.Add(this, [this, press] {
      PlayButtonTapSound();
      (this->*press)();
    });
  };
  bind(startButton, &TrackGeneratorInfoWindow::OnPlayButtonClicked);
  bind(closeButton, &TrackGeneratorInfoWindow::OnCloseButtonClicked);
}

TrackGeneratorInfoWindow* TrackGeneratorInfoWindow::ShowWindow() {
  TrackGeneratorInfoWindow* w = instance();
  if (w) w->ShowNow();
  return w;
}

void TrackGeneratorInfoWindow::OnShow() {
  BasePopupWindow::OnShow();
  Player* player = Player::Current();
  // Leaving here also skips Subscribe, so subscribedPlayer_ gains no profile that OnHide would
  // have to leave.
  if (!player) {
    Logger().Error("Shown without a profile: no goal to show");
    return;
  }
  // Starts a goal whose wait is over, or ends one already achieved, before it is shown.
  player->CheckGenTrackGoals(true);
  // On a fresh opening nothing is subscribed yet, so this call, not the event, draws whatever the
  // check above changed.
  ShowGoalPart();
  Subscribe(*player);
  if (trackMaxDistance) {
    trackMaxDistance->SetText(MAX_DISTANCE_KEY);
    // The number goes in as a key of its own, which no entry has, so it shows as it is.
    trackMaxDistance->SetTextParams({std::to_string(player->Stats().genTrackMaxDistance)});
  }
  Logger().Info(isGenTrackGoalWaiting ? "Shown: waiting for the next goal" : "Shown: a goal in progress");
}

void TrackGeneratorInfoWindow::OnUpdate() {
  // The profile goes first, so the timers below are written from goal data already checked in this
  // frame.
  if (Player* player = Player::Current()) player->CheckGenTrackGoals(false);
  UpdateTimers();
}

void TrackGeneratorInfoWindow::OnHide() { Unsubscribe(); }

void TrackGeneratorInfoWindow::OnGenTrackGoalsChanged() {
  // Kept because ShowGoalPart overwrites the flag. A log line is written just for a switch between
  // waiting and playing; a change of progress redraws without one.
  const bool wasWaiting = isGenTrackGoalWaiting;
  ShowGoalPart();
  if (wasWaiting != isGenTrackGoalWaiting)
    Logger().Info(isGenTrackGoalWaiting ? "Goal over: waiting for the next goal" : "New goal in progress");
}

void TrackGeneratorInfoWindow::ShowGoalPart() {
  const Player* player = Player::Current();
  if (!player) return;
  isGenTrackGoalWaiting = !player->IsGenTrackGoalInProcess();
  // The two groups get opposite values from one flag, so they cannot both be switched on here.
  UIUtils::SetVisibleObject(waitingGoalTimerGroup, isGenTrackGoalWaiting);
  UIUtils::SetVisibleObject(trackGoalInfoGroup, !isGenTrackGoalWaiting);
  if (!isGenTrackGoalWaiting) {
    const GeneratedTrackData& goal = player->GenTrackData();
    // The row counts as done once progress reaches the target: 500 of 500 is done, 499 of 500 is
    // not.
    if (trackGoalInfo)
      trackGoalInfo->SetupGoal(TrackAssets::GetTrackGoalByStr(goal.goalType, goal.goalValue),
                               GlobalConstantsController::Constants().GeneratedTrackGoalReward,
                               goal.goalCurrentValue >= goal.goalValue, true);
    if (trackGoalProgress) {
      trackGoalProgress->SetText(GOAL_PROGRESS_KEY);
      trackGoalProgress->SetTextParams({std::to_string(goal.goalCurrentValue), std::to_string(goal.goalValue)});
    }
  }
  // Written at once, so a group that has just become visible does not show an old time until the
  // next update.
  UpdateTimers();
}

void TrackGeneratorInfoWindow::UpdateTimers() {
  const Player* player = Player::Current();
  if (!player) return;
  const GeneratedTrackData& goal = player->GenTrackData();
  // The wait counts down to regenGoalTime and a running goal to finishGoalTime; the label of the
  // hidden group is left as it was.
  if (isGenTrackGoalWaiting) {
    if (waitingTrackGoalTimer)
      waitingTrackGoalTimer->text = UIUtils::TimeLeftToString(Player::services().localNowTicks(), goal.regenGoalTime);
  } else if (trackGoalTimer) {
    trackGoalTimer->text = UIUtils::TimeLeftToString(Player::services().localNowTicks(), goal.finishGoalTime);
  }
}

void TrackGeneratorInfoWindow::Subscribe(Player& player) {
  // Leaving first means that showing the card twice still leaves one handler, not two.
  Unsubscribe();
  player.onGenTrackGoalsChanged.Add(this, &TrackGeneratorInfoWindow::OnGenTrackGoalsChanged);
  subscribedPlayer_ = &player;
}

// May run twice for one closing, from the close button and again from OnHide: the second call
// finds a null pointer and removes nothing.
void TrackGeneratorInfoWindow::Unsubscribe() {
  if (subscribedPlayer_ && subscribedPlayer_ == Player::Current())
    subscribedPlayer_->onGenTrackGoalsChanged.Remove(this, &TrackGeneratorInfoWindow::OnGenTrackGoalsChanged);
  subscribedPlayer_ = nullptr;
}

void TrackGeneratorInfoWindow::OnPlayButtonClicked() {
  Logger().Info("Play the generated track");
  // As the track card: gone at once, the loading screen covers the switch.
  HideNow();
  if (IGameFlow* flow = GameFlow::Current()) flow->LoadGeneratedTrack();
}

void TrackGeneratorInfoWindow::OnCloseButtonClicked() {
  // Listening stops before the closing starts, so a goal change that comes meanwhile does not swap
  // the groups on a card that is going away.
  Unsubscribe();
  CloseWindow();
}

}  // namespace game
