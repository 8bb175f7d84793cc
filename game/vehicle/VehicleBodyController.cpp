/*
 * Turns the body's contact begin and end events into a grounded flag on the linked
 * PlayerController. Both handlers filter through IsGround and share UpdateGroundedCollision, so
 * touching an object without the Ground tag leaves the flag as it was.
 */
#include "game/vehicle/VehicleBodyController.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collision2D.h"
#include "game/vehicle/PlayerController.h"

namespace game {

RIDGELINE_COMPONENT(VehicleBodyController);

namespace {

// A collision without a game object counts as not ground.
bool IsGround(const engine::Collision2D& collision) {
  const engine::GameObject* other = collision.gameObject();
  return other && other->CompareTag("Ground");
}

}  // namespace

void VehicleBodyController::Fields(engine::FieldVisitor& v) { v("player", player); }

// Continuing contacts are not reported: the body's state changes only at begin and end.
void VehicleBodyController::OnCollisionEnter2D(const engine::Collision2D& collision) {
  if (IsGround(collision)) UpdateGroundedCollision(true);
}

void VehicleBodyController::OnCollisionExit2D(const engine::Collision2D& collision) {
  if (IsGround(collision)) UpdateGroundedCollision(false);
}

void VehicleBodyController::UpdateGroundedCollision(bool vehicleOnGround) {
  // With no player linked, the event is dropped and not kept for later.
  if (player) player->UpdateGroundedCollisionByVehicleBody(vehicleOnGround);
}

}  // namespace game
