// The two pedals read from touches: the left half of the screen is the brake, the right
// half the gas. A finger that slides across the middle switches pedals once per crossing.
// Owns the touches seen so far; the race and the drive sandbox each keep one. Frame clock.
#pragma once

#include <functional>
#include <map>
#include <span>

#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace game {

class PedalTouches {
 public:
  /// Called with the pedal (true: the brake, left) and whether it goes down.
  using Press = std::function<void(bool left, bool down)>;

  /// Turns this frame's touches into presses. A finger not seen before that is already
  /// moving or resting (it went down while pedals were not read: a countdown, a pause, a
  /// hint) counts as put down now.
  void Read(std::span<const engine::Touch> current, float screenWidth, const Press& press);
  /// Forgets every finger and the last sliding choice.
  void Clear();

  bool wasGasPressed = false;
  bool wasBreakPressed = false;
  std::map<int, engine::Vector2> touches;
};

}  // namespace game
