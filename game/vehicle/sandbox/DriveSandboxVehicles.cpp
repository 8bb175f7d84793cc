/*
 * Finds a vehicle's physics values by scanning one compile-time table and copies the matching row
 * into a fresh VehicleEntity. The lookups share that table and change nothing, so they can be
 * called in any order. Callers that want every vehicle go from 0 up to the count, turn each
 * position into an id, and pass the id on to the record or name lookup. The constants helper does
 * not use the table: it fills eight fields of the ConstantsData it is given and hands it back.
 */
#include "game/vehicle/sandbox/DriveSandboxVehicles.h"

#include <string>

namespace game {

namespace {

// Rows are filled by position, and the twelve values after the rarity are all plain floats.
// Swapping two of them, or adding a field in the middle, still compiles and gives every vehicle
// wrong physics, so keep this order in step with the table.
struct Row {
  int id;
  const char* name;
  EVehicleType type;
  EVehicleRarity rarity;
  float acceleration, torque, speedLimit, maxAngularVelocity, mass, linearDrag, angularDrag, gravityScale,
      forwardFriction, backFriction, bouncing, breaking;
};

// id, name, type, rarity, AccelerationForce, Torque, SpeedLimit, MaxAngularVelocity, Mass,
// LinearDrag, AngularDrag, GravityScale, ForwardWheelFriction, BackWheelFriction,
// WheelBouncing, BreakingForce.
constexpr Row kRows[] = {
    {1, "Pebble", EVehicleType::CAR, EVehicleRarity::SIMPLE, 128.0f, 28.6f, 19.0f, 280.0f, 8.0f, 0.08f, 1.6f, 1.1f, 0.45f, 0.55f, 0.05f, 0.45f},
    {2, "Sprout", EVehicleType::SMALL_CAR, EVehicleRarity::SIMPLE, 102.0f, 17.6f, 17.5f, 323.0f, 6.0f, 0.1f, 1.4f, 1.05f, 0.5f, 0.6f, 0.1f, 0.5f},
    {3, "Mule", EVehicleType::BIG_CAR, EVehicleRarity::SIMPLE, 165.0f, 100.1f, 18.0f, 246.0f, 11.0f, 0.08f, 4.5f, 1.15f, 0.55f, 0.65f, 0.02f, 0.42f},
    {4, "Dart", EVehicleType::SPORT_CAR, EVehicleRarity::SIMPLE, 131.2f, 29.3f, 24.0f, 298.0f, 7.5f, 0.06f, 1.6f, 1.1f, 0.45f, 0.55f, 0.03f, 0.52f},
    {5, "Bramble", EVehicleType::CAR, EVehicleRarity::SIMPLE, 128.0f, 28.6f, 19.0f, 280.0f, 8.0f, 0.08f, 1.6f, 1.1f, 0.45f, 0.55f, 0.05f, 0.45f},
    {6, "Tinker", EVehicleType::SMALL_CAR, EVehicleRarity::SIMPLE, 102.0f, 17.6f, 17.5f, 323.0f, 6.0f, 0.1f, 1.4f, 1.05f, 0.5f, 0.6f, 0.1f, 0.5f},
    {7, "Boulder", EVehicleType::HUGE_CAR, EVehicleRarity::SIMPLE, 232.0f, 208.0f, 17.0f, 212.0f, 16.0f, 0.072f, 3.2f, 1.2f, 0.65f, 0.75f, 0.06f, 0.38f},
    {8, "Hornet", EVehicleType::RACING_CAR, EVehicleRarity::SIMPLE, 129.5f, 29.6f, 26.0f, 289.0f, 7.0f, 0.048f, 1.6f, 1.15f, 0.4f, 0.5f, 0.02f, 0.55f},
    {9, "Stallion", EVehicleType::MUSCLE_CAR, EVehicleRarity::RARE, 189.0f, 53.3f, 23.6f, 261.0f, 10.0f, 0.064f, 1.8f, 1.15f, 0.5f, 0.6f, 0.05f, 0.49f},
    {10, "Comet", EVehicleType::SPORT_CAR, EVehicleRarity::RARE, 137.8f, 30.0f, 25.2f, 305.0f, 7.5f, 0.06f, 1.6f, 1.1f, 0.45f, 0.55f, 0.03f, 0.53f},
    {11, "Yak", EVehicleType::BIG_CAR, EVehicleRarity::RARE, 173.2f, 102.6f, 18.9f, 253.0f, 11.0f, 0.08f, 4.5f, 1.15f, 0.55f, 0.65f, 0.02f, 0.43f},
    {12, "Minnow", EVehicleType::SMALL_CAR, EVehicleRarity::RARE, 107.1f, 18.0f, 18.4f, 331.0f, 6.0f, 0.1f, 1.4f, 1.05f, 0.5f, 0.6f, 0.1f, 0.51f},
    {13, "Falcon", EVehicleType::RACING_CAR, EVehicleRarity::RARE, 136.0f, 30.3f, 27.3f, 296.0f, 7.0f, 0.048f, 1.6f, 1.15f, 0.4f, 0.5f, 0.02f, 0.56f},
    {14, "Mammoth", EVehicleType::HUGE_CAR, EVehicleRarity::EPIC, 255.2f, 218.4f, 18.7f, 223.0f, 16.0f, 0.072f, 3.2f, 1.2f, 0.65f, 0.75f, 0.06f, 0.4f},
    {15, "Viper", EVehicleType::MUSCLE_CAR, EVehicleRarity::EPIC, 198.0f, 54.6f, 24.8f, 268.0f, 10.0f, 0.064f, 1.8f, 1.15f, 0.5f, 0.6f, 0.05f, 0.5f},
    {16, "Zephyr", EVehicleType::SPORT_CAR, EVehicleRarity::EPIC, 144.4f, 30.7f, 26.4f, 312.0f, 7.5f, 0.06f, 1.6f, 1.1f, 0.45f, 0.55f, 0.03f, 0.55f},
    {17, "Thunder", EVehicleType::RACING_CAR, EVehicleRarity::LEGENDARY, 148.9f, 31.8f, 29.9f, 311.0f, 7.0f, 0.048f, 1.6f, 1.15f, 0.4f, 0.5f, 0.02f, 0.59f},
    {18, "Titan", EVehicleType::HUGE_CAR, EVehicleRarity::LEGENDARY, 266.8f, 223.6f, 19.5f, 228.0f, 16.0f, 0.072f, 3.2f, 1.2f, 0.65f, 0.75f, 0.06f, 0.41f},
    {19, "Foxglove", EVehicleType::CAR, EVehicleRarity::SECRET, 138.2f, 29.7f, 20.5f, 292.0f, 8.0f, 0.08f, 1.6f, 1.1f, 0.45f, 0.55f, 0.05f, 0.47f},
    {20, "Wreck", EVehicleType::BIG_CAR, EVehicleRarity::SECRET, 178.2f, 104.1f, 19.4f, 256.0f, 11.0f, 0.08f, 4.5f, 1.15f, 0.55f, 0.65f, 0.02f, 0.44f},
    {21, "Starling", EVehicleType::SPORT_CAR, EVehicleRarity::SECRET, 141.8f, 30.4f, 25.9f, 309.0f, 7.5f, 0.06f, 1.6f, 1.1f, 0.45f, 0.55f, 0.03f, 0.54f},
    {22, "Nomad", EVehicleType::MUSCLE_CAR, EVehicleRarity::SECRET, 194.4f, 54.1f, 24.3f, 265.0f, 10.0f, 0.064f, 1.8f, 1.15f, 0.5f, 0.6f, 0.05f, 0.5f},
};

}  // namespace

// The first row with the id wins, so a repeated id would hide the later row. For id 4 the result
// carries "Prefabs/Vehicles/Vehicle_4", "UI/Vehicles/Vehicle_4_Locked" and "Vehicles/Dart".
std::optional<VehicleEntity> DriveSandboxVehicles::Find(int id) {
  for (const Row& r : kRows) {
    if (r.id != id) continue;
    VehicleEntity e;
    e.Id = r.id;
    e.Type = r.type;
    e.Rarity = r.rarity;
    // The number is not padded: vehicle 4 uses "Vehicle_4", not "Vehicle_04".
    const std::string n = std::to_string(r.id);
    e.TemplateName = "Prefabs/Vehicles/Vehicle_" + n;
    e.GarageIconName = "UI/Vehicles/Vehicle_" + n;
    // Extends the icon path set just above, so it has to come after it.
    e.LockedIconName = e.GarageIconName + "_Locked";
    e.LocName = "Vehicles/" + std::string(r.name);
    e.AccelerationForce = r.acceleration;
    e.Torque = r.torque;
    e.SpeedLimit = r.speedLimit;
    e.MaxAngularVelocity = r.maxAngularVelocity;
    e.Mass = r.mass;
    e.LinearDrag = r.linearDrag;
    e.AngularDrag = r.angularDrag;
    e.GravityScale = r.gravityScale;
    e.ForwardWheelFriction = r.forwardFriction;
    e.BackWheelFriction = r.backFriction;
    e.WheelBouncing = r.bouncing;
    e.BreakingForce = r.breaking;
    return e;
  }
  // Ids outside the table, such as 0 or 23, end here.
  return std::nullopt;
}

// Taken from the table itself, so a new row is counted without a change here.
int DriveSandboxVehicles::Count() { return static_cast<int>(std::size(kRows)); }

// Takes a zero-based position: 0 gives id 1 and 21 gives id 22. Outside the table the result is 0,
// which no row uses, so passing it on to Find yields no record.
int DriveSandboxVehicles::IdAt(int index) {
  return index >= 0 && index < Count() ? kRows[index].id : 0;
}

// The pointer refers to a string literal and stays valid for the whole run. An unknown id gives an
// empty string, never null.
const char* DriveSandboxVehicles::Name(int id) {
  for (const Row& r : kRows)
    if (r.id == id) return r.name;
  return "";
}

// Works on its own copy of `data`, so the caller has to use the result. Fields not set here come
// back as they were passed in.
ConstantsData DriveSandboxVehicles::WithVehicleConstants(ConstantsData data) {
  data.VehicleTrackScale = 1.0f;
  data.VehicleRotateDelay = 0.3f;
  data.VehicleRotateAfterPortalDelay = 0.25f;
  data.VehicleGravityScaleDelay = 0.35f;
  data.VehicleFlightHideEffectsDelay = 0.6f;
  data.VehicleTouchedGroundDelay = 0.2f;
  data.TimeMovementIntoPortal = 0.25f;
  data.TimeMovementBetweenPortal = 0.35f;
  return data;
}

}  // namespace game
