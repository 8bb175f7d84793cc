/*
 * Builds a band mesh along a collider's points, with a pair of vertices for each point, and shows
 * it on its own object. Heights, UV scale, offsets and sorting are read once, inside Draw, so they
 * must be set before it; later changes do not reach the mesh already built. Draw also records the
 * side, which the normal getters use afterwards. Disable, Reset and Rotate act on the drawn object
 * and do nothing until there is one.
 */
#include "game/terrain/DecorMesh.h"

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/render/Mesh.h"

namespace game {

using engine::Vector2;
using engine::Vector3;

namespace {

// With y up, (1, 0) becomes (0, −1), so a left-to-right segment gives a downward vector.
Vector2 Clockwise(Vector2 v) { return {v.y, -v.x}; }
Vector2 CounterClockwise(Vector2 v) { return {-v.y, v.x}; }

}  // namespace

BaseDecorMesh::BaseDecorMesh(Vector2 anchor_, engine::EdgeCollider2D* collider_, engine::Material* material)
    : anchor(anchor_), collider(collider_), decorMaterial(material) {}

BaseDecorMesh::~BaseDecorMesh() = default;

float BaseDecorMesh::GetLineLength() const {
  if (!collider) return 0.f;
  const auto& p = collider->points();
  float length = 0.f;
  for (size_t i = 1; i < p.size(); ++i) length += Vector2::Distance(p[i], p[i - 1]);
  return length;
}

void BaseDecorMesh::SetUVScale(float scaleU, float scaleV) {
  // The length is read from the collider at this call, so the points must be in place first. A
  // curve 25 long with scaleU 1 gives 25 / 10 = 2.5 repeats.
  scaler.SetScaleX(GetLineLength() / baseCurveLength * scaleU);
  scaler.SetScaleY(scaleV);
}

float CurveMesh::currentU(float passedLength, float length) const {
  // A curve with no length would divide zero by zero here.
  if (length == 0.f) return scaler.CurrentHorisontalOffset();
  return scaler.CurrentHorisontalOffset() + passedLength / length * scaler.GetScaleX();
}

void FallingDownDecorMesh::SetUVScale(float scaleU, float scaleV) {
  lineLength = GetLineLength();
  // A line of 10 with a base of 3 gives floor(3.33) = 3 repeats; a line of 2 gives 0, raised to 1.
  // A base length of zero or less also means one repeat.
  const float repeats = baseLength > 0.f ? std::max(std::floor(lineLength / baseLength), 1.f) : 1.f;
  scaler.SetScaleX(repeats * scaleU);
  scaler.SetScaleY(scaleV);
}

float FallingDownDecorMesh::currentU(float passedLength, float length) const {
  if (length == 0.f) return scaler.CurrentHorisontalOffset();
  return scaler.CurrentHorisontalOffset() + passedLength / length * scaler.GetScaleX();
}

Vector2 BaseDecorMesh::beginPoint() const {
  return collider && !collider->points().empty() ? collider->points().front() : Vector2{};
}

Vector2 BaseDecorMesh::endPoint() const {
  return collider && !collider->points().empty() ? collider->points().back() : Vector2{};
}

Vector2 BaseDecorMesh::GetStartNormale() const {
  if (!collider || collider->points().size() < 2) return {};
  const auto& p = collider->points();
  Vector2 d = p[1] - p[0];
  // This points away from the band: for Top, Patch turns the segments clockwise to hang the band
  // below, while this turns the other way. Before Draw the side is still the default, Top.
  return patchType == MeshPatchType::Top ? CounterClockwise(d) : Clockwise(d);
}

Vector2 BaseDecorMesh::GetEndNormale() const {
  if (!collider || collider->points().size() < 2) return {};
  const auto& p = collider->points();
  Vector2 d = p[p.size() - 1] - p[p.size() - 2];
  return (patchType == MeshPatchType::Top ? CounterClockwise(d) : Clockwise(d)).Normalized();
}

void BaseDecorMesh::Patch(engine::Mesh& out, MeshPatchType type) const {
  const auto& p = collider->points();
  const size_t n = p.size();
  const bool top = type == MeshPatchType::Top;
  const float h = top ? upHeight : downHeight;
  auto R = [top](Vector2 v) { return top ? Clockwise(v) : CounterClockwise(v); };
  const float L = GetLineLength();
  const float scaleY = scaler.GetScaleY();

  std::vector<Vector3> vertices(2 * n);
  // Even indices lie on the curve and odd ones on the band's far edge, so point i owns vertices 2i
  // and 2i + 1.
  std::vector<Vector2> uv(2 * n);
  std::vector<int> triangles;
  triangles.reserve(n > 1 ? 6 * (n - 1) : 0);
  auto setPoint = [&](size_t i, Vector2 normal, float passed) {
    // The offset moves both edges along the band's own direction, so a positive value shifts a Top
    // band down and a Bottom band up on a left-to-right curve.
    const Vector2 off = normal.Normalized() * verticalOffset;
    const Vector2 base = p[i] - anchor + off;
    const float u = currentU(passed, L);
    vertices[2 * i] = Vector3{base.x, base.y, 0.f};
    vertices[2 * i + 1] = Vector3{base.x + normal.x, base.y + normal.y, 0.f};
    uv[2 * i] = {u, TextureVerticalOffset + scaleY};
    uv[2 * i + 1] = {u, TextureVerticalOffset};
  };
  Vector2 previous;
  float passed = 0.f;
  for (size_t i = 0; i + 1 < n; ++i) {
    // Neighbouring segments are summed before normalising, so the longer one weighs more.
    const Vector2 s = R(p[i + 1] - p[i]);
    // For Top, segments (3, 0) and (0, 1) turn into (0, −3) and (1, 0); their sum (1, −3) is
    // scaled to length h.
    setPoint(i, (previous + s).Normalized() * h, passed);
    previous = s;
    passed += Vector2::Distance(p[i + 1], p[i]);
  }
  // The last point has no segment after it, so it takes the direction of the one before; its
  // passed length is the whole line, which ends u at the full scale.
  if (n > 0) setPoint(n - 1, previous.Normalized() * h, passed);
  for (size_t i = 0; i + 1 < n; ++i) {
    const int a = static_cast<int>(2 * i);
    // The far edge lies on opposite sides for Top and Bottom, so the index order differs to keep
    // both wound clockwise.
    if (top) triangles.insert(triangles.end(), {a, a + 2, a + 1, a + 2, a + 3, a + 1});
    else triangles.insert(triangles.end(), {a, a + 1, a + 2, a + 2, a + 1, a + 3});
  }
  out.SetVertices(vertices);
  out.SetUV(uv);
  out.SetTriangles(triangles);
}

void BaseDecorMesh::Draw(engine::Transform* parent, MeshPatchType type, const std::string& layerName, int layerOrder) {
  patchType = type;
  goDecor = engine::GameObject::Create("decor");
  auto owned = std::make_unique<engine::Mesh>();
  if (collider) Patch(*owned, type);
  // Taken before the move below hands ownership to the renderer; this pointer only observes the
  // mesh.
  mesh = owned.get();
  auto* renderer = goDecor->AddComponent<engine::MeshRenderer>();
  renderer->SetMesh(std::move(owned));
  renderer->SetMaterial(decorMaterial);
  renderer->sortingLayerName = layerName;
  renderer->sortingOrder = layerOrder;
  // The band's own sorting replaces the arguments; a band never given a layer draws on
  // the default one.
  renderer->sortingLayerName = sortingLayerName.empty() ? "Default" : sortingLayerName;
  renderer->sortingOrder = sortingOrder;
  goDecor->transform().SetParent(parent, false);
  // Puts back the anchor that Patch subtracted: with anchor (5, 2), the curve point (7, 3) is
  // stored as (2, 1) and appears at (7, 3) in the parent's space, given no vertical offset.
  goDecor->transform().SetLocalPosition({anchor.x, anchor.y, 0.f});
}

void BaseDecorMesh::Disable() {
  if (goDecor) goDecor->SetActive(false);
}

void BaseDecorMesh::Reset() {
  if (!goDecor) return;
  goDecor->SetActive(true);
  goDecor->transform().SetLocalRotation(0.f);
}

void BaseDecorMesh::Rotate(float angle) {
  // The transform is turned in degrees, so 1.5708 radians becomes about 90; turns add up until
  // Reset.
  if (goDecor) goDecor->transform().Rotate(angle * 180.f / 3.1415927f);
}

std::unique_ptr<BaseDecorMesh> MakeDecorMesh(EDecorType type, Vector2 anchor, engine::EdgeCollider2D* collider,
                                             engine::Material* material) {
  // Any value other than FallingDown gets the stretching band.
  if (type == EDecorType::FallingDown) return std::make_unique<FallingDownDecorMesh>(anchor, collider, material);
  return std::make_unique<CurveMesh>(anchor, collider, material);
}

}  // namespace game
