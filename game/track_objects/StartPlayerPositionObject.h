// The start marker: where the car is placed for a start. Its sprite only helps while
// laying out a scene and is hidden in play; its appearance effect plays at every start
// and respawn. No clock.
#pragma once

#include "engine/core/Component.h"

namespace engine {
class ParticleSystem;
class SpriteRenderer;
class Transform;
}  // namespace engine

namespace game {

class StartPlayerPositionObject : public engine::Component {
 public:
  engine::SpriteRenderer* startPlayerMarker = nullptr;
  engine::ParticleSystem* vehicleAppearanceEffect = nullptr;

  void Fields(engine::FieldVisitor& v) override;

  /// Hides the layout sprite and stops the effect.
  void ResetMarker();
  void ShowVehicleAppearanceEffect();
  engine::Transform* GetTransform() { return &transform(); }
};

}  // namespace game
