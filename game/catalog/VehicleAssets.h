// The vehicle catalogue "Data/VehiclesData": every vehicle's identity, rarity, pictures,
// name key, unlock rule and the physical values the driving model applies. Loaded once at
// start-up (each vehicle's template is measured then), read-only afterwards. Main thread.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/flow/BinaryTable.h"

namespace game {

enum class EVehicleRarity : int32_t { SIMPLE = 0, RARE = 1, EPIC = 2, LEGENDARY = 3, SECRET = 4 };

enum class EVehicleType : int32_t {
  CAR = 0,
  SMALL_CAR = 1,
  BIG_CAR = 2,
  HUGE_CAR = 3,
  RACING_CAR = 4,
  SPORT_CAR = 5,
  MUSCLE_CAR = 6,
};

enum class EVehicleUnlockCondition : int32_t {
  NONE = 0,
  OPEN_GAME = 1,
  COMPLETE_LEVELS = 2,
  COMPLETE_LEVELSET_ALL_STARS = 3,
  COMPLETE_GOALS_GEN_LEVEL = 4,
  DRIVE_GEN_LEVEL = 5,
  CRASHED = 6,
  OPEN_VEHICLES = 7,
  OPEN_IN_SPEC_OFFER = 8,
  EARN_STARS = 9,
  COMPLETE_TUTORIAL_LEVELSET = 10,
};

/// One vehicle, in the field order of the table. `UnlockСondition` keeps the Cyrillic Es.
struct VehicleEntity {
  int32_t Id = 0;
  EVehicleType Type = EVehicleType::CAR;
  EVehicleRarity Rarity = EVehicleRarity::SIMPLE;
  std::string TemplateName;
  std::string GarageIconName;
  std::string LockedIconName;
  std::string LocName;
  EVehicleUnlockCondition UnlockСondition = EVehicleUnlockCondition::NONE;
  int32_t UnlockParameter = 0;
  float AccelerationForce = 0;
  float Torque = 0;
  float SpeedLimit = 0;
  float MaxAngularVelocity = 0;
  float Mass = 1;
  float LinearDrag = 0;
  float AngularDrag = 0;
  float GravityScale = 1;
  float ForwardWheelFriction = 1;
  float BackWheelFriction = 1;
  float WheelBouncing = 0;
  float BreakingForce = 0;

  /// Reads one record in table order. @throws BinaryTableError
  static VehicleEntity Read(BinaryTableReader& reader);
  void Write(BinaryTableWriter& writer) const;
};

}  // namespace game
