// One wheel of a car: reports its ground contacts to the driving model, keeps itself in
// its slot on the body while the car lives (it may move along the body's vertical axis,
// never sideways) and becomes a loose body of its own when the car dies. Fixed step.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class CircleCollider2D;
class Rigidbody2D;
}  // namespace engine

namespace game {

class PlayerController;

class WheelController : public engine::Component {
 public:
  PlayerController* player = nullptr;
  engine::CircleCollider2D* circleCollider = nullptr;

  void Fields(engine::FieldVisitor& v) override;
  void FixedUpdate() override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;
  void OnCollisionStay2D(const engine::Collision2D& collision) override;
  void OnCollisionExit2D(const engine::Collision2D& collision) override;

  engine::CircleCollider2D* CircleCollider() const { return circleCollider; }
  bool IsGrounded() const { return isGrounded; }
  bool NeedPhisics() const { return needPhisics; }
  engine::Rigidbody2D* WheelRigidbody() const { return wheelRigidbody; }
  engine::Vector3 StartPosition() const { return startPosition; }

  /// Records the slot (local position, z forced to 0); the wheel is held in it from now on.
  void SetupWheel();
  void ResetWheel();
  /// With `needPhysic` the wheel gets a body of its own, moving at half the car's
  /// velocity; without, that body goes and the collider is the car's again.
  void SetPhysicForces(PlayerController* owner, bool needPhysic);
  void UpdateGroundedCollision(bool wheelOnGround);

 private:
  bool isGrounded = false;
  bool needPhisics = false;
  engine::Vector3 startPosition;
  engine::Rigidbody2D* wheelRigidbody = nullptr;
};

}  // namespace game
