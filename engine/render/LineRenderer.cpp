/*
 * Turns a list of positions into a textured ribbon of quads. Prepare rejects lines that cannot be
 * drawn, refreshes the cached texture and computes the bounds; Emit then walks the points, writes
 * a right and a left vertex for each and joins neighbouring pairs with two triangles. Both read
 * positions through Point, so for a local-space line Prepare has to fill the item's world
 * transform before either step uses it.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>

#include "engine/render/internal/RenderQueue.h"
#include "engine/render/Texture.h"

namespace engine {

RIDGELINE_COMPONENT(LineRenderer);

namespace {

// Sharp corners would throw the outer edge far away; the mitre stops at this many half widths.
constexpr float kMiterLimit = 4.f;

Vector2 Perpendicular(Vector2 d) { return {-d.y, d.x}; }

}  // namespace

void LineRenderer::Fields(FieldVisitor& v) {
  v("positions", positions);
  v("width", width);
  v("color", color);
  v("useWorldSpace", useWorldSpace);
  v("loop", loop);
  v("texture", texturePath);
  RendererFields(v);
}

Vector2 LineRenderer::Point(const DrawItem& item, size_t i) const {
  const Vector2 p = positions[i].XY();
  return useWorldSpace ? p : item.world.Apply(p);
}

bool LineRenderer::Prepare(DrawItem& item) {
  // Emit computes n - 1 in unsigned arithmetic, so an empty list must not get that far.
  if (positions.size() < 2 || width <= 0.f) return false;
  if (!useWorldSpace) item.world = Affine2::Of(transform());
  if (texturePath.empty()) {
    loadedTexture_ = nullptr;
    loadedPath_.clear();
  } else if (texturePath.path != loadedPath_) {
    loadedPath_ = texturePath.path;
    loadedTexture_ = Texture::Load(loadedPath_, TextureWrap::Repeat);
  }
  item.texture = loadedTexture_;
  Bounds b;
  for (size_t i = 0; i < positions.size(); ++i) b.Encapsulate(Point(item, i));
  // A mitred corner lies at most four half widths from its point, so width 0.1 pads the bounds by
  // 0.2 on each side.
  const float reach = width * 0.5f * kMiterLimit;
  item.bounds = Bounds::FromMinMax(b.min - Vector2{reach, reach}, b.max + Vector2{reach, reach});
  return true;
}

void LineRenderer::Emit(RenderQueue& queue, const DrawItem& item) {
  const size_t n = positions.size();
  const bool closed = loop && n > 2;
  const size_t segments = closed ? n : n - 1;
  // A closed line repeats its first point at the end so u can run on to 1 there.
  const size_t points = closed ? n + 1 : n;
  RenderQueue::Span s = queue.Allocate(points * 2, segments * 6);
  auto at = [&](size_t i) { return Point(item, i % n); };
  float total = 0.f;
  for (size_t i = 0; i + 1 < points; ++i) total += Vector2::Distance(at(i), at(i + 1));
  const float half = width * 0.5f;
  const PackedColor c = PackColor(color);
  float along = 0.f;
  for (size_t i = 0; i < points; ++i) {
    const Vector2 p = at(i);
    const bool hasPrev = i > 0 || closed;
    const bool hasNext = i + 1 < points || closed;
    // On a closed line of 4 points, i = 0 and i = 4 are the same point and both see points 3 and 1
    // as neighbours, so the two ends get the same mitre and meet.
    const Vector2 prev = hasPrev ? at(i == 0 ? n - 1 : i - 1) : p;
    const Vector2 next = hasNext ? at(i + 1 == points ? 1 : i + 1) : p;
    Vector2 dIn = (p - prev).Normalized(), dOut = (next - p).Normalized();
    // An open end or a repeated point has no direction on one side and borrows the other's.
    if (dIn.SqrMagnitude() == 0.f) dIn = dOut;
    if (dOut.SqrMagnitude() == 0.f) dOut = dIn;
    Vector2 normal = Perpendicular(dOut);
    Vector2 miter = (Perpendicular(dIn) + normal).Normalized();
    float length = half;
    // The two normals cancel when the line doubles straight back, which leaves no mitre direction
    // to use.
    if (miter.SqrMagnitude() == 0.f) {
      miter = normal.SqrMagnitude() > 0.f ? normal : Vector2{0.f, 1.f};
    } else {
      const float cosHalf = Vector2::Dot(miter, normal);
      // Dividing by the cosine of half the turn keeps the width constant: a right-angle turn gives
      // half / 0.707, about 1.41 half widths.
      length = std::min(half / std::max(cosHalf, 1e-3f), half * kMiterLimit);
    }
    if (i > 0) along += Vector2::Distance(at(i - 1), p);
    const float u = total > 0.f ? along / total : 0.f;
    const Vector2 right = p - miter * length, left = p + miter * length;
    s.vertices[2 * i] = {right.x, right.y, u, 0.f, c.r, c.g, c.b, c.a};
    s.vertices[2 * i + 1] = {left.x, left.y, u, 1.f, c.r, c.g, c.b, c.a};
  }
  for (size_t k = 0; k < segments; ++k) {
    const auto a = static_cast<uint32_t>(s.base + 2 * k), b = a + 2;
    const uint32_t quad[6] = {a, b, b + 1, a, b + 1, a + 1};
    std::copy_n(quad, 6, s.indices + 6 * k);
  }
  ++queue.counts.lines;
}

}  // namespace engine
