// One goal row of the results and info windows: the goal's text on a back plate, an icon
// that turns into a tick once the goal is achieved, and the goal's reward while it is not.
// Shared by the pause, win and track info windows. Frame clock; nothing animates.
#pragma once

#include <string>

#include "game/ui/UIItems.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class TrackInfoWindowTrackGoalInfoItem : public AbstractUIItem {
 public:
  engine::Image* back = nullptr;
  SheetSprite goalBack;
  SheetSprite goalBackComplete;
  float goalBackAlpha = 1.f;
  float goalBackCompleteAlpha = 0.25f;
  engine::Image* goalImage = nullptr;
  SheetSprite goalIcon;
  SheetSprite goalCompleteIcon;
  engine::Text* goalTextLabel = nullptr;
  engine::Text* rewardLabel = nullptr;
  engine::GameObject* rewardGroup = nullptr;

  void Fields(engine::FieldVisitor& v) override;

  /// Fills the row; the reward group shows only when asked for and the goal is still open.
  /// A completed row keeps whatever reward text it had.
  void SetupGoal(const std::string& goalText, int reward, bool completed, bool needRewardGroup);

  bool IsCompleted() const { return completed_; }

 private:
  bool completed_ = false;
};

}  // namespace game
