// Joins the car to the rest of the game: the catalogue's graphics preparation (each car
// template measured once when the catalogue loads) and the sound hooks that play the
// car's engine loop and one-shots from the sound catalogue. Installed once before the
// first scene; main thread.
#pragma once

#include <any>

#include "game/catalog/VehicleAssets.h"
#include "game/vehicle/VehicleGraphics.h"

namespace game {

class VehicleHooks {
 public:
  /// Installs the graphics preparation and the sound hooks; calling it again changes nothing.
  static void Install();
  /// Measures the car of `vehicleTemplate` as it would be set up on the road: answers a
  /// PreparedVehicleGraphics. @throws std::runtime_error when the template has no car.
  static std::any PrepareGraphics(const VehicleEntity& vehicle, const engine::Template& vehicleTemplate);
};

}  // namespace game
