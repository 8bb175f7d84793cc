// The generated track's one time-limited goal, kept in the profile (GeneratedTrackData):
// distance units and flips feed it while the goal is in progress; reaching it completes
// it in the profile and pays its reward. Keeps no counters of its own. Fixed-step reports.
#pragma once

#include "game/race/goals/BaseTrackGoalsController.h"

namespace game {

class Player;

class GenTrackGoalsController : public BaseTrackGoalsController {
 public:
  static inline GenTrackGoalsController* instance = nullptr;

  void ResetCounters() override;
  void BeforeMoveToLobby() override;

  ETrackGoals GoalType() const { return goalType; }

 protected:
  void OnAwake() override { instance = this; }
  void OnDestroyObject() override {
    if (instance == this) instance = nullptr;
  }
  void OnSetup(int trackId, int vehicleId) override;
  void OnForwardRotated(int countRotation) override;
  void OnBackRotated(int countRotation) override;
  void OnForwardBackRotated() override;
  void OnVehicleDistanceChanged(int distance) override;

 private:
  /// The profile when its goal is in progress and not yet completed.
  Player* ActiveGoalPlayer() const;
  void AddToGoalValue(Player& player, int n);
  void AddToOneRaceValue(Player& player, int n);
  void CheckGoal(Player& player, bool oneRace);

  ETrackGoals goalType = ETrackGoals::GEN_TRACK_MAX_DISTANCE;
};

}  // namespace game
