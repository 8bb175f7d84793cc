// The race HUD: the full-screen window over a running track. It mirrors the car's pedal
// states on the four control images, shows the speedometer, the distance bar, the race
// timer against the best time, the coin and collectable totals with pickups flying into
// them, the generated track's goal counter, the race messages and the hint panel; and it
// runs the race's three timed screen sequences (portal, finish, death). Shown by the track
// stages, destroyed when they end. It never reads touches: the track controller turns
// them into pedal presses; it reads only the race's pause and restart keys, and opens the
// pause and checkpoint popups. Frame clock; the sequences on scaled time.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/catalog/TrackAssets.h"
#include "game/ui/AbstractWindow.h"

namespace engine {
class Button;
class Canvas;
class GameObject;
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace game {

class CurrencyFlyingController;
class CurrencyPanel;
class DriveHUDControl;
class HintController;
class PlayerController;
class TrackMessagesController;
class TrackVehicleDistanceController;
class TrackVehicleSpeedController;
class TutorialController;

class TrackHUDWindow : public AbstractWindow, public WindowConvention<TrackHUDWindow> {
 public:
  // ---- template fields ----
  TrackMessagesController* messagesController = nullptr;
  HintController* hintController = nullptr;
  TutorialController* tutorialController = nullptr;
  CurrencyFlyingController* currencyFlyingController = nullptr;
  CurrencyPanel* softCurrencyPanel = nullptr;
  CurrencyPanel* collectablesGroup = nullptr;
  engine::GameObject* recordTimeGroup = nullptr;
  engine::Text* trackRecordTimeLabel = nullptr;
  engine::GameObject* timeGroup = nullptr;
  engine::Text* timerLabel = nullptr;
  engine::Color timeNormalColor{1.f, 1.f, 1.f, 1.f};
  engine::Color timeIsUpColor{0.902f, 0.224f, 0.275f, 1.f};
  engine::GameObject* genTrackGoalGroup = nullptr;
  engine::Text* genTrackGoalLabel = nullptr;
  engine::Image* darkScreenPanel = nullptr;
  float animStageDelayTime = 1.f;
  float deathCameraAnimTime = 1.f;
  float darkenScreenDeathTime = 1.f;
  float darkenScreenAlpha = 1.f;
  float darkenScreenTrackFinishedTime = 1.f;
  float darkenScreenTrackFinishedAlpha = 1.f;
  engine::Vector3 driveMessageOffset;
  DriveHUDControl* gasControl = nullptr;
  DriveHUDControl* brakeControl = nullptr;
  DriveHUDControl* turnForwardControl = nullptr;
  DriveHUDControl* turnBackControl = nullptr;
  TrackVehicleSpeedController* vehicleSpeedController = nullptr;
  TrackVehicleDistanceController* vehicleDistanceController = nullptr;
  engine::Button* pauseButton = nullptr;
  engine::Button* hideHintButton = nullptr;

  /// Raised just before a win window opens; the finish flag listens.
  static inline engine::Event<> onShowingWinWindow;

  /// An answer to the respawn offer after a death in place of the checkpoint window: given
  /// the offer and the action to run with the choice. The autopilot installs one for its
  /// runs; with none installed the checkpoint window asks the player.
  using CheckpointOffer = std::function<void(const TrackRespawnOffer&, std::function<void(ETrackRespawnType)>)>;
  static inline CheckpointOffer openCheckpointWindow;

  void Fields(engine::FieldVisitor& v) override;

  static void ShowWindow();
  static engine::Canvas* GetWindowCanvas();

  void OnPauseButtonClicked();
  /// Whether the pause button (or a pause key) would open the pause window now.
  static bool CanPause();
  void OnHideTrackHintClicked();
  /// The checkpoint window's choice.
  void RespawnCallback(ETrackRespawnType type);

  // ---- state, for the automation dump and tests ----
  bool IsTimeUp() const { return isTimeUp; }
  bool IsTimerShown() const { return isNeedTrackTimePanel; }
  bool IsRecordTimeShown() const { return isNeedTrackRecordTimePanel; }
  bool IsSequenceRunning() const { return sequenceRunning_; }
  float DarkScreenAlpha() const;
  /// Whether the track counts as drivable for the controls (started, not finished, …).
  static bool IsDrivable();

 protected:
  void OnAwake() override;
  void OnShow() override;
  void OnHide() override;
  void OnUpdate() override;
  void SetLocalization(int32_t language) override;
  void OnWindowDestroy() override;

 private:
  void Subscribe();
  void Unsubscribe();
  void SubscribeVehicle();

  // race events
  void OnEscapeClicked(bool isEscape);
  void OnPlayerDead();
  void OnPlayerCrossedFinishLine();
  void OnPlayerGotSoftCurrency(const engine::Sprite& sprite, engine::Vector3 position);
  void OnPlayerGotCollectableObject(const engine::Sprite& sprite, engine::Vector3 position);
  void OnTrackCompletelyCreated();
  void OnTrackReseted();
  void OnTrackStarted();
  void OnTrackRespawn();
  void OnTrackStartedAfterRespawn();
  void OnTrackFinished();
  void OnShowTrackHint(ETrackHint hint);
  void OnShowStartTrackHint(ETrackHint hint);
  void OnShowTrackMessage(engine::Vector3 position, const std::string& key, float delay);
  void OnGoalCompleted(ETrackGoals type, int value);
  void OnGenTrackGoalsChanged();
  void OnSoftCurrencyChanged(int value);
  void OnCollectableObjectChanged(int value);
  // vehicle events
  void OnVehicleGotOffGround();
  void OnVehicleTouchedGround();
  void OnVehicleSpeedChanged(int speed);
  void OnDistanceProgressChanged(float p);
  void OnForwardRotated(int count);
  void OnBackRotated(int count);
  void OnPlayerIntoPortal(bool inside);
  void OnPedal(DriveHUDControl* control, bool pressed);

  // pieces
  void VehicleOnGround(bool vehicleOnGround);
  void ShowAlternativeVehicleControl(bool show);
  void ForceSpeed(int speed);
  void UpdateTrackTimer(bool forcibly);
  void UpdateTrackRecordTime();
  void ResetTrackTimer();
  void ClearTimeUp();
  static const TrackData* CurrentTrackData();
  void PrepareAttempt();
  void SetDarkScreen(bool shown, float alpha);
  void StopSequences();
  void TutorialPointers(bool takeOff);
  void AnswerReady(bool respawn);
  engine::Routine ReadyNextFrame(bool respawn);

  // sequences
  engine::Routine PortalSequence();
  engine::Routine FinishSequence();
  engine::Routine DeathSequence();
  engine::Routine Darken(float to, float time);
  engine::Routine WaitForMessages();
  void ProcessingRestartTrack();
  void ProcessRaceKeys();
  void QuickRestart();
  void OpenWinWindow();

  engine::Ref<PlayerController> playerCar;
  std::chrono::milliseconds edgeTrackStarTime{0};
  bool isTimeUp = false;
  bool isNeedTrackTimePanel = false;
  bool isNeedTrackRecordTimePanel = false;
  bool isGeneratedTrack = false;
  bool isSimpleTrack = false;
  bool isTutorialWithStartHints = false;
  bool subscribed_ = false;
  int takeOffs_ = 0;
  engine::RoutineHandle sequence_;
  engine::RoutineHandle ready_;
  bool sequenceRunning_ = false;
  std::string shownTimerText_;

  friend struct TrackHUDInspector;
};

}  // namespace game
