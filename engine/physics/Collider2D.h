// Collider2D: the base of the shapes physics sees on an object. A collider belongs to the
// nearest enabled Rigidbody2D on its object or an ancestor; without one it is part of a
// static body that follows its transform. Geometry is in the object's local space and
// follows the transform's lossy scale. Shapes are (re)built before the next fixed step
// or query; PhysicsMaterial2D is the friction/bounciness record colliders read.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class FieldVisitor;
class PhysicsWorld;
class Rigidbody2D;
namespace detail {
struct ColliderState;
class ShapeSink;
class WorldImpl;
}  // namespace detail

/// Friction and bounciness of a surface. Contacts mix friction as the geometric mean of
/// the two sides and bounciness as the larger of the two.
struct PhysicsMaterial2D {
  float friction = 0.4f;
  float bounciness = 0.f;  ///< restitution, 0 (no bounce) .. 1

  void Fields(FieldVisitor& v);
  bool operator==(const PhysicsMaterial2D&) const = default;
};

/// An axis-aligned box in world space.
struct Bounds2D {
  Vector2 min;
  Vector2 max;

  Vector2 center() const { return (min + max) * 0.5f; }
  Vector2 size() const { return max - min; }
  bool Contains(Vector2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

/// @warning A body-less collider follows its transform by teleport, before each step:
/// what rests on it is pushed out of it, never carried along by friction. Platforms that
/// should carry a car want a kinematic Rigidbody2D moved with MovePosition.
class Collider2D : public Component {
 public:
  Collider2D();
  ~Collider2D() override;

  /// A trigger reports overlaps (OnTrigger…) and never pushes. Changing it while
  /// touching ends the contacts (exit) and starts them afresh (enter).
  /// @warning as for every contact, one side must be on a dynamic body: a trigger on a
  /// body-less or kinematic object never sees another body-less or kinematic one.
  bool isTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger);
  /// Shifts the shape in the object's local space.
  Vector2 offset() const { return offset_; }
  void SetOffset(Vector2 offset);

  /// The material in effect: the shared one when set, else this collider's own.
  const PhysicsMaterial2D& material() const { return sharedMaterial_ ? *sharedMaterial_ : material_; }
  /// Gives this collider its own values (and stops using a shared material).
  void SetMaterial(const PhysicsMaterial2D& material);
  /// Reads `shared` from now on; changes to it reach every collider using it at the next
  /// step. Null goes back to the collider's own material, which keeps the shared values.
  /// @warning `shared` must outlive every collider using it; Instantiate copies get the
  /// values, not the sharing.
  void SetSharedMaterial(const PhysicsMaterial2D* shared);
  const PhysicsMaterial2D* sharedMaterial() const { return sharedMaterial_; }

  /// The body this collider is part of; null when it has none (static, follows its transform).
  Rigidbody2D* attachedRigidbody() const;
  /// World box around the shapes; a point at the object's position when not in the world.
  Bounds2D bounds() const;
  /// True when `worldPoint` is inside a solid shape (edges contain nothing).
  bool OverlapPoint(Vector2 worldPoint) const;
  /// Touching `other` now; with null, touching anything (triggers' overlaps count).
  bool IsTouching(const Collider2D* other = nullptr) const;
  /// Box2D shapes behind this collider: pieces of a concave polygon, sides of an edge.
  int shapeCount() const;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  /// Subclasses call this when their geometry changes; shapes are rebuilt before the next
  /// step or query.
  void GeometryChanged();
  /// Emits the shapes in the object's local space (offset not applied).
  virtual void BuildShapes(detail::ShapeSink& sink) const = 0;

 private:
  friend class detail::WorldImpl;

  bool isTrigger_ = false;
  Vector2 offset_;
  PhysicsMaterial2D material_;
  const PhysicsMaterial2D* sharedMaterial_ = nullptr;
  PhysicsWorld* world_ = nullptr;
  std::unique_ptr<detail::ColliderState> state_;
};

}  // namespace engine
