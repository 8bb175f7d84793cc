// Counts the car's whole turns during one flight: forward (clockwise) and back flips, each
// counted when the net turn since the last count passes ROTATION_CALC_EDGE of a full turn.
// Owns only its counts; the car feeds it its angle on the fixed step while it may turn in
// the air, reports the counts at landing and clears them.
#pragma once

namespace game {

class VehicleFlipCounter {
 public:
  static constexpr float ROTATION_CALC_EDGE = 0.75f;

  /// Counting starts again from `angle` (degrees): no flips, no turn so far.
  void Start(float angle);
  /// Follows the car to `angle` (degrees), one fixed step after the last, and counts a
  /// flip when one is due; the excess turn is dropped.
  void Track(float angle);
  /// Drops the counts and the turn so far.
  void Reset();

  int ForwardCountRotation() const { return forwardCountRotation; }
  int BackCountRotation() const { return backCountRotation; }
  /// The net turn since the last count, in degrees; clockwise is negative.
  float RotationAngle() const { return rotationAngle; }

 private:
  float rotationAngle = 0.f;
  float prevRotationAngle = 0.f;
  int forwardCountRotation = 0;
  int backCountRotation = 0;
};

}  // namespace game
