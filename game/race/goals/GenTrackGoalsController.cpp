/*
 * Feeds flips and distance reports into the current player's generated-track goal and completes it
 * once the target is met. OnSetup copies the goal's type from the profile, and the report handlers
 * branch on that copy. ActiveGoalPlayer gates them; then one of two add methods raises the running
 * or the one-race value in the profile and goes on to CheckGoal, which raises the events.
 */
#include "game/race/goals/GenTrackGoalsController.h"

#include "engine/core/Fields.h"
#include "game/profile/Player.h"

namespace game {

RIDGELINE_COMPONENT(GenTrackGoalsController);

void GenTrackGoalsController::OnSetup(int /*trackId*/, int /*vehicleId*/) {
  if (const Player* player = Player::Current()) goalType = player->GenTrackData().goalType;
}

void GenTrackGoalsController::ResetCounters() {
  Player* player = Player::Current();
  if (!player) return;
  // Read from the profile, not from goalType, so this does not depend on OnSetup having run.
  const ETrackGoals kind = player->GenTrackData().goalType;
  if (kind == ETrackGoals::GEN_TRACK_FORWARD_SPIN_ONE_RACE || kind == ETrackGoals::GEN_TRACK_BACK_SPIN_ONE_RACE)
    player->ResetGenTrackGoalCurValue();
}

void GenTrackGoalsController::BeforeMoveToLobby() {
  if (Player* player = Player::Current()) player->CheckGenTrackGoals(true);
}

Player* GenTrackGoalsController::ActiveGoalPlayer() const {
  Player* player = Player::Current();
  if (!player || !player->IsGenTrackGoalInProcess() || player->GenTrackData().isCompleted) return nullptr;
  return player;
}

void GenTrackGoalsController::OnForwardRotated(int countRotation) {
  Player* player = ActiveGoalPlayer();
  if (!player) return;
  if (goalType == ETrackGoals::GEN_TRACK_FORWARD_SPIN_ONE_RACE) AddToOneRaceValue(*player, countRotation);
  else if (goalType == ETrackGoals::GEN_TRACK_FORWARD_SPIN) AddToGoalValue(*player, countRotation);
}

void GenTrackGoalsController::OnBackRotated(int countRotation) {
  Player* player = ActiveGoalPlayer();
  if (!player) return;
  if (goalType == ETrackGoals::GEN_TRACK_BACK_SPIN_ONE_RACE) AddToOneRaceValue(*player, countRotation);
  else if (goalType == ETrackGoals::GEN_TRACK_BACK_SPIN) AddToGoalValue(*player, countRotation);
}

void GenTrackGoalsController::OnForwardBackRotated() {
  Player* player = ActiveGoalPlayer();
  // A combined flip counts as one back spin and leaves the other goal kinds untouched.
  if (player && goalType == ETrackGoals::GEN_TRACK_BACK_SPIN) AddToGoalValue(*player, 1);
}

void GenTrackGoalsController::OnVehicleDistanceChanged(int distance) {
  // The car reports 0 at every reset; only a new greatest distance of the race counts.
  if (distance <= 0) return;
  Player* player = ActiveGoalPlayer();
  if (!player) return;
  // Each positive report adds one unit, whatever number it carries; the statistic grows for every
  // active goal, not just the distance kind.
  player->AddStatsGenTrackDistance(1);
  if (goalType == ETrackGoals::GEN_TRACK_MAX_DISTANCE) AddToGoalValue(*player, 1);
}

void GenTrackGoalsController::AddToGoalValue(Player& player, int n) {
  player.AddGenTrackGoalCurValue(n);
  CheckGoal(player, false);
  player.Save();
}

void GenTrackGoalsController::AddToOneRaceValue(Player& player, int n) {
  player.AddGenTrackGoalOneRaceValue(n);
  CheckGoal(player, true);
}

void GenTrackGoalsController::CheckGoal(Player& player, bool oneRace) {
  const GeneratedTrackData& data = player.GenTrackData();
  if (player.IsGenTrackGoalInProcess() && !data.isCompleted) {
    const int value = oneRace ? data.goalOneRaceValue : data.goalCurrentValue;
    // Reaching the target exactly is enough: with a goal of 5, a value of 3 and a landing of 2
    // flips complete it.
    if (value >= data.goalValue) {
      onGoalCompleted.Raise(data.goalType, data.goalValue);
      player.GenTrackGoalCompleted();
    }
  }
  // Raised after every check, completed or not, so listeners also hear of plain progress.
  onGenGoalChanged.Raise();
}

}  // namespace game
