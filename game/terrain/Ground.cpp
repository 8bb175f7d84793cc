/*
 * Merges separate edge colliders into one left-to-right point line and supplies the measurements
 * and mesh objects that the derived grounds build on. SetLine drops unusable curves, sorts the
 * rest and hands them to AppendPoints, which settles overlaps with what is already in the line.
 * Pit curves are lowered along their normals as their points are read, so the line holds pit
 * floors rather than the curves themselves.
 */
#include "game/terrain/Ground.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Mesh.h"

namespace game {

using engine::Vector2;

namespace {

constexpr float kFar = 1e15f;

Vector2 Clockwise(Vector2 v) { return {v.y, -v.x}; }

}  // namespace

Vector2 CurveWorldPoint(const Curve& curve, size_t j) {
  // Only the position is added; the object's rotation and scale are not applied to the points.
  Vector2 origin = curve.collider->transform().position().XY();
  return curve.collider->points()[j] + origin;
}

int EdgeColliderSorterX::Compare(const Curve& a, const Curve& b) const {
  float ax = CurveWorldPoint(a, 0).x, bx = CurveWorldPoint(b, 0).x;
  return ax < bx ? -1 : (ax > bx ? 1 : 0);
}

Ground::Ground(std::unique_ptr<IUVScaler> scaler, float lowDistance)
    : scaler_(std::move(scaler)), lowEdgeDistance_(lowDistance) {}

Ground::~Ground() = default;

void Ground::SetLine(std::vector<Curve> curves) {
  // Curves without points cannot be placed; they are left out rather than read past.
  std::erase_if(curves, [](const Curve& c) { return !c.collider || c.collider->points().empty(); });
  // Sorting reads point 0 of its curves, so it has to follow the removal above. Curves with equal
  // starts keep the order they were passed in.
  std::stable_sort(curves.begin(), curves.end(), EdgeColliderSorterX{});
  size_t total = 0;
  for (const Curve& c : curves) total += c.collider->points().size();
  line_.reserve(line_.size() + total);
  // The tag picks how overlaps are settled, while curve.type decides whether the points become pit
  // floor; the two are read independently.
  for (const Curve& c : curves)
    AppendPoints(c, c.collider->gameObject()->CompareTag("DeathGround") ? ExtremePoints::CutCurrentLine
                                                                        : ExtremePoints::CutBaseLine);
}

void Ground::AppendPoints(const Curve& curve, ExtremePoints behaviour) {
  const size_t n = curve.collider->points().size();
  if (behaviour == ExtremePoints::CutBaseLine) {
    // The new curve wins where the two overlap: the old tail is pulled back to its start.
    const float x0 = CurveWorldPoint(curve, 0).x;
    // Points are moved, not removed, and keep their height: a line at x 0, 10, 20 met by a curve
    // starting at 15 becomes 0, 10, 15, followed by the new points. Stopping at the first point
    // not beyond x0 relies on x never decreasing along the line.
    for (auto it = line_.rbegin(); it != line_.rend() && it->point.x > x0; ++it) it->point.x = x0;
    for (size_t j = 0; j < n; ++j) line_.push_back(GetCurveCurrentPoint(curve, j));
    return;
  }
  // A pit never reaches back behind the line: its leading points are pushed forward.
  Vector2 last = line_.empty() ? Vector2{-kFar, 0.f} : line_.back().point;
  for (size_t j = 0; j < n; ++j) {
    GroundPoint p = GetCurveCurrentPoint(curve, j);
    p.point.x = std::max(p.point.x, last.x);
    line_.push_back(p);
    last = p.point;
  }
}

GroundPoint Ground::GetCurveCurrentPoint(const Curve& curve, size_t j) const {
  Vector2 world = CurveWorldPoint(curve, j);
  if (curve.type == CurveType::Dynamic)
    return {world + deathGroundDelta(curve, j, 0.95f * deathGroundHeight), CurveType::DeathGround};
  return {world, CurveType::Static};
}

Vector2 Ground::deathGroundDelta(const Curve& curve, size_t idx, float height) const {
  const auto& p = curve.collider->points();
  // Adds the clockwise normals of the neighbouring segments, so the longer one weighs more; an end
  // point uses its single segment. Clockwise means down only for points running left to right: (4,
  // 0) gives (0, -4), then (0, -1) times height.
  Vector2 a = idx > 0 ? Clockwise(p[idx] - p[idx - 1]) : Vector2{};
  Vector2 b = idx + 1 < p.size() ? Clockwise(p[idx + 1] - p[idx]) : a;
  return (a + b).Normalized() * height;
}

void Ground::SetUVScale(float scaleX, float scaleY, bool) {
  scaler_->SetScaleX(scaleX);
  scaler_->SetScaleY(scaleY);
}

void Ground::SetUVOffset(float offsetX, float offsetY) { scaler_->SetUVOffset(offsetX, offsetY); }

float Ground::GetLineLength() const {
  if (line_.empty()) return 0.f;
  return std::fabs(line_.back().point.x - line_.front().point.x);
}

std::unique_ptr<engine::Mesh> Ground::mesh() { return std::make_unique<engine::Mesh>(); }

void Ground::MakeCurvesInvisible(const std::vector<Curve>& curves) {
  for (const Curve& c : curves)
    if (c.collider)
      if (auto* line = c.collider->gameObject()->GetComponent<engine::LineRenderer>()) line->SetEnabled(false);
}

float Ground::GetCurveYMinValue() const {
  float y = kFar;
  for (const GroundPoint& p : line_) y = std::min(y, p.point.y);
  return y;
}

engine::GameObject* Ground::MakeMeshObject(const char* name, const char* tag, std::unique_ptr<engine::Mesh> mesh,
                                           engine::Material* material, int order) const {
  engine::GameObject* go = engine::GameObject::Create(name);
  if (tag) go->SetTag(tag);
  auto* renderer = go->AddComponent<engine::MeshRenderer>();
  renderer->SetMesh(std::move(mesh));
  renderer->SetMaterial(material);
  renderer->sortingLayerName = sortingLayerName;
  renderer->sortingOrder = order;
  return go;
}

}  // namespace game
