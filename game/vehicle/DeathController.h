// The roof sensor: a trigger on the car's cabin that reports the car's death to the race
// when it meets ground, unless the car is inside a portal. Collision slot of the fixed step.
#pragma once

#include "engine/core/Component.h"

namespace game {

class DeathController : public engine::Component {
 public:
  void OnTriggerEnter2D(engine::Collider2D* other) override;
};

}  // namespace game
