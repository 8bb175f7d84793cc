#include "game/vehicle/WheelController.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/vehicle/PlayerController.h"

namespace game {

RIDGELINE_COMPONENT(WheelController);

namespace {

bool IsGround(const engine::Collision2D& collision) {
  const engine::GameObject* other = collision.gameObject();
  return other && other->CompareTag("Ground");
}

}  // namespace

void WheelController::Fields(engine::FieldVisitor& v) {
  v("player", player);
  v("circleCollider", circleCollider);
}

void WheelController::FixedUpdate() {
  if (needPhisics) return;
  engine::Vector3 local = transform().localPosition();
  if (local.x != startPosition.x || local.z != 0.f) transform().SetLocalPosition({startPosition.x, local.y, 0.f});
}

// Every begin and every continuing contact reports, so a wheel that left one of two
// ground pieces is set back to grounded by the next step of the other.
void WheelController::OnCollisionEnter2D(const engine::Collision2D& collision) {
  if (IsGround(collision)) UpdateGroundedCollision(true);
}

void WheelController::OnCollisionStay2D(const engine::Collision2D& collision) {
  if (IsGround(collision)) UpdateGroundedCollision(true);
}

void WheelController::OnCollisionExit2D(const engine::Collision2D& collision) {
  if (IsGround(collision)) UpdateGroundedCollision(false);
}

void WheelController::SetupWheel() {
  needPhisics = false;
  engine::Vector3 local = transform().localPosition();
  startPosition = {local.x, local.y, 0.f};
}

void WheelController::ResetWheel() { transform().SetLocalPosition(startPosition); }

void WheelController::SetPhysicForces(PlayerController* owner, bool needPhysic) {
  needPhisics = needPhysic;
  if (needPhysic && !wheelRigidbody) {
    wheelRigidbody = gameObject()->AddComponent<engine::Rigidbody2D>();
    if (owner) wheelRigidbody->SetVelocity(owner->VehicleVelocity() * 0.5f);
  } else if (!needPhysic && wheelRigidbody) {
    // Disabled at once so the collider rejoins the car's body before the next step;
    // the component itself goes at the end of the frame.
    wheelRigidbody->SetEnabled(false);
    engine::Destroy(wheelRigidbody);
    wheelRigidbody = nullptr;
  }
}

void WheelController::UpdateGroundedCollision(bool wheelOnGround) {
  isGrounded = wheelOnGround;
  if (player) player->UpdateGroundedCollisionByWheels();
}

}  // namespace game
