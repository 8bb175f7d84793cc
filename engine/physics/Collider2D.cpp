/*
 * Keeps a collider's settings and answers queries from the Box2D fixtures the physics world holds
 * for it. Geometry setters only report a change to the world; bounds, OverlapPoint and shapeCount
 * flush the world before they read the fixtures. Awake stores the world pointer that the enable,
 * disable and destroy hooks use, so it has to run before them.
 */
#include "engine/physics/Collider2D.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/internal/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

void PhysicsMaterial2D::Fields(FieldVisitor& v) {
  v("friction", friction);
  v("bounciness", bounciness);
}

Collider2D::Collider2D() : state_(std::make_unique<detail::ColliderState>()) {}
Collider2D::~Collider2D() = default;

void Collider2D::SetTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  GeometryChanged();
}

void Collider2D::SetOffset(Vector2 offset) {
  if (offset == offset_) return;
  offset_ = offset;
  GeometryChanged();
}

void Collider2D::SetMaterial(const PhysicsMaterial2D& material) {
  material_ = material;
  sharedMaterial_ = nullptr;
}

void Collider2D::SetSharedMaterial(const PhysicsMaterial2D* shared) {
  // Going back to the own material first copies the shared values, so the surface stays the same
  // at that moment. Replacing one shared material by another leaves material_ alone.
  if (sharedMaterial_ && !shared) material_ = *sharedMaterial_;
  sharedMaterial_ = shared;
}

void Collider2D::GeometryChanged() {
  // Before Awake there is no world to tell, and the new value simply stays in its field.
  if (world_) world_->impl().ColliderChanged(*this);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
  if (!world_) return nullptr;
  world_->impl().Flush();
  return state_->owner ? state_->owner->rigidbody : nullptr;
}

Bounds2D Collider2D::bounds() const {
  if (world_) world_->impl().Flush();
  Vector3 p = transform().position();
  Bounds2D out{{p.x, p.y}, {p.x, p.y}};
  bool any = false;
  for (b2Fixture* f : state_->fixtures)
    for (int32 i = 0; i < f->GetShape()->GetChildCount(); ++i) {
      b2AABB box;
      f->GetShape()->ComputeAABB(&box, f->GetBody()->GetTransform(), i);
      Vector2 lo = detail::FromB2(box.lowerBound), hi = detail::FromB2(box.upperBound);
      // The first box replaces the starting point instead of growing it; otherwise a collider with
      // a large offset would get bounds stretched back to the object's position.
      if (!any) {
        out = {lo, hi};
        any = true;
      } else {
        out.min = {std::min(out.min.x, lo.x), std::min(out.min.y, lo.y)};
        out.max = {std::max(out.max.x, hi.x), std::max(out.max.y, hi.y)};
      }
    }
  return out;
}

bool Collider2D::OverlapPoint(Vector2 worldPoint) const {
  if (world_) world_->impl().Flush();
  for (b2Fixture* f : state_->fixtures)
    if (f->TestPoint(detail::ToB2(worldPoint))) return true;
  return false;
}

bool Collider2D::IsTouching(const Collider2D* other) const {
  if (!state_->owner) return false;
  for (const b2ContactEdge* e = state_->owner->body->GetContactList(); e; e = e->next) {
    const b2Contact* contact = e->contact;
    if (!contact->IsTouching() || !contact->IsEnabled()) continue;
    const Collider2D* a = detail::WorldImpl::ColliderOf(contact->GetFixtureA());
    const Collider2D* b = detail::WorldImpl::ColliderOf(contact->GetFixtureB());
    // The contact list belongs to the whole body, so contacts made by its other colliders are
    // passed over.
    if (a != this && b != this) continue;
    if (!other || (a == this ? b : a) == other) return true;
  }
  return false;
}

int Collider2D::shapeCount() const {
  if (world_) world_->impl().Flush();
  return static_cast<int>(state_->fixtures.size());
}

void Collider2D::Fields(FieldVisitor& v) {
  // Dumps and copies carry the values in effect.
  if (sharedMaterial_) material_ = *sharedMaterial_;
  // A visitor that only reads leaves these two equal, and no rebuild is asked for. Material values
  // are not compared because they do not alter the shape.
  const bool trigger = isTrigger_;
  const Vector2 offset = offset_;
  v("isTrigger", isTrigger_);
  v("offset", offset_);
  v("material", material_);
  if (trigger != isTrigger_ || !(offset == offset_)) GeometryChanged();
}

void Collider2D::Awake() { world_ = &PhysicsWorld::Get(); }
void Collider2D::OnEnable() { world_->impl().ColliderEnabled(*this); }
void Collider2D::OnDisable() { world_->impl().ColliderDisabled(*this); }
void Collider2D::OnDestroy() { world_->impl().ColliderDestroyed(*this); }

}  // namespace engine
