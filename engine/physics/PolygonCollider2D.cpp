/*
 * Caches the convex split of an outline: changing the points drops the cache, and the split is
 * redone when pieces() is next called, as BuildShapes does.
 */
#include "engine/physics/PolygonCollider2D.h"

#include "engine/core/Fields.h"
#include "engine/physics/internal/ConvexDecomposition.h"
#include "engine/physics/internal/PhysicsWorldImpl.h"

namespace engine {

RIDGELINE_COMPONENT(PolygonCollider2D);

PolygonCollider2D::PolygonCollider2D() : points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}} {}

void PolygonCollider2D::SetPath(std::vector<Vector2> points) {
  // Setting the same outline again costs no new split or rebuild.
  if (points == points_) return;
  points_ = std::move(points);
  piecesValid_ = false;
  GeometryChanged();
}

const std::vector<std::vector<Vector2>>& PolygonCollider2D::pieces() const {
  if (!piecesValid_) {
    pieces_ = DecomposeConvex(points_, b2_maxPolygonVertices);
    piecesValid_ = true;
  }
  return pieces_;
}

void PolygonCollider2D::Fields(FieldVisitor& v) {
  Collider2D::Fields(v);
  // The visitor may read or overwrite the points, so comparing with a copy shows which it was.
  const std::vector<Vector2> before = points_;
  v("points", points_);
  if (before != points_) {
    piecesValid_ = false;
    GeometryChanged();
  }
}

void PolygonCollider2D::BuildShapes(detail::ShapeSink& sink) const {
  for (const std::vector<Vector2>& piece : pieces()) sink.ConvexPolygon(piece);
}

}  // namespace engine
