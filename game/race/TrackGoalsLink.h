// What the race asks of the track's goals controller: set-up with the car, counter resets
// at every start, leaving for the lobby, and the judgement after the finish with the race
// time. The goals controller of the scene implements ITrackGoals and registers itself
// here (Awake / OnDestroy); without one the race runs without goals. Main thread.
#pragma once

#include <chrono>

#include "game/catalog/TrackAssets.h"
#include "game/common/Registration.h"

namespace game {

class PlayerController;

class ITrackGoals {
 public:
  virtual ~ITrackGoals() = default;
  /// Once, after the car is set up; the controller listens to the car from now on.
  virtual void Setup(int trackId, int vehicleId, PlayerController* playerCar) = 0;
  /// At every preparation for a start (not at a respawn).
  virtual void ResetCounters() = 0;
  virtual void BeforeMoveToLobby() = 0;
  /// True for the hand-made tracks' goals, which judge after the finish.
  virtual bool JudgesAfterFinish() const = 0;
  virtual void SetTrackTime(std::chrono::milliseconds trackTime) = 0;
  virtual void CheckGoalsAfterFinish() = 0;
  /// The results of this visit, or null (the generated track keeps none).
  virtual const TrackCompletedData* TrackGoalsData() const = 0;
};

class TrackGoalsLink : public Registration<ITrackGoals> {};

}  // namespace game
