#include "game/track_objects/StartPlayerPositionObject.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"

namespace game {

RIDGELINE_COMPONENT(StartPlayerPositionObject);

void StartPlayerPositionObject::Fields(engine::FieldVisitor& v) {
  v("startPlayerMarker", startPlayerMarker);
  v("vehicleAppearanceEffect", vehicleAppearanceEffect);
}

void StartPlayerPositionObject::ResetMarker() {
  if (startPlayerMarker) startPlayerMarker->SetEnabled(false);
  if (vehicleAppearanceEffect) vehicleAppearanceEffect->Stop();
}

void StartPlayerPositionObject::ShowVehicleAppearanceEffect() {
  if (!vehicleAppearanceEffect) return;
  // Play does nothing while a cycle still emits; a fresh start always shows the effect.
  vehicleAppearanceEffect->Stop();
  vehicleAppearanceEffect->Play();
}

}  // namespace game
