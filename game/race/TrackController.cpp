#include "game/race/TrackController.h"

#include <cstdio>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "game/audio/AmbientController.h"
#include "game/audio/WindowsSounds.h"
#include "game/common/GameLog.h"
#include "game/common/GlobalConstantsController.h"
#include "game/common/GameFlow.h"
#include "game/race/BaseTrackStrategy.h"
#include "game/race/TrackGoalsLink.h"
#include "game/race/TrackRecorderLink.h"
#include "game/terrain/BackgroundScrollController.h"
#include "game/track_objects/EndTrackFlag.h"
#include "game/track_objects/StartPlayerPositionObject.h"
#include "game/track_objects/StartingTrafficLight.h"
#include "game/track_objects/TrackCheckpoint.h"
#include "game/vehicle/PlayerController.h"
#include "game/vehicle/TrackCameraController.h"

namespace game {

RIDGELINE_COMPONENT(TrackController);

namespace {

const GameLog& Logger() { return GameLog::GetLogger<TrackController>(); }

template <class T>
void FindRoot(T*& field, const engine::GameObject& self, const char* path) {
  if (field || !self.scene()) return;
  if (engine::GameObject* go = self.scene()->Find(path)) field = go->GetComponent<T>();
}

std::string Seconds(TrackController::TimeSpan time) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f s", static_cast<double>(time.count()) / 1000.0);
  return text;
}

}  // namespace

TrackController::TrackController() {
  stateView.owner = this;
  runView.owner = this;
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
  Player::SetTrackRun(&runView);
}

void TrackController::OnDestroy() {
  if (ambientController) ambientController->StartAmbientFade();
  if (playerCar) playerCar->onVehicleDestroyed.RemoveAll(this);
  playerCar = nullptr;
  TrackState::ClearCurrent(&stateView);
  if (Player::TrackRun() == &runView) Player::SetTrackRun(nullptr);
  if (instance == this) {
    instance = nullptr;
    MarkersList.clear();
  }
  onTrackCreated.Clear();
}

ITrackGoals* TrackController::Goals() const { return TrackGoalsLink::Current(); }

int TrackController::CurrentTrackId() const {
  const TrackEntity* track = GameFlow::CurrentTrack();
  return track ? track->Id : 0;
}

void TrackController::Report(const std::string& event, int levelId) const {
  std::string line = "Analytics event: ";
  line.append(event);
  if (levelId != 0) line.append(" LevelID=").append(std::to_string(levelId));
  Logger().Info(line);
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
    engine::Transform* layer = transform().Find("PlayerLayer");
    playerLayer = layer ? layer->gameObject() : nullptr;
  }
}

// ---- creation ----

bool TrackController::Create(BaseTrackStrategy* strategy) {
  if (!instance) return false;
  TrackController& self = *instance;
  if (self.isInitialized) return true;
  self.isInitialized = true;
  self.trackStrategy = strategy;
  self.ResolveSceneReferences();
  const int id = self.CurrentTrackId();
  self.isGeneratedTrack = TrackAssets::IsGeneratedTrack(id);
  self.isSimpleTrack = !self.isGeneratedTrack;
  if (self.startPlayerPositionMarker) self.startPlayerPositionMarker->ResetMarker();
  self.SetupVehicle(id);
  Logger().Info("Track created: " + TrackRecorderLink::LevelName(id));
  onTrackCreated();
  if (strategy) strategy->CreateTrack();
  if (TrackAssets::IsTutorialPackTrack(id)) self.Report("Started tutorial level", id);
  self.Report("Started level", id);
  if (ITrackGoals* goals = self.Goals()) {
    const Player* player = Player::Current();
    goals->Setup(id, player ? player->VehicleId() : 0, self.playerCar);
  }
  self.restartCheckpoint = nullptr;
  self.collectedSoftCurrencyAmount = self.respawnOfferAmount = self.playerDeathAmount = 0;
  self.restartsAmount = self.respawnByCoinsAmount = self.respawnAmount = 0;
  if (strategy) strategy->ResetCheckpoints();
  self.RebuildMarkers();
  onTrackCompletelyCreated();
  self.PrepareTrack();
  return true;
}

void TrackController::SetupVehicle(int trackId) {
  const Player* player = Player::Current();
  const VehicleEntity* record = player ? VehicleAssets::GetVehicleEntity(player->VehicleId()) : nullptr;
  if (!record || !playerLayer || !startPlayerPositionMarker) {
    Logger().Warning("No vehicle spawned: " + std::string(!record ? "no vehicle record" : "no player layer or start marker"));
    return;
  }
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
  playerCar->onVehicleDestroyed.Add(this, &TrackController::OnVehicleDestroyed);
  if (isSimpleTrack && trackFinishPositionMarker)
    playerCar->SetupPlayer(record, start, &trackFinishPositionMarker->transform());
  else if (isGeneratedTrack)
    playerCar->SetupPlayer(record, start, nullptr);
  if (ITrackRecorder* recorder = TrackRecorderLink::Current())
    recorder->Init(TrackRecorderLink::LevelName(trackId), &playerCar->transform(), record->Id);
  if (trackCamera) trackCamera->SetTarget(playerCar);
}

void TrackController::OnVehicleDestroyed() { playerCar = nullptr; }

void TrackController::RebuildMarkers() {
  if (!trackStrategy || !startPlayerPositionMarker || !trackFinishPositionMarker) return;
  MarkersList.clear();
  MarkersList.push_back(startPlayerPositionMarker->GetTransform());
  for (engine::Transform* t : trackStrategy->GetCheckpointsTransforms()) MarkersList.push_back(t);
  MarkersList.push_back(&trackFinishPositionMarker->transform());
}

// The car lets go of its pedals whenever the stored touches are dropped (reset, pause).
void TrackController::ClearTouches() {
  gasHeld = brakeHeld = false;
  pedals.Clear();
}

void TrackController::ClearRaceFlags() {
  isPlayerCrossFinishLine = isTrackFinished = isHintShowing = isPlayerCrashed = false;
  ClearTouches();
  restartCheckpoint = nullptr;
}

void TrackController::PrepareTrack() {
  PlayAmbient();
  if (startPlayerPositionMarker) startPlayerPositionMarker->ShowVehicleAppearanceEffect();
  if (playerCar) {
    if (trackStrategy) trackStrategy->ResetCheckpoints();
    playerCar->ResetPlayer(startPlayerPositionMarker ? startPlayerPositionMarker->GetTransform()->position()
                                                     : engine::Vector3{});
  }
  if (trackCamera) trackCamera->ResetCamera();
  if (backgroundScroll) backgroundScroll->ResetObject();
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
  if (hint != ETrackHint::NONE &&
      self.restartsAmount < GlobalConstantsController::Constants().TrackStartHintShowAmount) {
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
  startingTrafficLight->ResetObject();
  startingTrafficLight->ActionObject();
}

void TrackController::StartLevel() {
  if (instance) instance->DoStartLevel();
}

void TrackController::DoStartLevel() {
  isTrackStarted = true;
  isPlayerCrossFinishLine = isTrackFinished = false;
  if (trackStrategy) trackStrategy->ResetCalcTrackTimer();
  if (playerCar) playerCar->OnStartLevel();
  Logger().Info("Track started");
  onTrackStarted();
}

void TrackController::StopLevel() {
  if (instance) instance->isTrackStarted = false;
}

// ---- every frame ----

void TrackController::Update() {
  if (isTrackStarted && !isPlayerCrossFinishLine && !isTrackFinished && !isPlayerCrashed && trackStrategy)
    trackStrategy->UpdateTrackTimer();
  if (!playerCar || isPlayerCrashed || !isTrackStarted || GameFlow::IsLockedDrivingControl() ||
      isHintShowing || isPaused)
    return;
  ReadPedals();
}

void TrackController::PressLeft(bool down) {
  brakeHeld = down;
  if (down) playerCar->OnPressedDownLeft();
  else playerCar->OnReleasedUpLeft();
}

void TrackController::PressRight(bool down) {
  gasHeld = down;
  if (down) playerCar->OnPressedDownRight();
  else playerCar->OnReleasedUpRight();
}

void TrackController::ReadPedals() {
  const auto& current = engine::Input::touches();
  pedals.Read(current, static_cast<float>(engine::Screen::width()), [this](bool left, bool down) {
    left ? PressLeft(down) : PressRight(down);
  });
  if (current.empty()) gasHeld = brakeHeld = false;
}

// ---- death, restart, respawn ----

void TrackController::PlayerDied() {
  if (instance) instance->DoPlayerDied();
}

void TrackController::DoPlayerDied() {
  // After the line the car rides out the fireworks; a late roof touch is not a death.
  if (isTrackFinished || isPlayerCrossFinishLine) return;
  StopAmbient();
  isTrackStarted = false;
  isPlayerCrashed = true;
  if (!playerCar || !playerCar->IsALive()) return;
  ++playerDeathAmount;
  playerCar->Die();
  if (trackStrategy) trackStrategy->OnPlayerDie();
  if (Player* player = Player::Current()) player->AddStatsCrashed(CurrentTrackId());
  Logger().Info("Player died");
  onPlayerDead();
}

void TrackController::RestartTrack() {
  if (instance) instance->DoRestartTrack();
}

void TrackController::DoRestartTrack() {
  if (trackStrategy) trackStrategy->RestartTrack();
  ++restartsAmount;
  Logger().Info("Track restarted");
  PrepareTrack();
}

void TrackController::RespawnTrack(ETrackRespawnType respawnType) {
  if (instance) instance->DoRespawnTrack(respawnType);
}

void TrackController::DoRespawnTrack(ETrackRespawnType respawnType) {
  if (trackStrategy) trackStrategy->RestartTrack();
  ++restartsAmount;
  ++respawnAmount;
  if (respawnType == ETrackRespawnType::COINS) ++respawnByCoinsAmount;
  if (!TrackAssets::IsTutorialPackTrack(CurrentTrackId()))
    if (Player* player = Player::Current()) player->AddStatsRespawnTrack();
  Logger().Info(restartCheckpoint ? "Respawn at the checkpoint" : "Respawn at the start");
  PrepareRespawn();
  isTrackStarted = false;
  ClearRaceFlags();
  onTrackRespawn();
}

void TrackController::PrepareRespawn() {
  PlayAmbient();
  if (startPlayerPositionMarker) startPlayerPositionMarker->ShowVehicleAppearanceEffect();
  if (playerCar) {
    engine::Vector3 at;
    if (restartCheckpoint) {
      at = restartCheckpoint->GetPosition();
    } else {
      if (trackStrategy) trackStrategy->ResetCheckpoints();
      if (startPlayerPositionMarker) at = startPlayerPositionMarker->GetTransform()->position();
    }
    playerCar->ResetPlayer(at);
  }
  if (trackCamera) trackCamera->ResetCamera();
  if (backgroundScroll) backgroundScroll->ResetObject();
  if (trackFinishPositionMarker) trackFinishPositionMarker->ResetObject();
}

void TrackController::TrackHUDisReadyToRespawn() {
  if (instance) instance->DoResumeAfterRespawn();
}

void TrackController::DoResumeAfterRespawn() {
  isTrackStarted = true;
  if (trackStrategy) trackStrategy->SetCheckpointTrackTimer();
  if (playerCar) playerCar->OnStartLevel();
  Logger().Info("Track resumed after the respawn");
  onTrackStartedAfterRespawn();
}

void TrackController::SaveCheckpoint(TrackCheckpoint* checkpoint) {
  if (instance) instance->DoSaveCheckpoint(checkpoint);
}

void TrackController::DoSaveCheckpoint(TrackCheckpoint* checkpoint) {
  restartCheckpoint = checkpoint;
  if (trackStrategy) trackStrategy->SaveCheckpointTrackTimer();
  Logger().Info("Checkpoint saved at " + Seconds(GetTrackTime()));
  Report("Track checkpoint was activated");
}

void TrackController::AddRespawnOffer() {
  if (instance) ++instance->respawnOfferAmount;
}

// ---- finish ----

void TrackController::PlayerCrossFinishLine() {
  if (instance) instance->DoPlayerCrossFinishLine();
}

void TrackController::DoPlayerCrossFinishLine() {
  isPlayerCrossFinishLine = true;
  Logger().Info("Player crossed the finish line at " + Seconds(GetTrackTime()));
  onPlayerCrossedFinishLine();
}

void TrackController::PlayerAchieveFinish() {
  if (instance) instance->DoPlayerAchieveFinish();
}

void TrackController::DoPlayerAchieveFinish() {
  StopAmbient();
  isTrackStarted = false;
  isTrackFinished = true;
  if (trackStrategy) trackStrategy->TrackFinished();
  if (ITrackGoals* goals = Goals(); goals && goals->JudgesAfterFinish()) {
    goals->SetTrackTime(GetTrackTime());
    goals->CheckGoalsAfterFinish();
  }
  Logger().Info("Track finished in " + Seconds(GetTrackTime()));
  onTrackFinished();
}

void TrackController::TrackCompletelyFinished() {
  if (instance) onTrackCompletelyFinished();
}

// ---- pause and hints ----

void TrackController::SetPause(bool paused) {
  if (instance) instance->DoSetPause(paused);
}

void TrackController::DoSetPause(bool paused) {
  isPaused = paused;
  if (trackStrategy) trackStrategy->PauseProcessing(paused);
  if (playerCar) playerCar->SetPause(paused);
  if (!isTrackStarted && startingTrafficLight) startingTrafficLight->SetPauseObject(paused);
  onTrackPaused(paused);
  ClearTouches();
}

void TrackController::ShowTrackHint(ETrackHint hint) {
  if (!instance) return;
  SetPause(true);
  instance->isHintShowing = true;
  onShowTrackHint(hint);
}

void TrackController::HideTrackHint() {
  if (!instance) return;
  instance->isHintShowing = false;
  SetPause(false);
}

void TrackController::ShowTrackMessageHint(engine::Vector3 position, const std::string& locKey, float fadeAnimDelay) {
  if (instance) onShowTrackMessage(position, locKey, fadeAnimDelay);
}

// ---- pick-ups, portals, counters ----

void TrackController::PickupSoftCurrency(int amount, engine::Vector3 position, const engine::Sprite& sprite) {
  if (!instance) return;
  instance->collectedSoftCurrencyAmount += amount;
  if (Player* player = Player::Current()) player->AddSoftCurrency(amount, true);
  Logger().Debug("Coin picked up: " + std::to_string(amount));
  onPlayerGotSoftCurrency(sprite, position);
}

void TrackController::PickupCollectableObject(int amount, engine::Vector3 position, const engine::Sprite& sprite) {
  if (!instance) return;
  if (Player* player = Player::Current()) player->AddCollectableObject(amount, true);
  Logger().Info("Collectable picked up: " + std::to_string(amount));
  onPlayerGotCollectableObject(sprite, position);
}

void TrackController::PlayerEnteredIntoPortal(engine::Vector3 innerPortalPosotion, engine::Vector3 exitPortalPosotion,
                                              const engine::Transform* portalEntrance,
                                              const engine::Transform* portalExit) {
  if (!instance || !instance->playerCar) return;
  instance->isPlayerInsidePortal = true;
  instance->playerCar->MoveThroughPortal(innerPortalPosotion, exitPortalPosotion, portalEntrance, portalExit);
}

void TrackController::PlayerExitedFromPortal() {
  if (instance && instance->playerCar) instance->isPlayerInsidePortal = false;
}

void TrackController::AddCollectedSoftCurrency(int n) {
  if (instance) instance->collectedSoftCurrencyAmount += n;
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
  return instance && instance->trackStrategy ? instance->trackStrategy->GetTrackTime() : TimeSpan::zero();
}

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
  onActBeforeMoveToLobby();
}

engine::Routine TrackController::BringCameraCloserToPlayer(float time) {
  if (instance && instance->trackCamera) co_await instance->trackCamera->BringCloserToPlayerAsync(time);
}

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

const VehicleEntity* TrackController::CurVehicleEntity() {
  return instance && instance->hasVehicleEntity ? &instance->curVehicleEntity : nullptr;
}

}  // namespace game
