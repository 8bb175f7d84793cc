/*
 * Builds curves from keys and reads them back. The constructor and AddKey both keep the keys in
 * time order, and Evaluate depends on it: it holds the end values outside the range, then finds
 * the two neighbouring keys by binary search and hands them to Segment.
 */
#include "engine/tween/AnimationCurve.h"

#include <algorithm>

namespace engine {

namespace {

bool EarlierKey(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

// Cubic Hermite on one segment; a side without tangents takes the chord's slope, so a
// segment between two plain keys comes out exactly straight.
float Segment(const Keyframe& a, const Keyframe& b, float time) {
  const float span = b.time - a.time;
  if (span <= 0.f) return b.value;
  const float s = (time - a.time) / span;
  if (!a.hasTangents && !b.hasTangents) return a.value * (1.f - s) + b.value * s;
  const float chord = (b.value - a.value) / span;
  const float m0 = a.hasTangents ? a.outTangent : chord;
  const float m1 = b.hasTangents ? b.inTangent : chord;
  const float s2 = s * s;
  const float s3 = s2 * s;
  // The tangents are slopes per unit of time while s runs from 0 to 1, hence the factor span. With
  // values 0 and 1, flat tangents and s = 0.25 the result is 0.15625.
  return (2.f * s3 - 3.f * s2 + 1.f) * a.value + (s3 - 2.f * s2 + s) * span * m0 + (-2.f * s3 + 3.f * s2) * b.value +
         (s3 - s2) * span * m1;
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  // Stable, so keys sharing a time stay in the order given, which matches AddKey.
  std::stable_sort(keys_.begin(), keys_.end(), EarlierKey);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  return AnimationCurve({Keyframe{t0, v0}, Keyframe{t1, v1}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve({Keyframe{t0, v0, 0.f, 0.f, true}, Keyframe{t1, v1, 0.f, 0.f, true}});
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0.f;
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  // Finds the first key later than time, so between the ends span is positive. With keys at 0, 1,
  // 1 and 2, time 1 uses the second key at 1, which makes a step.
  auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
  return Segment(*(next - 1), *next, time);
}

void AnimationCurve::AddKey(Keyframe key) {
  auto at = std::upper_bound(keys_.begin(), keys_.end(), key, EarlierKey);
  keys_.insert(at, key);
}

}  // namespace engine
