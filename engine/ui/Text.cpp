#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/render/Font.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RIDGELINE_COMPONENT(Text);

namespace {

int MeasureWidth(const Font& font, std::string_view s) {
  if (s.empty()) return 0;
  int w = 0, h = 0;
  return font.Measure(s, w, h) ? w : 0;
}

// Length of the first UTF-8 code point of `s`.
size_t CodePointLength(std::string_view s, size_t at) {
  const auto c = static_cast<unsigned char>(s[at]);
  size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
  return std::min(n, s.size() - at);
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
}

Font* Text::ResolveFont(int pointSize) const {
  return fontPath.empty() ? Font::Fallback(pointSize, bold) : Font::Load(fontPath.path, pointSize);
}

int Text::PointSize(float pixelScale) const {
  return std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize) * pixelScale)));
}

float Text::PixelScale() const {
  const RectTransform* rt = rectTransform();
  const Canvas* c = rt ? rt->canvas() : nullptr;
  return c ? c->scaleFactor() : 1.f;
}

float Text::WrapWidth() const {
  const RectTransform* rt = rectTransform();
  return wrap && rt ? rt->rect().width : 0.f;
}

void Text::Build(float pixelScale, float width) {
  const int point = PointSize(pixelScale);
  const float wrapWidth = wrap ? width : 0.f;
  if (point == builtPoint_ && pixelScale == builtScale_ && wrapWidth == builtWidth_ && wrap == builtWrap_ &&
      bold == builtBold_ && lineSpacing == builtSpacing_ && alignment == builtAlignment_ && text == builtText_ &&
      fontPath.path == builtFont_)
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
  rasterDirty_ = true;
  lines_.clear();
  lineWidths_.clear();
  blockSize_ = {};
  Font* font = ResolveFont(point);
  if (!font || text.empty()) return;
  BreakLines(*font, wrapWidth > 0.f ? wrapWidth * pixelScale : std::numeric_limits<float>::infinity());
  lineHeight_ = font->lineHeight();
  lineStep_ = std::max(1, static_cast<int>(std::lround(static_cast<float>(lineHeight_) * lineSpacing)));
  int widest = 0;
  for (const std::string& line : lines_) {
    lineWidths_.push_back(MeasureWidth(*font, line));
    widest = std::max(widest, lineWidths_.back());
  }
  const int height = lineHeight_ + lineStep_ * (static_cast<int>(lines_.size()) - 1);
  blockSize_ = {static_cast<float>(widest) / pixelScale, static_cast<float>(height) / pixelScale};
}

void Text::BreakLines(Font& font, float maxPixels) {
  const std::string_view all(text);
  size_t paragraphStart = 0;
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
          if (cut > 0 && static_cast<float>(MeasureWidth(font, std::string_view(current).substr(0, next))) > maxPixels) break;
          cut = next;
          at = next;
        }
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

void Text::Rasterise() {
  rasterDirty_ = false;
  ++rasterCount_;
  Font* font = ResolveFont(builtPoint_);
  if (!font || lines_.empty()) {
    texture_.reset();
    return;
  }
  int width = 1;
  for (int w : lineWidths_) width = std::max(width, w);
  const int height = std::max(1, lineHeight_ + lineStep_ * (static_cast<int>(lines_.size()) - 1));
  scratch_.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 255);
  for (size_t i = 3; i < scratch_.size(); i += 4) scratch_[i] = 0;
  const float align = AnchorAlignment(alignment, 0);
  for (size_t i = 0; i < lines_.size(); ++i) {
    int w = 0, h = 0;
    if (!font->Render(lines_[i], Color{}, lineRgba_, w, h)) continue;
    const int x0 = static_cast<int>(std::lround(static_cast<float>(width - w) * align));
    for (int r = 0; r < h; ++r) {
      const int fromTop = static_cast<int>(i) * lineStep_ + r;
      if (fromTop >= height) break;
      const int row = height - 1 - fromTop;  // textures keep rows from the bottom
      for (int x = 0; x < w; ++x) {
        const int dx = x0 + x;
        if (dx < 0 || dx >= width) continue;
        uint8_t& a = scratch_[(static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(dx)) * 4 + 3];
        a = std::max(a, lineRgba_[(static_cast<size_t>(r) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4 + 3]);
      }
    }
  }
  if (texture_ && texture_->width() == width && texture_->height() == height)
    texture_->SetPixels(scratch_);
  else
    texture_ = std::make_unique<Texture>(width, height, scratch_, TextureWrap::Clamp, "Text");
}

const Texture* Text::mainTexture() { return texture_.get(); }

void Text::PopulateMesh(UiMesh& mesh, float pixelScale) {
  Build(pixelScale, WrapWidth());
  if (rasterDirty_) Rasterise();
  if (!texture_ || lines_.empty()) return;
  const Rect r = rectTransform()->rect();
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
    Build(scale, WrapWidth());
    s.preferred = blockSize_.y;
    return s;
  }
  const int point = PointSize(scale);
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
