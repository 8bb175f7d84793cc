// The garage sandbox (`ridgeline --sandbox garage`): every vehicle template of the roster
// parked in rows, held still, beside its menu icon and locked icon, for looking the art
// over in one picture. Built once, when the object starts.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

class DriveSandboxGallery : public engine::Component {
 public:
  int columns = 6;
  engine::Vector2 spacing{4.4f, 3.3f};
  /// Where the icons' block starts, right of the cars.
  float iconsX = 28.f;

  void Fields(engine::FieldVisitor& v) override;
  void Start() override;
};

}  // namespace game
