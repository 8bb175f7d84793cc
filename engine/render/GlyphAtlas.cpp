/*
 * Turns code points into ink on shared texture pages in two separate steps. Ensure rasterises a
 * glyph once and keeps its trimmed coverage in the entry; Place then puts a text's glyphs on one
 * page through PutOnPage, which finds room with Allocate and writes the pixels. A glyph needed on
 * a second page is copied from its home page. Callers get an id from FontId first, call Place, and
 * only then look up positions with FindSlot.
 */
#include "engine/render/GlyphAtlas.h"

#include <algorithm>
#include <atomic>

#include "engine/render/Font.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/internal/TextureCache.h"

namespace engine {

namespace {

// Transparent texels between glyphs, so bilinear sampling of a scaled text never reads a
// neighbour.
constexpr int kGap = 1;
// A glyph joins a shelf up to this much taller than itself, rather than opening another.
constexpr float kShelfSlack = 1.3f;

// Starts at 1, so no atlas gets serial 0.
std::atomic<uint64_t> g_nextSerial{1};

}  // namespace

GlyphAtlas& GlyphAtlas::Current() { return Renderer::Current().textures().glyphs(); }

GlyphAtlas::GlyphAtlas() : serial_(g_nextSerial++) {}
GlyphAtlas::~GlyphAtlas() = default;

// Ids count up from 0 in order of first request. Entries are not removed, so the map's size is
// always an unused id, and a font opened again under the same name and size finds its old glyphs.
int GlyphAtlas::FontId(const Font& font) {
  const auto key = std::make_tuple(font.name(), font.pointSize());
  if (auto it = fontIds_.find(key); it != fontIds_.end()) return it->second;
  const int id = static_cast<int>(fontIds_.size());
  fontIds_.emplace(key, id);
  return id;
}

const GlyphAtlas::Glyph& GlyphAtlas::GetGlyph(const Font& font, int fontId, char32_t codePoint) {
  return Ensure(font, fontId, codePoint).glyph;
}

// The returned reference stays valid while more glyphs are added, because unordered_map does not
// move its elements when it grows.
GlyphAtlas::Entry& GlyphAtlas::Ensure(const Font& font, int fontId, char32_t codePoint) {
  const uint64_t key = Key(fontId, codePoint);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
  // The entry is stored before rasterising, so a glyph that fails is remembered as one without ink
  // and isn't tried again.
  Entry& e = glyphs_[key];
  ++rasterCount_;
  Font::GlyphMetrics m;
  if (font.Metrics(codePoint, m)) {
    e.glyph.advance = m.advance;
    e.glyph.minX = m.minX;
  }
  int w = 0, h = 0;
  if (!font.RenderGlyph(codePoint, coverage_, w, h)) return e;
  // Keep the ink's box only: most of a glyph's raster is the empty line around it.
  int x0 = w, x1 = -1, y0 = h, y1 = -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (coverage_[static_cast<size_t>(y * w + x)]) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  // A blank raster keeps width 0, which Place reads as nothing to put on a page.
  if (x1 < 0) return e;
  // With minX -2 the raster begins at the ink, so x0 is 0 and left is -2; with minX 3 it begins at
  // the pen, so x0 is 3 and left is 3.
  e.glyph.left = std::min(0, m.minX) + x0;  // the raster starts at the pen or at the ink, whichever is left
  e.glyph.top = y0;
  e.glyph.width = x1 - x0 + 1;
  e.glyph.height = y1 - y0 + 1;
  e.pending.resize(static_cast<size_t>(e.glyph.width) * static_cast<size_t>(e.glyph.height));
  for (int y = 0; y < e.glyph.height; ++y)
    std::copy_n(coverage_.data() + static_cast<size_t>((y0 + y) * w + x0), e.glyph.width,
                e.pending.data() + static_cast<size_t>(y * e.glyph.width));
  return e;
}

// Glyphs placed before a page runs out of room stay there with their slots, and later texts can
// use them.
int GlyphAtlas::Place(const Font& font, int fontId, std::span<const char32_t> codePoints, int preferredPage) {
  auto fits = [&](int page) {
    for (char32_t cp : codePoints) {
      Entry& e = Ensure(font, fontId, cp);
      if (e.glyph.width > 0 && !PutOnPage(page, Key(fontId, cp), e)) return false;
    }
    pages_[static_cast<size_t>(page)].fresh = false;
    return true;
  };
  const int newest = pageCount() - 1;
  if (preferredPage >= 0 && preferredPage <= newest && fits(preferredPage)) return preferredPage;
  if (newest >= 0 && newest != preferredPage && fits(newest)) return newest;
  // A page no text has fitted on yet is as empty as a new one would be.
  if (newest >= 0 && pages_.back().fresh) return -1;
  NewPage();
  return fits(pageCount() - 1) ? pageCount() - 1 : -1;
}

bool GlyphAtlas::PutOnPage(int index, uint64_t key, Entry& entry) {
  Page& page = pages_[static_cast<size_t>(index)];
  if (page.slots.count(key)) return true;
  const int w = entry.glyph.width, h = entry.glyph.height;
  Slot slot;
  // Nothing has changed yet when this fails: the coverage is still pending, so another page can be
  // tried.
  if (!Allocate(page, w, h, slot)) return false;
  rgba_.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  if (!entry.pending.empty()) {
    // Coverage rows come from the top; white premultiplied by coverage is coverage in
    // every channel.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Coverage rows run from the top and page rows from the bottom, so with h = 3 page row 0
        // takes coverage row 2.
        const uint8_t a = entry.pending[static_cast<size_t>((h - 1 - y) * w + x)];
        std::fill_n(rgba_.data() + static_cast<size_t>(y * w + x) * 4, 4, a);
      }
    std::vector<uint8_t>().swap(entry.pending);
    entry.home = index;
  } else {
    // Already on another page: copy it from there instead of rasterising it again.
    const Page& home = pages_[static_cast<size_t>(entry.home)];
    // The slot is sure to exist, as home is set only on the way to adding it. Both sides have
    // their rows from the bottom, so this copy doesn't flip.
    const Slot& from = home.slots.at(key);
    const std::vector<uint8_t>& src = home.texture->pixels();
    for (int y = 0; y < h; ++y)
      std::copy_n(src.data() + (static_cast<size_t>(from.y + y) * kPageSize + static_cast<size_t>(from.x)) * 4,
                  static_cast<size_t>(w) * 4, rgba_.data() + static_cast<size_t>(y * w) * 4);
  }
  page.texture->WriteRegion(slot.x, slot.y, w, h, rgba_);
  page.slots.emplace(key, slot);
  return true;
}

bool GlyphAtlas::Allocate(Page& page, int width, int height, Slot& out) {
  // Takes the first shelf that suits. The added 2 pixels give small glyphs some leeway: one 10
  // high accepts a shelf of 14 but not one of 16.
  for (Shelf& shelf : page.shelves)
    if (shelf.height >= height && static_cast<float>(shelf.height) <= static_cast<float>(height) * kShelfSlack + 2.f &&
        shelf.cursor + width + kGap <= kPageSize) {
      out = {shelf.cursor, shelf.y};
      shelf.cursor += width + kGap;
      return true;
    }
  // The gaps at both edges limit a glyph to 1022 × 1022 on a 1024 page.
  if (page.top + height + kGap > kPageSize || width + 2 * kGap > kPageSize) return false;
  // On a new page, where top is 1, a 12 × 20 glyph lands at (1, 1), the shelf's cursor moves to 14
  // and top to 22.
  page.shelves.push_back({page.top, height, kGap + width + kGap});
  out = {kGap, page.top};
  page.top += height + kGap;
  return true;
}

void GlyphAtlas::NewPage() {
  Page page;
  const std::vector<uint8_t> clear(static_cast<size_t>(kPageSize) * kPageSize * 4, 0);
  page.texture = std::make_unique<Texture>(kPageSize, kPageSize, clear, TextureWrap::Clamp,
                                           "GlyphAtlas" + std::to_string(pages_.size()));
  // PutOnPage copies glyphs out of these pixels, and the backend would otherwise release them
  // after the first upload.
  page.texture->KeepPixels();
  page.top = kGap;
  pages_.push_back(std::move(page));
}

const GlyphAtlas::Slot* GlyphAtlas::FindSlot(int page, int fontId, char32_t codePoint) const {
  if (page < 0 || page >= pageCount()) return nullptr;
  const auto& slots = pages_[static_cast<size_t>(page)].slots;
  const auto it = slots.find(Key(fontId, codePoint));
  return it == slots.end() ? nullptr : &it->second;
}

// The pointer survives new pages being added, since each texture is held by its own unique_ptr.
const Texture* GlyphAtlas::page(int index) const {
  return index >= 0 && index < pageCount() ? pages_[static_cast<size_t>(index)].texture.get() : nullptr;
}

}  // namespace engine
