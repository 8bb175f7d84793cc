/*
 * Fills the card of one track and starts that track. ShowWindow stores the track and then shows
 * the window, because OnShow takes no argument and reads trackEntity. OnShow joins the catalogue's
 * entry with the player's record of the track, and a missing record counts as a track not yet
 * played. The play button hides the card and passes the track's id to the game flow.
 */
#include "game/menus/TrackInfoWindow.h"

#include <chrono>
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/catalog/TrackAssets.h"
#include "game/common/GameFlow.h"
#include "game/common/GlobalConstantsController.h"
#include "game/profile/Player.h"
#include "game/results/TrackInfoWindowTrackGoalInfoItem.h"
#include "game/ui/UIUtils.h"

namespace game {

RIDGELINE_COMPONENT(TrackInfoWindow);

void TrackInfoWindow::Fields(engine::FieldVisitor& v) {
  BasePopupWindow::Fields(v);
  v("trackName", trackName);
  v("trackTime", trackTime);
  v("levelReward", levelReward);
  v("starsList", starsList);
  v("emptyStar", emptyStar);
  v("fullStar", fullStar);
  v("levelRewardGroup", levelRewardGroup);
  v("timePanel", timePanel);
  v("firstGoal", firstGoal);
  v("secondGoal", secondGoal);
  v("thirdGoal", thirdGoal);
  v("startButton", startButton);
  v("closeButton", closeButton);
}

void TrackInfoWindow::OnAwake() {
  BasePopupWindow::OnAwake();
  auto bind = [this](engine::Button* button, void (TrackInfoWindow::*press)()) {
    if (!button) return;
    button->onClick.Add(this, [this, press] {
      PlayButtonTapSound();
      (this->*press)();
    });
  };
  bind(startButton, &TrackInfoWindow::OnPlayButtonClicked);
  bind(closeButton, &TrackInfoWindow::OnCloseButtonClicked);
}

TrackInfoWindow* TrackInfoWindow::ShowWindow(const TrackEntity* track) {
  if (!track) {
    GameLog::GetLogger("TrackInfoWindow").Error("ShowWindow: no track to show");
    return nullptr;
  }
  TrackInfoWindow* w = instance();
  if (!w) return nullptr;
  // Must come before ShowNow, which leads to OnShow. The window is reused, so without this it
  // would show the track of the last opening.
  w->trackEntity = track;
  w->ShowNow();
  return w;
}

void TrackInfoWindow::OnShow() {
  BasePopupWindow::OnShow();
  if (!trackEntity) return;
  const int id = trackEntity->Id;
  if (trackName) trackName->text = TrackAssets::GetTrackNameById(id);
  const Player* player = Player::Current();
  // Null without a profile as well as without a record; both cases give no stars, the reward
  // instead of a time, and three open goals.
  const TrackData* d = player ? player->GetTrackData(id) : nullptr;
  ShowStars(d ? d->starsAmount : 0);

  const bool completed = d && d->completed;
  // Both groups are set at each showing, since a reused window still has the state of the track
  // before.
  UIUtils::SetVisibleObject(levelRewardGroup, !completed);
  UIUtils::SetVisibleObject(timePanel, completed);
  if (completed) {
    // passingTime is in milliseconds: 83450 stands for 1 minute 23.45 seconds.
    if (trackTime) trackTime->text = UIUtils::TrackTimeToString(std::chrono::milliseconds(d->passingTime));
  } else if (levelReward) {
    levelReward->text = std::to_string(TrackAssets::GetTrackReward(id));
  }

  // The goal flags are read apart from completed, so a goal shows as reached whatever that flag
  // says.
  const bool goals[3] = {d && d->firstGoal, d && d->secondGoal, d && d->thirdGoal};
  ShowGoals(goals);
  Logger().Info("Shown for track " + std::to_string(id));
}

void TrackInfoWindow::ShowStars(int starsAmount) {
  // With three images, an amount of 2 gives full, full, empty. An amount above the number of
  // images fills them all, and the signed comparison leaves them all empty for a negative one.
  for (size_t i = 0; i < starsList.size(); ++i)
    (static_cast<int>(i) < starsAmount ? fullStar : emptyStar).ApplyTo(starsList[i]);
}

// Needs a trackEntity, which OnShow has checked, and three flags in the order of the rows below.
void TrackInfoWindow::ShowGoals(const bool completed[3]) {
  // One reward from the constants serves all three goals; the rows differ in type, value and
  // completion.
  const int reward = GlobalConstantsController::Constants().TrackGoalReward;
  const TrackEntity& e = *trackEntity;
  const struct {
    TrackInfoWindowTrackGoalInfoItem* row;
    ETrackGoals type;
    int value;
  } rows[3] = {{firstGoal, e.FirstGoalType, e.FirstGoalValue},
               {secondGoal, e.SecondGoalType, e.SecondGoalValue},
               {thirdGoal, e.ThirdGoalType, e.ThirdGoalValue}};
  for (int k = 0; k < 3; ++k)
    if (rows[k].row) rows[k].row->SetupGoal(TrackAssets::GetTrackGoalByStr(rows[k].type, rows[k].value), reward,
                                            completed[k], true);
}

void TrackInfoWindow::OnPlayButtonClicked() {
  if (!trackEntity) return;
  // Read before the window is hidden, so the load below does not depend on what hiding does to the
  // card.
  const int id = trackEntity->Id;
  Logger().Info("Play track " + std::to_string(id));
  // The card goes at once: the loading screen covers the switch, and the window outlives
  // the lobby's scene, so it must not be left open over the race.
  HideNow();
  if (IGameFlow* flow = GameFlow::Current()) flow->LoadTrack(id);
}

void TrackInfoWindow::OnCloseButtonClicked() { CloseWindow(); }

}  // namespace game
