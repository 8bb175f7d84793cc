/*
 * Parses hex colours, turns z rotations into quaternions and back, and wraps angles.
 */
#include "engine/core/Math.h"

#include <cstring>

namespace engine {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool Color::FromHex(const char* text, Color& out) {
  if (!text || text[0] != '#') return false;
  size_t len = std::strlen(text + 1);
  if (len != 6 && len != 8) return false;
  // Alpha stays 1 when only six digits are given: "#FF8000" yields 1, 128/255 (about 0.502), 0 and
  // 1. `out` is written only after every digit has parsed.
  float channels[4] = {1.f, 1.f, 1.f, 1.f};
  for (size_t i = 0; i < len / 2; ++i) {
    int hi = HexDigit(text[1 + 2 * i]);
    int lo = HexDigit(text[2 + 2 * i]);
    if (hi < 0 || lo < 0) return false;
    channels[i] = static_cast<float>(hi * 16 + lo) / 255.f;
  }
  out = {channels[0], channels[1], channels[2], channels[3]};
  return true;
}

Quaternion Quaternion::FromZ(float degrees) {
  // Quaternions hold half the angle: 90 degrees gives z and w of about 0.707.
  float half = degrees * math::kDeg2Rad * 0.5f;
  return {0.f, 0.f, std::sin(half), std::cos(half)};
}

float Quaternion::ZDegrees() const { return math::WrapDegrees(2.f * std::atan2(z, w) * math::kRad2Deg); }

namespace math {

float WrapDegrees(float degrees) {
  // fmod keeps the sign of its input: 725 gives 5, while -90 stays -90 and becomes 270 below.
  float r = std::fmod(degrees, 360.f);
  if (r < 0.f) r += 360.f;
  if (r >= 360.f) r -= 360.f;  // fmod of a tiny negative can round up to 360
  return r;
}

}  // namespace math
}  // namespace engine
