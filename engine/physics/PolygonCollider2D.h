// PolygonCollider2D: a solid outline of local points, convex or not. Concave outlines are
// split into convex pieces of at most eight corners; repeated and collinear points are
// dropped, either winding works. The split is kept until the outline changes (SetPath or
// a prefab field), and the shapes are rebuilt before the next fixed step.
#pragma once

#include <vector>

#include "engine/physics/Collider2D.h"

namespace engine {

class PolygonCollider2D : public Collider2D {
 public:
  PolygonCollider2D();

  const std::vector<Vector2>& points() const { return points_; }
  /// Replaces the outline.
  void SetPath(std::vector<Vector2> points);
  /// Convex pieces the outline was split into (local space, counter-clockwise).
  const std::vector<std::vector<Vector2>>& pieces() const;

  void Fields(FieldVisitor& v) override;

 protected:
  void BuildShapes(detail::ShapeSink& sink) const override;

 private:
  std::vector<Vector2> points_;
  mutable std::vector<std::vector<Vector2>> pieces_;
  mutable bool piecesValid_ = false;
};

}  // namespace engine
