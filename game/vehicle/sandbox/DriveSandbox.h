// The drive sandbox (`ridgeline --sandbox drive [--vehicle ID]`): spawns one car from its
// template, stands in for the race around it (start after a short rest, death and
// restart, finish, pause) and turns touches into pedal presses the way races do. Keys,
// gamepads and automation reach it as pedal touches. Frame clock for input, scaled time
// for its routines.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/common/PedalTouches.h"
#include "game/catalog/VehicleAssets.h"
#include "game/vehicle/TrackState.h"
#include "game/vehicle/sandbox/DriveSandboxPilot.h"

namespace engine {
class Text;
}

namespace game {

class DriveSandboxGround;
class PlayerController;
class TrackCameraController;

class DriveSandbox : public engine::Component, public ITrackState {
 public:
  /// The car to drive; --vehicle overrides it.
  int vehicleId = 1;
  TrackCameraController* trackCamera = nullptr;
  engine::GameObject* playerLayer = nullptr;
  engine::GameObject* startMarker = nullptr;
  engine::GameObject* finishMarker = nullptr;
  /// The course; its background is made once the camera stands at the start.
  DriveSandboxGround* ground = nullptr;
  /// The sandbox drives the car with DriveSandboxPilot; `--autopilot` sets it.
  bool autopilot = false;
  /// Rest before the race starts, seconds.
  float startDelay = 1.0f;
  /// From a death (or the finish) to the restart, seconds.
  float restartDelay = 2.6f;
  float bringCloserTime = 1.2f;

  void Fields(engine::FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  PlayerController* Player() const { return playerCar.Get(); }

  bool IsTrackStarted() const override { return isTrackStarted; }
  bool IsTrackFinished() const override { return isTrackFinished; }
  bool IsPlayerCrossFinishLine() const override { return isPlayerCrossFinishLine; }
  bool IsPlayerInsidePortal() const override { return isPlayerInsidePortal; }
  bool IsPlayerCrashed() const override { return isPlayerCrashed; }
  bool IsPaused() const override { return isPaused; }
  bool IsSimpleTrack() const override { return true; }
  void PlayerDied() override;
  void PlayerExitedFromPortal() override { isPlayerInsidePortal = false; }

  void PlayerCrossFinishLine();
  void SetPause(bool paused);
  void RestartTrack();

 private:
  bool LoadCatalogues();
  static std::string VehicleName(const VehicleEntity& entity);
  void SpawnVehicle();
  void SubscribeLog();
  engine::Vector3 StartPosition() const;
  void ReadPedals();
  void Autopilot();
  void ReportPosition();
  void PressLeft(bool down);
  void PressRight(bool down);
  engine::Routine StartAfterRest();
  engine::Routine AfterDeath();
  engine::Routine AfterFinish();

  engine::Ref<PlayerController> playerCar;
  std::unique_ptr<DriveSandboxPilot> pilot;
  bool isTrackStarted = false;
  bool isTrackFinished = false;
  bool isPlayerCrossFinishLine = false;
  bool isPlayerInsidePortal = false;
  bool isPlayerCrashed = false;
  bool isPaused = false;
  PedalTouches pedals;
  engine::RoutineHandle startRoutine;
  float reportClock = 0.f;
  /// The last ten-metre mark the car passed in this run.
  int passedMark = 0;
};

/// The sandbox's readout of speed, distance and flips (the race HUD is not here yet).
class DriveSandboxReadout : public engine::Component {
 public:
  DriveSandbox* sandbox = nullptr;
  engine::Text* speedLabel = nullptr;
  engine::Text* distanceLabel = nullptr;
  engine::Text* flipsLabel = nullptr;
  void Fields(engine::FieldVisitor& v) override;
  void Update() override;

 private:
  void Subscribe();
  engine::Ref<PlayerController> watched;
  int speed = -1, distance = -1, flips = 0;
  bool dirty = true;
};

/// The finish flag of the sandbox: crossing it ends the run.
class DriveSandboxFinish : public engine::Component, public ITrackObjectActions {
 public:
  DriveSandbox* sandbox = nullptr;
  void Fields(engine::FieldVisitor& v) override;
  bool IsObjectActive() const override { return true; }
  void ActionObject() override;
};

}  // namespace game
