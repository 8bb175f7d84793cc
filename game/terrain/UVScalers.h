// Texture-coordinate scalers: the texture density (scale) and offsets a ground or decor
// mesh is built with, and the v rule of each kind of strip. The flat ground reads only
// the scales and offsets; the grass strip and the decor meshes ask GetUVCoord. No clock.
#pragma once

#include "engine/core/Math.h"
#include "game/terrain/GroundTypes.h"

namespace game {

class IUVScaler {
 public:
  virtual ~IUVScaler() = default;
  virtual void SetUVOffset(float offsetX, float offsetY) = 0;
  virtual void SetScaleX(float scaleX) = 0;
  virtual void SetScaleY(float scaleY) = 0;
  virtual void SetCurveLength(float length) = 0;
  virtual float GetScaleY() const = 0;
  virtual float GetScaleX() const = 0;
  virtual float CurrentVerticalOffset() const = 0;
  virtual float CurrentHorisontalOffset() const = 0;
  /// The coordinate of one edge of a strip at `passedLength` along a curve of the set length.
  virtual engine::Vector2 GetUVCoord(engine::Vector2 pt1, engine::Vector2 pt2, EUVPosition position,
                                     float passedLength) const = 0;
};

class BaseUVScaler : public IUVScaler {
 public:
  void SetUVOffset(float offsetX, float offsetY) override {
    horisontalOffset = offsetX;
    verticalOffset = offsetY;
  }
  void SetScaleX(float s) override { scaleX = s; }
  void SetScaleY(float s) override { scaleY = s; }
  void SetCurveLength(float length) override { curveLength = length; }
  float GetScaleY() const override { return scaleY; }
  float GetScaleX() const override { return scaleX; }
  float CurrentVerticalOffset() const override { return verticalOffset; }
  float CurrentHorisontalOffset() const override { return horisontalOffset; }
  engine::Vector2 GetUVCoord(engine::Vector2, engine::Vector2, EUVPosition, float) const override { return {}; }

 protected:
  /// passedLength / curveLength × scaleX; 0 on a curve of no length rather than a NaN.
  float U(float passedLength) const;

  float scaleX = 1.f;
  float scaleY = 1.f;
  float curveLength = 0.f;
  float verticalOffset = 0.f;
  float horisontalOffset = 0.f;
  const float vTop = 1.f;
  const float vBottom = 0.f;
};

/// v is 0 on the curve and −scaleY × the strip's width at its far edge.
class FlatUVScaler : public BaseUVScaler {
 public:
  engine::Vector2 GetUVCoord(engine::Vector2 pt1, engine::Vector2 pt2, EUVPosition position,
                             float passedLength) const override;
};

/// v is 0 on the curve and scaleY at the strip's far edge, whatever its width.
class CurvedUVScaler : public BaseUVScaler {
 public:
  engine::Vector2 GetUVCoord(engine::Vector2 pt1, engine::Vector2 pt2, EUVPosition position,
                             float passedLength) const override;
};

}  // namespace game
