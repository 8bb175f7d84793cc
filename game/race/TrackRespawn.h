// Checkpoints and respawns of one race: the checkpoint the car comes back to after a
// death (with the race time the strategy keeps for it), where a respawn puts the car,
// and the respawn counters the profile, the goals and the bot read. Owned by the track
// controller, which runs the scene's side of a respawn. No clock of its own; the race
// time is the strategy's.
#pragma once

#include "engine/core/Math.h"
#include "game/catalog/TrackAssets.h"

namespace game {

class BaseTrackStrategy;
class PlayerController;
class StartPlayerPositionObject;
class TrackCheckpoint;

class TrackRespawn {
 public:
  /// `strategy` is the controller's own field, read at each call (null before the track exists).
  explicit TrackRespawn(BaseTrackStrategy* const& strategy) : strategy(strategy) {}

  /// A new track: no checkpoint, every counter zero.
  void Reset();
  /// The car passed `checkpoint`: it is the place to come back to.
  void SaveCheckpoint(TrackCheckpoint* checkpoint);
  /// Counts one respawn (in the player's statistics too, outside the tutorial pack).
  void CountRespawn(ETrackRespawnType respawnType, int trackId);
  /// Where the car comes back: the saved checkpoint, or `start` with every checkpoint
  /// armed again (the origin without a start marker).
  engine::Vector3 RespawnPosition(StartPlayerPositionObject* start);
  /// Sets a car just put back at its respawn point down on the road below it, tilted
  /// with the road, each wheel resting on it (unchanged where no road lies below a wheel).
  static void PlaceOnRoad(PlayerController& car);
  /// The race drives on from where the car came back: the clock resumes at the time saved
  /// with the checkpoint.
  void ResumeTimer() const;
  void ForgetCheckpoint() { restartCheckpoint = nullptr; }
  void AddRespawnOffer() { ++respawnOfferAmount; }

  TrackCheckpoint* RestartCheckpoint() const { return restartCheckpoint; }
  int RespawnAmount() const { return respawnAmount; }
  int RespawnByCoinsAmount() const { return respawnByCoinsAmount; }
  int RespawnOfferAmount() const { return respawnOfferAmount; }

 private:
  BaseTrackStrategy* const& strategy;
  TrackCheckpoint* restartCheckpoint = nullptr;
  int respawnAmount = 0;
  int respawnByCoinsAmount = 0;
  int respawnOfferAmount = 0;
};

}  // namespace game
