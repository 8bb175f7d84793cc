/*
 * Clamps progress and maps it through the chosen ease, for example 0.25 to 0.15625 with EaseInOut;
 * a curve's result is not clamped.
 */
#include "engine/tween/Easing.h"

#include "engine/core/Math.h"
#include "engine/tween/AnimationCurve.h"

namespace engine {

float ApplyEase(Ease ease, float t, const AnimationCurve* curve) {
  t = math::Clamp01(t);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::EaseInOut:
      return t * t * (3.f - 2.f * t);
    case Ease::Curve:
      return curve ? curve->Evaluate(t) : t;
  }
  return t;
}

}  // namespace engine
