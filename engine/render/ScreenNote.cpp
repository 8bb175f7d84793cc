/*
 * Shows a short text for a fixed time by turning it into a texture and queueing two quads, a dark
 * panel and the glyphs. Show only stores the text and its start time; the texture is made by the
 * first Draw that needs it and reused until the text or the point size changes.
 */
#include "engine/render/ScreenNote.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/render/Font.h"
#include "engine/render/Texture.h"
#include "engine/render/internal/RenderQueue.h"

namespace engine {

ScreenNote::ScreenNote() = default;
// Defined here, where Texture is a complete type, as the unique_ptr member needs.
ScreenNote::~ScreenNote() = default;

void ScreenNote::Show(std::string text, double now) {
  text_ = std::move(text);
  shownAt_ = now;
  texture_.reset();
}

float ScreenNote::AlphaAt(double now) const {
  if (shownAt_ < 0.0 || text_.empty()) return 0.f;
  const double age = now - shownAt_;
  if (age < 0.0 || age >= kHoldSeconds + kFadeSeconds) return 0.f;
  if (age <= kHoldSeconds) return 1.f;
  // At age 1.75 the fade is 0.25 / 0.5 done, so the alpha is 0.5.
  return static_cast<float>(1.0 - (age - kHoldSeconds) / kFadeSeconds);
}

void ScreenNote::Rasterise(int pointSize) {
  texture_.reset();
  rasterPoint_ = pointSize;
  Font* font = Font::Fallback(pointSize);
  std::vector<uint8_t> line;
  int w = 0, h = 0;
  // Failure leaves texture_ null, so Draw adds nothing and tries again on its next call.
  if (!font || !font->Render(text_, Color{}, line, w, h)) return;
  // White glyphs whose alpha is the coverage; textures keep their rows from the bottom.
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 255);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const size_t from = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4 + 3;
      // Flips the rows: with h = 10, source row 0 goes to row 9.
      const size_t to = (static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4 + 3;
      rgba[to] = line[from];
    }
  texture_ = std::make_unique<Texture>(w, h, rgba, TextureWrap::Clamp, "ScreenNote");
}

void ScreenNote::Draw(RenderQueue& queue, Material* material, double now, int width, int height) {
  const float alpha = AlphaAt(now);
  if (alpha <= 0.f || width <= 0 || height <= 0) return;
  // Readable in a small window, not shouting in a large one.
  const int point = std::clamp(height / 45, 11, 28);
  if (!texture_ || rasterPoint_ != point) Rasterise(point);
  if (!texture_) return;
  // Spacing follows the text size: a height of 1080 gives point 24 and a pad of 14.4 pixels.
  const float pad = static_cast<float>(point) * 0.6f;
  const float x0 = pad, y0 = pad;
  const float tw = static_cast<float>(texture_->width()), th = static_cast<float>(texture_->height());
  const Vector2 uvs[4] = {{0.f, 0.f}, {1.f, 0.f}, {1.f, 1.f}, {0.f, 1.f}};
  const Vector2 panel[4] = {{x0, y0}, {x0 + tw + 2.f * pad, y0}, {x0 + tw + 2.f * pad, y0 + th + pad}, {x0, y0 + th + pad}};
  // The panel goes in first because overlays are not sorted, so the glyphs land on top of it.
  queue.SetState(material, Texture::White());
  queue.AddQuad(panel, uvs, PackColor(Color{0.f, 0.f, 0.f, 0.6f * alpha}));
  const float tx = x0 + pad, ty = y0 + pad * 0.5f;
  const Vector2 glyphs[4] = {{tx, ty}, {tx + tw, ty}, {tx + tw, ty + th}, {tx, ty + th}};
  queue.SetState(material, texture_.get());
  queue.AddQuad(glyphs, uvs, PackColor(Color{1.f, 1.f, 1.f, alpha}));
}

}  // namespace engine
