// The entry card of the endless generated track: the player's best distance and either
// the current timed goal (its row, progress and time left) or, between goals, the time
// until the next one, with the buttons that start the track or close the card. While
// shown it asks the profile every frame to start or expire goals as their times pass and
// follows the profile's goal changes; hidden, it listens to nothing. A popup of the lobby,
// reused between openings. Frame clock; its times are the profile's wall clock.
#pragma once

#include "game/ui/AbstractWindow.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace game {

class LocalizedText;
class Player;
class TrackInfoWindowTrackGoalInfoItem;

class TrackGeneratorInfoWindow : public BasePopupWindow, public WindowConvention<TrackGeneratorInfoWindow> {
 public:
  static constexpr const char* MAX_DISTANCE_KEY = "UI/TrackGeneratorInfoWindow/MaxDistance/Label";
  static constexpr const char* GOAL_PROGRESS_KEY = "UI/TrackGeneratorInfoWindow/TrackGoalProgress/Label";

  LocalizedText* trackMaxDistance = nullptr;
  LocalizedText* trackGoalProgress = nullptr;
  engine::Text* waitingTrackGoalTimer = nullptr;
  engine::Text* trackGoalTimer = nullptr;
  engine::GameObject* waitingGoalTimerGroup = nullptr;
  engine::GameObject* trackGoalInfoGroup = nullptr;
  TrackInfoWindowTrackGoalInfoItem* trackGoalInfo = nullptr;
  engine::Button* startButton = nullptr;
  engine::Button* closeButton = nullptr;

  /// No goal is in progress: the card shows the wait for the next one.
  bool isGenTrackGoalWaiting = false;

  void Fields(engine::FieldVisitor& v) override;

  /// Null (and an error) when the window cannot be made.
  static TrackGeneratorInfoWindow* ShowWindow();

  void OnPlayButtonClicked();
  void OnCloseButtonClicked();
  /// The profile's goal changed: the goal part is shown afresh.
  void OnGenTrackGoalsChanged();

 protected:
  void OnAwake() override;
  void OnShow() override;
  void OnUpdate() override;
  void OnHide() override;

 private:
  void Subscribe(Player& player);
  void Unsubscribe();
  void ShowGoalPart();
  void UpdateTimers();

  /// The profile listened to; compared with the current one before leaving it, since a
  /// profile that was replaced may be gone.
  Player* subscribedPlayer_ = nullptr;
};

}  // namespace game
