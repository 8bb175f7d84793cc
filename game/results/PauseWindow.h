// The pause popup over a race: it stops the race while shown and resumes it on close,
// shows the track's name and goals (or the generated track's current goal with its
// countdown), the music and sound switches, and leads on to a restart or the lobby.
// Owns nothing but its template's objects; lives in the track stage. Frame clock for the
// countdown; its open and close animations run on unscaled time.
#pragma once

#include <chrono>

#include "game/ui/AbstractWindow.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace game {

class CheckboxButton;
class LocalizedText;
class TrackInfoWindowTrackGoalInfoItem;
struct TrackEntity;

class PauseWindow : public BasePopupWindow, public WindowConvention<PauseWindow> {
 public:
  // ---- template fields ----
  CheckboxButton* musicCheckbox = nullptr;
  CheckboxButton* soundCheckbox = nullptr;
  engine::GameObject* trackInfoGroup = nullptr;
  engine::GameObject* trackGoalsGroup = nullptr;
  engine::GameObject* genTrackGoalsGroup = nullptr;
  engine::GameObject* genTrackGoalsTimerGroup = nullptr;
  engine::GameObject* genTrackGoalsProgressGroup = nullptr;
  engine::GameObject* genTrackGoalsTimeIsUpLabel = nullptr;
  engine::GameObject* genTrackCompletedLabel = nullptr;
  engine::GameObject* lobbyButton = nullptr;
  engine::Text* trackNameLabel = nullptr;
  TrackInfoWindowTrackGoalInfoItem* firstGoal = nullptr;
  TrackInfoWindowTrackGoalInfoItem* secondGoal = nullptr;
  TrackInfoWindowTrackGoalInfoItem* thirdGoal = nullptr;
  TrackInfoWindowTrackGoalInfoItem* genTrackGoalInfo = nullptr;
  engine::Text* genTrackGoalTimer = nullptr;
  LocalizedText* genTrackGoalProgressLabel = nullptr;
  engine::Button* closeButton = nullptr;
  engine::Button* restartButton = nullptr;

  void Fields(engine::FieldVisitor& v) override;

  /// Remembers the track's catalogue entry and shows the window (which pauses the race).
  static PauseWindow* ShowWindow(int trackId);

  void OnCloseButtonClicked();
  void OnRestartButtonClicked();
  void OnToLobbyButtonClicked();
  void OnMusicSwitched();
  void OnSoundSwitched();

  // ---- run-time state, for tests and the dump ----
  const TrackEntity* trackEntity = nullptr;
  bool isSimpleTrack = false;
  bool isGeneratedTrack = false;
  bool isGenTrackGoalInProcess = false;

 protected:
  void OnAwake() override;
  void OnShow() override;
  void OnHide() override;
  void OnUpdate() override;

 private:
  void SetupGoals();
  void SetupTrackGoals();
  void OnGenTrackGoalsChanged();
  void UpdateCountdown();
  void RefreshCheckboxes();
  void Unsubscribe();
  /// Closes with the popup's animation; `then` runs once the window has hidden and resumed.
  void CloseThen(void (*then)());

  void (*afterClose_)() = nullptr;
  bool leavingForLobby_ = false;
  bool pausedRace_ = false;
  bool genGoalCompleted_ = false;
};

}  // namespace game
