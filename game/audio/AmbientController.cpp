/*
 * Starts and fades one scene's ambience through the shared player. A start asked for during a fade
 * becomes a subscription to the player's stop event, which then starts whatever preset is current
 * at that moment. Both the fade request and the stop event drop that subscription first.
 */
#include "game/audio/AmbientController.h"

#include "engine/core/Fields.h"
#include "game/audio/GlobalAmbientController.h"
#include "game/audio/SoundPreset.h"

namespace game {

RIDGELINE_COMPONENT(AmbientController);

void AmbientController::Fields(engine::FieldVisitor& v) { v("currentPreset", currentPreset); }

void AmbientController::Awake() { instance = this; }

void AmbientController::OnDestroy() {
  if (instance == this) instance = nullptr;
  // Also drops a pending wait, so the static stop event cannot call into this object once it is
  // gone.
  StartAmbientFade();
}

void AmbientController::PlayAmbient() {
  if (!currentPreset) return;
  GlobalAmbientController* global = GlobalAmbientController::instance;
  if (global && global->isFading()) {
    // Another scene's ambience is on its way out; ours follows when it has stopped.
    if (!waitingForStop_) {
      GlobalAmbientController::onAmbientStop.Add(this, &AmbientController::OnPreviousAmbientStopped);
      waitingForStop_ = true;
    }
    return;
  }
  GlobalAmbientController::PlayAmbient(currentPreset);
}

void AmbientController::StartAmbientFade() {
  CancelWaiting();
  if (currentPreset) GlobalAmbientController::StartAmbientFade(currentPreset->FadePeriod());
}

void AmbientController::OnPreviousAmbientStopped() {
  CancelWaiting();
  GlobalAmbientController::PlayAmbient(currentPreset);
}

void AmbientController::CancelWaiting() {
  if (!waitingForStop_) return;
  GlobalAmbientController::onAmbientStop.RemoveAll(this);
  waitingForStop_ = false;
}

}  // namespace game
