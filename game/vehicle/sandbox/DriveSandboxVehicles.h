// The drive sandbox's own copy of the vehicles' physics values and the vehicle constants,
// used while no catalogue and no "Data/Constants" are loaded (the sandbox skips the
// start-up). The values match content/data/VehicleTuning.json.
#pragma once

#include <optional>

#include "game/catalog/VehicleAssets.h"
#include "game/flow/GlobalConstantsController.h"

namespace game {

class DriveSandboxVehicles {
 public:
  /// The record of vehicle `id` (1–22), with its template and icon paths; none otherwise.
  static std::optional<VehicleEntity> Find(int id);
  static int Count();
  /// Ids in roster order.
  static int IdAt(int index);
  static const char* Name(int id);
  /// `data` with the vehicle constants filled in (scale, delays, portal times).
  static ConstantsData WithVehicleConstants(ConstantsData data);
};

}  // namespace game
