// Time as the game reads it: scaled and unscaled deltas and totals, timeScale and the
// fixed step. Inside FixedUpdate the delta is the fixed step. State lives in the engine;
// these accessors read the current engine's clock.
#pragma once

#include <cstdint>

namespace engine {

struct TimeState {
  double time = 0.0;               ///< scaled seconds since start
  double unscaledTime = 0.0;       ///< real seconds since start
  double fixedTime = 0.0;          ///< scaled seconds at the current/last fixed step
  float deltaTime = 0.f;           ///< scaled delta of this frame (fixed step inside FixedUpdate)
  float frameDeltaTime = 0.f;      ///< scaled delta of this frame, whatever the slot
  float unscaledDeltaTime = 0.f;
  float timeScale = 1.f;
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.f / 3.f;  ///< a long stall is not replayed as many fixed steps
  int64_t frameCount = 0;
  bool inFixedStep = false;
};

class Time {
 public:
  static float deltaTime();
  static float unscaledDeltaTime();
  static double time();
  static double unscaledTime();
  static double fixedTime();
  static float fixedDeltaTime();
  static float timeScale();
  /// Negative values count as 0 (nothing advances on scaled time).
  static void SetTimeScale(float scale);
  static int64_t frameCount();
  static bool inFixedTimeStep();
};

}  // namespace engine
