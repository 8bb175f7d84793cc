// EdgeCollider2D: a polyline of local points (ground, ramps, loops), smooth across its
// joints; a line whose ends meet is a closed loop. Two-sided unless `oneSided`. Points
// can be replaced at run time (SetPoints): the shapes are rebuilt before the next fixed
// step, in place when the count is unchanged, so resting bodies keep their contacts.
#pragma once

#include <vector>

#include "engine/physics/Collider2D.h"

namespace engine {

class EdgeCollider2D : public Collider2D {
 public:
  EdgeCollider2D();

  const std::vector<Vector2>& points() const { return points_; }
  void SetPoints(std::vector<Vector2> points);
  /// Collide only on the left of the line's direction — the top of a ground line drawn
  /// left to right. A two-sided edge is two Box2D chains back to back: in the car
  /// benchmark a step costs about 1.6 times as much, so long ground lines want one side.
  bool oneSided() const { return oneSided_; }
  void SetOneSided(bool oneSided);

  void Fields(FieldVisitor& v) override;

 protected:
  void BuildShapes(detail::ShapeSink& sink) const override;

 private:
  std::vector<Vector2> points_;
  bool oneSided_ = false;
};

}  // namespace engine
