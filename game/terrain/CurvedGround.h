// CurvedGround: a strip of constant thickness along the point line (the grass on top of
// the ground). Where the strip meets a pit it reports an end point with the normal of
// the end segment, so the grass controller can put a cap there; the strip's pit points
// are pushed far below and behind the scene. Built once while a track is prepared.
#pragma once

#include <memory>
#include <vector>

#include "game/terrain/Ground.h"

namespace game {

class CurvedGround : public Ground {
 public:
  /// Turns a vector a quarter turn counter-clockwise: (x, y) → (−y, x).
  static engine::Vector2 rot(engine::Vector2 v) { return {-v.y, v.x}; }
  /// The upward unit normal of the segment from `left` to `right`.
  static engine::Vector2 CurveNormale(engine::Vector2 left, engine::Vector2 right);

  CurvedGround(std::unique_ptr<IUVScaler> scaler, float lowDistance);

  /// One object, "ground"; none when the point line is empty.
  std::vector<engine::GameObject*> GetMeshes() override;
  /// The strip's mesh, filling `bushes` and the mesh parameters.
  std::unique_ptr<engine::Mesh> mesh() override;
  /// x(last) − x(first), signed.
  float GetLineLength() const override;
  void SetUVScale(float scaleX, float scaleY, bool useBase) override;
  float LowEdge() const override;
  float StartHeight() const override;
  /// Keeps the previous piece's texture density; the offsets stay as they are.
  void setupFromPreviousGround(const GroundParameters& prev) override;

  const std::vector<BushPoint>& Bushes() const { return bushes; }

  /// World units per texture repeat at scale 1.
  float defaultGroundLength = 600.f;

 private:
  void SetTrianglesIndexArray(std::vector<int>& triangles, int n) const;

  std::vector<BushPoint> bushes;
};

}  // namespace game
