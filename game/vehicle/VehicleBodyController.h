// The car body's collider: tells the driving model when the body starts or stops
// touching ground (a car on its side or roof still counts as grounded). Collision slot
// of the fixed step.
#pragma once

#include "engine/core/Component.h"

namespace game {

class PlayerController;

class VehicleBodyController : public engine::Component {
 public:
  PlayerController* player = nullptr;

  void Fields(engine::FieldVisitor& v) override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;
  void OnCollisionExit2D(const engine::Collision2D& collision) override;

  void UpdateGroundedCollision(bool vehicleOnGround);
};

}  // namespace game
