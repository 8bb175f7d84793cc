/*
 * Breaks a string into lines, measures them and draws them either as one texture per text or as
 * one quad per glyph from a shared atlas page. Build is the common first step: it caches lines and
 * sizes in screen pixels and marks the raster as dirty when an input has changed. PopulateMesh
 * calls Build, then refreshes the raster or the glyph quads if needed, then emits the mesh in
 * canvas units. Layout uses the same Build for the height, which depends on the rect's width, so x
 * has to be laid out before y is asked for.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/render/Font.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RIDGELINE_COMPONENT(Text);

namespace {

// Width in screen pixels. An empty string, or one the font fails to measure, counts as 0.
int MeasureWidth(const Font& font, std::string_view s) {
  if (s.empty()) return 0;
  int w = 0, h = 0;
  return font.Measure(s, w, h) ? w : 0;
}

// Length of the first UTF-8 code point of `s`.
size_t CodePointLength(std::string_view s, size_t at) {
  const auto c = static_cast<unsigned char>(s[at]);
  size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
  // Cut to the bytes that remain, so a sequence broken off at the end is not read past it. The
  // result is at least 1, which keeps the loops that step by it moving.
  return std::min(n, s.size() - at);
}

// The code points of UTF-8 text; a malformed sequence is one replacement character.
void DecodeUtf8(std::string_view s, std::vector<char32_t>& out) {
  out.clear();
  for (size_t at = 0; at < s.size();) {
    const size_t n = CodePointLength(s, at);
    const auto lead = static_cast<unsigned char>(s[at]);
    // The shift leaves just the payload bits of the lead byte: for C3 A9, C3 & 1F is 3, and 3 << 6
    // | 29 gives E9. A stray continuation byte has length 1 but is not below 0x80, so it fails the
    // check.
    char32_t c = n == 1 ? lead : lead & (0x7F >> n);
    bool ok = n > 1 || lead < 0x80;
    for (size_t k = 1; k < n; ++k) {
      const auto next = static_cast<unsigned char>(s[at + k]);
      ok = ok && (next & 0xC0) == 0x80;
      c = c << 6 | (next & 0x3F);
    }
    out.push_back(ok ? c : U'\uFFFD');
    at += n;
  }
}

}  // namespace

Text::Text() = default;
Text::~Text() = default;

void Text::Fields(FieldVisitor& v) {
  GraphicFields(v);
  v("text", text);
  v("fontPath", fontPath);
  v("fontSize", fontSize);
  v("bold", bold);
  v("alignment", alignment);
  v("wrap", wrap);
  v("lineSpacing", lineSpacing);
  v("glyphAtlas", glyphAtlas);
}

Font* Text::ResolveFont(int pointSize) const {
  // The bold flag reaches only the fallback font; a font loaded from a path is not told about it.
  return fontPath.empty() ? Font::Fallback(pointSize, bold) : Font::Load(fontPath.path, pointSize);
}

int Text::PointSize(float pixelScale) const {
  // Glyphs are made at their final screen size: 14 points at a scale of 1.5 become 21. The floor
  // of 1 covers tiny scales.
  return std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize) * pixelScale)));
}

float Text::PixelScale() const {
  const RectTransform* rt = rectTransform();
  const Canvas* c = rt ? rt->canvas() : nullptr;
  return c ? c->scaleFactor() : 1.f;
}

float Text::WrapWidth() const {
  const RectTransform* rt = rectTransform();
  // The width from the latest layout of x, or 0, which means no wrapping.
  return wrap && rt ? rt->rect().width : 0.f;
}

// Does nothing while its inputs match those of the last run. A new setting that affects lines,
// sizes or glyphs has to join both the comparison and the copies below, or the text goes stale.
// Colour is left out because it is applied to the mesh.
void Text::Build(float pixelScale, float width) {
  const int point = PointSize(pixelScale);
  // Width is taken as 0 when wrapping is off, so resizing unwrapped text causes no rebuild.
  const float wrapWidth = wrap ? width : 0.f;
  if (point == builtPoint_ && pixelScale == builtScale_ && wrapWidth == builtWidth_ && wrap == builtWrap_ &&
      bold == builtBold_ && lineSpacing == builtSpacing_ && alignment == builtAlignment_ && text == builtText_ &&
      fontPath.path == builtFont_ && glyphAtlas == builtAtlas_)
    return;
  builtPoint_ = point;
  builtScale_ = pixelScale;
  builtWidth_ = wrapWidth;
  builtWrap_ = wrap;
  builtBold_ = bold;
  builtSpacing_ = lineSpacing;
  builtAlignment_ = alignment;
  builtText_ = text;
  builtFont_ = fontPath.path;
  builtAtlas_ = glyphAtlas;
  rasterDirty_ = true;
  lines_.clear();
  lineWidths_.clear();
  blockSize_ = {};
  Font* font = ResolveFont(point);
  if (!font || text.empty()) return;
  // The width arrives in canvas units and the font measures in pixels, hence the scaling; infinity
  // means lines end only at newlines.
  BreakLines(*font, wrapWidth > 0.f ? wrapWidth * pixelScale : std::numeric_limits<float>::infinity());
  lineHeight_ = font->lineHeight();
  lineStep_ = std::max(1, static_cast<int>(std::lround(static_cast<float>(lineHeight_) * lineSpacing)));
  int widest = 0;
  for (const std::string& line : lines_) {
    lineWidths_.push_back(MeasureWidth(*font, line));
    widest = std::max(widest, lineWidths_.back());
  }
  // The last line takes its full height rather than a step: three lines of height 20 with a step
  // of 24 make 68.
  const int height = lineHeight_ + lineStep_ * (static_cast<int>(lines_.size()) - 1);
  blockSize_ = {static_cast<float>(widest) / pixelScale, static_cast<float>(height) / pixelScale};
}

void Text::BreakLines(Font& font, float maxPixels) {
  const std::string_view all(text);
  size_t paragraphStart = 0;
  // The test includes the end position, so text ending in a newline yields a last empty line and
  // an empty paragraph still takes up a row.
  while (paragraphStart <= all.size()) {
    size_t paragraphEnd = all.find('\n', paragraphStart);
    if (paragraphEnd == std::string_view::npos) paragraphEnd = all.size();
    const std::string_view paragraph = all.substr(paragraphStart, paragraphEnd - paragraphStart);
    std::string current;
    size_t wordStart = 0;
    while (wordStart <= paragraph.size()) {
      size_t wordEnd = paragraph.find(' ', wordStart);
      if (wordEnd == std::string_view::npos) wordEnd = paragraph.size();
      const std::string_view word = paragraph.substr(wordStart, wordEnd - wordStart);
      std::string candidate = current.empty() ? std::string(word) : current + " " + std::string(word);
      // The first word of a line is accepted at any width, and the loop below cuts it if needed.
      // When the line breaks before a word, the space between goes into neither line.
      if (static_cast<float>(MeasureWidth(font, candidate)) <= maxPixels || current.empty()) {
        current = std::move(candidate);
      } else {
        lines_.push_back(std::move(current));
        current = std::string(word);
      }
      // A word wider than the line is cut between code points.
      while (static_cast<float>(MeasureWidth(font, current)) > maxPixels) {
        size_t cut = 0;
        for (size_t at = 0; at < current.size();) {
          const size_t next = at + CodePointLength(current, at);
          // At least one code point is taken before the width is tested, so a line narrower than a
          // single glyph still makes progress.
          if (cut > 0 && static_cast<float>(MeasureWidth(font, std::string_view(current).substr(0, next))) > maxPixels) break;
          cut = next;
          at = next;
        }
        // A lone code point that is too wide stays as it is; without this exit the loop would
        // never end. After a cut, the remainder stays in current, and following words can join it.
        if (cut == 0 || cut >= current.size()) break;
        lines_.push_back(current.substr(0, cut));
        current.erase(0, cut);
      }
      wordStart = wordEnd + 1;
    }
    lines_.push_back(std::move(current));
    paragraphStart = paragraphEnd + 1;
  }
}

int Text::BlockPixelWidth() const {
  // Starts at 1 so that empty lines still give a block, and thus a texture, of nonzero width.
  int width = 1;
  for (int w : lineWidths_) width = std::max(width, w);
  return width;
}

int Text::BlockPixelHeight() const {
  return std::max(1, lineHeight_ + lineStep_ * (static_cast<int>(lines_.size()) - 1));
}

// Draws the lines of the last Build into one RGBA image, so Build has to run first. Without a font
// or lines the texture is dropped.
void Text::Rasterise() {
  rasterDirty_ = false;
  ++rasterCount_;
  Font* font = ResolveFont(builtPoint_);
  if (!font || lines_.empty()) {
    texture_.reset();
    return;
  }
  const int width = BlockPixelWidth();
  const int height = BlockPixelHeight();
  scratch_.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 255);
  // Every pixel is white with zero alpha; glyphs write only alpha, so the quad's colour does the
  // tinting and a colour change needs no new raster.
  for (size_t i = 3; i < scratch_.size(); i += 4) scratch_[i] = 0;
  const float align = AnchorAlignment(alignment, 0);
  for (size_t i = 0; i < lines_.size(); ++i) {
    int w = 0, h = 0;
    if (!font->Render(lines_[i], Color{}, lineRgba_, w, h)) continue;
    // Lines are aligned within the widest one here; the block as a whole is aligned in the rect
    // when the mesh is made.
    const int x0 = static_cast<int>(std::lround(static_cast<float>(width - w) * align));
    for (int r = 0; r < h; ++r) {
      const int fromTop = static_cast<int>(i) * lineStep_ + r;
      if (fromTop >= height) break;
      const int row = height - 1 - fromTop;  // textures keep rows from the bottom
      for (int x = 0; x < w; ++x) {
        const int dx = x0 + x;
        if (dx < 0 || dx >= width) continue;
        uint8_t& a = scratch_[(static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(dx)) * 4 + 3];
        // Takes the larger alpha because tight line spacing lets rows of neighbouring lines
        // overlap, and a blank pixel must not erase ink already there.
        a = std::max(a, lineRgba_[(static_cast<size_t>(r) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4 + 3]);
      }
    }
  }
  // An unchanged size reuses the texture and only replaces its pixels.
  if (texture_ && texture_->width() == width && texture_->height() == height)
    texture_->SetPixels(scratch_);
  else
    texture_ = std::make_unique<Texture>(width, height, scratch_, TextureWrap::Clamp, "Text");
}

void Text::PlaceGlyphs() {
  rasterDirty_ = false;
  texture_.reset();
  quads_.clear();
  atlasPage_ = nullptr;
  GlyphAtlas& atlas = GlyphAtlas::Current();
  // Remembered so that PopulateMesh can tell when the atlas serial has moved on and the quads have
  // to be placed again.
  atlasSerial_ = atlas.serial();
  Font* font = ResolveFont(builtPoint_);
  if (!font || lines_.empty()) return;
  const int fontId = atlas.FontId(*font);
  std::vector<char32_t> distinct;
  for (const std::string& line : lines_) {
    DecodeUtf8(line, codePoints_);
    distinct.insert(distinct.end(), codePoints_.begin(), codePoints_.end());
  }
  // Sorting first lets unique drop all repeats, so each code point is requested once however often
  // the text uses it.
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  const int rastersBefore = atlas.rasterCount();
  atlasPageIndex_ = atlas.Place(*font, fontId, distinct, atlasPageIndex_);
  // Adds only the glyphs newly rasterised by this request; those already in the atlas cost
  // nothing.
  rasterCount_ += atlas.rasterCount() - rastersBefore;
  atlasPage_ = atlas.page(atlasPageIndex_);
  // With atlasPage_ left null, mainTexture and PopulateMesh both switch to the text's own texture.
  if (!atlasPage_) {
    // Glyphs too big for one page: the text still shows, from a texture of its own.
    Rasterise();
    return;
  }
  for (size_t i = 0; i < lines_.size(); ++i) LayLine(atlas, *font, fontId, i);
}

void Text::LayLine(GlyphAtlas& atlas, Font& font, int fontId, size_t i) {
  // Pen positions as the line renderer places glyphs: advances (and kerning where it
  // kerns) from where the leftmost ink or the first pen stands; the block clips as the
  // own texture would.
  const int width = BlockPixelWidth(), height = BlockPixelHeight();
  const float align = AnchorAlignment(alignment, 0);
  constexpr float kTexel = 1.f / static_cast<float>(GlyphAtlas::kPageSize);
  DecodeUtf8(lines_[i], codePoints_);
  int pen = 0, lineLeft = 0;
  pens_.resize(codePoints_.size());
  for (size_t k = 0; k < codePoints_.size(); ++k) {
    if (k > 0) pen += font.Kerning(codePoints_[k - 1], codePoints_[k]);
    const GlyphAtlas::Glyph& g = atlas.GetGlyph(font, fontId, codePoints_[k]);
    pens_[k] = pen;
    // A glyph may reach left of its pen. If the leftmost ink is at -2, the line is moved right by
    // 2 below so that it starts inside the block.
    lineLeft = std::min(lineLeft, pen + g.minX);
    pen += g.advance;
  }
  const int x0 = static_cast<int>(std::lround(static_cast<float>(width - lineWidths_[i]) * align)) - lineLeft;
  const int y0 = static_cast<int>(i) * lineStep_;
  for (size_t k = 0; k < codePoints_.size(); ++k) {
    const GlyphAtlas::Glyph& g = atlas.GetGlyph(font, fontId, codePoints_[k]);
    const GlyphAtlas::Slot* slot = atlas.FindSlot(atlasPageIndex_, fontId, codePoints_[k]);
    // A glyph without ink or without a slot draws nothing, but its advance has already moved the
    // pen in the first pass.
    if (!slot || g.width <= 0) continue;
    // Texel rectangle, cut to the block: rows from the page's bottom, the glyph's top last.
    int left = x0 + pens_[k] + g.left, top = y0 + g.top;
    int sx0 = slot->x, sx1 = slot->x + g.width, sy0 = slot->y, sy1 = slot->y + g.height;
    if (left < 0) {
      // Clipping moves the texture edge along with the quad: at left = -3 the first 3 texel
      // columns are skipped, which keeps the rest unscaled.
      sx0 -= left;
      left = 0;
    }
    sx1 -= std::max(0, left + (sx1 - sx0) - width);
    // Page rows count from the bottom, so rows hanging below the block are cut by raising the
    // lower texture edge, and the glyph's top stays in place.
    sy0 += std::max(0, top + g.height - height);
    if (sx1 <= sx0 || sy1 <= sy0) continue;
    // Position and size are in pixels from the block's top left with y downwards; the corners that
    // follow are fractions of the page.
    quads_.push_back({static_cast<float>(left), static_cast<float>(top), static_cast<float>(sx1 - sx0),
                      static_cast<float>(sy1 - sy0), {static_cast<float>(sx0) * kTexel, static_cast<float>(sy0) * kTexel},
                      {static_cast<float>(sx1) * kTexel, static_cast<float>(sy1) * kTexel}});
  }
}

void Text::AddGlyphQuads(UiMesh& mesh, float pixelScale) const {
  const Rect r = rectTransform()->rect();
  const Vector2 size{static_cast<float>(BlockPixelWidth()) / pixelScale, static_cast<float>(BlockPixelHeight()) / pixelScale};
  float x = r.x + (r.width - size.x) * AnchorAlignment(alignment, 0);
  float top = r.yMax() - (r.height - size.y) * AnchorAlignment(alignment, 1);
  // Snapping the block's origin is enough: the quads lie at whole pixel offsets from it, so each
  // glyph texel falls on one screen pixel.
  x = std::round(x * pixelScale) / pixelScale;
  top = std::round(top * pixelScale) / pixelScale;
  for (const GlyphQuad& q : quads_)
    mesh.AddQuad({x + q.x / pixelScale, top - (q.y + q.height) / pixelScale},
                 {x + (q.x + q.width) / pixelScale, top - q.y / pixelScale}, q.uvLo, q.uvHi, color);
}

const Texture* Text::mainTexture() { return glyphAtlas && atlasPage_ ? atlasPage_ : texture_.get(); }

void Text::PopulateMesh(UiMesh& mesh, float pixelScale) {
  // Has to come first, since it sets rasterDirty_ and the lines that both drawing paths read.
  Build(pixelScale, WrapWidth());
  if (glyphAtlas && (rasterDirty_ || atlasSerial_ != GlyphAtlas::Current().serial()))
    PlaceGlyphs();
  else if (!glyphAtlas && rasterDirty_)
    Rasterise();
  // Tested after placing, because an atlas text whose glyphs did not fit has no page and carries
  // on to the single quad below.
  if (glyphAtlas && atlasPage_) {
    if (!lines_.empty()) AddGlyphQuads(mesh, pixelScale);
    return;
  }
  if (!texture_ || lines_.empty()) return;
  const Rect r = rectTransform()->rect();
  // Dividing by the scale used for rasterising makes one texel cover one screen pixel.
  const Vector2 size{static_cast<float>(texture_->width()) / pixelScale, static_cast<float>(texture_->height()) / pixelScale};
  float x = r.x + (r.width - size.x) * AnchorAlignment(alignment, 0);
  float top = r.yMax() - (r.height - size.y) * AnchorAlignment(alignment, 1);
  // Whole screen pixels keep the glyphs as sharp as they were rasterised.
  x = std::round(x * pixelScale) / pixelScale;
  top = std::round(top * pixelScale) / pixelScale;
  mesh.AddQuad({x, top - size.y}, {x + size.x, top}, {0.f, 0.f}, {1.f, 1.f}, color);
}

LayoutSizes Text::GetLayoutSizes(int axis) {
  const float scale = PixelScale();
  LayoutSizes s;
  if (axis == 1) {
    // Wraps at the rect's current width, so the height is right only after x has been laid out.
    // PopulateMesh can reuse this result if nothing changes in between.
    Build(scale, WrapWidth());
    s.preferred = blockSize_.y;
    return s;
  }
  const int point = PointSize(scale);
  // The unwrapped width has a cache of its own: it ignores the rect and must not disturb the
  // wrapped lines that Build keeps.
  if (point != measuredPoint_ || bold != measuredBold_ || text != measuredText_ || fontPath.path != measuredFont_) {
    measuredPoint_ = point;
    measuredBold_ = bold;
    measuredText_ = text;
    measuredFont_ = fontPath.path;
    unwrappedWidth_ = 0.f;
    if (Font* font = ResolveFont(point)) {
      size_t start = 0;
      const std::string_view all(text);
      while (start <= all.size() && !all.empty()) {
        size_t end = all.find('\n', start);
        if (end == std::string_view::npos) end = all.size();
        // Only newlines split the text here, so the longest paragraph sets the preferred width.
        // The minimum stays 0, which lets a group make the text narrower.
        unwrappedWidth_ = std::max(unwrappedWidth_, static_cast<float>(MeasureWidth(*font, all.substr(start, end - start))));
        start = end + 1;
      }
      unwrappedWidth_ /= scale;
    }
  }
  s.preferred = unwrappedWidth_;
  return s;
}

}  // namespace engine
