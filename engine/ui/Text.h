// Text: a UTF-8 string (Latin, Cyrillic) drawn in its rect with a font resource or the
// built-in DejaVu Sans, wrapped at the rect's width, aligned to one of nine anchors.
// Lines are rasterised once into the text's own texture at the canvas's screen scale, in
// white, and tinted by the vertex colour, so a colour change costs nothing; the texture
// is rebuilt only when the text, font, size, wrapping width or scale change. A text with
// glyphAtlas draws a quad per glyph from the renderer's shared glyph atlas instead: texts
// of all sizes share its pages and a changed text rasterises only glyphs never shown
// before. Both ways lay out and draw the same. Frame clock.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"

namespace engine {

class Font;
class GlyphAtlas;

class Text : public Graphic, public ILayoutElement {
 public:
  std::string text;
  /// A font resource ("Fonts/Title"); empty uses DejaVu Sans.
  ResourcePath fontPath;
  /// Size in canvas pixels.
  int fontSize = 32;
  /// DejaVu Sans Bold when no font file is given.
  bool bold = false;
  TextAnchor alignment = TextAnchor::UpperLeft;
  /// Breaks lines at spaces (or inside words too long for a line) to fit the rect width.
  bool wrap = true;
  /// Multiplies the font's line height between baselines.
  float lineSpacing = 1.f;
  /// Glyph quads from the shared atlas instead of an own texture: for texts that change
  /// often (timers) and for many texts drawn in one batch.
  bool glyphAtlas = false;

  Text();
  ~Text() override;
  void Fields(FieldVisitor& v) override;

  void PopulateMesh(UiMesh& mesh, float pixelScale) override;
  const Texture* mainTexture() override;
  LayoutSizes GetLayoutSizes(int axis) override;

  /// Lays the text out for `pixelScale` and `width` (canvas pixels; ≤ 0: no wrapping).
  void Build(float pixelScale, float width);
  /// The lines of the last build.
  const std::vector<std::string>& lines() const { return lines_; }
  /// Size of the laid-out block in canvas pixels.
  Vector2 blockSize() const { return blockSize_; }
  /// Times the texture was rasterised (with glyphAtlas: glyphs this text added to the
  /// atlas); lets callers see the cache working.
  int rasterCount() const { return rasterCount_; }

 private:
  Font* ResolveFont(int pointSize) const;
  void BreakLines(Font& font, float maxPixels);
  void Rasterise();
  /// Lays the glyph quads out on an atlas page, adding the glyphs it lacks.
  void PlaceGlyphs();
  /// The glyph quads of line `i`.
  void LayLine(GlyphAtlas& atlas, Font& font, int fontId, size_t i);
  void AddGlyphQuads(UiMesh& mesh, float pixelScale) const;
  /// The laid-out block in screen pixels, as the own texture is sized.
  int BlockPixelWidth() const;
  int BlockPixelHeight() const;
  int PointSize(float pixelScale) const;
  float PixelScale() const;
  float WrapWidth() const;

  std::vector<std::string> lines_;
  std::unique_ptr<Texture> texture_;
  Vector2 blockSize_;
  int rasterCount_ = 0;
  // What the current lines and texture were built from.
  std::string builtText_;
  std::string builtFont_;
  int builtPoint_ = -1;
  bool builtBold_ = false;
  bool builtWrap_ = false;
  bool builtAtlas_ = false;
  float builtWidth_ = -1.f;
  float builtSpacing_ = 0.f;
  float builtScale_ = 0.f;
  TextAnchor builtAlignment_ = TextAnchor::UpperLeft;
  std::vector<int> lineWidths_;  // screen pixels
  int lineHeight_ = 0;
  int lineStep_ = 0;
  bool rasterDirty_ = true;
  std::vector<uint8_t> scratch_;
  std::vector<uint8_t> lineRgba_;
  /// A glyph's quad in screen pixels from the block's top left (y down), and its texels.
  struct GlyphQuad {
    float x, y, width, height;
    Vector2 uvLo, uvHi;
  };
  std::vector<GlyphQuad> quads_;
  std::vector<char32_t> codePoints_;
  std::vector<int> pens_;
  const Texture* atlasPage_ = nullptr;
  int atlasPageIndex_ = -1;
  uint64_t atlasSerial_ = 0;  ///< the atlas the quads were placed in
  // The unwrapped width, for layout.
  std::string measuredText_;
  std::string measuredFont_;
  int measuredPoint_ = -1;
  bool measuredBold_ = false;
  float unwrappedWidth_ = 0.f;
};

}  // namespace engine
