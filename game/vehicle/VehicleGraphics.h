// The car's sprites as one record on its PlayerController: the body, further body parts
// and the wheels; Setup measures the body and wheel sprites (the catalogue does this once
// per template, portals read the body size) and SetAlpha fades them all for portal
// transits. Frame clock; no state of its own beyond the measurements.
#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace engine {
class FieldVisitor;
class SpriteRenderer;
}  // namespace engine

namespace game {

struct VehicleGraphics;

/// What the catalogue keeps of a car template's graphics: its measurements, taken once
/// when the catalogue loads.
struct PreparedVehicleGraphics {
  engine::Vector2 VehicleBodySize;
  engine::Vector2 WheelsSize;
  float VehicleBodySpritePPU = 100.f;

  static PreparedVehicleGraphics Of(const VehicleGraphics& measured);
};

struct VehicleGraphics {
  engine::SpriteRenderer* vehicleBody = nullptr;
  std::vector<engine::SpriteRenderer*> vehicleBodyParts;
  std::vector<engine::SpriteRenderer*> vehicleWheels;

  /// Every sprite above, in ascending sorting order; built by Setup.
  std::vector<engine::SpriteRenderer*> vehicleParts;
  /// Width and height of the body sprite in pixels.
  engine::Vector2 VehicleBodySize;
  /// Largest width and largest height of the wheel sprites in pixels; kept across set-ups.
  engine::Vector2 WheelsSize;
  float VehicleBodySpritePPU = 100.f;

  void Fields(engine::FieldVisitor& v);
  void Setup();
  /// Collects and sorts the sprites like Setup but takes the measurements from the
  /// catalogue's preparation instead of reading the sprites again.
  void Setup(const PreparedVehicleGraphics& prepared);
  void SetAlpha(float alpha);
  /// The body sprite's size in world units (VehicleBodySize / VehicleBodySpritePPU).
  engine::Vector2 BodySizeInUnits() const;
};

}  // namespace game
