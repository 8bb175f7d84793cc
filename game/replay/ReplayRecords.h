// The replay records: one position sample (VehicleTransform), one attempt (Curve) and one
// visit (Trajectories), with the replay file's JSON text. Positions and the rotation's z
// and w are stored as integers × ROUND_FACTOR, rounded halves to even; times are race
// ticks of 100 ns. Plain data, no clock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace game::Replay {

enum class EPositionType : int32_t { Start = 0, End = 1, Moving = 2 };

/// Scale of the stored integers: 1 unit = 100000.
constexpr int32_t ROUND_FACTOR = 100000;

/// `value` × ROUND_FACTOR to the nearest integer, halves to even, held inside the 32-bit
/// range (cars beyond ±21474.83647 units are pinned at the edge rather than wrapped).
int32_t Quantize(double value);
/// The integer of an already scaled value, rounded the same way.
int32_t RoundScaled(double scaled);

struct VehicleTransform {
  EPositionType type = EPositionType::Moving;
  int64_t time = 0;
  int32_t x = 0, y = 0;
  int32_t rz = 0, w = 0;

  /// A sample of a world position and the rotation about z (degrees).
  static VehicleTransform From(EPositionType type, int64_t time, engine::Vector3 position, engine::Quaternion rotation);
  engine::Vector3 Position() const;
  /// The stored quaternion (0, 0, rz, w), unscaled.
  engine::Quaternion Rotation() const;
  bool operator==(const VehicleTransform&) const = default;
};

/// One attempt, its samples in recording order.
struct Curve {
  std::vector<VehicleTransform> item;
  bool operator==(const Curve&) const = default;
};

/// One visit: the vehicle, the finish time and the attempts in the order they ended.
struct Trajectories {
  int32_t vehicleId = 0;
  int64_t finishTime = 0;
  std::vector<Curve> curves;
  bool operator==(const Trajectories&) const = default;

  /// Compact JSON: {"vehicleId":…,"finishTime":…,"curves":[{"item":[{"type":…,"time":…,"x":…,"y":…,"rz":…,"w":…}]}]}.
  std::string ToJson() const;
  /// Missing keys keep their defaults and unknown keys are ignored.
  /// @throws std::runtime_error for text that is not JSON or a value of the wrong kind.
  static Trajectories FromJson(std::string_view text);
  /// Empty when every value is one the recorder can write; else the first that is not,
  /// with its place: a vehicle id or finish time below 1, a sample type other than 0-2, a
  /// negative time, a rotation that is not one.
  std::string FirstFault() const;
};

}  // namespace game::Replay
