// The value records every ground builder shares: which kind of curve a polyline is, the
// points of a ground's point line, the end-cap points of the grass strip and the
// description of a finished ground mesh that lets the next piece continue its texture.
// Plain values, no clock.
#pragma once

#include <cstdint>

#include "engine/core/Math.h"

namespace engine {
class EdgeCollider2D;
}

namespace game {

enum class CurveType : int32_t { Static = 0, Dynamic = 1, DeathGround = 2 };

/// How a curve joins the point line built so far.
enum class ExtremePoints : int32_t { CutCurrentLine = 0, CutBaseLine = 1 };

enum class EUVPosition : int32_t { Top = 0, Bottom = 1 };

enum class BushType : int32_t { Left = 0, Right = 1 };

/// One polyline of a track: the edge collider on its own scene object, and its kind.
struct Curve {
  engine::EdgeCollider2D* collider = nullptr;
  CurveType type = CurveType::Static;
};

/// A world point of the point line; only Static and DeathGround are ever stored.
struct GroundPoint {
  engine::Vector2 point;
  CurveType type = CurveType::Static;
};

/// Where the grass strip meets a pit: the cap goes here, turned to the strip's normal.
struct BushPoint {
  BushType type = BushType::Right;
  engine::Vector2 point;
  engine::Vector2 normale;
};

/// The corners of a finished ground mesh and their texture coordinates.
struct GroundParameters {
  engine::Vector2 startTopPoint;
  engine::Vector2 startBottomPoint;
  engine::Vector2 lastBottomPoint;
  engine::Vector2 lastTopPoint;
  engine::Vector2 startTopUV;
  engine::Vector2 startBottomUV;
  engine::Vector2 lastTopUV;
  engine::Vector2 lastBottomUV;

  float Length() const { return lastBottomPoint.x - startBottomPoint.x; }
  float EndHeight() const { return lastTopPoint.y - lastBottomPoint.y; }
  float deltaU() const { return lastBottomUV.x - startBottomUV.x; }
  float deltaEndV() const { return lastTopUV.y - lastBottomUV.y; }
};

/// Implemented by the track object that sits on a curve (a static ground piece) to tell
/// the ground builders whether to fill ground under it. A curve object without one wants
/// ground.
class IGroundCurve {
 public:
  virtual ~IGroundCurve() = default;
  virtual bool NeedGround() const = 0;
};

}  // namespace game
