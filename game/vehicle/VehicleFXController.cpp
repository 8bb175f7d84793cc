#include "game/vehicle/VehicleFXController.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "game/common/GameLog.h"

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

// A burst effect: each call starts a fresh cycle.
void Burst(engine::ParticleSystem* effect, bool simulate) {
  if (!effect) return;
  effect->Stop();
  if (simulate) effect->Play();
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

// The dust is a pair of low puffs thrown sideways, one each way: the effect and the
// effects on its own children.
void VehicleFXController::LandingEffect(bool simulate) {
  if (!landingEffect) return;
  if (simulate) GameLog::GetLogger<VehicleFXController>().Debug("landing dust");
  Burst(landingEffect, simulate);
  for (const auto& child : landingEffect->transform().children())
    Burst(child->GetComponent<engine::ParticleSystem>(), simulate);
}

void VehicleFXController::Explosions(bool simulate) {
  for (engine::ParticleSystem* e : explosions) Burst(e, simulate);
}

}  // namespace game
