// The race on one loaded track: spawns and sets up the car, has the strategy build the
// track, runs the start hint and the starting light, keeps the race timer going through
// the strategy, and handles death, restart, the finish, pause, hints and portals. Its
// parts: the pedals (TrackPedals), the pick-ups (TrackPickups), checkpoints and respawns
// (TrackRespawn). The car, the profile and the track objects reach it through
// ITrackState, ITrackRun and ITrackObjectsRace. One per track scene (the class-wide
// `instance`); every class-wide operation does nothing without it. Frame clock.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/render/Sprite.h"
#include "game/catalog/TrackAssets.h"
#include "game/catalog/VehicleAssets.h"
#include "game/profile/Player.h"
#include "game/race/TrackPedals.h"
#include "game/race/TrackPickups.h"
#include "game/race/TrackRespawn.h"
#include "game/track_objects/TrackObjectsRace.h"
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
  static PlayerController* PlayerCar() { return instance ? instance->playerCar.Get() : nullptr; }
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
  static int PlayerRespawnByCoinsAmount() { return instance ? instance->respawn.RespawnByCoinsAmount() : 0; }
  static int PlayerRespawnAmount() { return instance ? instance->respawn.RespawnAmount() : 0; }
  static int PlayerRespawnOfferAmount() { return instance ? instance->respawn.RespawnOfferAmount() : 0; }
  static bool HasRestartCheckpoint() { return RestartCheckpoint() != nullptr; }
  static int CollectedSoftCurrencyAmount() { return instance ? instance->pickups.CollectedSoftCurrencyAmount() : 0; }
  static int TrackGoalsReward() { return instance ? instance->trackGoalsReward : 0; }
  static int PerformedTricksAmount() { return instance ? instance->performedTricksAmount : 0; }
  /// The strategy handed to Create (null before).
  static BaseTrackStrategy* Strategy() { return instance ? instance->trackStrategy : nullptr; }
  static TrackCheckpoint* RestartCheckpoint() { return instance ? instance->respawn.RestartCheckpoint() : nullptr; }
  /// The pedals chosen by the touches of the last frame (tests, the track bot).
  static bool IsGasHeld() { return instance && instance->pedals.IsGasHeld(); }
  static bool IsBrakeHeld() { return instance && instance->pedals.IsBrakeHeld(); }

 private:
  // The car and the profile read the race through these, and the track objects report into it.
  struct StateView : ITrackState {
    TrackController* owner = nullptr;
    bool IsTrackStarted() const override { return owner->isTrackStarted; }
    bool IsTrackFinished() const override { return owner->isTrackFinished; }
    bool IsPlayerCrossFinishLine() const override { return owner->isPlayerCrossFinishLine; }
    bool IsPlayerInsidePortal() const override { return owner->isPlayerInsidePortal; }
    bool IsPlayerCrashed() const override { return owner->isPlayerCrashed; }
    bool IsPaused() const override { return owner->isPaused; }
    bool IsSimpleTrack() const override { return owner->isSimpleTrack; }
    void PlayerDied() override { owner->Crash(); }
    void PlayerExitedFromPortal() override { owner->isPlayerInsidePortal = false; }
  };
  struct RunView : ITrackRun {
    TrackController* owner = nullptr;
    const TrackCompletedData* GetTrackCompletedData() const override;
    bool HasRestartCheckpoint() const override { return owner->respawn.RestartCheckpoint() != nullptr; }
    int CoinsRespawnAmount() const override { return owner->respawn.RespawnByCoinsAmount(); }
    void RespawnOffered() override { owner->respawn.AddRespawnOffer(); }
  };
  struct ObjectsView : ITrackObjectsRace {
    TrackController* owner = nullptr;
    void StartLevel() override { owner->BeginRace(); }
    void StopLevel() override { owner->isTrackStarted = false; }
    void PlayerCrossFinishLine() override { owner->CrossFinishLine(); }
    void PlayerAchieveFinish() override { owner->Finish(); }
    void SaveCheckpoint(TrackCheckpoint* checkpoint) override { owner->respawn.SaveCheckpoint(checkpoint); }
    void PickupSoftCurrency(int amount, engine::Vector3 position, const engine::Sprite& sprite) override {
      owner->pickups.PickupSoftCurrency(amount, position, sprite);
    }
    void PickupCollectableObject(int amount, engine::Vector3 position, const engine::Sprite& sprite) override {
      owner->pickups.PickupCollectableObject(amount, position, sprite);
    }
    void PlayerEnteredIntoPortal(engine::Vector3 innerPortalPosotion, engine::Vector3 exitPortalPosotion,
                                 const engine::Transform* portalEntrance, const engine::Transform* portalExit) override {
      owner->EnterPortal(innerPortalPosotion, exitPortalPosotion, portalEntrance, portalExit);
    }
  };

  /// Runs `Method` (of the controller or of one of its parts) on the instance; nothing
  /// without one. Each class-wide operation is one call of it.
  template <auto Method, class... Args>
  static void OnInstance(Args&&... args);
  template <class Part>
  Part& PartOf();

  // ---- steps ----
  void Build(BaseTrackStrategy* strategy);
  void ResolveSceneReferences();
  ITrackGoals* Goals() const;
  void SetupVehicle(int trackId);
  void SetupGoals(int trackId);
  void ResetCounters();
  void RebuildMarkers();
  void ResetScene(const std::function<engine::Vector3()>& carPosition);
  engine::Vector3 StartPosition();
  void PrepareTrack();
  void PrepareRespawn();
  void ClearRaceFlags();
  void StartCountdown();
  int CurrentTrackId() const;

  // ---- what the class-wide operations do on the instance ----
  void BeginRace();
  void Restart();
  void Respawn(ETrackRespawnType respawnType);
  void ResumeAfterRespawn();
  void Crash();
  void CrossFinishLine();
  void Finish();
  void ApplyPause(bool paused);
  void EnterPortal(engine::Vector3 innerPortalPosotion, engine::Vector3 exitPortalPosotion,
                   const engine::Transform* portalEntrance, const engine::Transform* portalExit);

  StateView stateView;
  RunView runView;
  ObjectsView objectsView;

  BaseTrackStrategy* trackStrategy = nullptr;
  bool isInitialized = false;
  engine::Ref<PlayerController> playerCar;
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
  int trackGoalsReward = 0;
  int performedTricksAmount = 0;
  TrackPedals pedals;
  TrackPickups pickups{onPlayerGotSoftCurrency, onPlayerGotCollectableObject};
  TrackRespawn respawn{trackStrategy};
};

}  // namespace game
