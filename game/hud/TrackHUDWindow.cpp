/*
 * Connects the race to its on-screen display: while shown, the window listens to the track, the
 * profile, the goals and the player's car, and turns their events into widget updates. A reset or
 * respawn clears the screen and answers the track controller one frame later, which lets the race
 * go on. Death, the finish and portal rides each run as a routine in one shared slot, so starting
 * one stops the one before. The death routine ends in a respawn offer or a restart, the finish
 * routine in a win window. Per-frame work is limited to the timer and the race keys.
 */
#include "game/hud/TrackHUDWindow.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/catalog/LocalizedAssets.h"
#include "game/catalog/TextCase.h"
#include "game/common/GameFlow.h"
#include "game/common/GlobalConstantsController.h"
#include "game/hud/TrackHUDItems.h"
#include "game/hud/TrackMessages.h"
#include "game/profile/Player.h"
#include "game/race/BaseTrackStrategy.h"
#include "game/race/TrackController.h"
#include "game/race/goals/BaseTrackGoalsController.h"
#include "game/race/hints/HintController.h"
#include "game/race/hints/TutorialController.h"
#include "game/results/PauseWindow.h"
#include "game/results/TrackCheckpointWindow.h"
#include "game/results/TrackTutorialWinWindow.h"
#include "game/results/TrackWinWindow.h"
#include "game/services/AnalyticsController.h"
#include "game/ui/MessageWindow.h"
#include "game/services/AdsController.h"
#include "game/ui/UIUtils.h"
#include "game/vehicle/PlayerController.h"
#include "game/vehicle/TrackCameraController.h"

namespace game {

RIDGELINE_COMPONENT(TrackHUDWindow);

namespace {

// Scripts follow the race through these lines.
void Say(const std::string& text) { engine::Log::Info("Race: " + text); }

// Both overloads accept null, so a HUD that lacks a group or control in its scene still runs.
void SetShown(engine::GameObject* go, bool shown) {
  if (go) go->SetActive(shown);
}

void SetShown(engine::Component* c, bool shown) {
  if (c) c->gameObject()->SetActive(shown);
}

// May be null while there is no track camera; the flying icons are then simply not started.
const engine::Camera* TrackCameraView() {
  TrackCameraController* camera = TrackController::TrackCamera();
  return camera ? camera->TrackCamera() : nullptr;
}

}  // namespace

void TrackHUDWindow::Fields(engine::FieldVisitor& v) {
  // The base window's fields are visited first; without this call they would be left out.
  AbstractWindow::Fields(v);
  v("messagesController", messagesController);
  v("hintController", hintController);
  v("tutorialController", tutorialController);
  v("currencyFlyingController", currencyFlyingController);
  v("softCurrencyPanel", softCurrencyPanel);
  v("collectablesGroup", collectablesGroup);
  v("recordTimeGroup", recordTimeGroup);
  v("trackRecordTimeLabel", trackRecordTimeLabel);
  v("timeGroup", timeGroup);
  v("timerLabel", timerLabel);
  v("timeNormalColor", timeNormalColor);
  v("timeIsUpColor", timeIsUpColor);
  v("genTrackGoalGroup", genTrackGoalGroup);
  v("genTrackGoalLabel", genTrackGoalLabel);
  v("darkScreenPanel", darkScreenPanel);
  v("animStageDelayTime", animStageDelayTime);
  v("deathCameraAnimTime", deathCameraAnimTime);
  v("darkenScreenDeathTime", darkenScreenDeathTime);
  v("darkenScreenAlpha", darkenScreenAlpha);
  v("darkenScreenTrackFinishedTime", darkenScreenTrackFinishedTime);
  v("darkenScreenTrackFinishedAlpha", darkenScreenTrackFinishedAlpha);
  v("driveMessageOffset", driveMessageOffset);
  v("gasControl", gasControl);
  v("brakeControl", brakeControl);
  v("turnForwardControl", turnForwardControl);
  v("turnBackControl", turnBackControl);
  v("vehicleSpeedController", vehicleSpeedController);
  v("vehicleDistanceController", vehicleDistanceController);
  v("pauseButton", pauseButton);
  v("hideHintButton", hideHintButton);
}

void TrackHUDWindow::ShowWindow() {
  if (TrackHUDWindow* w = instance()) w->ShowNow();
}

// Reads the stored pointer instead of calling instance(), so asking for the canvas has no side
// effect and gives null while there is no window.
engine::Canvas* TrackHUDWindow::GetWindowCanvas() { return _instance ? _instance->GetCanvas() : nullptr; }

// The buttons belong to the window, so their listeners are added once here and stay through hiding
// and showing, unlike the race events of Subscribe.
void TrackHUDWindow::OnAwake() {
  if (pauseButton) pauseButton->onClick.Add(this, &TrackHUDWindow::OnPauseButtonClicked);
  if (hideHintButton) hideHintButton->onClick.Add(this, &TrackHUDWindow::OnHideTrackHintClicked);
}

// The track's events are static and would keep calling a destroyed window if it went without being
// hidden first.
void TrackHUDWindow::OnWindowDestroy() { Unsubscribe(); }

// True only between the start and the finish line, with the car neither crashed nor in a portal.
// VehicleOnGround asks this each time, so a late landing or take-off cannot bring the pedals back.
bool TrackHUDWindow::IsDrivable() {
  return TrackController::IsTrackStarted() && !TrackController::IsTrackFinished() &&
         !TrackController::IsPlayerCrossFinishLine() && !TrackController::IsPlayerCrashed() &&
         !TrackController::IsPlayerInsidePortal();
}

// ---- showing and hiding ----

void TrackHUDWindow::OnShow() {
  SetDarkScreen(false, 0.f);
  if (messagesController) messagesController->ClearAllMessages();
  if (hintController) hintController->HideTrackHintImmediately();
  const TrackEntity* track = GameFlow::CurrentTrack();
  // The track's kind is settled before Subscribe, which reads isGeneratedTrack to choose the goal
  // events.
  isGeneratedTrack = TrackController::IsGeneratedTrack();
  isSimpleTrack = TrackController::IsSimpleTrack();
  isTutorialWithStartHints = track && TrackAssets::IsTutorialTrackWithStartHints(track->Id);
  Subscribe();
  // The profile's events tell of changes only, so the current totals are pushed once by hand.
  if (Player* player = Player::Current()) {
    OnSoftCurrencyChanged(player->SoftCurrency());
    OnCollectableObjectChanged(player->CollectableObject());
  }
  // The flag still holds what the last PrepareAttempt decided; the next reset or respawn works it
  // out again and corrects the panel.
  SetShown(recordTimeGroup, isSimpleTrack && isNeedTrackRecordTimePanel);
  SetShown(timeGroup, isSimpleTrack);
  SetShown(vehicleDistanceController, isSimpleTrack);
  // The counter shows itself while a goal is in progress (generated track only).
  SetShown(genTrackGoalGroup, false);
  if (isGeneratedTrack) OnGenTrackGoalsChanged();
  // Asked again in OnTrackCompletelyCreated, because the track may still be under construction
  // when the window opens.
  SetShown(collectablesGroup, TrackController::HasCollectables());
  for (DriveHUDControl* c : {gasControl, brakeControl, turnForwardControl, turnBackControl})
    if (c) c->Setup(isTutorialWithStartHints);
  // The car must be known before SubscribeVehicle; without one no car events are connected.
  playerCar = TrackController::PlayerCar();
  SubscribeVehicle();
}

void TrackHUDWindow::OnHide() {
  // This comes before playerCar is cleared, since Unsubscribe needs the car to take its listeners
  // off.
  Unsubscribe();
  // A routine left running would go on to darken the screen or open a window over whatever comes
  // next.
  StopSequences();
  playerCar = nullptr;
}

void TrackHUDWindow::Subscribe() {
  // The guard keeps a second show from adding each listener twice, which would double the messages
  // and flying icons.
  if (subscribed_) return;
  subscribed_ = true;
  WindowsManager::onEscapeClicked.Add(this, &TrackHUDWindow::OnEscapeClicked);
  TrackController::onPlayerDead.Add(this, &TrackHUDWindow::OnPlayerDead);
  TrackController::onPlayerCrossedFinishLine.Add(this, &TrackHUDWindow::OnPlayerCrossedFinishLine);
  TrackController::onPlayerGotSoftCurrency.Add(this, &TrackHUDWindow::OnPlayerGotSoftCurrency);
  TrackController::onPlayerGotCollectableObject.Add(this, &TrackHUDWindow::OnPlayerGotCollectableObject);
  TrackController::onTrackCompletelyCreated.Add(this, &TrackHUDWindow::OnTrackCompletelyCreated);
  TrackController::onTrackReseted.Add(this, &TrackHUDWindow::OnTrackReseted);
  TrackController::onTrackStarted.Add(this, &TrackHUDWindow::OnTrackStarted);
  TrackController::onTrackRespawn.Add(this, &TrackHUDWindow::OnTrackRespawn);
  TrackController::onTrackStartedAfterRespawn.Add(this, &TrackHUDWindow::OnTrackStartedAfterRespawn);
  TrackController::onTrackFinished.Add(this, &TrackHUDWindow::OnTrackFinished);
  TrackController::onShowTrackHint.Add(this, &TrackHUDWindow::OnShowTrackHint);
  TrackController::onShowStartTrackHint.Add(this, &TrackHUDWindow::OnShowStartTrackHint);
  TrackController::onShowTrackMessage.Add(this, &TrackHUDWindow::OnShowTrackMessage);
  TrackController::onTrackPaused.Add(this, std::function<void(bool)>([](bool p) { Say(p ? "paused" : "resumed"); }));
  BaseTrackGoalsController::onGoalCompleted.Add(this, &TrackHUDWindow::OnGoalCompleted);
  if (Player* player = Player::Current()) {
    player->onSoftCurrencyChanged.Add(this, &TrackHUDWindow::OnSoftCurrencyChanged);
    player->onCollectableObjectChanged.Add(this, &TrackHUDWindow::OnCollectableObjectChanged);
    // Only an endless track has these goals; elsewhere the counter stays hidden and needs no
    // updates.
    if (isGeneratedTrack) player->onGenTrackGoalsChanged.Add(this, &TrackHUDWindow::OnGenTrackGoalsChanged);
  }
  if (isGeneratedTrack) BaseTrackGoalsController::onGenGoalChanged.Add(this, &TrackHUDWindow::OnGenTrackGoalsChanged);
}

void TrackHUDWindow::SubscribeVehicle() {
  PlayerController* car = playerCar.Get();
  if (!car) return;
  car->onTakeOffHUD.Add(this, &TrackHUDWindow::OnVehicleGotOffGround);
  car->onTouchedGroundHUD.Add(this, &TrackHUDWindow::OnVehicleTouchedGround);
  car->onSpeedHUDChanged.Add(this, &TrackHUDWindow::OnVehicleSpeedChanged);
  car->onDistanceProgressChanged.Add(this, &TrackHUDWindow::OnDistanceProgressChanged);
  car->onForwardRotated.Add(this, &TrackHUDWindow::OnForwardRotated);
  car->onBackRotated.Add(this, &TrackHUDWindow::OnBackRotated);
  car->onIntoPortal.Add(this, &TrackHUDWindow::OnPlayerIntoPortal);
  // The pedal events carry only the pressed state, so each lambda adds which control it belongs
  // to. They are registered under this window too, so RemoveAll finds them.
  car->onGasPressed.Add(this, std::function<void(bool)>([this](bool p) { OnPedal(gasControl, p); }));
  car->onBrakePressed.Add(this, std::function<void(bool)>([this](bool p) { OnPedal(brakeControl, p); }));
  car->onTurnForwardPressed.Add(this, std::function<void(bool)>([this](bool p) { OnPedal(turnForwardControl, p); }));
  car->onTurnBackPressed.Add(this, std::function<void(bool)>([this](bool p) { OnPedal(turnBackControl, p); }));
}

void TrackHUDWindow::Unsubscribe() {
  // Reached from both hiding and destruction; the flag makes the second call do nothing.
  if (!subscribed_) return;
  subscribed_ = false;
  WindowsManager::onEscapeClicked.RemoveAll(this);
  TrackController::onPlayerDead.RemoveAll(this);
  TrackController::onPlayerCrossedFinishLine.RemoveAll(this);
  TrackController::onPlayerGotSoftCurrency.RemoveAll(this);
  TrackController::onPlayerGotCollectableObject.RemoveAll(this);
  TrackController::onTrackCompletelyCreated.RemoveAll(this);
  TrackController::onTrackReseted.RemoveAll(this);
  TrackController::onTrackStarted.RemoveAll(this);
  TrackController::onTrackRespawn.RemoveAll(this);
  TrackController::onTrackStartedAfterRespawn.RemoveAll(this);
  TrackController::onTrackFinished.RemoveAll(this);
  TrackController::onShowTrackHint.RemoveAll(this);
  TrackController::onShowStartTrackHint.RemoveAll(this);
  TrackController::onShowTrackMessage.RemoveAll(this);
  TrackController::onTrackPaused.RemoveAll(this);
  BaseTrackGoalsController::onGoalCompleted.RemoveAll(this);
  // Removed without asking isGeneratedTrack, so the result does not depend on which track kind was
  // set when the listeners were added.
  BaseTrackGoalsController::onGenGoalChanged.RemoveAll(this);
  if (Player* player = Player::Current()) {
    player->onSoftCurrencyChanged.RemoveAll(this);
    player->onCollectableObjectChanged.RemoveAll(this);
    player->onGenTrackGoalsChanged.RemoveAll(this);
  }
  // The car can be gone before the window, and then there is nothing left to detach from.
  if (PlayerController* car = playerCar.Get()) {
    car->onTakeOffHUD.RemoveAll(this);
    car->onTouchedGroundHUD.RemoveAll(this);
    car->onSpeedHUDChanged.RemoveAll(this);
    car->onDistanceProgressChanged.RemoveAll(this);
    car->onForwardRotated.RemoveAll(this);
    car->onBackRotated.RemoveAll(this);
    car->onIntoPortal.RemoveAll(this);
    car->onGasPressed.RemoveAll(this);
    car->onBrakePressed.RemoveAll(this);
    car->onTurnForwardPressed.RemoveAll(this);
    car->onTurnBackPressed.RemoveAll(this);
  }
}

void TrackHUDWindow::SetLocalization(int32_t) {
  // The goal counter's text is composed in code and must be built again in the new language.
  if (isGeneratedTrack) OnGenTrackGoalsChanged();
}

// ---- controls, speed, distance ----

void TrackHUDWindow::VehicleOnGround(bool vehicleOnGround) {
  // On the ground the player sees gas and brake, in the air the two turns; when the race is not
  // drivable all four go, and the speedometer with them.
  const bool drivable = IsDrivable();
  SetShown(gasControl, drivable && vehicleOnGround);
  SetShown(brakeControl, drivable && vehicleOnGround);
  SetShown(turnForwardControl, drivable && !vehicleOnGround);
  SetShown(turnBackControl, drivable && !vehicleOnGround);
  SetShown(vehicleSpeedController, drivable);
}

// Shows or hides all the controls at once without asking IsDrivable. The sequences use it to clear
// the screen; VehicleOnGround brings back the pair that fits.
void TrackHUDWindow::ShowAlternativeVehicleControl(bool show) {
  for (DriveHUDControl* c : {gasControl, brakeControl, turnForwardControl, turnBackControl}) SetShown(c, show);
  SetShown(vehicleSpeedController, show);
}

void TrackHUDWindow::OnVehicleGotOffGround() {
  engine::Log::Debug("Race: in the air");
  VehicleOnGround(false);
  // Comes after VehicleOnGround, so the turn controls are already up when a pointer is asked for.
  TutorialPointers(true);
}

void TrackHUDWindow::OnVehicleTouchedGround() { VehicleOnGround(true); }

void TrackHUDWindow::OnPedal(DriveHUDControl* control, bool pressed) {
  // Past the finish line releases are ignored as well as presses, so a control keeps its last look
  // until PrepareAttempt lets it go.
  if (!control || TrackController::IsPlayerCrossFinishLine() || TrackController::IsTrackFinished()) return;
  control->SetPressedControl(pressed);
}

void TrackHUDWindow::OnVehicleSpeedChanged(int speed) {
  PlayerController* car = playerCar.Get();
  // In the air the speedometer holds the last speed measured on the ground. ForceSpeed goes round
  // this check, which PrepareAttempt needs to show 0 wherever the car is.
  if (car && car->IsGrounded()) ForceSpeed(speed);
}

void TrackHUDWindow::ForceSpeed(int speed) {
  if (!vehicleSpeedController) return;
  const PlayerController* car = playerCar.Get();
  // Without a car the top speed is 0, which empties the gauge while the number is still written.
  vehicleSpeedController->SetSpeed(speed, car ? car->MaxSpeed() : 0.f);
}

void TrackHUDWindow::OnDistanceProgressChanged(float p) {
  if (vehicleDistanceController && isSimpleTrack) vehicleDistanceController->DistanceChanged(p);
}

// ---- timer ----

void TrackHUDWindow::OnUpdate() {
  // The timer goes first, so the frame's time is drawn before a key can pause or restart the race.
  UpdateTrackTimer(false);
  ProcessRaceKeys();
}

void TrackHUDWindow::UpdateTrackTimer(bool forcibly) {
  // A forced update skips the checks on the race's state but still needs the time panel.
  // OnTrackFinished relies on this: an ordinary update would return there and leave the previous
  // frame's time on screen.
  if (!(forcibly && isNeedTrackTimePanel) &&
      (!TrackController::IsTrackStarted() || TrackController::IsTrackFinished() || TrackController::IsPaused() ||
       TrackController::IsPlayerCrashed()))
    return;
  const auto t = TrackController::GetTrackTime();
  // Strictly later than the record: with a best time of 42000 ms, 42000 keeps the normal colour
  // and 42001 changes it. The flag then holds until ClearTimeUp, so the colour is set once and not
  // every frame.
  if (isNeedTrackRecordTimePanel && !isTimeUp && t > edgeTrackStarTime) {
    isTimeUp = true;
    if (timerLabel) timerLabel->color = timeIsUpColor;
  }
  std::string text = UIUtils::TrackTimeToString(t);
  // The label is written only when the formatted text differs, not each time the clock moves.
  if (text == shownTimerText_) return;
  shownTimerText_ = std::move(text);
  if (timerLabel) timerLabel->text = shownTimerText_;
}

void TrackHUDWindow::UpdateTrackRecordTime() {
  if (!isNeedTrackRecordTimePanel) return;
  const TrackData* data = CurrentTrackData();
  // The record becomes the limit that UpdateTrackTimer compares with, so this has to run before a
  // timer update that should judge against it.
  edgeTrackStarTime = std::chrono::milliseconds(data ? data->passingTime : kNoPassingTime);
  if (trackRecordTimeLabel) trackRecordTimeLabel->text = UIUtils::TrackTimeToString(edgeTrackStarTime);
}

// The profile's record of the track being raced; null before its first finish.
const TrackData* TrackHUDWindow::CurrentTrackData() {
  const TrackEntity* track = GameFlow::CurrentTrack();
  const Player* player = Player::Current();
  return track && player ? player->GetTrackData(track->Id) : nullptr;
}

void TrackHUDWindow::ClearTimeUp() {
  // Clears the mark but not the limit: if the clock is already past the record, the next timer
  // update sets the colour again.
  isTimeUp = false;
  if (timerLabel) timerLabel->color = timeNormalColor;
}

void TrackHUDWindow::ResetTrackTimer() {
  ClearTimeUp();
  // The remembered text changes together with the label; otherwise UpdateTrackTimer could take an
  // outdated label for a current one and skip the write.
  shownTimerText_ = UIUtils::TrackTimeToString(std::chrono::milliseconds(0));
  if (timerLabel) timerLabel->text = shownTimerText_;
}

// ---- track events ----

void TrackHUDWindow::OnTrackCompletelyCreated() { SetShown(collectablesGroup, TrackController::HasCollectables()); }

// What a fresh attempt and a respawn share: nothing running, nothing left on screen.
void TrackHUDWindow::PrepareAttempt() {
  // Stopped first, because a routine still darkening the screen would undo the clearing below on
  // its next frame.
  StopSequences();
  ShowAlternativeVehicleControl(false);
  ForceSpeed(0);
  if (messagesController) messagesController->ClearAllMessages();
  if (hintController) hintController->HideTrackHintImmediately();
  if (currencyFlyingController) currencyFlyingController->Clear();
  // OnPedal ignores releases after the finish, so the pedals are let go here and not left looking
  // pressed in the new attempt.
  for (DriveHUDControl* c : {gasControl, brakeControl, turnForwardControl, turnBackControl})
    if (c) c->SetPressedControl(false);
  isNeedTrackTimePanel = isSimpleTrack;
  const TrackData* data = CurrentTrackData();
  // A best time is shown only for a simple track that was completed with a recorded time; a first
  // attempt has nothing to beat and never turns the timer's colour.
  isNeedTrackRecordTimePanel = isSimpleTrack && data && data->completed && data->passingTime != kNoPassingTime;
  SetShown(timeGroup, isNeedTrackTimePanel);
  SetShown(recordTimeGroup, isNeedTrackRecordTimePanel);
  SetDarkScreen(false, 0.f);
  if (isGeneratedTrack) OnGenTrackGoalsChanged();
}

void TrackHUDWindow::OnTrackReseted() {
  Say("reset");
  // Runs before the record and timer calls, since it sets the flag UpdateTrackRecordTime checks.
  PrepareAttempt();
  UpdateTrackRecordTime();
  ResetTrackTimer();
  if (vehicleDistanceController && isSimpleTrack) vehicleDistanceController->DistanceChanged(0.f);
  // A new attempt teaches the turns from the first take-off again. A respawn leaves this count,
  // the distance bar and the timer's text alone, as it continues the same attempt.
  takeOffs_ = 0;
  AnswerReady(false);
}

void TrackHUDWindow::OnTrackRespawn() {
  Say("respawn");
  PrepareAttempt();
  AnswerReady(true);
}

// A frame later: every listener of the reset has reset its part before the race goes on.
void TrackHUDWindow::AnswerReady(bool respawn) {
  // An answer still waiting is dropped, so a reset and a respawn in the same frame give the
  // controller one reply, for the later event.
  StopRoutine(ready_);
  ready_ = StartRoutine(ReadyNextFrame(respawn));
}

engine::Routine TrackHUDWindow::ReadyNextFrame(bool respawn) {
  co_await engine::NextFrame{};
  // The handle is let go before the controller is called: if that call led to another reset,
  // AnswerReady would otherwise stop the routine that is still running.
  ready_ = {};
  // The controller has a separate entry for each case, so the answer must match the event that
  // asked for it.
  if (respawn) TrackController::TrackHUDisReadyToRespawn();
  else TrackController::TrackHUDisReady();
}

void TrackHUDWindow::OnTrackStarted() {
  Say("started");
  StopSequences();
  if (messagesController)
    messagesController->AddLetsDriveMessage(UIUtils::GetText("UI/TrackHUDWindow/LetsDrive/Label"),
                                            TrackController::StartingTrafficLightPosition() + driveMessageOffset);
  // The car is taken to stand on the ground at the start; its first take-off swaps the controls.
  VehicleOnGround(true);
  if (isNeedTrackTimePanel) {
    // The order matters: the old mark goes, the record is read again, and only then does the
    // forced update compare the clock with it.
    ClearTimeUp();
    UpdateTrackRecordTime();
    UpdateTrackTimer(true);
  }
  TutorialPointers(false);
}

void TrackHUDWindow::OnTrackStartedAfterRespawn() {
  Say("started after the respawn");
  StopSequences();
  VehicleOnGround(true);
  if (isNeedTrackTimePanel) {
    // The record stays as read at the start. If the clock is already past it, the forced update
    // below turns the timer to its late colour again at once.
    ClearTimeUp();
    UpdateTrackTimer(true);
  }
}

void TrackHUDWindow::OnForwardRotated(int count) {
  if (messagesController) messagesController->AddRotationMessage(true, count);
}

void TrackHUDWindow::OnBackRotated(int count) {
  if (messagesController) messagesController->AddRotationMessage(false, count);
}

void TrackHUDWindow::OnGoalCompleted(ETrackGoals type, int value) {
  if (messagesController) messagesController->AddGoalCompletedMessage(type, value);
}

void TrackHUDWindow::OnShowTrackMessage(engine::Vector3 position, const std::string& key, float delay) {
  // The track sends a localisation key, not a text; it is translated when the message is added.
  if (messagesController) messagesController->AddShortTextMessage(UIUtils::GetText(key), position, delay);
}

void TrackHUDWindow::OnShowStartTrackHint(ETrackHint hint) {
  Say("start hint " + std::to_string(static_cast<int>(hint)));
  // The second argument is all that sets a start hint apart from one met along the track.
  if (hintController) hintController->ShowTrackHin(hint, true);
}

void TrackHUDWindow::OnShowTrackHint(ETrackHint hint) {
  Say("hint " + std::to_string(static_cast<int>(hint)));
  if (hintController) hintController->ShowTrackHin(hint, false);
}

void TrackHUDWindow::OnHideTrackHintClicked() {
  if (hintController) hintController->HideTrackHint();
}

// Pedal pointers teach the first tutorial tracks: the gas at the first start, the two
// turns at the first take-offs of a track that teaches flips. Each shows once until the
// tutorial counts as completed.
void TrackHUDWindow::TutorialPointers(bool takeOff) {
  if (!isTutorialWithStartHints || !tutorialController) return;
  if (!takeOff) {
    tutorialController->ShowTutorialHint(ETutorialHint::GAS_CONTROL);
    return;
  }
  // Counted before the strategy is looked at, so every take-off since the last reset counts. On a
  // flip track the first points at turning back, the second at turning forward, and a third shows
  // nothing.
  ++takeOffs_;
  const BaseTrackStrategy* strategy = TrackController::Strategy();
  if (!strategy || strategy->GetTrackHintType() != ETrackHint::ROTATION) return;
  if (takeOffs_ == 1) tutorialController->ShowTutorialHint(ETutorialHint::TURN_BACK_CONTROL);
  else if (takeOffs_ == 2) tutorialController->ShowTutorialHint(ETutorialHint::TURN_FORWARD_CONTROL);
}

// ---- totals and pickups ----

void TrackHUDWindow::OnSoftCurrencyChanged(int value) {
  // The total follows the profile's event and not the flying icon, so the number can change before
  // the icon arrives.
  if (softCurrencyPanel) softCurrencyPanel->SetAmount(value);
}

void TrackHUDWindow::OnCollectableObjectChanged(int value) {
  if (collectablesGroup) collectablesGroup->SetAmount(value);
}

// The pickup's own sprite is not used; the flying controller draws the icon it was set up with.
void TrackHUDWindow::OnPlayerGotSoftCurrency(const engine::Sprite&, engine::Vector3 position) {
  Say("coin, " + std::to_string(TrackController::CollectedSoftCurrencyAmount()) + " on this track");
  if (currencyFlyingController) currencyFlyingController->FlySoftCurrency(position, TrackCameraView());
}

void TrackHUDWindow::OnPlayerGotCollectableObject(const engine::Sprite&, engine::Vector3 position) {
  Say("collectable");
  if (currencyFlyingController) currencyFlyingController->FlyCollectable(position, TrackCameraView());
}

void TrackHUDWindow::OnGenTrackGoalsChanged() {
  const Player* player = Player::Current();
  // Also hides the counter when there is no profile, so an old goal does not stay on screen.
  if (!player || !isGeneratedTrack) {
    SetShown(genTrackGoalGroup, false);
    return;
  }
  const GeneratedTrackData& goal = player->GenTrackData();
  // A completed goal counts as finished here even while the profile still reports one in process.
  const bool inProgress = player->IsGenTrackGoalInProcess() && !goal.isCompleted;
  SetShown(genTrackGoalGroup, inProgress);
  if (!inProgress || !genTrackGoalLabel) return;
  const bool oneRace = goal.goalType == ETrackGoals::GEN_TRACK_FORWARD_SPIN_ONE_RACE ||
                       goal.goalType == ETrackGoals::GEN_TRACK_BACK_SPIN_ONE_RACE;
  // The two spin goals for a single race read their own per-race value; the others read the
  // running one.
  const int current = oneRace ? goal.goalOneRaceValue : goal.goalCurrentValue;
  // A distance goal takes its wording from the localised text, with both numbers filled in; any
  // other reads like "3/5" for 3 of 5.
  genTrackGoalLabel->text = goal.goalType == ETrackGoals::GEN_TRACK_MAX_DISTANCE
                                ? LocalizedAssets::GetLocaleByKey("UI/TrackHUDWindow/Distance/Value", current,
                                                                  goal.goalValue)
                                : std::to_string(current) + "/" + std::to_string(goal.goalValue);
}

// ---- sequences ----

float TrackHUDWindow::DarkScreenAlpha() const {
  // A hidden panel counts as fully clear whatever alpha its colour still holds, so the next Darken
  // starts from nothing.
  return darkScreenPanel && darkScreenPanel->gameObject()->activeSelf() ? darkScreenPanel->color.a : 0.f;
}

void TrackHUDWindow::SetDarkScreen(bool shown, float alpha) {
  if (!darkScreenPanel) return;
  darkScreenPanel->gameObject()->SetActive(shown);
  darkScreenPanel->color.a = alpha;
}

void TrackHUDWindow::StopSequences() {
  // A stopped routine never reaches its own last lines, so the running flag has to be cleared here
  // for it.
  StopRoutine(sequence_);
  sequence_ = {};
  sequenceRunning_ = false;
}

engine::Routine TrackHUDWindow::Darken(float to, float time) {
  // Starting from the current alpha avoids a jump when the screen is already partly dark; the same
  // code also brightens when the target is lower.
  const float from = DarkScreenAlpha();
  SetDarkScreen(true, from);
  float elapsed = 0.f;
  // Example: from 0 to 0.75 in 0.5 s, after 0.25 s the alpha is 0.375. With a time of 0 the loop
  // is skipped, so nothing is divided by zero and the target is set at once.
  while (elapsed < time) {
    co_await engine::NextFrame{};
    elapsed += engine::Time::deltaTime();
    SetDarkScreen(true, from + (to - from) * std::min(elapsed / time, 1.f));
  }
  SetDarkScreen(true, to);
}

// Lets the player read the queued messages before the screen darkens. Without a messages
// controller it ends immediately.
engine::Routine TrackHUDWindow::WaitForMessages() {
  while (messagesController && messagesController->HasMessages()) co_await engine::NextFrame{};
}

void TrackHUDWindow::OnPlayerIntoPortal(bool inside) {
  if (!inside) {
    SetDarkScreen(false, 0.f);
    return;
  }
  StopSequences();
  // The panel is shown clear first, so Darken begins at 0 even if an earlier sequence left it
  // dark.
  SetDarkScreen(true, 0.f);
  ShowAlternativeVehicleControl(false);
  sequenceRunning_ = true;
  sequence_ = StartRoutine(PortalSequence());
}

engine::Routine TrackHUDWindow::PortalSequence() {
  // The ride's time is split evenly: for a constant of 1 s the screen takes 0.5 s to reach 0.75
  // and 0.5 s to clear again.
  const float half = GlobalConstantsController::Constants().TimeMovementBetweenPortal * 0.5f;
  co_await Darken(0.75f, half);
  co_await Darken(0.f, half);
  // The car may have left the race meanwhile; only a drivable track gets its controls back.
  VehicleOnGround(playerCar && playerCar->IsGrounded());
  SetDarkScreen(false, 0.f);
  sequenceRunning_ = false;
}

void TrackHUDWindow::OnPlayerCrossedFinishLine() {
  Say("finish line crossed");
  // The controls go here, ahead of the finish event; IsDrivable keeps later landings from showing
  // them again.
  ShowAlternativeVehicleControl(false);
  // Asked for now, so it has loaded by the time the win window shows it.
  if (!AdsController::HasBanner()) AdsController::RequestBanner(AdPosition::TOP);
}

void TrackHUDWindow::OnTrackFinished() {
  Say("finished in " + std::to_string(TrackController::GetTrackTime().count()) + " ms");
  // Forced, because the track no longer counts as running; this writes the final time to the
  // label.
  UpdateTrackTimer(true);
  ShowAlternativeVehicleControl(false);
  // Whatever sequence still holds the slot is ended, so its later steps cannot mix with the
  // finish.
  StopSequences();
  sequenceRunning_ = true;
  sequence_ = StartRoutine(FinishSequence());
}

engine::Routine TrackHUDWindow::FinishSequence() {
  co_await engine::WaitSeconds(animStageDelayTime);
  co_await WaitForMessages();
  co_await Darken(darkenScreenTrackFinishedAlpha, darkenScreenTrackFinishedTime);
  sequenceRunning_ = false;
  // Called before the totals are logged and the win window opens, so both come after the
  // controller has closed the race.
  TrackController::TrackCompletelyFinished();
  const Player* player = Player::Current();
  Say("profile: " + std::to_string(player ? player->SoftCurrency() : 0) + " coins, " +
      std::to_string(player ? player->CollectableObject() : 0) + " collectables");
  OpenWinWindow();
}

void TrackHUDWindow::OpenWinWindow() {
  const TrackEntity* track = GameFlow::CurrentTrack();
  // Without a current track that the assets also know there is no win window, and the event below
  // is not raised either.
  if (!track || !TrackAssets::GetTrackEntity(track->Id)) return;
  // Raised ahead of the window, so listeners can act before it covers the HUD.
  onShowingWinWindow.Raise();
  const bool tutorial = TrackAssets::IsTutorialPackTrack(track->Id);
  Say(std::string("win window ") + (tutorial ? "TrackTutorialWinWindow" : "TrackWinWindow"));
  if (tutorial) TrackTutorialWinWindow::ShowWindow();
  else TrackWinWindow::ShowWindow();
}

void TrackHUDWindow::OnPlayerDead() {
  Say("player dead");
  ShowAlternativeVehicleControl(false);
  StopSequences();
  sequenceRunning_ = true;
  sequence_ = StartRoutine(DeathSequence());
}

engine::Routine TrackHUDWindow::DeathSequence() {
  // The camera move is awaited to its end before the pause begins, so the waits add up.
  // StopSequences can end the routine at any of them, which is how a quick restart gives up the
  // offer.
  co_await TrackController::BringCameraCloserToPlayer(deathCameraAnimTime);
  co_await engine::WaitSeconds(animStageDelayTime);
  co_await WaitForMessages();
  co_await Darken(darkenScreenAlpha, darkenScreenDeathTime);
  // Cleared before the offer, so the HUD does not report a sequence while the checkpoint window
  // waits for the player.
  sequenceRunning_ = false;
  ProcessingRestartTrack();
}

void TrackHUDWindow::ProcessingRestartTrack() {
  Player* player = Player::Current();
  // Without a profile an empty offer stands in, so the check below needs no null case.
  const TrackRespawnOffer offer = player ? player->CanRespawnOnTrack() : TrackRespawnOffer{};
  if (!offer.CanRespawn()) {
    Say("restart");
    TrackController::RestartTrack();
    return;
  }
  Say(std::string("respawn offer") + (offer.forFree ? " free" : "") + (offer.forCoins ? " coins" : "") +
      (offer.forVideoAds ? " video" : ""));
  // The answer can come much later, when this window may be gone; the reference is looked up at
  // that moment and a missing HUD makes the choice do nothing.
  auto choose = [ref = engine::Ref<TrackHUDWindow>(this)](ETrackRespawnType type) {
    if (TrackHUDWindow* hud = ref.Get()) hud->RespawnCallback(type);
  };
  // The autopilot answers the offer itself; players get the window.
  if (openCheckpointWindow) {
    openCheckpointWindow(offer, choose);
    return;
  }
  // A failed window would leave the player in front of a dark screen with nothing to answer, so
  // the track restarts instead.
  if (!TrackCheckpointWindow::ShowWindow(offer, choose)) {
    Say("no checkpoint window to show the offer; restart");
    TrackController::RestartTrack();
  }
}

void TrackHUDWindow::RespawnCallback(ETrackRespawnType type) {
  const TrackEntity* track = GameFlow::CurrentTrack();
  // The id is only for the analytics events, where 0 stands for no current track; the respawn
  // itself does not use it.
  const std::string id = std::to_string(track ? track->Id : 0);
  switch (type) {
    case ETrackRespawnType::FREE:
      AnalyticsController::TrackEvent("Respawn on level (free)", {{"LevelID", id}});
      Say("free respawn");
      TrackController::RespawnTrack(ETrackRespawnType::FREE);
      break;
    case ETrackRespawnType::COINS:
      AnalyticsController::TrackEvent("Respawn on level (coins)", {{"LevelID", id}});
      Say("respawn for coins");
      TrackController::RespawnTrack(ETrackRespawnType::COINS);
      break;
    default:
      Say("restart");
      TrackController::RestartTrack();
      break;
  }
}

// ---- buttons and the back key ----

// Not past the finish line, nor while a death, a portal ride, a hint or another popup
// holds the race: those run their own course.
bool TrackHUDWindow::CanPause() {
  return !TrackController::IsPlayerCrossFinishLine() && !TrackController::IsTrackFinished() &&
         !TrackController::IsPlayerCrashed() && !TrackController::IsPlayerInsidePortal() &&
         !TrackController::IsPaused() && !MessageWindow::IsVisible() && !PauseWindow::IsVisible() &&
         !TrackCheckpointWindow::IsVisible();
}

void TrackHUDWindow::OnPauseButtonClicked() {
  // The button, Escape and the pause key all come through here, so one check covers all three.
  if (!CanPause()) return;
  PlayButtonTapSound();
  const TrackEntity* track = GameFlow::CurrentTrack();
  PauseWindow::ShowWindow(track ? track->Id : 0);
}

void TrackHUDWindow::OnEscapeClicked(bool isEscape) {
  // The manager's event can arrive while the HUD is hidden; the key then belongs to another
  // window.
  if (!isEscape || !visible()) return;
  // Escape itself pauses a race; the other back keys (the gamepad's Back) ask whether to quit.
  if (engine::Input::GetKeyDown("Escape")) {
    OnPauseButtonClicked();
    return;
  }
  // Only Yes carries an action, which quits; No has none. While the question is open CanPause is
  // false, so the pause window cannot open over it.
  MessageWindow::ShowWindow(
      ToUpperInvariant(UIUtils::GetText("UI/ExitGame/Title")), UIUtils::GetText("UI/ExitGame/Desc"),
      UIUtils::GetText("Glossary/Yes"), [] { engine::Application::Quit(); },
      ToUpperInvariant(UIUtils::GetText("Glossary/No")), nullptr, MessageWindow::DISABLE_CLOSE_BUTTON);
}

// The flow binds these names (P, Pause and the gamepad's Start; R).
void TrackHUDWindow::ProcessRaceKeys() {
  if (engine::Input::GetButtonDown("pause")) {
    // The same key opens and closes the pause; closing goes through the window's own button
    // handler, so key and click behave alike.
    if (PauseWindow::IsVisible()) PauseWindow::instance()->OnCloseButtonClicked();
    else OnPauseButtonClicked();
  }
  if (engine::Input::GetButtonDown("restart")) QuickRestart();
}

// A quick retry: at once while racing or while the death sequence plays (the player gives
// up the respawn offer), through the pause window's restart when it is open; never past
// the finish line, during a portal ride or a hint, nor over the checkpoint or another window.
void TrackHUDWindow::QuickRestart() {
  if (PauseWindow::IsVisible()) {
    // The open pause window restarts in its own way, and so none of the checks below apply to it.
    PauseWindow::instance()->OnRestartButtonClicked();
    return;
  }
  // The pause window is ruled out by now, so a paused race here is held by something else, such as
  // a hint.
  if (TrackController::IsPlayerCrossFinishLine() || TrackController::IsTrackFinished() ||
      TrackController::IsPlayerInsidePortal() || TrackController::IsPaused() || MessageWindow::IsVisible() ||
      TrackCheckpointWindow::IsVisible())
    return;
  // Before the start there is nothing to retry. A crash is accepted by itself, whatever the
  // started flag says then.
  if (!TrackController::IsTrackStarted() && !TrackController::IsPlayerCrashed()) return;
  Say("restart");
  // Stopped before the restart, or the death sequence could still open its respawn offer over the
  // new attempt.
  StopSequences();
  TrackController::RestartTrack();
}

}  // namespace game
