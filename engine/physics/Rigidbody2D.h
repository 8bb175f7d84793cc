// Rigidbody2D: puts its object under physics. A dynamic body moves by gravity, forces and
// contacts and writes its pose to the transform after every fixed step; kinematic and
// static bodies follow their transform. The colliders on the object and below it (down to
// the next body) are its shapes. Values live on the fixed-step clock; angles are degrees
// and angular speeds degrees per second, converted at the physics boundary.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Collider2D;
class FieldVisitor;
class PhysicsWorld;
namespace detail {
struct BodyRecord;
class WorldImpl;
}  // namespace detail

enum class RigidbodyType2D : int32_t { Dynamic = 0, Kinematic = 1, Static = 2 };
enum class ForceMode2D { Force, Impulse };

/// Bit flags of Rigidbody2D::constraints.
struct RigidbodyConstraints2D {
  enum : int32_t {
    None = 0,
    FreezePositionX = 1 << 0,
    FreezePositionY = 1 << 1,
    FreezeRotation = 1 << 2,
    FreezePosition = FreezePositionX | FreezePositionY,
    FreezeAll = FreezePositionX | FreezePositionY | FreezeRotation,
  };
};

class Rigidbody2D : public Component {
 public:
  Rigidbody2D();
  ~Rigidbody2D() override;

  RigidbodyType2D bodyType() const { return bodyType_; }
  /// Changing the type ends the body's contacts (exit) and starts them afresh.
  void SetBodyType(RigidbodyType2D type);
  /// Total mass, whatever the colliders' areas; centre of mass and inertia follow their shapes.
  float mass() const { return mass_; }
  void SetMass(float mass);
  /// Velocity damping per second: each step v becomes v / (1 + dt·drag).
  float linearDrag() const { return linearDrag_; }
  void SetLinearDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  float gravityScale() const { return gravityScale_; }
  void SetGravityScale(float scale);

  /// Units per second.
  /// @warning Box2D moves a body at most 2 units a step: 100 units/s at 0.02 s.
  Vector2 velocity() const;
  void SetVelocity(Vector2 velocity);
  /// Degrees per second, counter-clockwise.
  float angularVelocity() const;
  void SetAngularVelocity(float degreesPerSecond);
  /// Velocity of the body at a world point (its spin included).
  Vector2 GetPointVelocity(Vector2 worldPoint) const;

  /// RigidbodyConstraints2D flags. Frozen axes hold the value they had when frozen; the
  /// body stays in the world, so its contacts (and IsTouching) live on.
  int32_t constraints() const { return constraints_; }
  void SetConstraints(int32_t flags);

  /// Draw the pose interpolated between the last two steps (pre- to post-render only;
  /// logic always reads the simulated pose).
  bool interpolation() const { return interpolation_; }
  void SetInterpolation(bool on);

  /// The simulated pose, not the drawn one. rotation() is not wrapped, so full turns add up.
  Vector2 position() const;
  float rotation() const;
  /// Teleports the body (no velocity); the transform follows at once.
  void SetPosition(Vector2 position);
  void SetRotation(float degrees);
  /// Kinematic bodies get there during the next step with the velocity that takes, so they
  /// push what they meet; other bodies are teleported before the next step.
  void MovePosition(Vector2 position);
  void MoveRotation(float degrees);

  void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
  void AddForceAtPosition(Vector2 force, Vector2 worldPoint, ForceMode2D mode = ForceMode2D::Force);
  /// N·m (impulse: N·m·s); the angular speed it causes reads in degrees per second.
  void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

  Vector2 worldCenterOfMass() const;
  /// Rotational inertia about the centre of mass.
  float inertia() const;

  bool IsSleeping() const;
  bool IsAwake() const { return !IsSleeping(); }
  void Sleep();
  void WakeUp();

  /// Any of the body's colliders touching `other`; with null, touching anything.
  bool IsTouching(const Collider2D* other = nullptr) const;
  /// The colliders that are this body's shapes right now.
  std::vector<Collider2D*> attachedColliders() const;
  int attachedColliderCount() const { return static_cast<int>(attachedColliders().size()); }
  /// Box2D shapes on the body (a concave polygon or a two-sided edge counts several).
  int shapeCount() const;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class detail::WorldImpl;

  void PullLiveState();
  void PushLiveState();

  RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
  float mass_ = 1.f;
  float linearDrag_ = 0.f;
  float angularDrag_ = 0.05f;
  float gravityScale_ = 1.f;
  Vector2 velocity_;             // the starting velocity until the body exists
  float angularVelocity_ = 0.f;  // degrees per second, likewise
  int32_t constraints_ = RigidbodyConstraints2D::None;
  bool interpolation_ = false;

  Vector2 frozenPosition_;
  bool moveQueued_ = false;
  bool rotateQueued_ = false;
  Vector2 moveTarget_;
  float rotateTarget_ = 0.f;  // radians

  PhysicsWorld* world_ = nullptr;
  detail::BodyRecord* record_ = nullptr;
};

}  // namespace engine
