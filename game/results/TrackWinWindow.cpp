/*
 * Fills and closes the result card of a track. OnShow first resets the window through the base's
 * BeginShow, then works from two records: the finished run held by TrackController and the
 * profile's TrackData for the same id, either of which may be null. Without a run the texts stay
 * empty and the stars unlit, but the vehicle hand-over, the rating offer and the continue button
 * still follow. Summary reads the widgets back, so the logged line can be compared with the
 * profile's part.
 */
#include "game/results/TrackWinWindow.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/common/GameFlow.h"
#include "game/common/GlobalConstantsController.h"
#include "game/profile/Player.h"
#include "game/profile/VehicleUnlockConditionManager.h"
#include "game/race/TrackController.h"
#include "game/results/TrackInfoWindowTrackGoalInfoItem.h"

namespace game {

RIDGELINE_COMPONENT(TrackWinWindow);

void TrackWinWindow::Fields(engine::FieldVisitor& v) {
  TrackWinWindowBase::Fields(v);
  v("trackNameLabel", trackNameLabel);
  v("starsList", starsList);
  v("emptyStar", emptyStar);
  v("fullStar", fullStar);
  v("firstGoal", firstGoal);
  v("secondGoal", secondGoal);
  v("thirdGoal", thirdGoal);
}

void TrackWinWindow::ShowWindow() {
  if (TrackWinWindow* w = instance()) w->ShowNow();
}

void TrackWinWindow::OnShow() {
  BeginShow();
  if (trackNameLabel) trackNameLabel->text.clear();
  ShowStars(nullptr);
  const Player* player = Player::Current();
  const TrackData* data = nullptr;
  if (const TrackCompletedData* run = TrackController::GetTrackGoalsData()) {
    ReportCompletedLevel(run->id, false);
    data = player ? player->GetTrackData(run->id) : nullptr;
    if (trackNameLabel) trackNameLabel->text = TrackAssets::GetTrackNameById(run->id);
    ShowRunResult(*run, data);
    MarkGoalRewardsShown(*run);
    ShowStars(data);
    if (const TrackEntity* entity = TrackAssets::GetTrackEntity(run->id)) ShowGoals(*run, data, *entity);
  }
  // Stays ahead of the hand-over, so anything this check puts on the profile's waiting list is
  // announced in the same showing.
  VehicleUnlockConditionManager::Check();
  HandOverUnlockedVehicles();
  OfferRating();
  ShowContinue();
  SayResults("TrackWinWindow: " + Summary() + "; profile: " + ProfileSummary(data));
}

void TrackWinWindow::ShowStars(const TrackData* data) {
  // No record gives 0 stars and empties the row. With starsAmount 2 and three images, indexes 0
  // and 1 turn full and index 2 empty; an amount above the list's size just fills it.
  const int stars = data ? data->starsAmount : 0;
  for (size_t i = 0; i < starsList.size(); ++i)
    (static_cast<int>(i) < stars ? fullStar : emptyStar).ApplyTo(starsList[i]);
}

// Counts from the pictures on screen, not from the profile. fullStar and emptyStar must differ in
// sprite or region, or empty stars would be counted too.
int TrackWinWindow::FullStars() const {
  int full = 0;
  for (const engine::Image* star : starsList)
    if (star && star->spritePath == fullStar.sprite && star->spriteRegion == fullStar.region) ++full;
  return full;
}

// A goal counts as done when this run achieved it or the profile holds it from before.
void TrackWinWindow::ShowGoals(const TrackCompletedData& run, const TrackData* data, const TrackEntity& entity) {
  const int reward = GlobalConstantsController::Constants().TrackGoalReward;
  struct Row {
    TrackInfoWindowTrackGoalInfoItem* item;
    ETrackGoals type;
    int value;
    bool done;
  };
  // A run that misses the first goal still shows it done when data->firstGoal holds it from an
  // earlier run; with a null data only this run's flags count.
  const Row rows[] = {
      {firstGoal, entity.FirstGoalType, entity.FirstGoalValue, run.firstGoalWasCompleted || (data && data->firstGoal)},
      {secondGoal, entity.SecondGoalType, entity.SecondGoalValue,
       run.secondGoalWasCompleted || (data && data->secondGoal)},
      {thirdGoal, entity.ThirdGoalType, entity.ThirdGoalValue, run.thirdGoalWasCompleted || (data && data->thirdGoal)},
  };
  for (const Row& row : rows)
    if (row.item) row.item->SetupGoal(TrackAssets::GetTrackGoalByStr(row.type, row.value), reward, row.done, false);
}

void TrackWinWindow::Continue() {
  HideNow();
  if (IGameFlow* flow = GameFlow::Current()) flow->LoadLobbyMenu(LobbySubWindow::Main);
}

// A goal row missing from the template is reported as open, so three entries are written in any
// case, such as "done,open,done".
std::string TrackWinWindow::Summary() const {
  std::string goals;
  for (const TrackInfoWindowTrackGoalInfoItem* row : {firstGoal, secondGoal, thirdGoal})
    goals += std::string(goals.empty() ? "" : ",") + (row && row->IsCompleted() ? "done" : "open");
  return ShownSummary() + ", stars " + std::to_string(FullStars()) + ", goals " + goals;
}

}  // namespace game
