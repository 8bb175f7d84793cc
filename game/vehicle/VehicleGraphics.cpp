/*
 * Gathers the car's sprites into one list in sorting order and records the body and wheel sizes in
 * pixels. One Setup reads them from the sprites; the other copies measurements that
 * PreparedVehicleGraphics::Of took from a record measured earlier. SetAlpha works on the list that
 * either Setup builds, so it changes nothing before one has run.
 */
#include "game/vehicle/VehicleGraphics.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/render/Sprite.h"

namespace game {

void VehicleGraphics::Fields(engine::FieldVisitor& v) {
  v("vehicleBody", vehicleBody);
  v("vehicleBodyParts", vehicleBodyParts);
  v("vehicleWheels", vehicleWheels);
}

void VehicleGraphics::Setup() {
  vehicleParts.clear();
  if (vehicleBody) {
    vehicleParts.push_back(vehicleBody);
    engine::Sprite sprite = vehicleBody->sprite();
    VehicleBodySize = {sprite.rect().width, sprite.rect().height};
    VehicleBodySpritePPU = sprite.pixelsPerUnit();
  }
  for (engine::SpriteRenderer* part : vehicleBodyParts)
    if (part) vehicleParts.push_back(part);
  for (engine::SpriteRenderer* wheel : vehicleWheels) {
    if (!wheel) continue;
    engine::Rect rect = wheel->sprite().rect();
    // Width and height are maximised separately: wheels of 40x60 and 50x30 give 50x60, a size
    // neither has. The old value takes part too, so a repeated Setup never shrinks it.
    WheelsSize = {std::max(WheelsSize.x, rect.width), std::max(WheelsSize.y, rect.height)};
    vehicleParts.push_back(wheel);
  }
  // Stable, so sprites of equal order stay in the order added: body, parts, wheels.
  std::stable_sort(vehicleParts.begin(), vehicleParts.end(),
                   [](const engine::SpriteRenderer* a, const engine::SpriteRenderer* b) {
                     return a->sortingOrder < b->sortingOrder;
                   });
}

PreparedVehicleGraphics PreparedVehicleGraphics::Of(const VehicleGraphics& measured) {
  return {measured.VehicleBodySize, measured.WheelsSize, measured.VehicleBodySpritePPU};
}

void VehicleGraphics::Setup(const PreparedVehicleGraphics& prepared) {
  vehicleParts.clear();
  if (vehicleBody) vehicleParts.push_back(vehicleBody);
  for (engine::SpriteRenderer* part : vehicleBodyParts)
    if (part) vehicleParts.push_back(part);
  for (engine::SpriteRenderer* wheel : vehicleWheels)
    if (wheel) vehicleParts.push_back(wheel);
  std::stable_sort(vehicleParts.begin(), vehicleParts.end(),
                   [](const engine::SpriteRenderer* a, const engine::SpriteRenderer* b) {
                     return a->sortingOrder < b->sortingOrder;
                   });
  VehicleBodySize = prepared.VehicleBodySize;
  VehicleBodySpritePPU = prepared.VehicleBodySpritePPU;
  WheelsSize = {std::max(WheelsSize.x, prepared.WheelsSize.x), std::max(WheelsSize.y, prepared.WheelsSize.y)};
}

void VehicleGraphics::SetAlpha(float alpha) {
  // No null check is needed here, because both Setups skip empty slots when they fill the list.
  for (engine::SpriteRenderer* part : vehicleParts) part->color.a = alpha;
}

engine::Vector2 VehicleGraphics::BodySizeInUnits() const {
  // Avoids a division by zero; a 250 pixel wide body at 100 pixels per unit gives 2.5 units.
  if (VehicleBodySpritePPU <= 0.f) return {};
  return VehicleBodySize / VehicleBodySpritePPU;
}

}  // namespace game
