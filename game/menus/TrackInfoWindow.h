// The card of one track before a race, opened from the tracks list: the track's name, its
// stars, the reward for a first finish or the best time, the three goals with their
// rewards, and the buttons that start the track or close the card. A popup of the lobby,
// reused between openings; it reads the catalogue and the profile each time it is shown.
// Frame clock; the popup's animation runs on unscaled time.
#pragma once

#include <vector>

#include "game/ui/AbstractWindow.h"
#include "game/ui/UIItems.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

struct TrackEntity;
class TrackInfoWindowTrackGoalInfoItem;

class TrackInfoWindow : public BasePopupWindow, public WindowConvention<TrackInfoWindow> {
 public:
  engine::Text* trackName = nullptr;
  engine::Text* trackTime = nullptr;
  engine::Text* levelReward = nullptr;
  std::vector<engine::Image*> starsList;
  SheetSprite emptyStar;
  SheetSprite fullStar;
  engine::GameObject* levelRewardGroup = nullptr;
  engine::GameObject* timePanel = nullptr;
  TrackInfoWindowTrackGoalInfoItem* firstGoal = nullptr;
  TrackInfoWindowTrackGoalInfoItem* secondGoal = nullptr;
  TrackInfoWindowTrackGoalInfoItem* thirdGoal = nullptr;
  engine::Button* startButton = nullptr;
  engine::Button* closeButton = nullptr;

  /// The track shown; a catalogue entry, which lives as long as the catalogue.
  const TrackEntity* trackEntity = nullptr;

  void Fields(engine::FieldVisitor& v) override;

  /// Shows the card of `track`; null (and an error) without a track or a window.
  static TrackInfoWindow* ShowWindow(const TrackEntity* track);

  void OnPlayButtonClicked();
  void OnCloseButtonClicked();

 protected:
  void OnAwake() override;
  void OnShow() override;

 private:
  void ShowStars(int starsAmount);
  void ShowGoals(const bool completed[3]);
};

}  // namespace game
