// The game's one shared pseudo-random generator (mt19937_64). Seeded from the clock on
// first use unless Seed is called first (`--seed N` makes a run repeatable). Ranges are
// mapped from raw 64-bit draws by our own code, so a seed gives the same numbers with
// every standard library. Main thread only.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  /// Restarts the sequence; the same seed always yields the same draws.
  static void Seed(uint64_t seed);
  /// The seed in use, choosing one from the clock if none was set yet.
  static uint64_t CurrentSeed();

  /// Uniform in [minInclusive, maxExclusive); minInclusive when maxExclusive <= minInclusive.
  static int Range(int minInclusive, int maxExclusive);
  /// Uniform between the bounds, both included; reversed bounds work the same way.
  static float Range(float minInclusive, float maxInclusive);
  /// Uniform in [0, 1], both included, 24-bit resolution.
  static float Value();

  /// The raw generator, for code that needs its own draws from the shared sequence.
  static std::mt19937_64& Generator();
};

}  // namespace engine
