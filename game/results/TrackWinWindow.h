// The result window of a finished track outside the tutorial: a full-screen card with the
// track's name, its stars, the race time and the best time, the run's reward (doubled) and
// the track's three goals, each marked once achieved in this run or before. Continue goes
// to the lobby; restart (debug builds) races the track again. Shown by the race HUD at the
// end of its finish sequence, destroyed with the track stage. Frame clock.
#pragma once

#include <string>
#include <vector>

#include "game/results/TrackWinWindowBase.h"
#include "game/ui/UIItems.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

class TrackInfoWindowTrackGoalInfoItem;

class TrackWinWindow : public TrackWinWindowBase, public WindowConvention<TrackWinWindow> {
 public:
  // ---- template fields ----
  engine::Text* trackNameLabel = nullptr;
  /// One image per star, in order.
  std::vector<engine::Image*> starsList;
  SheetSprite emptyStar;
  SheetSprite fullStar;
  TrackInfoWindowTrackGoalInfoItem* firstGoal = nullptr;
  TrackInfoWindowTrackGoalInfoItem* secondGoal = nullptr;
  TrackInfoWindowTrackGoalInfoItem* thirdGoal = nullptr;

  void Fields(engine::FieldVisitor& v) override;

  static void ShowWindow();

  /// What the window shows next to the profile's record, as its "Results: …" line says it.
  std::string Summary() const;

 protected:
  void OnShow() override;
  void Continue() override;

 private:
  void ShowStars(const TrackData* data);
  void ShowGoals(const TrackCompletedData& run, const TrackData* data, const TrackEntity& entity);
  int FullStars() const;
};

}  // namespace game
