// Physics2D: queries against the current physics world — ray casts, overlap tests — and
// its gravity. Main thread, any time (collision callbacks included).
// @warning Queries see bodies where the last fixed step left them: colliders added or
// changed since are built first, but transforms moved since take effect at the next step.
#pragma once

#include <limits>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Collider2D;
class Rigidbody2D;

/// Which colliders a query sees.
struct QueryFilter2D {
  std::string_view tag = {};  ///< only objects with this tag; empty: any (viewed, not kept)
  bool includeTriggers = false;
  const Rigidbody2D* ignoreBody = nullptr;  ///< e.g. the car casting from its own middle
};

struct RaycastHit2D {
  Collider2D* collider = nullptr;
  Vector2 point;
  Vector2 normal;      ///< of the surface hit, facing the ray
  float distance = 0.f;
  float fraction = 0.f;  ///< of the cast's length

  Rigidbody2D* rigidbody() const;
  explicit operator bool() const { return collider != nullptr; }
};

class Physics2D {
 public:
  static Vector2 gravity();
  static void SetGravity(Vector2 gravity);

  /// The closest hit along `direction` (any length) within `distance`.
  /// @warning a ray starting inside a solid shape does not hit that shape.
  static RaycastHit2D Raycast(Vector2 origin, Vector2 direction,
                              float distance = std::numeric_limits<float>::infinity(),
                              const QueryFilter2D& filter = {});
  /// Every hit along the ray, nearest first.
  static std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction,
                                              float distance = std::numeric_limits<float>::infinity(),
                                              const QueryFilter2D& filter = {});
  /// A collider overlapping the disc, or null; edges count when they cross it.
  static Collider2D* OverlapCircle(Vector2 center, float radius, const QueryFilter2D& filter = {});
  static std::vector<Collider2D*> OverlapCircleAll(Vector2 center, float radius, const QueryFilter2D& filter = {});
  /// A solid collider containing the point, or null.
  static Collider2D* OverlapPoint(Vector2 point, const QueryFilter2D& filter = {});
};

}  // namespace engine
