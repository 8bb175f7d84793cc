/*
 * Answers the player's contact with one of two linked triggers by handing activity to the partner
 * and asking the track either to regenerate or to move the triggers.
 */
#include "game/race/generated/TrackRegenTriger.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "game/race/TrackController.h"

namespace game {

RIDGELINE_COMPONENT(TrackRegenTriger);

void TrackRegenTriger::Fields(engine::FieldVisitor& v) {
  v("innerCollider", innerCollider);
  v("connectedTriger", connectedTriger);
  v("mainTrigger", mainTrigger);
}

void TrackRegenTriger::Awake() {
  // A collider set in the scene takes precedence over the object's own.
  if (!innerCollider) innerCollider = gameObject()->GetComponent<engine::BoxCollider2D>();
}

void TrackRegenTriger::SetTrigerActive(bool active) {
  isActive = active;
  if (innerCollider) innerCollider->SetEnabled(active);
}

void TrackRegenTriger::SetupPosition(engine::Vector2 position) {
  transform().SetLocalPosition({position.x, position.y, 0.f});
}

// The state is switched before the track is called, so a repeated contact during that work is
// ignored.
void TrackRegenTriger::OnTriggerEnter2D(engine::Collider2D* other) {
  if (!isActive || !other || !other->gameObject()->CompareTag("Player")) return;
  SetTrigerActive(false);
  if (connectedTriger) connectedTriger->SetTrigerActive(true);
  ++firedCount;
  if (mainTrigger)
    TrackController::RegenTrackPaths();
  else
    TrackController::MoveTrackTriggers();
}

}  // namespace game
