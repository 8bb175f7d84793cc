// The goals of one track scene: listens to the car's flip, distance and crash reports,
// judges goals and raises the events the HUD shows. Derived classes serve hand-made and
// tutorial tracks (TrackGoalsController) and the generated track (GenTrackGoalsController).
// A component of the track scene; reports arrive on the fixed step, calls from the race.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/catalog/TrackAssets.h"
#include "game/race/TrackGoalsLink.h"

namespace game {

class PlayerController;

/// Registers itself with TrackGoalsLink while alive, so the race finds the scene's goals.
class BaseTrackGoalsController : public engine::Component, public ITrackGoals {
 public:
  /// A goal was reached: its kind and target value.
  static inline engine::Event<ETrackGoals, int> onGoalCompleted;
  /// The generated track's goal progress changed (every judgement, reached or not).
  static inline engine::Event<> onGenGoalChanged;

  void Awake() override;
  void OnDestroy() override;

  /// Keeps the car, subscribes to its reports, then OnSetup. A second call moves to the new car.
  void Setup(int trackId, int vehicleId, PlayerController* car) override;

  /// At every preparation for a start (not at a respawn).
  void ResetCounters() override {}
  /// When the player leaves the track for the lobby.
  void BeforeMoveToLobby() override {}
  // Judging after the finish belongs to the hand-made tracks' goals.
  bool JudgesAfterFinish() const override { return false; }
  void SetTrackTime(std::chrono::milliseconds /*trackTime*/) override {}
  void CheckGoalsAfterFinish() override {}
  const TrackCompletedData* TrackGoalsData() const override { return nullptr; }

  PlayerController* PlayerCar() const { return playerCar.Get(); }

 protected:
  virtual void OnAwake() {}
  virtual void OnDestroyObject() {}
  virtual void OnSetup(int /*trackId*/, int /*vehicleId*/) {}
  virtual void OnForwardRotated(int /*countRotation*/) {}
  virtual void OnBackRotated(int /*countRotation*/) {}
  virtual void OnForwardBackRotated() {}
  virtual void OnVehicleDistanceChanged(int /*distance*/) {}
  virtual void OnVehicleCrash() {}

  /// Null once the car is gone (it may go first when the scene is torn down).
  engine::Ref<PlayerController> playerCar;

 private:
  void Subscribe();
  void Unsubscribe();
  // Event targets; they forward to the virtual operations.
  void ForwardRotated(int n) { OnForwardRotated(n); }
  void BackRotated(int n) { OnBackRotated(n); }
  void ForwardBackRotated() { OnForwardBackRotated(); }
  void DistanceChanged(int d) { OnVehicleDistanceChanged(d); }
  void Crash() { OnVehicleCrash(); }
};

}  // namespace game
