#include "engine/platform/Random.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {

struct RandomState {
  std::mt19937_64 generator;
  uint64_t seed = 0;
  bool seeded = false;
};

RandomState& State() {
  static RandomState state;
  return state;
}

uint64_t SeedFromClock() {
  const auto wall = std::chrono::system_clock::now().time_since_epoch().count();
  const auto steady = std::chrono::steady_clock::now().time_since_epoch().count();
  // splitmix64 finaliser: runs started a moment apart get unrelated seeds.
  uint64_t z = static_cast<uint64_t>(wall) ^ (static_cast<uint64_t>(steady) << 32);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

RandomState& Seeded() {
  RandomState& s = State();
  if (!s.seeded) {
    const uint64_t seed = SeedFromClock();
    Random::Seed(seed);
    Log::Info("Random seed " + std::to_string(seed) + " (pass --seed to repeat this run)");
  }
  return s;
}

uint64_t Draw() { return Seeded().generator(); }

// Uniform in [0, span): draws below 2^64 mod span are rejected so every residue is equally likely.
uint64_t Below(uint64_t span) {
  const uint64_t threshold = (0 - span) % span;
  uint64_t x = Draw();
  while (x < threshold) x = Draw();
  return x % span;
}

}  // namespace

void Random::Seed(uint64_t seed) {
  RandomState& s = State();
  s.generator.seed(seed);
  s.seed = seed;
  s.seeded = true;
}

uint64_t Random::CurrentSeed() { return Seeded().seed; }

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(Below(span)));
}

float Random::Range(float minInclusive, float maxInclusive) {
  const float value = minInclusive + (maxInclusive - minInclusive) * Value();
  // Rounding in the sum may step one ulp past a bound.
  return std::clamp(value, std::min(minInclusive, maxInclusive), std::max(minInclusive, maxInclusive));
}

float Random::Value() {
  // 24 bits fit a float's mantissa exactly, so the quotient is the only rounding.
  constexpr float MAX_24 = static_cast<float>((1u << 24) - 1);
  return static_cast<float>(Draw() >> 40) / MAX_24;
}

std::mt19937_64& Random::Generator() { return Seeded().generator; }

}  // namespace engine
