// The game's input bindings: the two pedals and the back key on keyboard and gamepad.
// Pedals held on a keyboard or gamepad appear as touches on their half of the screen,
// so race code reads touches only, whatever the player holds.
#pragma once

namespace game {

class GameInput {
 public:
  static constexpr int GAS_PEDAL_FINGER = 1001;
  static constexpr int BRAKE_PEDAL_FINGER = 1002;

  /// Installs the bindings; called once at start-up, before the start scene.
  static void Configure();
};

}  // namespace game
