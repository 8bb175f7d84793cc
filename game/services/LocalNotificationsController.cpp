#include "game/services/LocalNotificationsController.h"

#include "engine/core/Fields.h"

namespace game {

RIDGELINE_COMPONENT(LocalNotificationsController);

void LocalNotificationsController::Awake() { instance = this; }

void LocalNotificationsController::OnDestroy() {
  if (instance == this) instance = nullptr;
}

}  // namespace game
