// Easing: how a tween's progress (0 → 1 over its duration) maps to the share of the way
// from its start value to its end value. Pure functions; no state and no clock.
#pragma once

#include <cstdint>

namespace engine {

class AnimationCurve;

enum class Ease : uint8_t {
  Linear,     ///< f(t) = t
  EaseInOut,  ///< f(t) = 3t² − 2t³: flat at both ends, f(1 − t) = 1 − f(t)
  Curve,      ///< an AnimationCurve over t in [0, 1]; may leave [0, 1] to overshoot
};

/// The eased share for progress `t`, clamped to [0, 1] first. `curve` is read only for
/// Ease::Curve; without one that ease is linear.
float ApplyEase(Ease ease, float t, const AnimationCurve* curve = nullptr);

}  // namespace engine
