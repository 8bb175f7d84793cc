// Image: a sprite drawn in its rect — stretched (simple), nine-sliced with fixed corners
// (sliced), or cut by a fill amount horizontally, vertically or radially (filled). The
// sprite is an image resource (PNG, or SVG rasterised at the screen's scale), or a named
// region of a sprite sheet, so many images share one texture; without one the rect is
// filled with the colour. Frame clock.
#pragma once

#include <string>

#include "engine/core/Fields.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"

namespace engine {

struct SheetRegion;

enum class ImageType { Simple = 0, Sliced = 1, Filled = 2 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };

/// Nine-slice borders in sprite pixels.
struct SliceBorder {
  float left = 0.f;
  float bottom = 0.f;
  float right = 0.f;
  float top = 0.f;
  void Fields(FieldVisitor& v) {
    v("left", left);
    v("bottom", bottom);
    v("right", right);
    v("top", top);
  }
};

class Image : public Graphic, public ILayoutElement {
 public:
  ResourcePath spritePath;
  /// A region of the sheet `spritePath` (its sidecar names them); empty: the whole image.
  std::string spriteRegion;
  ImageType type = ImageType::Simple;
  SliceBorder border;
  /// Canvas pixels per sprite pixel for the sliced corners.
  float pixelsPerUnitMultiplier = 1.f;
  bool fillCenter = true;
  FillMethod fillMethod = FillMethod::Horizontal;
  float fillAmount = 1.f;
  /// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right, 2 top, 3 left.
  int fillOrigin = 0;
  bool fillClockwise = true;
  /// Simple and filled images keep the sprite's aspect inside the rect.
  bool preserveAspect = false;

  void Fields(FieldVisitor& v) override;

  /// Draws a texture made in code (not owned); spritePath is cleared.
  void SetTexture(const Texture* texture);
  /// The sprite's size in sprite pixels (an SVG at its own size, or the region's); zero
  /// without one.
  Vector2 spriteSize();

  void PopulateMesh(UiMesh& mesh, float pixelScale) override;
  const Texture* mainTexture() override;
  LayoutSizes GetLayoutSizes(int axis) override;

 private:
  /// The rect to draw in, after preserveAspect.
  Rect DrawRect();
  /// The sheet region drawn; null for a whole image, or when the region cannot be found.
  const SheetRegion* Region();
  /// A region is asked for but cannot be found: the image is a plain fill.
  bool RegionMissing();
  void Sliced(UiMesh& mesh, const Rect& r);
  void Filled(UiMesh& mesh, const Rect& r);
  void Radial(UiMesh& mesh, const Rect& r);

  const Texture* texture_ = nullptr;
  const Texture* codeTexture_ = nullptr;
  std::string loadedPath_;
  const SheetRegion* region_ = nullptr;
  std::string regionPath_, regionName_;  // what region_ was found from
};

}  // namespace engine
