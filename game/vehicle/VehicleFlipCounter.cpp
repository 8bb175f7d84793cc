#include "game/vehicle/VehicleFlipCounter.h"

namespace game {

void VehicleFlipCounter::Start(float angle) {
  Reset();
  prevRotationAngle = angle;
}

void VehicleFlipCounter::Track(float angle) {
  float delta = angle - prevRotationAngle;
  // Unwrapped the short way round: a car turns far less than half a turn per step. (Going
  // by the sign of the previous change miscounts a turn that reverses across 0 degrees.)
  if (delta < -180.f) delta += 360.f;
  else if (delta > 180.f) delta -= 360.f;
  rotationAngle += delta;
  prevRotationAngle = angle;
  if (rotationAngle != 0.f && rotationAngle / 360.f < -ROTATION_CALC_EDGE) {
    ++forwardCountRotation;
    rotationAngle = 0.f;
  } else if (rotationAngle / 360.f > ROTATION_CALC_EDGE) {
    ++backCountRotation;
    rotationAngle = 0.f;
  }
}

void VehicleFlipCounter::Reset() {
  forwardCountRotation = backCountRotation = 0;
  rotationAngle = 0.f;
}

}  // namespace game
