// AnimationCurve: a value over time given by keys, for tween easing, camera zoom, particle
// sizes and anything else that wants a shaped number. It owns only its keys; it has no
// clock of its own — callers pass the time in whatever units they use.
#pragma once

#include <vector>

#include "engine/core/Fields.h"

namespace engine {

/// One key of a curve. Tangents are slopes (value per unit of time) and count only with
/// `hasTangents`; a key without them leaves its side of a segment straight.
struct Keyframe {
  float time = 0.f;
  float value = 0.f;
  float inTangent = 0.f;   ///< slope arriving at this key
  float outTangent = 0.f;  ///< slope leaving this key
  bool hasTangents = false;

  void Fields(FieldVisitor& v) {
    v("time", time);
    v("value", value);
    v("inTangent", inTangent);
    v("outTangent", outTangent);
    v("hasTangents", hasTangents);
  }
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  /// Keys in any order; they are sorted by time.
  explicit AnimationCurve(std::vector<Keyframe> keys);

  /// A straight line from (t0, v0) to (t1, v1).
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  /// Flat at both ends: v0 + (v1 − v0)·(3s² − 2s³) with s the normalised time.
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

  /// Hermite between keys where either end has tangents, linear otherwise; the first
  /// key's value before it, the last key's after it; 0 with no keys.
  float Evaluate(float time) const;

  /// Inserts in time order; a key at the same time as an existing one goes after it.
  void AddKey(Keyframe key);
  void AddKey(float time, float value) { AddKey(Keyframe{time, value}); }
  const std::vector<Keyframe>& keys() const { return keys_; }
  size_t length() const { return keys_.size(); }

  /// @warning Content files must list keys in time order: loading does not sort them.
  void Fields(FieldVisitor& v) { v("keys", keys_); }

 private:
  std::vector<Keyframe> keys_;
};

}  // namespace engine
