// The race's pedal reading: this frame's touches become presses and releases of the
// car's brake (left half of the screen) and gas (right half), and the pedals held are
// kept for the automation dump and the track bot. Owned by the track controller, read
// once a frame while the car may be driven. Frame clock.
#pragma once

#include <span>

#include "engine/input/Input.h"
#include "game/common/PedalTouches.h"

namespace game {

class PlayerController;

class TrackPedals {
 public:
  /// Presses and releases `car`'s pedals for this frame's touches.
  void Read(std::span<const engine::Touch> current, float screenWidth, PlayerController& car);
  /// Drops every stored touch and lets go of both pedals; the car is not told, so the
  /// next touch it sees is a fresh press.
  void Clear();

  bool IsGasHeld() const { return gasHeld; }
  bool IsBrakeHeld() const { return brakeHeld; }

 private:
  void Press(PlayerController& car, bool left, bool down);

  bool gasHeld = false;
  bool brakeHeld = false;
  /// The touches seen so far and the last pedal a sliding finger chose.
  PedalTouches pedals;
};

}  // namespace game
