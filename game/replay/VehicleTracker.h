// Records every attempt of a track visit as position samples and plays the stored visit
// back as translucent ghost cars, one per attempt (the newest MAX_GHOSTS). A persistent
// component of the start scene (class-wide `instance`); the track controller calls Init
// when the car is set up and Restart at every restart. Samples and ghosts move on the
// fixed step, with the race clock.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/race/TrackRecorderLink.h"
#include "game/replay/ReplayRecords.h"
#include "game/replay/VehicleReplay.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {
class ITrackRace;
class PlayerController;
}  // namespace game

namespace game::Replay {

/// Registers itself with TrackRecorderLink while alive, so the race can start a visit.
class VehicleTracker : public engine::Component, public ITrackRecorder {
 public:
  static inline VehicleTracker* instance = nullptr;
  static constexpr int32_t ROUND_FACTOR = Replay::ROUND_FACTOR;
  static constexpr float VEHICLE_ALPHA = 0.3f;
  /// The generated track: neither recorded nor replayed.
  static constexpr const char* UNTRACKED_LEVEL = "Track_9999";
  /// Ghosts drawn at most: the newest attempts of a stored visit (bench/ReplayBench.cpp).
  static constexpr size_t MAX_GHOSTS = 30;

  void Awake() override;
  void OnDestroy() override;
  void FixedUpdate() override;

  /// A new visit of `levelName` ("Track_<id>") with the player's car and vehicle id;
  /// listens to the registered race and shows the stored visit's ghosts.
  void Init(const std::string& levelName, engine::Transform* car, int id) override;
  /// A new attempt with the same car: the one in progress, if any, closes; after a finish
  /// (whose visit has been saved) a new visit begins against the replay now stored.
  void Restart() override;

  // Race events.
  void OnVehicleDie();
  void OnRespawn();
  void OnPause(bool paused) { isPause = paused; }
  void OnFinished();
  void OnEndTracking();

  /// A ghost object of `vehicleId` (its template's pictures only, at VEHICLE_ALPHA) under
  /// `parent`, inactive; null when the vehicle or its template is unknown.
  static engine::GameObject* CreateGhost(int vehicleId, engine::Transform* parent);

  bool NeedTracking() const { return needTracking; }
  bool IsPause() const { return isPause; }
  int64_t PrevFinishTime() const { return prevFinishTime; }
  const Curve& CurrentTrajectory() const { return currentTrajectory; }
  const Trajectories& TrackingTrajectories() const { return trackingTrajectories; }
  const std::vector<VehicleReplay>* Replays() const { return replays ? &*replays : nullptr; }

 private:
  void BeginVisit();
  void AwaitClock();
  void InitializeReplays(std::optional<Trajectories> stored);
  void ResetGhosts();
  void Subscribe();
  void Unsubscribe();
  void DestroyGhosts();
  void RecordSample(int64_t time, const engine::Transform& at);
  /// The recorded car's transform; null once the car (or its controller) is gone.
  engine::Transform* Car() const;

  Curve currentTrajectory;
  Trajectories trackingTrajectories;
  std::optional<std::vector<VehicleReplay>> replays;
  bool needTracking = false;
  bool trackFinished = false;
  bool isPause = false;
  /// After a respawn or a restart the race clock shows where the last attempt stopped
  /// until the race goes on (from the checkpoint's time, or from 0 at the green light):
  /// nothing is recorded while it still reads `stoppedClock`.
  bool awaitingClock = false;
  int64_t stoppedClock = 0;
  std::string levelName;
  int vehicleId = 0;
  int64_t prevFinishTime = -1;
  engine::Ref<engine::GameObject> car;
  engine::Ref<PlayerController> carController;

  // The race's events this visit listens to (class-wide, so they outlive the scene).
  engine::Event<>* playerDeadEvent = nullptr;
  engine::Event<bool>* pausedEvent = nullptr;
  engine::Event<>* finishedEvent = nullptr;
  engine::Event<>* beforeLobbyEvent = nullptr;
  engine::Event<>* respawnEvent = nullptr;
};

}  // namespace game::Replay
