// CircleCollider2D: a disc centred on the object (plus offset). Its radius scales with the
// larger of the transform's lossy x and y scales, so a circle stays a circle. Rebuilt
// before the next fixed step when changed.
#pragma once

#include "engine/physics/Collider2D.h"

namespace engine {

class CircleCollider2D : public Collider2D {
 public:
  float radius() const { return radius_; }
  void SetRadius(float radius);

  void Fields(FieldVisitor& v) override;

 protected:
  void BuildShapes(detail::ShapeSink& sink) const override;

 private:
  float radius_ = 0.5f;
};

}  // namespace engine
