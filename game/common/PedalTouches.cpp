/*
 * Translates touch phases into pedal presses and releases, remembering the last position by finger
 * and the last sliding choice in two flags. Read handles an empty frame apart, releasing what is
 * stored and then resetting through Clear.
 */
#include "game/common/PedalTouches.h"

#include <cmath>

namespace game {

void PedalTouches::Clear() {
  wasGasPressed = wasBreakPressed = false;
  touches.clear();
}

void PedalTouches::Read(std::span<const engine::Touch> current, float screenWidth, const Press& press) {
  // A width of 1281 gives 640, and a finger at exactly x = 640 counts as right because the
  // comparison is strict.
  const float half = std::floor(screenWidth / 2.f);
  if (current.empty()) {
    // Fingers that left without an end report press their half once more, then go; with
    // none stored this releases both pedals.
    bool left = false, right = false;
    for (const auto& [finger, position] : touches) (position.x < half ? left : right) = true;
    press(true, left);
    press(false, right);
    Clear();
    return;
  }
  for (const engine::Touch& t : current) {
    const bool isLeft = t.position.x < half;
    const bool unseen = !touches.contains(t.fingerId);
    const engine::TouchPhase phase =
        unseen && (t.phase == engine::TouchPhase::Moved || t.phase == engine::TouchPhase::Stationary)
            ? engine::TouchPhase::Began
            : t.phase;
    switch (phase) {
      case engine::TouchPhase::Began:
        touches[t.fingerId] = t.position;
        press(isLeft, true);
        break;
      case engine::TouchPhase::Ended:
      case engine::TouchPhase::Canceled:
        press(isLeft, false);
        touches.erase(t.fingerId);
        break;
      case engine::TouchPhase::Moved:
        touches[t.fingerId] = t.position;
        // Moved is the only phase that sets these flags, so they stop a continued slide on one
        // half from repeating its calls. The new pedal goes down before the other is released.
        if (isLeft && !wasBreakPressed) {
          press(true, true);
          press(false, false);
          wasGasPressed = false;
          wasBreakPressed = true;
        }
        if (!isLeft && !wasGasPressed) {
          press(false, true);
          press(true, false);
          wasGasPressed = true;
          wasBreakPressed = false;
        }
        break;
      case engine::TouchPhase::Stationary: break;
    }
  }
}

}  // namespace game
