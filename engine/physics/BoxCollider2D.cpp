/*
 * Describes the box as one four-cornered polygon around the local origin and asks for a rebuild
 * only when the size really changes.
 */
#include "engine/physics/BoxCollider2D.h"

#include "engine/core/Fields.h"
#include "engine/physics/internal/PhysicsWorldImpl.h"

namespace engine {

RIDGELINE_COMPONENT(BoxCollider2D);

void BoxCollider2D::SetSize(Vector2 size) {
  if (size == size_) return;
  size_ = size;
  GeometryChanged();
}

void BoxCollider2D::Fields(FieldVisitor& v) {
  Collider2D::Fields(v);
  const Vector2 before = size_;
  v("size", size_);
  if (!(before == size_)) GeometryChanged();
}

void BoxCollider2D::BuildShapes(detail::ShapeSink& sink) const {
  // A size of (2, 1) gives hx 1 and hy 0.5, so the corners run counter-clockwise from (-1, -0.5).
  const float hx = 0.5f * size_.x, hy = 0.5f * size_.y;
  const Vector2 corners[4] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
  sink.ConvexPolygon(corners);
}

}  // namespace engine
