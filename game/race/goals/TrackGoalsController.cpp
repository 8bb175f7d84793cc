/*
 * Judges the three goals of a catalogue track and hands the results to the profile. Landings raise
 * the flip counters and run CheckGoalsRuntime; the finish runs CheckGoalsAfterFinish for timing
 * and vehicle goals. Both walk the goals through GoalAt, skip those that IsGoalOpen rules out and
 * settle the rest in CompleteGoal. OnSetup has to come first, since without a track record and a
 * results object neither check does anything; the race time has to be set before the finish check.
 */
#include "game/race/goals/TrackGoalsController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "game/common/GlobalConstantsController.h"
#include "game/profile/Player.h"
#include "game/race/goals/TrackRace.h"

namespace game {

RIDGELINE_COMPONENT(TrackGoalsController);

void TrackGoalsController::OnAwake() { instance = this; }

void TrackGoalsController::OnDestroyObject() {
  if (instance == this) instance = nullptr;
}

void TrackGoalsController::OnSetup(int trackId, int vehicle) {
  vehicleId = vehicle;
  trackEntity = TrackAssets::GetTrackEntity(trackId);
  // Created once: a later set-up finds the object in place and keeps the goals already reached.
  if (trackEntity && !trackGoalsData) {
    trackGoalsData.emplace();
    trackGoalsData->id = trackId;
    trackGoalsData->passingTime = kNoPassingTime;
  }
}

void TrackGoalsController::ResetCounters() {
  // Only the flip counters restart with an attempt; trackGoalsData is left alone.
  forwardRotations = backRotations = forwardBackRotations = 0;
  forwardRotationsPerOnce = backRotationsPerOnce = 0;
  ReadTrackData();
}

void TrackGoalsController::ReadTrackData() {
  // Emptied first, so a missing player, track or record leaves no stale copy; IsGoalOpen reads an
  // empty copy as nothing stored yet.
  trackData.reset();
  const Player* player = Player::Current();
  if (!player || !trackEntity) return;
  if (const TrackData* record = player->GetTrackData(trackEntity->Id)) trackData = *record;
}

void TrackGoalsController::OnForwardRotated(int countRotation) {
  forwardRotations += countRotation;
  // The level counter sums landings while this one keeps the best: landings of 2 and then 1 flips
  // give 3 and 2.
  forwardRotationsPerOnce = std::max(forwardRotationsPerOnce, countRotation);
  TrackRace::AddTrackPerformedTrick(countRotation);
  CheckGoalsRuntime();
}

void TrackGoalsController::OnBackRotated(int countRotation) {
  backRotations += countRotation;
  backRotationsPerOnce = std::max(backRotationsPerOnce, countRotation);
  TrackRace::AddTrackPerformedTrick(countRotation);
  CheckGoalsRuntime();
}

void TrackGoalsController::OnForwardBackRotated() {
  forwardBackRotations += 1;
  TrackRace::AddTrackPerformedTrick(1);
  CheckGoalsRuntime();
}

// Pairs a goal's kind and value with member pointers to its flags, so one loop can serve all three
// slots. Dereferences trackEntity, so callers check it first; any index other than 0 or 1 gives
// the third goal.
TrackGoalsController::Goal TrackGoalsController::GoalAt(int index) const {
  switch (index) {
    case 0:
      return {trackEntity->FirstGoalType, trackEntity->FirstGoalValue, &TrackCompletedData::firstGoalWasCompleted,
              &TrackData::firstGoal};
    case 1:
      return {trackEntity->SecondGoalType, trackEntity->SecondGoalValue, &TrackCompletedData::secondGoalWasCompleted,
              &TrackData::secondGoal};
    default:
      return {trackEntity->ThirdGoalType, trackEntity->ThirdGoalValue, &TrackCompletedData::thirdGoalWasCompleted,
              &TrackData::thirdGoal};
  }
}

// Closed when reached during this visit or already stored in the profile, so a goal from an
// earlier visit is not rewarded again.
bool TrackGoalsController::IsGoalOpen(const Goal& goal) const {
  if ((*trackGoalsData).*goal.reached) return false;
  return !(trackData && (*trackData).*goal.stored);
}

std::optional<int> TrackGoalsController::RuntimeCounter(ETrackGoals kind) const {
  switch (kind) {
    case ETrackGoals::FORWARD_SPIN_LEVEL: return forwardRotations;
    case ETrackGoals::FORWARD_SPIN_ONCE: return forwardRotationsPerOnce;
    case ETrackGoals::BACK_SPIN_LEVEL: return backRotations;
    case ETrackGoals::BACK_SPIN_ONCE: return backRotationsPerOnce;
    case ETrackGoals::FORWARD_BACK_SPIN: return forwardBackRotations;
    // No value, rather than 0, keeps a timing or vehicle goal from being compared with a counter
    // here.
    default: return std::nullopt;
  }
}

// Setting the reached flag closes the goal for later checks, which limits the reward to one
// payment per visit.
void TrackGoalsController::CompleteGoal(const Goal& goal) {
  TrackRace::AddCollectedSoftCurrency(GlobalConstantsController::Constants().TrackGoalReward);
  (*trackGoalsData).*goal.reached = true;
  onGoalCompleted.Raise(goal.kind, goal.value);
}

void TrackGoalsController::CheckGoalsRuntime() {
  if (!trackEntity || !trackGoalsData) return;
  bool anyReached = false;
  for (int i = 0; i < 3; ++i) {
    const Goal goal = GoalAt(i);
    if (!IsGoalOpen(goal)) continue;
    const std::optional<int> counter = RuntimeCounter(goal.kind);
    if (!counter || *counter < goal.value) continue;
    CompleteGoal(goal);
    anyReached = true;
  }
  // Stored at once, so a goal reached before a death or a quit is never lost.
  if (anyReached) HandResultsToProfile();
}

void TrackGoalsController::CheckGoalsAfterFinish() {
  if (!trackEntity || !trackGoalsData) return;
  Player* player = Player::Current();
  if (!trackGoalsData->firstCompleted) {
    const TrackData* record = player ? player->GetTrackData(trackEntity->Id) : nullptr;
    // Decided before the results are handed over below, while the record still shows the state
    // before this finish. Once true, it stays true for the visit.
    if (!record || !record->completed) trackGoalsData->firstCompleted = true;
  }
  // Halves to even; a race longer than the 32-bit range keeps "no time".
  const double ms = std::nearbyint(static_cast<double>(trackCompletedTime) / static_cast<double>(kTicksPerMillisecond));
  // The time is in milliseconds: 25,000 ticks are 2.5 and round to 2, 35,000 are 3.5 and round to
  // 4. The range test precedes the cast because converting an out-of-range double to an integer is
  // undefined.
  trackGoalsData->passingTime = ms >= 0.0 && ms < static_cast<double>(kNoPassingTime) ? static_cast<int32_t>(ms) : kNoPassingTime;
  for (int i = 0; i < 3; ++i) {
    const Goal goal = GoalAt(i);
    if (!IsGoalOpen(goal)) continue;
    bool reached = false;
    // The goal value is in seconds and the limit is inclusive: 30 accepts 30,000 ms but not
    // 30,001. The product is widened to 64 bits so it cannot overflow.
    if (goal.kind == ETrackGoals::TIMING)
      reached = static_cast<int64_t>(goal.value) * 1000 >= trackGoalsData->passingTime;
    else if (goal.kind == ETrackGoals::VEHICLE)
      reached = goal.value == vehicleId;
    if (reached) CompleteGoal(goal);
  }
  // Unconditional, unlike the check while driving: the passing time and first completion must
  // reach the profile even when no goal was met.
  HandResultsToProfile();
}

void TrackGoalsController::HandResultsToProfile() {
  if (Player* player = Player::Current()) player->UpdateTrackData(*trackGoalsData);
  // Refreshes the local copy, so the next IsGoalOpen sees what the profile holds after the update.
  ReadTrackData();
}

}  // namespace game
