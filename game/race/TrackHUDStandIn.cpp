/*
 * Plays the HUD's side of the race: it logs the controller's class-wide events and answers them,
 * from routines, through the controller's class-wide operations. A reset, respawn, death or finish
 * first stops whatever routines are running, so one sequence at a time drives the race. A death
 * ends in a respawn or restart request, and a reset or respawn event is answered with the matching
 * ready call. Hints only add a timed dismissal beside the running sequence.
 */
#include "game/race/TrackHUDStandIn.h"

#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "game/profile/Player.h"
#include "game/race/TrackController.h"

namespace game {

RIDGELINE_COMPONENT(TrackHUDStandIn);

namespace {

// Gives scripts one prefix to search for: a count of 3 is logged as "Race: coin, 3 on this track".
void Say(const std::string& text) {
  std::string line = "Race: ";
  line.append(text);
  engine::Log::Info(line);
}

}  // namespace

void TrackHUDStandIn::Fields(engine::FieldVisitor& v) {
  v("hintSeconds", hintSeconds);
  v("deathCameraSeconds", deathCameraSeconds);
  v("deathWaitSeconds", deathWaitSeconds);
  v("finishWaitSeconds", finishWaitSeconds);
}

void TrackHUDStandIn::Awake() {
  TrackController::onTrackReseted.Add(this, &TrackHUDStandIn::OnTrackReseted);
  TrackController::onTrackRespawn.Add(this, &TrackHUDStandIn::OnTrackRespawn);
  TrackController::onPlayerDead.Add(this, &TrackHUDStandIn::OnPlayerDead);
  TrackController::onTrackFinished.Add(this, &TrackHUDStandIn::OnTrackFinished);
  TrackController::onTrackStarted.Add(this, std::function<void()>([] { Say("started"); }));
  TrackController::onTrackStartedAfterRespawn.Add(this, std::function<void()>([] { Say("started after the respawn"); }));
  TrackController::onPlayerCrossedFinishLine.Add(this, std::function<void()>([] { Say("finish line crossed"); }));
  TrackController::onTrackPaused.Add(this, std::function<void(bool)>([](bool p) { Say(p ? "paused" : "resumed"); }));
  // The event carries only a sprite and a position, so the count is asked of the controller at the
  // moment the event arrives.
  TrackController::onPlayerGotSoftCurrency.Add(
      this, std::function<void(const engine::Sprite&, engine::Vector3)>([](const engine::Sprite&, engine::Vector3) {
        Say("coin, " + std::to_string(TrackController::CollectedSoftCurrencyAmount()) + " on this track");
      }));
  TrackController::onPlayerGotCollectableObject.Add(
      this, std::function<void(const engine::Sprite&, engine::Vector3)>(
                [](const engine::Sprite&, engine::Vector3) { Say("collectable"); }));
  TrackController::onShowStartTrackHint.Add(this, std::function<void(ETrackHint)>([this](ETrackHint hint) {
    Say("start hint " + std::to_string(static_cast<int>(hint)));
    StartRoutine(DismissHint(true));
  }));
  TrackController::onShowTrackHint.Add(this, std::function<void(ETrackHint)>([this](ETrackHint hint) {
    Say("hint " + std::to_string(static_cast<int>(hint)));
    StartRoutine(DismissHint(false));
  }));
  TrackController::onShowTrackMessage.Add(
      this, std::function<void(engine::Vector3, const std::string&, float)>(
                [](engine::Vector3, const std::string& key, float) { Say("message " + key); }));
}

void TrackHUDStandIn::OnTrackReseted() {
  Say("reset");
  // Also drops a pending hint dismissal or death sequence of the previous run, which would
  // otherwise act on the new one.
  StopAllRoutines();
  StartRoutine(AfterFrame(false));
}

void TrackHUDStandIn::OnTrackRespawn() {
  Say("respawn");
  StopAllRoutines();
  StartRoutine(AfterFrame(true));
}

// The HUD answers after it has reset itself, a frame later.
engine::Routine TrackHUDStandIn::AfterFrame(bool respawn) {
  co_await engine::NextFrame();
  if (respawn) TrackController::TrackHUDisReadyToRespawn();
  else TrackController::TrackHUDisReady();
}

engine::Routine TrackHUDStandIn::DismissHint(bool startHint) {
  // Real time, unlike the waits in the sequences below, so the hint still goes away while the game
  // clock is stopped.
  co_await engine::WaitRealtime(hintSeconds);
  if (startHint) TrackController::HideStartTrackHint();
  else TrackController::HideTrackHint();
}

void TrackHUDStandIn::OnPlayerDead() {
  Say("player dead");
  StopAllRoutines();
  StartRoutine(DeathSequence());
}

engine::Routine TrackHUDStandIn::DeathSequence() {
  // The wait starts only when the camera routine has ended, so with the defaults the offer is read
  // about 1.5 seconds after the death.
  co_await TrackController::BringCameraCloserToPlayer(deathCameraSeconds);
  co_await engine::WaitSeconds(deathWaitSeconds);
  Player* player = Player::Current();
  const TrackRespawnOffer offer = player ? player->CanRespawnOnTrack() : TrackRespawnOffer{};
  // Free is tested before coins, so a player offered both pays nothing. The race call comes last
  // in each branch, leaving nothing undone if its event stops this routine.
  if (offer.forFree) {
    Say("free respawn");
    TrackController::RespawnTrack(ETrackRespawnType::FREE);
  } else if (offer.forCoins) {
    const int price = player->GetRespawnPrice();
    player->SpendSoftCurrency(price, true);
    Say("respawn for " + std::to_string(price) + " coins");
    TrackController::RespawnTrack(ETrackRespawnType::COINS);
  } else {
    Say("restart");
    TrackController::RestartTrack();
  }
}

void TrackHUDStandIn::OnTrackFinished() {
  Say("finished in " + std::to_string(TrackController::GetTrackTime().count()) + " ms");
  StopAllRoutines();
  StartRoutine(FinishSequence());
}

engine::Routine TrackHUDStandIn::FinishSequence() {
  co_await engine::WaitSeconds(finishWaitSeconds);
  TrackController::TrackCompletelyFinished();
  // Read after the call above, so the logged totals include whatever it has credited by then.
  const Player* player = Player::Current();
  Say("profile: " + std::to_string(player ? player->SoftCurrency() : 0) + " coins, " +
      std::to_string(player ? player->CollectableObject() : 0) + " collectables");
}

}  // namespace game
