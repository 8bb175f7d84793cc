// Plain geometry shared by the renderers: pixel or uv rectangles and axis-aligned
// bounds in the plane. Values only: nothing here owns, draws or keeps time.
#pragma once

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Math.h"

namespace engine {

/// A rectangle from its bottom-left corner; in pixels or texture coordinates by use.
struct Rect {
  float x = 0.f;
  float y = 0.f;
  float width = 0.f;
  float height = 0.f;

  constexpr bool empty() const { return width <= 0.f || height <= 0.f; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr bool operator==(const Rect&) const = default;
  void Fields(FieldVisitor& v) {
    v("x", x);
    v("y", y);
    v("width", width);
    v("height", height);
  }
};

/// Axis-aligned bounds in the plane; an empty box until a point is added.
struct Bounds {
  Vector2 min{1.f, 1.f};
  Vector2 max{-1.f, -1.f};

  static constexpr Bounds FromMinMax(Vector2 lo, Vector2 hi) {
    Bounds b;
    b.min = lo;
    b.max = hi;
    return b;
  }
  constexpr bool empty() const { return min.x > max.x || min.y > max.y; }
  constexpr Vector2 center() const { return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f}; }
  constexpr Vector2 size() const { return empty() ? Vector2{} : Vector2{max.x - min.x, max.y - min.y}; }
  void Encapsulate(Vector2 p) {
    if (empty()) {
      min = max = p;
      return;
    }
    min = {std::min(min.x, p.x), std::min(min.y, p.y)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y)};
  }
  constexpr bool Intersects(const Bounds& o) const {
    return !empty() && !o.empty() && min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y;
  }
  constexpr bool Contains(Vector2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  constexpr bool operator==(const Bounds&) const = default;
};

}  // namespace engine
