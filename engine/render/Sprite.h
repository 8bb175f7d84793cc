// Sprites: a rectangle of a texture with a pivot and a pixels-per-unit scale, and
// SpriteRenderer, which draws one at its object's transform, tinted and optionally
// flipped. Sprites of one texture and material drawn next to each other share a batch.
// An SVG image is rasterised at the resolution its on-screen size needs. Frame clock.
#pragma once

#include <string>

#include "engine/core/Fields.h"
#include "engine/render/Geometry.h"
#include "engine/render/RendererComponent.h"

namespace engine {

class Texture;
struct Affine2;

class Sprite {
 public:
  Sprite() = default;
  /// `rect` in image pixels from the bottom left; an empty rect is the whole image.
  static Sprite Create(const Texture* texture, Rect rect = {}, Vector2 pivot = {0.5f, 0.5f},
                       float pixelsPerUnit = 100.f);

  const Texture* texture() const { return texture_; }
  /// In image pixels (for SVG, pixels of the image at its own size).
  Rect rect() const { return rect_; }
  /// 0..1 across the rect; (0.5, 0.5) is the centre, the point at the transform's origin.
  Vector2 pivot() const { return pivot_; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  /// Size in world units.
  Vector2 size() const;
  /// The rect in texture coordinates.
  Rect uvRect() const;
  /// Local bounds around the pivot, mirrored about it by the flips.
  Bounds LocalBounds(bool flipX = false, bool flipY = false) const;

 private:
  const Texture* texture_ = nullptr;
  Rect rect_;
  Vector2 pivot_{0.5f, 0.5f};
  float pixelsPerUnit_ = 100.f;
};

class SpriteRenderer : public RendererComponent {
 public:
  ResourcePath spritePath;
  /// In image pixels; empty draws the whole image.
  Rect rect;
  Vector2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 100.f;
  /// SVG raster pixels per screen pixel, 1/64 to 1. Soft art (a sky's gradient, hazy
  /// far layers, a stretched solid fill) looks the same a little blurred, at a fraction
  /// of the memory.
  float rasterDensity = 1.f;
  Color color;
  bool flipX = false;
  bool flipY = false;

  void Fields(FieldVisitor& v) override;

  /// Draws a sprite made in code: its texture, rect, pivot and pixels per unit replace
  /// the fields, and spritePath is cleared.
  void SetSprite(const Sprite& sprite);
  /// The sprite as it will be drawn (loading spritePath when it changed).
  Sprite sprite();

 protected:
  bool Prepare(DrawItem& item) override;
  void Emit(RenderQueue& queue, const DrawItem& item) override;

 private:
  const Texture* ResolveTexture(const Affine2& world);

  const Texture* texture_ = nullptr;
  const Texture* codeTexture_ = nullptr;
  std::string loadedPath_;
  float loadedSvgScale_ = 0.f;
};

}  // namespace engine
