/*
 * Takes a car from a portal entrance to the exit it is linked to. The trigger passes its action to
 * MovePlayer, which gathers the inner and exit points and reports them to TrackObjectsRace; the
 * move itself is left to the race. SetupPortal adjusts the inner point to the car's length, so it
 * has to succeed before MovePlayer for the report to include that shift.
 */
#include "game/track_objects/TrackPortals.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "game/track_objects/TrackObjectsRace.h"
#include "game/vehicle/PlayerController.h"

namespace game {

RIDGELINE_COMPONENT(TrackPortalExit);
RIDGELINE_COMPONENT(TrackPortalEntrance);
RIDGELINE_COMPONENT(TrackPortalEntranceTrigger);

void TrackPortalExit::Fields(engine::FieldVisitor& v) {
  v("centerPosition", centerPosition);
  v("portalFakeGFX", portalFakeGFX);
}

void TrackPortalExit::Awake() {
  if (centerPosition) centerPosition->SetEnabled(false);
  if (portalFakeGFX) portalFakeGFX->SetActive(false);
}

void TrackPortalEntrance::Fields(engine::FieldVisitor& v) {
  v("portalExit", portalExit);
  v("innerPoint", innerPoint);
  v("portalFakeGFX", portalFakeGFX);
}

void TrackPortalEntrance::Awake() {
  if (portalFakeGFX) portalFakeGFX->SetActive(false);
  if (innerPoint) innerPoint->SetEnabled(false);
}

void TrackPortalEntrance::SetupPortal(const PlayerController* car) {
  // The shift adds to the current position, so a second run would push the point further; isSetUp
  // prevents that.
  if (isSetUp || !car || !innerPoint) return;
  const VehicleGraphics& graphics = car->Graphics();
  // Returns before isSetUp is set, so a later call can try again once the graphics are filled in.
  // The second test also keeps the division below from a zero divisor.
  if (!graphics.vehicleBody || graphics.VehicleBodySpritePPU <= 0.f) return;
  isSetUp = true;
  // Half the body's width in world units plus a fixed margin: 200 pixels at 100 per unit make 2
  // units, so 1 plus ADDITIONAL_OFFSET_X.
  const float shift = graphics.VehicleBodySize.x / graphics.VehicleBodySpritePPU * 0.5f + ADDITIONAL_OFFSET_X;
  engine::Transform& point = innerPoint->transform();
  point.SetPosition(point.position() + engine::Vector3{shift, 0.f, 0.f});
}

void TrackPortalEntrance::MovePlayer() {
  if (!portalExit) return;
  const engine::Vector3 inner = innerPoint ? innerPoint->transform().position() : engine::Vector3{};
  const engine::Vector3 exit =
      portalExit->centerPosition ? portalExit->centerPosition->transform().position() : engine::Vector3{};
  TrackObjectsRace::PlayerEnteredIntoPortal(inner, exit, &transform(), &portalExit->transform());
}

void TrackPortalEntranceTrigger::Fields(engine::FieldVisitor& v) { v("portal", portal); }

void TrackPortalEntranceTrigger::OnActionObject() {
  if (IsActive() && portal) portal->MovePlayer();
}

}  // namespace game
