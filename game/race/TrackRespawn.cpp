#include "game/race/TrackRespawn.h"

#include "engine/core/Transform.h"
#include "game/common/GameLog.h"
#include "game/profile/Player.h"
#include "game/race/BaseTrackStrategy.h"
#include "game/race/RaceLog.h"
#include "game/track_objects/StartPlayerPositionObject.h"
#include "game/track_objects/TrackCheckpoint.h"

namespace game {

void TrackRespawn::Reset() {
  restartCheckpoint = nullptr;
  respawnAmount = respawnByCoinsAmount = respawnOfferAmount = 0;
}

void TrackRespawn::SaveCheckpoint(TrackCheckpoint* checkpoint) {
  restartCheckpoint = checkpoint;
  if (strategy) strategy->SaveCheckpointTrackTimer();
  const auto time = strategy ? strategy->GetTrackTime() : BaseTrackStrategy::TimeSpan::zero();
  RaceLog().Info("Checkpoint saved at " + RaceSeconds(time));
  ReportRaceEvent("Track checkpoint was activated");
}

void TrackRespawn::CountRespawn(ETrackRespawnType respawnType, int trackId) {
  ++respawnAmount;
  if (respawnType == ETrackRespawnType::COINS) ++respawnByCoinsAmount;
  if (!TrackAssets::IsTutorialPackTrack(trackId))
    if (Player* player = Player::Current()) player->AddStatsRespawnTrack();
  RaceLog().Info(restartCheckpoint ? "Respawn at the checkpoint" : "Respawn at the start");
}

engine::Vector3 TrackRespawn::RespawnPosition(StartPlayerPositionObject* start) {
  if (restartCheckpoint) return restartCheckpoint->GetPosition();
  if (strategy) strategy->ResetCheckpoints();
  return start ? start->GetTransform()->position() : engine::Vector3{};
}

void TrackRespawn::ResumeTimer() const {
  if (strategy) strategy->SetCheckpointTrackTimer();
}

}  // namespace game
