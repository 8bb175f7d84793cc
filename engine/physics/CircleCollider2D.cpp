/*
 * Supplies a single circle at the local origin and asks for new shapes only when the radius
 * differs.
 */
#include "engine/physics/CircleCollider2D.h"

#include "engine/core/Fields.h"
#include "engine/physics/internal/PhysicsWorldImpl.h"

namespace engine {

RIDGELINE_COMPONENT(CircleCollider2D);

void CircleCollider2D::SetRadius(float radius) {
  if (radius == radius_) return;
  radius_ = radius;
  GeometryChanged();
}

void CircleCollider2D::Fields(FieldVisitor& v) {
  Collider2D::Fields(v);
  // The visitor may write the field, so the old value is kept to detect a change.
  const float before = radius_;
  v("radius", radius_);
  if (before != radius_) GeometryChanged();
}

void CircleCollider2D::BuildShapes(detail::ShapeSink& sink) const { sink.Circle({0.f, 0.f}, radius_); }

}  // namespace engine
