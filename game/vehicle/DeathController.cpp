/*
 * Turns the cabin trigger's contact with Ground into a death notice for the race. The log line
 * comes before PlayerDied, while the car still counts as alive; the notice goes out even when no
 * living car is found.
 */
#include "game/vehicle/DeathController.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "game/vehicle/DeathCause.h"
#include "game/vehicle/PlayerController.h"
#include "game/vehicle/TrackState.h"

namespace game {

RIDGELINE_COMPONENT(DeathController);

void DeathController::OnTriggerEnter2D(engine::Collider2D* other) {
  if (!other || !other->gameObject()->CompareTag("Ground")) return;
  if (TrackState::IsPlayerInsidePortal()) return;
  if (const auto* car = gameObject()->GetComponentInParent<PlayerController>(); car && car->IsALive())
    LogDeath(*car, *other, "roof");
  TrackState::PlayerDied();
}

}  // namespace game
