// The race on one loaded track: spawns and sets up the car, has the strategy build the
// track, runs the start hint and the starting light, turns touches into pedals, keeps
// the race timer going through the strategy, and handles death, restart, respawn at a
// checkpoint, the finish, pause, hints, portals and pick-ups. The hub where the car, the
// track objects, goals, HUD, replays and profile meet. One per track scene (the class-
// wide `instance`); every class-wide operation does nothing without it. Frame clock.
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/render/Sprite.h"
#include "game/catalog/TrackAssets.h"
#include "game/catalog/VehicleAssets.h"
#include "game/common/PedalTouches.h"
#include "game/profile/Player.h"
#include "game/vehicle/TrackState.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class AmbientController;
class BackgroundScrollController;
class BaseTrackStrategy;
class EndTrackFlag;
class ITrackGoals;
class PlayerController;
class StartingTrafficLight;
class StartPlayerPositionObject;
class TrackCameraController;
class TrackCheckpoint;

class TrackController : public engine::Component {
 public:
  using TimeSpan = std::chrono::milliseconds;

  static inline TrackController* instance = nullptr;

  // Scene references. Left unset, each is found by the track layout's root names:
  // "Main Camera", "Track/PlayerLayer", "Background", "Start", "Finish",
  // "StartingTrafficLight"; the ambience on this object.
  TrackCameraController* trackCamera = nullptr;
  engine::GameObject* playerLayer = nullptr;
  BackgroundScrollController* backgroundScroll = nullptr;
  StartPlayerPositionObject* startPlayerPositionMarker = nullptr;
  EndTrackFlag* trackFinishPositionMarker = nullptr;
  AmbientController* ambientController = nullptr;
  StartingTrafficLight* startingTrafficLight = nullptr;

  // ---- class-wide events ----
  static inline engine::Event<> onTrackCreated;
  static inline engine::Event<> onTrackCompletelyCreated;
  static inline engine::Event<> onTrackReseted;
  static inline engine::Event<> onTrackRespawn;
  static inline engine::Event<> onTrackStarted;
  static inline engine::Event<> onTrackStartedAfterRespawn;
  static inline engine::Event<> onTrackFinished;
  static inline engine::Event<> onTrackCompletelyFinished;
  static inline engine::Event<> onActBeforeMoveToLobby;
  static inline engine::Event<bool> onTrackPaused;
  static inline engine::Event<ETrackHint> onShowTrackHint;
  static inline engine::Event<ETrackHint> onShowStartTrackHint;
  /// Position, localisation key, fade delay in seconds.
  static inline engine::Event<engine::Vector3, const std::string&, float> onShowTrackMessage;
  static inline engine::Event<> onPlayerDead;
  static inline engine::Event<> onPlayerCrossedFinishLine;
  static inline engine::Event<const engine::Sprite&, engine::Vector3> onPlayerGotSoftCurrency;
  static inline engine::Event<const engine::Sprite&, engine::Vector3> onPlayerGotCollectableObject;
  /// Start markers, checkpoints in order and the finish of the current track.
  static inline std::vector<engine::Transform*> MarkersList;

  TrackController();
  ~TrackController() override;

  void Fields(engine::FieldVisitor& v) override;
  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  // ---- class-wide operations ----
  /// Builds the track and spawns the car, once; false without an instance.
  static bool Create(BaseTrackStrategy* strategy);
  static void TrackHUDisReady();
  static void StartLevel();
  static void StopLevel();
  static void RestartTrack();
  static void RespawnTrack(ETrackRespawnType respawnType);
  static void TrackHUDisReadyToRespawn();
  static void PlayerDied();
  static void PlayerCrossFinishLine();
  static void PlayerAchieveFinish();
  static void TrackCompletelyFinished();
  static void SetPause(bool paused);
  /// The camera's bring-closer routine for `time` seconds; ends with it.
  static engine::Routine BringCameraCloserToPlayer(float time);
  static void PickupSoftCurrency(int amount, engine::Vector3 position, const engine::Sprite& sprite);
  static void PickupCollectableObject(int amount, engine::Vector3 position, const engine::Sprite& sprite);
  static bool HasCollectables();
  static TimeSpan GetTrackTime();
  static const TrackCompletedData* GetTrackGoalsData();
  static void RegenTrackPaths();
  static void MoveTrackTriggers();
  static void PlayerEnteredIntoPortal(engine::Vector3 innerPortalPosotion, engine::Vector3 exitPortalPosotion,
                                      const engine::Transform* portalEntrance, const engine::Transform* portalExit);
  static void PlayerExitedFromPortal();
  static void BeforeMoveToLobby();
  static void ShowTrackHint(ETrackHint hint);
  static void HideTrackHint();
  static void HideStartTrackHint();
  static void ShowTrackMessageHint(engine::Vector3 position, const std::string& locKey, float fadeAnimDelay);
  static void PlayAmbient();
  static void StopAmbient();
  static void StopSounds();
  static void SaveCheckpoint(TrackCheckpoint* checkpoint);
  static void AddRespawnOffer();
  static void AddCollectedSoftCurrency(int n);
  static void AddTrackGoalsReward(int n);
  static void AddTrackPerformedTrick(int n);

  // ---- class-wide queries ----
  static TrackCameraController* TrackCamera();
  static engine::Vector3 StartingTrafficLightPosition();
  static bool IsInitialized() { return instance && instance->isInitialized; }
  static PlayerController* PlayerCar() { return instance ? instance->playerCar : nullptr; }
  static const VehicleEntity* CurVehicleEntity();
  static bool IsSimpleTrack() { return instance && instance->isSimpleTrack; }
  static bool IsGeneratedTrack() { return instance && instance->isGeneratedTrack; }
  static bool IsPaused() { return instance && instance->isPaused; }
  static bool IsHintShowing() { return instance && instance->isHintShowing; }
  static bool IsPlayerCrashed() { return instance && instance->isPlayerCrashed; }
  static bool IsPlayerInsidePortal() { return instance && instance->isPlayerInsidePortal; }
  static bool IsPlayerCrossFinishLine() { return instance && instance->isPlayerCrossFinishLine; }
  static bool IsTrackStarted() { return instance && instance->isTrackStarted; }
  static bool IsTrackFinished() { return instance && instance->isTrackFinished; }
  static int PlayerDeathAmount() { return instance ? instance->playerDeathAmount : 0; }
  static int PlayerRestartsAmount() { return instance ? instance->restartsAmount : 0; }
  static int PlayerRespawnByCoinsAmount() { return instance ? instance->respawnByCoinsAmount : 0; }
  static int PlayerRespawnAmount() { return instance ? instance->respawnAmount : 0; }
  static int PlayerRespawnOfferAmount() { return instance ? instance->respawnOfferAmount : 0; }
  static bool HasRestartCheckpoint() { return instance && instance->restartCheckpoint; }
  static int CollectedSoftCurrencyAmount() { return instance ? instance->collectedSoftCurrencyAmount : 0; }
  static int TrackGoalsReward() { return instance ? instance->trackGoalsReward : 0; }
  static int PerformedTricksAmount() { return instance ? instance->performedTricksAmount : 0; }
  /// The strategy handed to Create (null before).
  static BaseTrackStrategy* Strategy() { return instance ? instance->trackStrategy : nullptr; }
  static TrackCheckpoint* RestartCheckpoint() { return instance ? instance->restartCheckpoint : nullptr; }
  /// The pedals chosen by the touches of the last frame (tests, the track bot).
  static bool IsGasHeld() { return instance && instance->gasHeld; }
  static bool IsBrakeHeld() { return instance && instance->brakeHeld; }

 private:
  // The car and the profile read the race through these.
  struct StateView : ITrackState {
    TrackController* owner = nullptr;
    bool IsTrackStarted() const override { return owner->isTrackStarted; }
    bool IsTrackFinished() const override { return owner->isTrackFinished; }
    bool IsPlayerCrossFinishLine() const override { return owner->isPlayerCrossFinishLine; }
    bool IsPlayerInsidePortal() const override { return owner->isPlayerInsidePortal; }
    bool IsPlayerCrashed() const override { return owner->isPlayerCrashed; }
    bool IsPaused() const override { return owner->isPaused; }
    bool IsSimpleTrack() const override { return owner->isSimpleTrack; }
    void PlayerDied() override { owner->DoPlayerDied(); }
    void PlayerExitedFromPortal() override { owner->isPlayerInsidePortal = false; }
  };
  struct RunView : ITrackRun {
    TrackController* owner = nullptr;
    const TrackCompletedData* GetTrackCompletedData() const override;
    bool HasRestartCheckpoint() const override { return owner->restartCheckpoint != nullptr; }
    int CoinsRespawnAmount() const override { return owner->respawnByCoinsAmount; }
    void RespawnOffered() override { ++owner->respawnOfferAmount; }
  };

  void ResolveSceneReferences();
  ITrackGoals* Goals() const;
  void SetupVehicle(int trackId);
  void PrepareTrack();
  void PrepareRespawn();
  void ClearRaceFlags();
  void RebuildMarkers();
  void StartCountdown();
  void DoStartLevel();
  void DoRestartTrack();
  void DoRespawnTrack(ETrackRespawnType respawnType);
  void DoResumeAfterRespawn();
  void DoPlayerDied();
  void DoPlayerCrossFinishLine();
  void DoPlayerAchieveFinish();
  void DoSetPause(bool paused);
  void DoPickupSoftCurrency(int amount, engine::Vector3 position, const engine::Sprite& sprite);
  void DoPickupCollectableObject(int amount, engine::Vector3 position, const engine::Sprite& sprite);
  void DoSaveCheckpoint(TrackCheckpoint* checkpoint);
  void ReadPedals();
  void PressLeft(bool down);
  void PressRight(bool down);
  void ClearTouches();
  int CurrentTrackId() const;
  void Report(const std::string& event, int levelId = 0) const;
  void OnVehicleDestroyed();

  StateView stateView;
  RunView runView;

  BaseTrackStrategy* trackStrategy = nullptr;
  bool isInitialized = false;
  PlayerController* playerCar = nullptr;
  VehicleEntity curVehicleEntity;
  bool hasVehicleEntity = false;
  bool isSimpleTrack = false;
  bool isGeneratedTrack = false;
  bool isPaused = false;
  bool isHintShowing = false;
  bool isPlayerCrashed = false;
  bool isPlayerInsidePortal = false;
  bool isPlayerCrossFinishLine = false;
  bool isTrackStarted = false;
  bool isTrackFinished = false;
  int playerDeathAmount = 0;
  int restartsAmount = 0;
  int respawnByCoinsAmount = 0;
  int respawnAmount = 0;
  int respawnOfferAmount = 0;
  bool gasHeld = false;
  bool brakeHeld = false;
  /// The touches seen so far and the last pedal a sliding finger chose.
  PedalTouches pedals;
  TrackCheckpoint* restartCheckpoint = nullptr;
  int collectedSoftCurrencyAmount = 0;
  int trackGoalsReward = 0;
  int performedTricksAmount = 0;
};

}  // namespace game
