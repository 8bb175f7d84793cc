/*
 * Turns a sprite and a layout rect into triangles for simple, nine-sliced and partly filled
 * images. PopulateMesh takes the rect from DrawRect, lets the branch for the type write geometry
 * with uvs running 0 to 1 over the whole sprite, then squeezes those uvs into the sheet region if
 * there is one. Texture and region are looked up on demand and cached against the names they came
 * from, so changing the public fields takes effect at the next call.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/SpriteSheet.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RIDGELINE_COMPONENT(Image);

namespace {

Vector2 Lerp2(Vector2 lo, Vector2 hi, Vector2 t) { return {math::Lerp(lo.x, hi.x, t.x), math::Lerp(lo.y, hi.y, t.y)}; }

// Where a ray from the centre of the unit square [-1, 1]² at `degrees` leaves it.
Vector2 SquareEdge(float degrees) {
  const float rad = degrees * math::kDeg2Rad;
  const Vector2 d{std::cos(rad), std::sin(rad)};
  // Dividing by the larger component pushes the point out to the square's edge: 45° gives (0.707,
  // 0.707), which becomes (1, 1). For a unit vector m is at least about 0.707, so it cannot be
  // zero.
  const float m = std::max(std::fabs(d.x), std::fabs(d.y));
  return {d.x / m, d.y / m};
}

}  // namespace

void Image::Fields(FieldVisitor& v) {
  GraphicFields(v);
  v("spritePath", spritePath);
  v("spriteRegion", spriteRegion);
  v("type", type);
  v("border", border);
  v("pixelsPerUnitMultiplier", pixelsPerUnitMultiplier);
  v("fillCenter", fillCenter);
  v("fillMethod", fillMethod);
  v("fillAmount", fillAmount);
  v("fillOrigin", fillOrigin);
  v("fillClockwise", fillClockwise);
  v("preserveAspect", preserveAspect);
}

void Image::SetTexture(const Texture* texture) {
  codeTexture_ = texture;
  // mainTexture uses the code texture while spritePath is empty, so a path assigned later takes
  // over again.
  spritePath = {};
  loadedPath_.clear();
  texture_ = nullptr;
}

const SheetRegion* Image::Region() {
  if (spriteRegion.empty() || spritePath.empty()) return nullptr;
  // Both names form the cache key, and a null result is cached too: a region that was not found is
  // looked up again once either name changes.
  if (regionPath_ != spritePath.path || regionName_ != spriteRegion) {
    regionPath_ = spritePath.path;
    regionName_ = spriteRegion;
    region_ = SpriteSheet::Load(spritePath.path).Region(spriteRegion);
  }
  return region_;
}

bool Image::RegionMissing() { return !spriteRegion.empty() && !spritePath.empty() && !Region(); }

const Texture* Image::mainTexture() {
  if (codeTexture_ && spritePath.empty()) return codeTexture_;
  // A missing region yields no texture, so the rect is drawn in the plain colour instead of
  // showing the entire sheet.
  if (spritePath.empty() || RegionMissing()) return nullptr;
  if (!texture_ || loadedPath_ != spritePath.path) {
    texture_ = Texture::Load(spritePath.path);
    loadedPath_ = spritePath.path;
  }
  return texture_;
}

Vector2 Image::spriteSize() {
  if (const SheetRegion* r = Region()) return r->size;
  const Texture* t = mainTexture();
  if (!t) return {};
  // Texture pixels are divided by the texture's scale to get sprite pixels: 200 pixels at scale 2
  // count as 100.
  const float s = t->scale() > 0.f ? t->scale() : 1.f;
  return {static_cast<float>(t->width()) / s, static_cast<float>(t->height()) / s};
}

LayoutSizes Image::GetLayoutSizes(int axis) {
  LayoutSizes sizes;
  if (type == ImageType::Sliced)
    sizes.min = axis == 0 ? (border.left + border.right) * pixelsPerUnitMultiplier
                          : (border.bottom + border.top) * pixelsPerUnitMultiplier;
  // The preferred size is kept from falling below the minimum: borders of 30 + 30 around a 40
  // pixel sprite give 60 for both.
  sizes.preferred = std::max(sizes.min, Axis(spriteSize(), axis));
  return sizes;
}

Rect Image::DrawRect() {
  RectTransform* rt = rectTransform();
  Rect r = rt ? rt->rect() : Rect{};
  if (!preserveAspect || type == ImageType::Sliced) return r;
  const Vector2 size = spriteSize();
  if (size.x <= 0.f || size.y <= 0.f || r.empty()) return r;
  const float spriteAspect = size.x / size.y;
  const Vector2 pivot = rt->pivot;
  // The rect is wider than the sprite, so height is kept and width cut; the pivot divides the
  // spare space. A square sprite in a 200 × 100 rect becomes 100 wide, and pivot.x 0.5 moves it
  // right by 50.
  if (r.width / r.height > spriteAspect) {
    const float w = r.height * spriteAspect;
    r.x += (r.width - w) * pivot.x;
    r.width = w;
  } else {
    const float h = r.width / spriteAspect;
    r.y += (r.height - h) * pivot.y;
    r.height = h;
  }
  return r;
}

void Image::PopulateMesh(UiMesh& mesh, float) {
  const Rect r = DrawRect();
  if (r.empty()) return;
  // The mesh may already hold vertices, so the region mapping below must start at the ones added
  // here.
  const size_t first = mesh.vertices.size();
  switch (type) {
    case ImageType::Simple:
      mesh.AddQuad({r.x, r.y}, {r.xMax(), r.yMax()}, {0.f, 0.f}, {1.f, 1.f}, color);
      break;
    case ImageType::Sliced:
      Sliced(mesh, r);
      break;
    case ImageType::Filled:
      Filled(mesh, r);
      break;
  }
  // The geometry is made for the whole sprite; a sheet region takes its part of the texture.
  if (const SheetRegion* region = Region())
    for (size_t i = first; i < mesh.vertices.size(); ++i) {
      Vector2& uv = mesh.vertices[i].uv;
      // With a region spanning u 0.25 to 0.5, a sprite u of 0.5 becomes 0.375.
      uv = {math::Lerp(region->uvMin.x, region->uvMax.x, uv.x), math::Lerp(region->uvMin.y, region->uvMax.y, uv.y)};
    }
}

void Image::Sliced(UiMesh& mesh, const Rect& r) {
  const Vector2 size = spriteSize();
  // Without a sprite size the border uvs below would divide by zero, so a plain quad is drawn
  // instead.
  if (size.x <= 0.f || size.y <= 0.f) {
    mesh.AddQuad({r.x, r.y}, {r.xMax(), r.yMax()}, {0.f, 0.f}, {1.f, 1.f}, color);
    return;
  }
  const float m = pixelsPerUnitMultiplier > 0.f ? pixelsPerUnitMultiplier : 1.f;
  float left = border.left * m, right = border.right * m, bottom = border.bottom * m, top = border.top * m;
  // A rect smaller than its corners shrinks them in proportion rather than overlapping.
  if (left + right > r.width && left + right > 0.f) {
    // Borders of 20 and 40 in a rect 30 wide give k = 0.5, hence 10 and 20; the middle column is
    // then left with no width.
    const float k = r.width / (left + right);
    left *= k;
    right *= k;
  }
  if (bottom + top > r.height && bottom + top > 0.f) {
    const float k = r.height / (bottom + top);
    bottom *= k;
    top *= k;
  }
  const float xs[4] = {r.x, r.x + left, r.xMax() - right, r.xMax()};
  const float ys[4] = {r.y, r.y + bottom, r.yMax() - top, r.yMax()};
  // The uv cuts use the unscaled borders, so a corner that was shrunk or multiplied still shows
  // its whole part of the sprite.
  const float us[4] = {0.f, border.left / size.x, 1.f - border.right / size.x, 1.f};
  const float vs[4] = {0.f, border.bottom / size.y, 1.f - border.top / size.y, 1.f};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) {
      if (x == 1 && y == 1 && !fillCenter) continue;
      // Columns or rows without extent, from a zero border or shrunken corners, add no quad.
      if (xs[x + 1] - xs[x] <= 0.f || ys[y + 1] - ys[y] <= 0.f) continue;
      mesh.AddQuad({xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, {us[x], vs[y]}, {us[x + 1], vs[y + 1]}, color);
    }
}

void Image::Filled(UiMesh& mesh, const Rect& r) {
  const float amount = math::Clamp01(fillAmount);
  if (amount <= 0.f) return;
  if (fillMethod == FillMethod::Radial360) {
    Radial(mesh, r);
    return;
  }
  Vector2 lo{r.x, r.y}, hi{r.xMax(), r.yMax()};
  Vector2 uvLo{0.f, 0.f}, uvHi{1.f, 1.f};
  const int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
  const float size = Axis(hi, axis) - Axis(lo, axis);
  // Position and uv are cut by the same share, so the sprite is revealed rather than squashed. For
  // x from 0 to 200 and amount 0.25, origin 0 draws 0 to 50 with u 0 to 0.25, and origin 1 draws
  // 150 to 200 with u 0.75 to 1.
  if (fillOrigin == 0) {
    Axis(hi, axis) = Axis(lo, axis) + size * amount;
    Axis(uvHi, axis) = amount;
  } else {
    Axis(lo, axis) = Axis(hi, axis) - size * amount;
    Axis(uvLo, axis) = 1.f - amount;
  }
  mesh.AddQuad(lo, hi, uvLo, uvHi, color);
}

void Image::Radial(UiMesh& mesh, const Rect& r) {
  // A fan from the centre: the start edge, every corner swept past, the end edge.
  static constexpr float kOriginDegrees[4] = {270.f, 0.f, 90.f, 180.f};
  // Angles are counter-clockwise from the right, so origin 0 starts at 270°, the bottom. An origin
  // outside 0 to 3 is clamped to stay inside the table.
  const float start = kOriginDegrees[std::clamp(fillOrigin, 0, 3)];
  const float sweep = 360.f * math::Clamp01(fillAmount) * (fillClockwise ? -1.f : 1.f);
  const Vector2 lo{r.x, r.y}, hi{r.xMax(), r.yMax()};
  auto add = [&](Vector2 square) {
    // The same 0 to 1 point places the vertex in the rect and serves as its uv, which keeps the
    // sprite fixed while the sweep changes.
    const Vector2 t{(square.x + 1.f) * 0.5f, (square.y + 1.f) * 0.5f};
    return mesh.AddVertex(Lerp2(lo, hi, t), t, color);
  };
  const uint32_t centre = add({0.f, 0.f});
  uint32_t previous = add(SquareEdge(start));
  // Corners sit at 45° + k·90°; walk them in the sweep's direction.
  const float dir = sweep < 0.f ? -1.f : 1.f;
  const float total = std::fabs(sweep);
  // fmod keeps the sign of its input, so start 0 gives -45 and needs the added 90. All four
  // origins end up 45° from the first corner in either direction.
  float firstCorner = std::fmod(start - 45.f, 90.f);
  if (firstCorner < 0.f) firstCorner += 90.f;
  float along = dir > 0.f ? 90.f - firstCorner : firstCorner;  // degrees to the first corner
  if (along <= 1e-3f) along += 90.f;
  // For origin 0, clockwise, amount 0.5, the sweep is -180: corners are added at 225° and 135°,
  // and the end edge at 90° closes the third triangle. The small margin leaves out a corner that
  // coincides with the end, which would add an empty triangle.
  for (; along < total - 1e-3f; along += 90.f) {
    const uint32_t corner = add(SquareEdge(start + dir * along));
    mesh.AddTriangle(centre, previous, corner);
    previous = corner;
  }
  const uint32_t end = add(SquareEdge(start + sweep));
  mesh.AddTriangle(centre, previous, end);
}

}  // namespace engine
