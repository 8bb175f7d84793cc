// The drive sandbox's ground, built in one place so the real terrain can replace it: a
// long stretch with rolling hills, a steep climb, a jump over a pit, pits with walls (one
// bridged by a loose plank), a bumpy descent and the finish. It makes the edge collider
// and the textured mesh of its object, a grass line on top, the pits' death zones and
// the plank. Built once, when the object wakes.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"

namespace game {

class DriveSandboxGround : public engine::Component {
 public:
  /// Height of the mesh's bottom edge, below everything.
  float bottom = -40.f;
  float textureSize = 4.f;
  engine::ResourcePath grassTexture;
  engine::ResourcePath pitFloorSprite;
  engine::ResourcePath plankSprite;

  void Fields(engine::FieldVisitor& v) override;
  void Awake() override;

  const std::vector<engine::Vector2>& Points() const { return points; }

 private:
  struct Pit {
    float left, right, floor;
  };
  void BuildProfile();
  void BuildCollider();
  void BuildMesh();
  void BuildGrass();
  void BuildPit(const Pit& pit, int index);
  void BuildPlank(engine::Vector2 centre, float length);

  /// Straight or, with `smooth`, eased at both ends.
  void Line(float toX, float toY, float step = 1.f, bool smooth = true);
  void Hills(float toX, float amplitude, float wavelength);
  void Wall(float toY);

  std::vector<engine::Vector2> points;
  std::vector<Pit> pits;
  engine::Vector2 plankAt;
  float plankLength = 0.f;
};

}  // namespace game
