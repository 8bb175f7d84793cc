/*
 * Runs one race from building the track to leaving it. Outside code calls static methods, which
 * change nothing without a live controller and otherwise pass to the instance, its pick-ups or its
 * respawn part. Create builds and prepares the track once; the HUD's ready call then shows a hint
 * or runs the traffic light, and StartLevel opens the race. Update advances the time and reads the
 * pedals as far as the race flags allow. A crash, restart, respawn or finish sets those flags
 * first and raises its event last, so listeners see the new state.
 */
#include "game/race/TrackController.h"

#include <functional>
#include <type_traits>
#include <utility>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "game/audio/AmbientController.h"
#include "game/audio/WindowsSounds.h"
#include "game/catalog/LocalizedAssets.h"
#include "game/common/GameLog.h"
#include "game/common/GlobalConstantsController.h"
#include "game/common/GameFlow.h"
#include "game/race/BaseTrackStrategy.h"
#include "game/race/RaceLog.h"
#include "game/race/TrackGoalsLink.h"
#include "game/race/TrackRecorderLink.h"
#include "game/services/AnalyticsController.h"
#include "game/terrain/BackgroundScrollController.h"
#include "game/track_objects/EndTrackFlag.h"
#include "game/track_objects/StartPlayerPositionObject.h"
#include "game/track_objects/StartingTrafficLight.h"
#include "game/vehicle/PlayerController.h"
#include "game/vehicle/TrackCameraController.h"

namespace game {

RIDGELINE_COMPONENT(TrackController);

namespace {

const GameLog& Logger() { return RaceLog(); }

// A race without a car could only wait forever: the player is told and taken to the lobby.
void LeaveWithoutCar(int trackId) {
  Logger().Error("The car cannot be spawned on " + TrackRecorderLink::LevelName(trackId) +
                 "; the race does not start, going to the lobby");
  // Without a game flow the error in the log is the only result.
  if (IGameFlow* flow = GameFlow::Current())
    flow->LeaveForLobby(LocalizedAssets::GetLocaleByKey("UI/TrackMessages/NoVehicle"));
}

// Fills a reference only if it is still unset. It stays null when the path finds no object or the
// object does not carry a T.
template <class T>
void FindRoot(T*& field, const engine::GameObject& self, const char* path) {
  if (field || !self.scene()) return;
  if (engine::GameObject* go = self.scene()->Find(path)) field = go->GetComponent<T>();
}

/// The class that declares a member function.
template <class>
struct MemberOf;
// Takes the class out of a method pointer: &TrackRespawn::SaveCheckpoint gives TrackRespawn. A
// const method does not match this form and would fail to compile, as the general template has no
// body.
template <class R, class C, class... A>
struct MemberOf<R (C::*)(A...)> {
  using type = C;
};

}  // namespace

// Maps the class that declares a method to the object that must receive the call. A further part
// needs its own branch here; without one the last return would not compile, since the controller
// is not of that type.
template <class Part>
Part& TrackController::PartOf() {
  if constexpr (std::is_same_v<Part, TrackPickups>) return pickups;
  else if constexpr (std::is_same_v<Part, TrackRespawn>) return respawn;
  else return *this;
}

// The common entry of the static calls. The method pointer alone selects the receiver at compile
// time: OnInstance<&TrackRespawn::AddRespawnOffer>() runs on instance->respawn, while a method of
// the controller runs on the controller itself. Without an instance the call is dropped silently.
template <auto Method, class... Args>
void TrackController::OnInstance(Args&&... args) {
  using Part = typename MemberOf<decltype(Method)>::type;
  if (instance) std::invoke(Method, instance->PartOf<Part>(), std::forward<Args>(args)...);
}

TrackController::TrackController() {
  // The views are bound to their controller here, before Awake hands out their addresses.
  stateView.owner = this;
  runView.owner = this;
  objectsView.owner = this;
}

TrackController::~TrackController() = default;

void TrackController::Fields(engine::FieldVisitor& v) {
  v("trackCamera", trackCamera);
  v("playerLayer", playerLayer);
  v("backgroundScroll", backgroundScroll);
  v("startPlayerPositionMarker", startPlayerPositionMarker);
  v("trackFinishPositionMarker", trackFinishPositionMarker);
  v("ambientController", ambientController);
  v("startingTrafficLight", startingTrafficLight);
}

void TrackController::Awake() {
  instance = this;
  TrackState::SetCurrent(&stateView);
  TrackObjectsRace::SetCurrent(&objectsView);
  Player::SetTrackRun(&runView);
}

void TrackController::OnDestroy() {
  if (ambientController) ambientController->StartAmbientFade();
  playerCar = nullptr;
  TrackState::ClearCurrent(&stateView);
  TrackObjectsRace::ClearCurrent(&objectsView);
  // The run view and the instance pointer are withdrawn only while they are still this
  // controller's, so another controller that has taken over in the meantime keeps its
  // registration.
  if (Player::TrackRun() == &runView) Player::SetTrackRun(nullptr);
  if (instance == this) {
    instance = nullptr;
    // The list is static and holds plain pointers to transforms, so it must not outlive the race
    // whose objects it names.
    MarkersList.clear();
  }
  onTrackCreated.Clear();
}

ITrackGoals* TrackController::Goals() const { return TrackGoalsLink::Current(); }

// Returns 0 when no track is chosen.
int TrackController::CurrentTrackId() const {
  const TrackEntity* track = GameFlow::CurrentTrack();
  return track ? track->Id : 0;
}

void TrackController::ResolveSceneReferences() {
  const engine::GameObject& self = *gameObject();
  FindRoot(trackCamera, self, "Main Camera");
  FindRoot(backgroundScroll, self, "Background");
  FindRoot(startPlayerPositionMarker, self, "Start");
  FindRoot(trackFinishPositionMarker, self, "Finish");
  FindRoot(startingTrafficLight, self, "StartingTrafficLight");
  if (!ambientController) ambientController = gameObject()->GetComponent<AmbientController>();
  if (!playerLayer) {
    // Unlike the references above, the layer is looked up below the controller's own transform and
    // not by a path in the scene.
    engine::Transform* layer = transform().Find("PlayerLayer");
    playerLayer = layer ? layer->gameObject() : nullptr;
  }
}

// ---- creation ----

bool TrackController::Create(BaseTrackStrategy* strategy) {
  if (!instance) return false;
  // The result tells whether a controller exists, not whether this call built anything: a second
  // Create returns true and ignores its strategy.
  if (!instance->isInitialized) instance->Build(strategy);
  return true;
}

void TrackController::Build(BaseTrackStrategy* strategy) {
  // Set before any work, so a Create called from a listener during the build does not start a
  // second one.
  isInitialized = true;
  trackStrategy = strategy;
  ResolveSceneReferences();
  const int id = CurrentTrackId();
  isGeneratedTrack = TrackAssets::IsGeneratedTrack(id);
  isSimpleTrack = !isGeneratedTrack;
  if (startPlayerPositionMarker) startPlayerPositionMarker->ResetMarker();
  SetupVehicle(id);
  // The build stops before onTrackCreated and the strategy's CreateTrack, so no track is made for
  // a race that is being left. isInitialized stays true, and a later Create does not try again.
  if (!playerCar) {
    LeaveWithoutCar(id);
    return;
  }
  Logger().Info("Track created: " + TrackRecorderLink::LevelName(id));
  onTrackCreated();
  if (strategy) strategy->CreateTrack();
  if (TrackAssets::IsTutorialPackTrack(id)) AnalyticsController::TrackEvent("Started tutorial level", {{"LevelID", id}});
  AnalyticsController::TrackEvent("Started level", {{"LevelID", id}});
  SetupGoals(id);
  ResetCounters();
  if (strategy) strategy->ResetCheckpoints();
  // The list is built after CreateTrack and ResetCheckpoints, so it takes the checkpoints of the
  // finished track.
  RebuildMarkers();
  onTrackCompletelyCreated();
  PrepareTrack();
}

// Spawns the player's chosen car on the start marker and connects it to the recorder and the
// camera. Each early return leaves playerCar null, which Build reads as the sign to give up the
// race.
void TrackController::SetupVehicle(int trackId) {
  const Player* player = Player::Current();
  const VehicleEntity* record = player ? VehicleAssets::GetVehicleEntity(player->VehicleId()) : nullptr;
  if (!record || !playerLayer || !startPlayerPositionMarker) {
    Logger().Error("No vehicle spawned: " + std::string(!record ? "no vehicle record" : "no player layer or start marker"));
    return;
  }
  // The record is copied into the controller, and CurVehicleEntity hands out a pointer to this
  // copy. It counts as present from here on, even if the template then proves to be missing.
  curVehicleEntity = *record;
  hasVehicleEntity = true;
  const engine::Template* prefab = engine::Resources::LoadTemplate(record->TemplateName);
  if (!prefab) {
    Logger().Error("Vehicle template " + record->TemplateName + " is missing");
    return;
  }
  engine::Transform* start = startPlayerPositionMarker->GetTransform();
  engine::GameObject* car = engine::Instantiate(*prefab, start->position(), 0.f, &playerLayer->transform());
  const float s = GlobalConstantsController::Constants().VehicleTrackScale;
  car->transform().SetLocalScale({s, s, 1.f});
  playerCar = car->GetComponent<PlayerController>();
  if (!playerCar) {
    Logger().Error(record->TemplateName + " has no PlayerController");
    return;
  }
  // Only a hand-made track passes its finish to the car; a generated one passes null.
  if (isSimpleTrack && trackFinishPositionMarker)
    playerCar->SetupPlayer(record, start, &trackFinishPositionMarker->transform());
  else if (isGeneratedTrack)
    playerCar->SetupPlayer(record, start, nullptr);
  if (ITrackRecorder* recorder = TrackRecorderLink::Current())
    recorder->Init(TrackRecorderLink::LevelName(trackId), &playerCar->transform(), record->Id);
  if (trackCamera) trackCamera->SetTarget(playerCar.Get());
}

void TrackController::SetupGoals(int trackId) {
  ITrackGoals* goals = Goals();
  if (!goals) return;
  const Player* player = Player::Current();
  goals->Setup(trackId, player ? player->VehicleId() : 0, playerCar.Get());
}

// Build calls this, while Restart and Respawn do not, so deaths and restarts add up over all
// attempts on the same track.
void TrackController::ResetCounters() {
  respawn.Reset();
  pickups.Reset();
  playerDeathAmount = restartsAmount = 0;
}

void TrackController::RebuildMarkers() {
  // If the strategy or either marker is missing, the list is left as it was. Otherwise two
  // checkpoints give four entries: the start, both checkpoints in the strategy's order, the
  // finish.
  if (!trackStrategy || !startPlayerPositionMarker || !trackFinishPositionMarker) return;
  MarkersList.clear();
  MarkersList.push_back(startPlayerPositionMarker->GetTransform());
  for (engine::Transform* t : trackStrategy->GetCheckpointsTransforms()) MarkersList.push_back(t);
  MarkersList.push_back(&trackFinishPositionMarker->transform());
}

// This also forgets the saved checkpoint, so whatever needs the checkpoint's position must run
// earlier. The pause flag is not touched.
void TrackController::ClearRaceFlags() {
  isPlayerCrossFinishLine = isTrackFinished = isHintShowing = isPlayerCrashed = false;
  pedals.Clear();
  respawn.ForgetCheckpoint();
}

engine::Vector3 TrackController::StartPosition() {
  return startPlayerPositionMarker ? startPlayerPositionMarker->GetTransform()->position() : engine::Vector3{};
}

// The car appears again: its position is asked only when there is a car to place.
void TrackController::ResetScene(const std::function<engine::Vector3()>& carPosition) {
  PlayAmbient();
  if (startPlayerPositionMarker) startPlayerPositionMarker->ShowVehicleAppearanceEffect();
  // PrepareTrack's callback also resets the strategy's checkpoints, so that step falls between the
  // appearance effect and the car's reset.
  if (playerCar) playerCar->ResetPlayer(carPosition());
  // The camera's target is the car, so the camera is reset once the car is back in its place.
  if (trackCamera) trackCamera->ResetCamera();
  if (backgroundScroll) backgroundScroll->ResetObject();
}

// The common last step of Build and Restart: the car goes back to the start marker, the goals and
// flags are cleared, and the race stays closed until StartLevel.
void TrackController::PrepareTrack() {
  ResetScene([this] {
    if (trackStrategy) trackStrategy->ResetCheckpoints();
    return StartPosition();
  });
  if (ITrackGoals* goals = Goals()) goals->ResetCounters();
  ClearRaceFlags();
  // A restart during the fireworks must never complete that finish.
  if (trackFinishPositionMarker) trackFinishPositionMarker->ResetObject();
  if (startingTrafficLight) startingTrafficLight->ResetObject();
  isTrackStarted = false;
  onTrackReseted();
}

// ---- start ----

void TrackController::TrackHUDisReady() {
  if (!instance) return;
  TrackController& self = *instance;
  const ETrackHint hint = self.trackStrategy ? self.trackStrategy->GetTrackHintType() : ETrackHint::NONE;
  // restartsAmount counts restarts and respawns since the build. With TrackStartHintShowAmount at
  // 2, the hint is shown at counts 0 and 1 and skipped from 2 on.
  if (hint != ETrackHint::NONE &&
      self.restartsAmount < GlobalConstantsController::Constants().TrackStartHintShowAmount) {
    // While this flag is set Update reads no pedals, and the countdown waits for
    // HideStartTrackHint.
    self.isHintShowing = true;
    onShowStartTrackHint(hint);
    return;
  }
  self.StartCountdown();
}

void TrackController::HideStartTrackHint() {
  if (!instance) return;
  instance->isHintShowing = false;
  instance->StartCountdown();
}

void TrackController::StartCountdown() {
  if (!startingTrafficLight) return;
  // The reset comes first so that the light runs from its beginning even if an earlier countdown
  // was cut short.
  startingTrafficLight->ResetObject();
  startingTrafficLight->ActionObject();
}

void TrackController::StartLevel() { OnInstance<&TrackController::BeginRace>(); }

void TrackController::BeginRace() {
  isTrackStarted = true;
  isPlayerCrossFinishLine = isTrackFinished = false;
  // The time starts over here. A respawn comes back through ResumeAfterRespawn instead, which has
  // the respawn part resume the timer.
  if (trackStrategy) trackStrategy->ResetCalcTrackTimer();
  if (playerCar) playerCar->OnStartLevel();
  Logger().Info("Track started");
  onTrackStarted();
}

// Clears only the started flag, which halts the timer and the pedals; no event is raised and the
// ambient sound plays on.
void TrackController::StopLevel() {
  if (instance) instance->isTrackStarted = false;
}

// ---- every frame ----

void TrackController::Update() {
  // There is no pause test here: the strategy is told of a pause through PauseProcessing and is
  // still called each frame.
  if (isTrackStarted && !isPlayerCrossFinishLine && !isTrackFinished && !isPlayerCrashed && trackStrategy)
    trackStrategy->UpdateTrackTimer();
  // Crossing the line is not among these conditions, so the pedals still work between the line and
  // PlayerAchieveFinish, although the timer has already stopped.
  if (!playerCar || isPlayerCrashed || !isTrackStarted || GameFlow::IsLockedDrivingControl() ||
      isHintShowing || isPaused)
    return;
  pedals.Read(engine::Input::touches(), static_cast<float>(engine::Screen::width()), *playerCar);
}

// ---- death, restart, respawn ----

void TrackController::PlayerDied() { OnInstance<&TrackController::Crash>(); }

void TrackController::Crash() {
  // After the line the car rides out the fireworks; a late roof touch is not a death.
  if (isTrackFinished || isPlayerCrossFinishLine) return;
  StopAmbient();
  isTrackStarted = false;
  isPlayerCrashed = true;
  // A car that is already dead ends here, so one death is not counted, added to the statistics or
  // announced twice.
  if (!playerCar || !playerCar->IsALive()) return;
  ++playerDeathAmount;
  playerCar->Die();
  if (trackStrategy) trackStrategy->OnPlayerDie();
  if (Player* player = Player::Current()) player->AddStatsCrashed(CurrentTrackId());
  Logger().Info("Player died");
  onPlayerDead();
}

void TrackController::RestartTrack() { OnInstance<&TrackController::Restart>(); }

// A full new attempt: the strategy is restarted before PrepareTrack puts the car and the scene
// back, and the recorder starts over.
void TrackController::Restart() {
  if (trackStrategy) trackStrategy->RestartTrack();
  ++restartsAmount;
  if (ITrackRecorder* recorder = TrackRecorderLink::Current()) recorder->Restart();
  Logger().Info("Track restarted");
  PrepareTrack();
}

void TrackController::RespawnTrack(ETrackRespawnType respawnType) {
  OnInstance<&TrackController::Respawn>(respawnType);
}

// Unlike Restart, this method does not itself restart the recorder or reset the goals' counters,
// and the respawn part decides where the car appears. The race then waits for
// TrackHUDisReadyToRespawn.
void TrackController::Respawn(ETrackRespawnType respawnType) {
  if (trackStrategy) trackStrategy->RestartTrack();
  // A respawn counts as a restart too, so it also uses up showings of the start hint.
  ++restartsAmount;
  respawn.CountRespawn(respawnType, CurrentTrackId());
  // Must come before ClearRaceFlags, which forgets the checkpoint that the car's position and its
  // placing on the road depend on.
  PrepareRespawn();
  isTrackStarted = false;
  ClearRaceFlags();
  onTrackRespawn();
}

void TrackController::PrepareRespawn() {
  ResetScene([this] { return respawn.RespawnPosition(startPlayerPositionMarker); });
  // The start marker stands on flat road, where the car settles as at the race's start;
  // a checkpoint may stand on a slope.
  if (playerCar && respawn.RestartCheckpoint()) TrackRespawn::PlaceOnRoad(*playerCar);
  if (trackFinishPositionMarker) trackFinishPositionMarker->ResetObject();
}

void TrackController::TrackHUDisReadyToRespawn() { OnInstance<&TrackController::ResumeAfterRespawn>(); }

// Reopens the race directly, without the traffic light and without setting the timer back to its
// beginning.
void TrackController::ResumeAfterRespawn() {
  isTrackStarted = true;
  respawn.ResumeTimer();
  if (playerCar) playerCar->OnStartLevel();
  Logger().Info("Track resumed after the respawn");
  onTrackStartedAfterRespawn();
}

void TrackController::SaveCheckpoint(TrackCheckpoint* checkpoint) {
  OnInstance<&TrackRespawn::SaveCheckpoint>(checkpoint);
}

void TrackController::AddRespawnOffer() { OnInstance<&TrackRespawn::AddRespawnOffer>(); }

// ---- finish ----

void TrackController::PlayerCrossFinishLine() { OnInstance<&TrackController::CrossFinishLine>(); }

// The first of two finishing steps. The flag stops the timer in Update and makes Crash ignore
// later touches, while isTrackStarted stays true until Finish.
void TrackController::CrossFinishLine() {
  isPlayerCrossFinishLine = true;
  Logger().Info("Player crossed the finish line at " + RaceSeconds(GetTrackTime()));
  onPlayerCrossedFinishLine();
}

void TrackController::PlayerAchieveFinish() { OnInstance<&TrackController::Finish>(); }

void TrackController::Finish() {
  StopAmbient();
  isTrackStarted = false;
  isTrackFinished = true;
  if (trackStrategy) trackStrategy->TrackFinished();
  // The time is handed over before the check, and both follow the strategy's TrackFinished, so the
  // goals judge the time that the strategy reports once it has closed the run.
  if (ITrackGoals* goals = Goals(); goals && goals->JudgesAfterFinish()) {
    goals->SetTrackTime(GetTrackTime());
    goals->CheckGoalsAfterFinish();
  }
  Logger().Info("Track finished in " + RaceSeconds(GetTrackTime()));
  onTrackFinished();
}

void TrackController::TrackCompletelyFinished() {
  // No state changes here; the call only tells the listeners, and only while a race exists.
  if (instance) onTrackCompletelyFinished();
}

// ---- pause and hints ----

void TrackController::SetPause(bool paused) { OnInstance<&TrackController::ApplyPause>(paused); }

void TrackController::ApplyPause(bool paused) {
  isPaused = paused;
  if (trackStrategy) trackStrategy->PauseProcessing(paused);
  if (playerCar) playerCar->SetPause(paused);
  // Before the start the light may be counting down, so it has to stop and go on with the pause.
  // Once the race runs it is left alone.
  if (!isTrackStarted && startingTrafficLight) startingTrafficLight->SetPauseObject(paused);
  onTrackPaused(paused);
  // Cleared on pausing and on resuming alike, so a pedal held when the pause began does not stay
  // pressed; Update reads the touches afresh.
  pedals.Clear();
}

void TrackController::ShowTrackHint(ETrackHint hint) {
  if (!instance) return;
  // A hint during the race pauses it, whereas the start hint only holds back the countdown.
  SetPause(true);
  instance->isHintShowing = true;
  onShowTrackHint(hint);
}

void TrackController::HideTrackHint() {
  if (!instance) return;
  // Cleared before the pause ends, so listeners of onTrackPaused(false) no longer see a hint
  // showing.
  instance->isHintShowing = false;
  SetPause(false);
}

void TrackController::ShowTrackMessageHint(engine::Vector3 position, const std::string& locKey, float fadeAnimDelay) {
  if (instance) onShowTrackMessage(position, locKey, fadeAnimDelay);
}

// ---- pick-ups, portals, counters ----

void TrackController::PickupSoftCurrency(int amount, engine::Vector3 position, const engine::Sprite& sprite) {
  OnInstance<&TrackPickups::PickupSoftCurrency>(amount, position, sprite);
}

void TrackController::PickupCollectableObject(int amount, engine::Vector3 position, const engine::Sprite& sprite) {
  OnInstance<&TrackPickups::PickupCollectableObject>(amount, position, sprite);
}

void TrackController::AddCollectedSoftCurrency(int n) { OnInstance<&TrackPickups::AddCollectedSoftCurrency>(n); }

void TrackController::PlayerEnteredIntoPortal(engine::Vector3 innerPortalPosotion, engine::Vector3 exitPortalPosotion,
                                              const engine::Transform* portalEntrance,
                                              const engine::Transform* portalExit) {
  OnInstance<&TrackController::EnterPortal>(innerPortalPosotion, exitPortalPosotion, portalEntrance, portalExit);
}

void TrackController::EnterPortal(engine::Vector3 innerPortalPosotion, engine::Vector3 exitPortalPosotion,
                                  const engine::Transform* portalEntrance, const engine::Transform* portalExit) {
  // Without a car the portal flag is never raised, as there is nothing to move through.
  if (!playerCar) return;
  isPlayerInsidePortal = true;
  playerCar->MoveThroughPortal(innerPortalPosotion, exitPortalPosotion, portalEntrance, portalExit);
}

void TrackController::PlayerExitedFromPortal() {
  if (instance && instance->playerCar) instance->isPlayerInsidePortal = false;
}

void TrackController::AddTrackGoalsReward(int n) {
  if (instance) instance->trackGoalsReward += n;
}

void TrackController::AddTrackPerformedTrick(int n) {
  if (instance) instance->performedTricksAmount += n;
}

// ---- forwarded to the strategy, goals, camera and sound ----

bool TrackController::HasCollectables() { return instance && instance->trackStrategy && instance->trackStrategy->HasCollectables(); }

TrackController::TimeSpan TrackController::GetTrackTime() {
  // Zero stands for a missing race or strategy as well as for a run that has not begun, so the
  // value alone does not tell them apart.
  return instance && instance->trackStrategy ? instance->trackStrategy->GetTrackTime() : TimeSpan::zero();
}

// The result is null without a race, without goals or when the goals have no data, so callers must
// test it.
const TrackCompletedData* TrackController::GetTrackGoalsData() {
  ITrackGoals* goals = instance ? instance->Goals() : nullptr;
  return goals ? goals->TrackGoalsData() : nullptr;
}

const TrackCompletedData* TrackController::RunView::GetTrackCompletedData() const {
  return TrackController::GetTrackGoalsData();
}

void TrackController::RegenTrackPaths() {
  if (instance && instance->trackStrategy) instance->trackStrategy->RegenTrackPaths();
}

void TrackController::MoveTrackTriggers() {
  if (instance && instance->trackStrategy) instance->trackStrategy->MoveTrackTriggers();
}

void TrackController::BeforeMoveToLobby() {
  if (!instance) return;
  if (instance->trackStrategy) instance->trackStrategy->BeforeMoveToLobby();
  if (ITrackGoals* goals = instance->Goals()) goals->BeforeMoveToLobby();
  // Raised last, when the strategy and the goals have already done their own leaving work.
  onActBeforeMoveToLobby();
}

// Waits until the camera's move is over. Without a race or a camera it ends at once and does not
// wait for the given time.
engine::Routine TrackController::BringCameraCloserToPlayer(float time) {
  if (instance && instance->trackCamera) co_await instance->trackCamera->BringCloserToPlayerAsync(time);
}

// ResetScene calls this on each build, restart and respawn, which brings the sound back after the
// fade that a crash or finish began. The preset is set before playing starts.
void TrackController::PlayAmbient() {
  if (!instance || !instance->ambientController) return;
  instance->ambientController->SetAmbientPreset(WindowsSounds::TrackAmbient());
  instance->ambientController->PlayAmbient();
}

void TrackController::StopAmbient() {
  if (instance && instance->ambientController) instance->ambientController->StartAmbientFade();
}

void TrackController::StopSounds() {
  if (instance && instance->playerCar) instance->playerCar->StopSounds();
}

TrackCameraController* TrackController::TrackCamera() { return instance ? instance->trackCamera : nullptr; }

engine::Vector3 TrackController::StartingTrafficLightPosition() {
  return instance && instance->startingTrafficLight ? instance->startingTrafficLight->GetPosition()
                                                    : engine::Vector3{};
}

// The pointer leads into the controller itself, so it must not be kept after the race is
// destroyed.
const VehicleEntity* TrackController::CurVehicleEntity() {
  return instance && instance->hasVehicleEntity ? &instance->curVehicleEntity : nullptr;
}

}  // namespace game
