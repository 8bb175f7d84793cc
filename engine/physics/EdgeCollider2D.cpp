/*
 * Keeps a polyline and its one-sided flag, reports a geometry change only when one of them really
 * differs, and hands both to the shape sink when shapes are built.
 */
#include "engine/physics/EdgeCollider2D.h"

#include "engine/core/Fields.h"
#include "engine/physics/internal/PhysicsWorldImpl.h"

namespace engine {

RIDGELINE_COMPONENT(EdgeCollider2D);

EdgeCollider2D::EdgeCollider2D() : points_{{-0.5f, 0.f}, {0.5f, 0.f}} {}

void EdgeCollider2D::SetPoints(std::vector<Vector2> points) {
  if (points == points_) return;
  points_ = std::move(points);
  GeometryChanged();
}

void EdgeCollider2D::SetOneSided(bool oneSided) {
  if (oneSided == oneSided_) return;
  oneSided_ = oneSided;
  GeometryChanged();
}

void EdgeCollider2D::Fields(FieldVisitor& v) {
  Collider2D::Fields(v);
  // The visitor can write through the references it gets, so copies taken beforehand tell whether
  // anything changed.
  const std::vector<Vector2> before = points_;
  const bool oneSided = oneSided_;
  v("points", points_);
  v("oneSided", oneSided_);
  if (before != points_ || oneSided != oneSided_) GeometryChanged();
}

void EdgeCollider2D::BuildShapes(detail::ShapeSink& sink) const { sink.Polyline(points_, oneSided_); }

}  // namespace engine
