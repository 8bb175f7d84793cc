// The car's particle effects, set in its template: exhaust smoke while driving on the
// ground, the fire shown while the pedals tilt the car in the air, the landing dust (the
// effect and the effects on its children: low puffs thrown back and forward) and the
// explosions of a death. The driving model switches them; a missing effect is
// skipped. Frame clock (the particle systems run on scaled time).
#pragma once

#include <vector>

#include "engine/core/Component.h"

namespace engine {
class ParticleSystem;
}

namespace game {

class VehicleFXController : public engine::Component {
 public:
  engine::ParticleSystem* smoke = nullptr;
  engine::ParticleSystem* fire = nullptr;
  engine::ParticleSystem* landingEffect = nullptr;
  std::vector<engine::ParticleSystem*> explosions;

  void Fields(engine::FieldVisitor& v) override;

  /// Play (true) or stop (false).
  void Smoke(bool simulate);
  void RotationEffect(bool simulate);
  /// Plays the dust and every particle system on the dust's own children.
  void LandingEffect(bool simulate);
  /// Every explosion, in list order.
  void Explosions(bool simulate);
};

}  // namespace game
