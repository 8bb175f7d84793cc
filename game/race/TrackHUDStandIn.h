// Answers the race's events the way the track HUD will, so a track plays from start to
// finish with the pedals alone until the HUD exists: ready after every reset and
// respawn, a short pause on a start or in-race hint, the death sequence (camera closer,
// a respawn when the profile offers one, else a restart), the end of the finish. It
// writes each event to the log as "Race: ..." for scripts. Lives on the track's "Track"
// object; remove it from the template once the HUD answers these events. Scaled time.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace game {

class TrackHUDStandIn : public engine::Component {
 public:
  /// Seconds a hint stays before it dismisses itself.
  float hintSeconds = 1.f;
  /// Seconds of the camera's glide to the wreck, then of the wait before the offer.
  float deathCameraSeconds = 1.f;
  float deathWaitSeconds = 0.5f;
  /// Seconds after the finish before the finish sequence counts as ended.
  float finishWaitSeconds = 1.f;

  void Fields(engine::FieldVisitor& v) override;
  void Awake() override;

 private:
  void OnTrackReseted();
  void OnTrackRespawn();
  void OnPlayerDead();
  void OnTrackFinished();
  engine::Routine AfterFrame(bool respawn);
  engine::Routine DeathSequence();
  engine::Routine FinishSequence();
  engine::Routine DismissHint(bool startHint);
};

}  // namespace game
