// What a collision callback receives: the collider that was hit and its body, this
// side's collider and body, the relative velocity and the contact points. Built by the
// physics world in the collision slot of a fixed step (or when a touching collider is
// destroyed) and valid for the duration of the callback; copy what you keep.
#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Collider2D;
class GameObject;
class Rigidbody2D;
namespace detail {
class WorldImpl;
}

struct ContactPoint2D {
  Vector2 point;             ///< world position
  Vector2 normal;            ///< unit, from the other collider towards this one
  float separation = 0.f;    ///< negative while the shapes overlap
  float normalImpulse = 0.f; ///< along the normal in the last step (N·s)
  float tangentImpulse = 0.f;
};

class Collision2D {
 public:
  /// The other collider. Null only when it was destroyed before an exit was reported.
  Collider2D* collider() const { return collider_; }
  /// The other collider's body; null for a collider without one.
  Rigidbody2D* rigidbody() const { return rigidbody_; }
  /// The other collider's object.
  GameObject* gameObject() const;
  /// This side's collider (a child's collider when the callback runs on its body's object).
  Collider2D* ownCollider() const { return ownCollider_; }
  Rigidbody2D* ownRigidbody() const { return ownRigidbody_; }
  /// Velocity of the other side minus this side's at the first contact point: on enter,
  /// as it was before the step resolved the impact, so Dot(relativeVelocity, normal) is
  /// the closing speed.
  Vector2 relativeVelocity() const { return relativeVelocity_; }
  /// Every touching point between the two colliders (empty on exit).
  const std::vector<ContactPoint2D>& contacts() const { return contacts_; }
  int contactCount() const { return static_cast<int>(contacts_.size()); }

 private:
  friend class detail::WorldImpl;

  Collider2D* collider_ = nullptr;
  Rigidbody2D* rigidbody_ = nullptr;
  Collider2D* ownCollider_ = nullptr;
  Rigidbody2D* ownRigidbody_ = nullptr;
  Vector2 relativeVelocity_;
  std::vector<ContactPoint2D> contacts_;
};

}  // namespace engine
