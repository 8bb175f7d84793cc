/*
 * Switches a goal row between its open and completed looks: plate, opacity, icon and reward all
 * follow the one completed flag, and parts the template lacks are skipped.
 */
#include "game/results/TrackInfoWindowTrackGoalInfoItem.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

RIDGELINE_COMPONENT(TrackInfoWindowTrackGoalInfoItem);

void TrackInfoWindowTrackGoalInfoItem::Fields(engine::FieldVisitor& v) {
  v("back", back);
  v("goalBack", goalBack);
  v("goalBackComplete", goalBackComplete);
  v("goalBackAlpha", goalBackAlpha);
  v("goalBackCompleteAlpha", goalBackCompleteAlpha);
  v("goalImage", goalImage);
  v("goalIcon", goalIcon);
  v("goalCompleteIcon", goalCompleteIcon);
  v("goalTextLabel", goalTextLabel);
  v("rewardLabel", rewardLabel);
  v("rewardGroup", rewardGroup);
}

void TrackInfoWindowTrackGoalInfoItem::SetupGoal(const std::string& goalText, int reward, bool completed,
                                                 bool needRewardGroup) {
  completed_ = completed;
  if (goalTextLabel) goalTextLabel->text = goalText;
  if (!completed && rewardLabel) rewardLabel->text = std::to_string(reward);
  if (back) {
    (completed ? goalBackComplete : goalBack).ApplyTo(back);
    // Only the alpha is replaced, so the plate keeps its tint. With the default values an open
    // plate is opaque at 1 and a completed one fades to 0.25.
    back->color.a = completed ? goalBackCompleteAlpha : goalBackAlpha;
  }
  if (goalImage) (completed ? goalCompleteIcon : goalIcon).ApplyTo(goalImage);
  if (rewardGroup) rewardGroup->SetActive(needRewardGroup && !completed);
}

}  // namespace game
