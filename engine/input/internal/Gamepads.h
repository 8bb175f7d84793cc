// Gamepads through SDL_GameController: opened and closed as they are plugged in and out,
// their triggers, stick and buttons read once per frame into Input's gamepad controls.
// Does nothing until SDL's game-controller subsystem is running (not in headless runs).
#pragma once

namespace engine {

class Gamepads {
 public:
  /// Called by Input::BeginFrame.
  static void Poll();
  static int ConnectedCount();
  static void CloseAll();
};

}  // namespace engine
