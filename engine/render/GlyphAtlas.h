// The shared glyph atlas: each glyph of a font at a pixel size is rasterised once, white
// and premultiplied, into 1024×1024 texture pages by shelf packing, so texts drawn a quad
// per glyph share a texture and a changing text rasterises nothing it has shown before.
// Pages are written in place (the backend uploads the changed rows) and belong to the
// current renderer's textures, dropped with it. Main thread, no clock.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace engine {

class Font;
class Texture;

class GlyphAtlas {
 public:
  static constexpr int kPageSize = 1024;

  /// A glyph of one font: where its ink sits from the pen at the top of a line (pixels,
  /// y down) and how far the pen moves on.
  struct Glyph {
    int advance = 0;
    int minX = 0;  ///< the ink's left from the pen, as the font measures it (line extents)
    int left = 0, top = 0;
    int width = 0, height = 0;  ///< 0 for glyphs without ink (a space)
  };
  /// A glyph's ink on a page, its bottom-left in page pixels (rows from the bottom).
  struct Slot {
    int x = 0, y = 0;
  };

  /// The current renderer's atlas.
  static GlyphAtlas& Current();
  GlyphAtlas();
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  /// A small number naming `font` (its file and point size) in this atlas.
  int FontId(const Font& font);
  /// The glyph's metrics in `font` (named `fontId` here), rasterising it the first time.
  const Glyph& GetGlyph(const Font& font, int fontId, char32_t codePoint);
  /// Puts every glyph of `codePoints` on one page, trying `preferredPage` first, then the
  /// newest, then a new one; the page, or -1 when they do not fit even an empty page.
  int Place(const Font& font, int fontId, std::span<const char32_t> codePoints, int preferredPage);
  /// The glyph's ink on `page`, after Place; null for glyphs without ink.
  const Slot* FindSlot(int page, int fontId, char32_t codePoint) const;
  const Texture* page(int index) const;
  int pageCount() const { return static_cast<int>(pages_.size()); }
  /// Glyphs rasterised so far (each once, whatever pages it was copied to).
  int rasterCount() const { return rasterCount_; }
  /// Differs between atlases, so a text can tell its pages belong to another renderer.
  uint64_t serial() const { return serial_; }

 private:
  struct Shelf {
    int y = 0, height = 0, cursor = 0;
  };
  struct Page {
    std::unique_ptr<Texture> texture;
    std::vector<Shelf> shelves;
    int top = 0;  ///< rows used by shelves, from the bottom
    std::unordered_map<uint64_t, Slot> slots;
    /// No text has been placed on it yet: a failure here is not cured by another page.
    bool fresh = true;
  };
  struct Entry {
    Glyph glyph;
    int home = -1;  ///< a page holding its pixels, to copy from
    std::vector<uint8_t> pending;  ///< coverage not yet on any page
  };
  static uint64_t Key(int fontId, char32_t cp) { return static_cast<uint64_t>(fontId) << 32 | cp; }

  Entry& Ensure(const Font& font, int fontId, char32_t codePoint);
  bool PutOnPage(int page, uint64_t key, Entry& entry);
  bool Allocate(Page& page, int width, int height, Slot& out);
  void NewPage();

  std::map<std::tuple<std::string, int>, int, std::less<>> fontIds_;
  std::unordered_map<uint64_t, Entry> glyphs_;
  std::vector<Page> pages_;
  int rasterCount_ = 0;
  uint64_t serial_ = 0;
  std::vector<uint8_t> coverage_;
  std::vector<uint8_t> rgba_;
};

}  // namespace engine
