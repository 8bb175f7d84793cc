// BoxCollider2D: a rectangle centred on the object (plus offset), in local units; rotated
// and scaled with the transform. Rebuilt before the next fixed step when resized.
#pragma once

#include "engine/physics/Collider2D.h"

namespace engine {

class BoxCollider2D : public Collider2D {
 public:
  Vector2 size() const { return size_; }
  void SetSize(Vector2 size);

  void Fields(FieldVisitor& v) override;

 protected:
  void BuildShapes(detail::ShapeSink& sink) const override;

 private:
  Vector2 size_{1.f, 1.f};
};

}  // namespace engine
