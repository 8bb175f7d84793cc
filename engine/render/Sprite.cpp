/*
 * Computes a sprite's size, bounds and texture coordinates, and turns a SpriteRenderer's fields
 * into one quad. Prepare picks the texture for the current transform and stores it with the bounds
 * in the DrawItem; Emit later builds the corners from that same item. Both go through
 * Sprite::Create, which settles empty rects and unusable scales, so the bounds and the drawn quad
 * agree as long as the fields stay the same in between.
 */
#include "engine/render/Sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/internal/RenderQueue.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {

RIDGELINE_COMPONENT(SpriteRenderer);

namespace {

/// The smallest power of √2 at or above `wanted`, within [1/8, 8].
float SvgBucket(float wanted) {
  // Doubling the log counts in half powers of two: 1.3 gives 0.76, rounded up to 1, so 2^0.5 =
  // 1.41. The small subtraction keeps a value already on a step from rounding up to the next one,
  // and the floor of 1e-3 keeps zero and negatives out of the logarithm.
  const float halfSteps = std::ceil(2.f * std::log2(std::max(wanted, 1e-3f)) - 1e-4f);
  return std::clamp(std::exp2(halfSteps * 0.5f), 0.125f, 8.f);
}

}  // namespace

Sprite Sprite::Create(const Texture* texture, Rect rect, Vector2 pivot, float pixelsPerUnit) {
  Sprite s;
  s.texture_ = texture;
  // A placeholder has its own size, so a rect meant for the real image is dropped. Dividing by the
  // scale returns to image pixels: a raster 200 wide at scale 2 counts as 100.
  if (texture && (rect.empty() || texture->isPlaceholder()))
    rect = {0.f, 0.f, static_cast<float>(texture->width()) / texture->scale(),
            static_cast<float>(texture->height()) / texture->scale()};
  s.rect_ = rect;
  s.pivot_ = pivot;
  s.pixelsPerUnit_ = pixelsPerUnit > 1e-6f ? pixelsPerUnit : 100.f;
  return s;
}

Vector2 Sprite::size() const { return {rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_}; }

Rect Sprite::uvRect() const {
  if (!texture_) return {0.f, 0.f, 1.f, 1.f};
  // Image pixels times the raster scale over the raster width: x = 32 in a 256-wide raster at
  // scale 2 gives 0.25.
  const float sx = texture_->scale() / static_cast<float>(texture_->width());
  const float sy = texture_->scale() / static_cast<float>(texture_->height());
  return {rect_.x * sx, rect_.y * sy, rect_.width * sx, rect_.height * sy};
}

Bounds Sprite::LocalBounds(bool flipX, bool flipY) const {
  const Vector2 s = size();
  float x0 = -pivot_.x * s.x, x1 = x0 + s.x;
  float y0 = -pivot_.y * s.y, y1 = y0 + s.y;
  // Negating swaps the ends, so minimum stays below maximum: -1..3 becomes -3..1.
  if (flipX) {
    const float left = x0;
    x0 = -x1;
    x1 = -left;
  }
  if (flipY) {
    const float bottom = y0;
    y0 = -y1;
    y1 = -bottom;
  }
  return Bounds::FromMinMax({x0, y0}, {x1, y1});
}

void SpriteRenderer::Fields(FieldVisitor& v) {
  v("sprite", spritePath);
  v("rect", rect);
  v("pivot", pivot);
  v("pixelsPerUnit", pixelsPerUnit);
  v("rasterDensity", rasterDensity);
  v("color", color);
  v("flipX", flipX);
  v("flipY", flipY);
  RendererFields(v);
}

void SpriteRenderer::SetSprite(const Sprite& sprite) {
  // The second pointer lets ResolveTexture return to this texture after a spritePath has been set
  // and emptied again. Neither pointer owns it.
  codeTexture_ = texture_ = sprite.texture();
  rect = sprite.rect();
  pivot = sprite.pivot();
  pixelsPerUnit = sprite.pixelsPerUnit();
  spritePath = {};
  loadedPath_.clear();
}

Sprite SpriteRenderer::sprite() { return Sprite::Create(ResolveTexture(Affine2::Of(transform())), rect, pivot, pixelsPerUnit); }

const Texture* SpriteRenderer::ResolveTexture(const Affine2& world) {
  if (spritePath.empty()) {
    // A file was in use until now; without an earlier SetSprite this restores null, and Prepare
    // then skips the object.
    if (!loadedPath_.empty()) {
      loadedPath_.clear();
      texture_ = codeTexture_;
    }
    return texture_;
  }
  const bool changed = spritePath.path != loadedPath_;
  // A bitmap, or the checker of a failed load, is settled once per path; a vector texture goes on
  // to have its resolution checked.
  if (!changed && !(texture_ && texture_->isVector())) return texture_;
  // An SVG is rasterised for its size on screen: screen pixels per unit over the
  // sprite's pixels per unit, times the object's scale, rounded up to a power of √2.
  Renderer& r = renderer();
  const float ppu = pixelsPerUnit > 1e-6f ? pixelsPerUnit : 100.f;
  // A headless run draws nothing: the SVG's own size gives the sprite its measures at the
  // least cost (rasterising for a virtual screen was most of such a run's time).
  const float density = std::clamp(rasterDensity, 1.f / 64.f, 1.f);
  const float wanted = !r.screenRasters()             ? 1.f
                       : r.screenPixelsPerUnit() > 0.f ? r.screenPixelsPerUnit() * world.MaxScale() / ppu * density
                                                       : r.svgScale() * density;
  // Keep the raster while it is sharp enough and not more than twice too fine.
  if (!changed && loadedSvgScale_ >= wanted * 0.999f && loadedSvgScale_ < wanted * 2.f) return texture_;
  // Steps keep a slow zoom from rasterising at every frame: a raster made at 1.41 serves until
  // wanted passes about 1.41 or falls to 0.71.
  loadedSvgScale_ = SvgBucket(wanted);
  loadedPath_ = spritePath.path;
  texture_ = Texture::Load(loadedPath_, TextureWrap::Clamp, loadedSvgScale_);
  return texture_;
}

bool SpriteRenderer::Prepare(DrawItem& item) {
  item.world = Affine2::Of(transform());
  const Texture* texture = ResolveTexture(item.world);
  if (!texture) return false;
  // The raw rect may be empty, so the bounds have to come from the settled sprite.
  const Sprite s = Sprite::Create(texture, rect, pivot, pixelsPerUnit);
  item.texture = texture;
  item.bounds = item.world.MapBounds(s.LocalBounds(flipX, flipY));
  return true;
}

void SpriteRenderer::Emit(RenderQueue& queue, const DrawItem& item) {
  const Sprite s = Sprite::Create(item.texture, rect, pivot, pixelsPerUnit);
  const Vector2 size = s.size();
  const float x0 = -s.pivot().x * size.x, x1 = x0 + size.x;
  const float y0 = -s.pivot().y * size.y, y1 = y0 + size.y;
  // Flips negate positions and leave the texture coordinates alone, so corner i still pairs with
  // uvs[i], from bottom left through bottom right and top right to top left.
  const float fx = flipX ? -1.f : 1.f, fy = flipY ? -1.f : 1.f;
  const Vector2 corners[4] = {item.world.Apply({x0 * fx, y0 * fy}), item.world.Apply({x1 * fx, y0 * fy}),
                              item.world.Apply({x1 * fx, y1 * fy}), item.world.Apply({x0 * fx, y1 * fy})};
  const Rect uv = s.uvRect();
  const Vector2 uvs[4] = {{uv.x, uv.y}, {uv.xMax(), uv.y}, {uv.xMax(), uv.yMax()}, {uv.x, uv.yMax()}};
  queue.AddQuad(corners, uvs, PackColor(color));
  ++queue.counts.sprites;
}

}  // namespace engine
