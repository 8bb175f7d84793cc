// The game's input bindings: the two pedals, the back key, and the race's pause and
// restart keys on keyboard and gamepad. Pedals held on a keyboard or gamepad appear as
// touches on their half of the screen, so race code reads touches only, whatever the
// player holds; the race HUD reads the pause and restart buttons by name.
#pragma once

namespace game {

class GameInput {
 public:
  static constexpr int GAS_PEDAL_FINGER = 1001;
  static constexpr int BRAKE_PEDAL_FINGER = 1002;
  /// Button names; the HUD, below the flow, spells them out itself.
  static constexpr const char* PAUSE_BUTTON = "pause";
  static constexpr const char* RESTART_BUTTON = "restart";

  /// Installs the bindings; called once at start-up, before the start scene.
  static void Configure();
};

}  // namespace game
