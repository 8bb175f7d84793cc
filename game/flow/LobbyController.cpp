/*
 * Keeps the one live lobby component in a static pointer; each static call checks it first, so
 * calls made without a lobby scene do nothing.
 */
#include "game/flow/LobbyController.h"

#include "engine/core/Fields.h"
#include "game/audio/AmbientController.h"
#include "game/audio/WindowsSounds.h"

namespace game {

RIDGELINE_COMPONENT(LobbyController);

void LobbyController::Fields(engine::FieldVisitor& v) { v("ambientController", ambientController); }

void LobbyController::Awake() { instance = this; }

void LobbyController::OnDestroy() {
  // The ambience player fades itself out when the scene goes; it may already be gone here.
  if (instance == this) instance = nullptr;
  // The event is static and outlives the scene, so listeners left here would also hear the next
  // lobby.
  onLobbyCreated.Clear();
}

bool LobbyController::Create() {
  if (!instance) return false;
  // The flag is set before the raise: a listener calling Create again gets true and no second
  // event.
  if (!instance->isInitialized) {
    instance->isInitialized = true;
    onLobbyCreated.Raise();
  }
  return true;
}

void LobbyController::PlayAmbient() {
  if (!instance || !instance->ambientController) return;
  instance->ambientController->SetAmbientPreset(WindowsSounds::LobbyAmbient());
  instance->ambientController->PlayAmbient();
}

void LobbyController::StopAmbient() {
  if (instance && instance->ambientController) instance->ambientController->StartAmbientFade();
}

}  // namespace game
