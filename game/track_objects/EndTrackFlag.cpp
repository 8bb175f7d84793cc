/*
 * Runs the finish as one routine guarded by isRunning: the first action reports the crossing, and
 * the routine's end reports the finish. A reset or a win window stops the routine early, and then
 * the second report is not made.
 */
#include "game/track_objects/EndTrackFlag.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "game/audio/WindowsSounds.h"
#include "game/track_objects/TrackObjectsRace.h"

namespace game {

RIDGELINE_COMPONENT(EndTrackFlag);

void EndTrackFlag::Fields(engine::FieldVisitor& v) {
  SimpleDynamicTrackObject::Fields(v);
  v("timeBetweenFireworks", timeBetweenFireworks);
  v("timeAfterFireworks", timeAfterFireworks);
  v("fireworks", fireworks);
}

void EndTrackFlag::OnAwake() {
  SimpleDynamicTrackObject::OnAwake();
  InitSoundSource();
  isInitialized = true;
}

void EndTrackFlag::StopSequence() {
  if (isRunning) StopRoutine(sequence);
  isRunning = false;
}

void EndTrackFlag::StopFireworks() {
  for (engine::ParticleSystem* firework : fireworks)
    if (firework) firework->Stop();
}

void EndTrackFlag::OnResetObject() {
  SimpleDynamicTrackObject::OnResetObject();
  TrackObjectsRace::StopLevel();
  StopFireworks();
  StopOtherSound();
  StopSequence();
}

void EndTrackFlag::OnActionObject() {
  // Every collider of the car enters the trigger; the first one starts the sequence.
  if (!IsActive() || isRunning) return;
  TrackObjectsRace::PlayerCrossFinishLine();
  PlayOtherSound(WindowsSounds::TrackFinishLine());
  // Set before the routine starts because the routine clears it at its end; the other order could
  // leave the flag stuck.
  isRunning = true;
  sequence = StartRoutine(FireworksRoutine());
}

engine::Routine EndTrackFlag::FireworksRoutine() {
  if (fireworks.empty()) {
    co_await engine::WaitSeconds(timeAfterFireworks);
  } else {
    co_await engine::WaitSeconds(timeBetweenFireworks);
    for (size_t i = 0; i < fireworks.size(); ++i) {
      if (fireworks[i]) fireworks[i]->Play();
      // With three fireworks and the default times they play at 0.5, 1 and 1.5 s, and the finish
      // follows at 2.5 s. A null entry still takes up its slot.
      co_await engine::WaitSeconds(i + 1 < fireworks.size() ? timeBetweenFireworks : timeAfterFireworks);
    }
  }
  // Cleared before the report, so a reset caused by that call does not try to stop the routine it
  // is running in.
  isRunning = false;
  TrackObjectsRace::PlayerAchieveFinish();
}

void EndTrackFlag::OnShowingWinWindow() {
  StopOtherSound();
  StopSequence();
}

}  // namespace game
