#include "game/flow/LobbyController.h"

#include "engine/core/Fields.h"

namespace game {

RIDGELINE_COMPONENT(LobbyController);

void LobbyController::Fields(engine::FieldVisitor& /*v*/) {}

void LobbyController::Awake() { instance = this; }

void LobbyController::OnDestroy() {
  StopAmbient();
  if (instance == this) instance = nullptr;
  onLobbyCreated.Clear();
}

bool LobbyController::Create() {
  if (!instance) return false;
  if (!instance->isInitialized) {
    instance->isInitialized = true;
    onLobbyCreated.Raise();
  }
  return true;
}

void LobbyController::PlayAmbient() {}

void LobbyController::StopAmbient() {}

}  // namespace game
