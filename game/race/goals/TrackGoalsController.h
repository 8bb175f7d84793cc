// Goals of hand-made and tutorial tracks: three goals from the track's catalogue record,
// flip goals judged at each landing, timing and vehicle goals after the finish. The
// visit's results (TrackGoalsData) live as long as the controller, so a goal reached in
// an earlier attempt stays reached; the profile takes them at once. Fixed step and race calls.
#pragma once

#include <cstdint>
#include <optional>

#include "game/race/goals/BaseTrackGoalsController.h"

namespace game {

class TrackGoalsController : public BaseTrackGoalsController {
 public:
  static inline TrackGoalsController* instance = nullptr;

  void ResetCounters() override;
  void BeforeMoveToLobby() override {}

  bool JudgesAfterFinish() const override { return true; }
  /// The race time at the finish.
  void SetTrackTime(std::chrono::milliseconds trackTime) override { trackCompletedTime = trackTime.count() * 10'000; }
  /// The same in 100-nanosecond ticks.
  void SetTrackTimeTicks(int64_t trackTimeTicks) { trackCompletedTime = trackTimeTicks; }
  void CheckGoalsAfterFinish() override;
  /// This visit's results; null before the set-up (or for a track without a catalogue record).
  const TrackCompletedData* TrackGoalsData() const override { return trackGoalsData ? &*trackGoalsData : nullptr; }
  const TrackCompletedData* GetTrackGoalsData() const { return TrackGoalsData(); }

  int ForwardRotations() const { return forwardRotations; }
  int BackRotations() const { return backRotations; }
  int ForwardBackRotations() const { return forwardBackRotations; }
  int ForwardRotationsPerOnce() const { return forwardRotationsPerOnce; }
  int BackRotationsPerOnce() const { return backRotationsPerOnce; }

 protected:
  void OnAwake() override;
  void OnDestroyObject() override;
  void OnSetup(int trackId, int vehicleId) override;
  void OnForwardRotated(int countRotation) override;
  void OnBackRotated(int countRotation) override;
  void OnForwardBackRotated() override;

 private:
  struct Goal {
    ETrackGoals kind;
    int value;
    bool TrackCompletedData::*reached;
    bool TrackData::*stored;
  };
  Goal GoalAt(int index) const;
  bool IsGoalOpen(const Goal& goal) const;
  /// The counter a while-driving goal compares with; none for kinds judged elsewhere.
  std::optional<int> RuntimeCounter(ETrackGoals kind) const;
  void CheckGoalsRuntime();
  void CompleteGoal(const Goal& goal);
  void HandResultsToProfile();
  void ReadTrackData();

  int64_t trackCompletedTime = 0;
  int forwardRotations = 0;
  int backRotations = 0;
  int forwardBackRotations = 0;
  int forwardRotationsPerOnce = 0;
  int backRotationsPerOnce = 0;
  int vehicleId = 0;
  std::optional<TrackData> trackData;
  const TrackEntity* trackEntity = nullptr;
  std::optional<TrackCompletedData> trackGoalsData;
};

}  // namespace game
