/*
 * Turns touches into pedal calls on the car: the stored touches decide side and direction, and
 * Press records the held flag before telling the car.
 */
#include "game/race/TrackPedals.h"

#include "game/vehicle/PlayerController.h"

namespace game {

void TrackPedals::Read(std::span<const engine::Touch> current, float screenWidth, PlayerController& car) {
  pedals.Read(current, screenWidth, [this, &car](bool left, bool down) { Press(car, left, down); });
  // With no finger on the screen nothing counts as held, whichever releases were reported above.
  if (current.empty()) gasHeld = brakeHeld = false;
}

void TrackPedals::Press(PlayerController& car, bool left, bool down) {
  if (left) {
    brakeHeld = down;
    if (down) car.OnPressedDownLeft();
    else car.OnReleasedUpLeft();
  } else {
    gasHeld = down;
    if (down) car.OnPressedDownRight();
    else car.OnReleasedUpRight();
  }
}

void TrackPedals::Clear() {
  gasHeld = brakeHeld = false;
  pedals.Clear();
}

}  // namespace game
