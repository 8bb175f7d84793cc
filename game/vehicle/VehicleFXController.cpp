#include "game/vehicle/VehicleFXController.h"

#include "engine/core/Fields.h"
#include "engine/render/ParticleSystem.h"

namespace game {

RIDGELINE_COMPONENT(VehicleFXController);

namespace {

void Simulate(engine::ParticleSystem* effect, bool simulate) {
  if (!effect) return;
  if (simulate) {
    // Play restarts nothing while the effect still emits, so the call is safe to repeat.
    effect->Play();
  } else {
    effect->Stop();
  }
}

}  // namespace

void VehicleFXController::Fields(engine::FieldVisitor& v) {
  v("smoke", smoke);
  v("fire", fire);
  v("landingEffect", landingEffect);
  v("explosions", explosions);
}

void VehicleFXController::Smoke(bool simulate) { Simulate(smoke, simulate); }
void VehicleFXController::RotationEffect(bool simulate) { Simulate(fire, simulate); }

void VehicleFXController::LandingEffect(bool simulate) {
  if (!landingEffect) return;
  if (simulate) {
    // A burst effect: each landing starts a fresh cycle.
    landingEffect->Stop();
    landingEffect->Play();
  } else {
    landingEffect->Stop();
  }
}

void VehicleFXController::Explosions(bool simulate) {
  for (engine::ParticleSystem* e : explosions) {
    if (!e) continue;
    if (simulate) {
      e->Stop();
      e->Play();
    } else {
      e->Stop();
    }
  }
}

}  // namespace game
