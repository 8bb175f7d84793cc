#include "game/terrain/CurvedGround.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Mesh.h"

namespace game {

using engine::Vector2;
using engine::Vector3;

namespace {
// Pit points of the strip are parked this far below the line, and one unit behind it.
constexpr float kPitDrop = -2000.f;
}  // namespace

Vector2 CurvedGround::CurveNormale(Vector2 left, Vector2 right) { return rot((right - left).Normalized()); }

CurvedGround::CurvedGround(std::unique_ptr<IUVScaler> scaler, float lowDistance)
    : Ground(std::move(scaler), lowDistance) {}

float CurvedGround::GetLineLength() const {
  if (line_.empty()) return 0.f;
  return line_.back().point.x - line_.front().point.x;
}

float CurvedGround::LowEdge() const { return line_.empty() ? lowEdgeDistance_ : line_.front().point.y + lowEdgeDistance_; }

float CurvedGround::StartHeight() const { return line_.empty() ? 0.f : line_.front().point.y - LowEdge(); }

void CurvedGround::SetUVScale(float scaleX, float scaleY, bool useBase) {
  if (useBase) {
    Ground::SetUVScale(scaleX, scaleY, true);
    return;
  }
  Ground::SetUVScale(GetLineLength() / defaultGroundLength * scaleX, scaleY, false);
}

// The strip's v runs from 0 at its top to the scale at its bottom, the other way round from
// the flat ground's: the density is carried over by size, or the next strip's grass would
// hang upside down. And u goes on from the previous strip's end, so the pattern has no
// jump at the joint.
void CurvedGround::setupFromPreviousGround(const GroundParameters& prev) {
  float sU = prev.Length() != 0.f ? GetLineLength() / prev.Length() * prev.deltaU() : scaler_->GetScaleX();
  float sV = prev.EndHeight() != 0.f ? std::fabs(StartHeight() / prev.EndHeight() * prev.deltaEndV())
                                     : scaler_->GetScaleY();
  Ground::SetUVScale(sU, sV, true);
  scaler_->SetUVOffset(prev.lastBottomUV.x, scaler_->CurrentVerticalOffset());
}

std::unique_ptr<engine::Mesh> CurvedGround::mesh() {
  auto out = Ground::mesh();
  const int n = static_cast<int>(line_.size());
  if (n == 0) return out;
  scaler_->SetCurveLength(GetLineLength());
  std::vector<Vector3> vertices;
  std::vector<Vector2> uv;
  std::vector<int> triangles;
  vertices.reserve(static_cast<size_t>(2 * n));
  uv.reserve(static_cast<size_t>(2 * n));
  const float x0 = line_.front().point.x;
  for (int i = 0; i < n; ++i) {
    const GroundPoint& p = line_[static_cast<size_t>(i)];
    const bool death = p.type == CurveType::DeathGround;
    const float offset = death ? kPitDrop : 0.f;
    const float z = death ? 1.f : 0.f;
    Vector3 top{p.point.x, p.point.y + offset, z};
    Vector3 bottom{p.point.x, p.point.y + lowEdgeDistance_ + offset, z};
    const float passed = p.point.x - x0;
    vertices.push_back(top);
    vertices.push_back(bottom);
    uv.push_back(scaler_->GetUVCoord(top.XY(), bottom.XY(), EUVPosition::Top, passed));
    uv.push_back(scaler_->GetUVCoord(top.XY(), bottom.XY(), EUVPosition::Bottom, passed));

    if (i == 0) continue;
    const bool deathBefore = line_[static_cast<size_t>(i - 1)].type == CurveType::DeathGround;
    if (death && !deathBefore && i >= 2) {
      Vector2 end = line_[static_cast<size_t>(i - 1)].point;
      bushes.push_back({BushType::Right, end, CurveNormale(line_[static_cast<size_t>(i - 2)].point, end)});
    } else if (!death && deathBefore && i + 1 < n) {
      // Ground resumes here; the next point gives the direction of its first segment.
      bushes.push_back({BushType::Left, p.point, CurveNormale(p.point, line_[static_cast<size_t>(i + 1)].point)});
    }
  }
  SetTrianglesIndexArray(triangles, n);
  out->SetVertices(vertices);
  out->SetUV(uv);
  out->SetTriangles(triangles);

  GroundParameters g;
  g.startTopPoint = vertices[0].XY();
  g.startBottomPoint = vertices[1].XY();
  g.lastTopPoint = vertices[static_cast<size_t>(2 * n - 2)].XY();
  g.lastBottomPoint = vertices[static_cast<size_t>(2 * n - 1)].XY();
  g.startTopUV = uv[0];
  g.startBottomUV = uv[1];
  g.lastTopUV = uv[static_cast<size_t>(2 * n - 2)];
  g.lastBottomUV = uv[static_cast<size_t>(2 * n - 1)];
  meshParameters = g;
  return out;
}

void CurvedGround::SetTrianglesIndexArray(std::vector<int>& triangles, int n) const {
  triangles.reserve(static_cast<size_t>(6 * (n > 1 ? n - 1 : 0)));
  for (int i = 0; i + 1 < n; ++i) {
    const int a = 2 * i;
    if (lowEdgeDistance_ < 0.f) triangles.insert(triangles.end(), {a, a + 2, a + 1, a + 2, a + 3, a + 1});
    else triangles.insert(triangles.end(), {a, a + 1, a + 2, a + 2, a + 1, a + 3});
  }
}

std::vector<engine::GameObject*> CurvedGround::GetMeshes() {
  if (line_.empty()) return {};
  return {MakeMeshObject("ground", "DeathGround", mesh(), ground_material, sortingOrder)};
}

}  // namespace game
