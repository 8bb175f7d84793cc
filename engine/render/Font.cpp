/*
 * Loads fonts by path and point size, and measures and rasterises text with SDL_ttf. Load looks in
 * the cache, then opens the resource, and on failure hands out the DejaVu font from Fallback; both
 * create fonts through Open, which puts them in the shared cache. The cache owns the fonts, so
 * callers hold plain pointers that last until ClearCache. File bytes are cached separately by
 * name, which lets several sizes share one copy.
 */
#include "engine/render/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <tuple>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace engine {
namespace {

constexpr const char* kFallbackRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kFallbackBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

struct FontCache {
  // Keyed by path and size. The transparent comparator lets a string_view key be looked up without
  // building a string.
  std::map<std::tuple<std::string, int>, std::unique_ptr<Font>, std::less<>> fonts;
  std::map<std::tuple<std::string, int>, Font*, std::less<>> substitutes;  // failed path → fallback
  // Names whose failure has been logged, so each is reported once rather than per size or per
  // call.
  std::set<std::string, std::less<>> reported;
  std::map<std::string, std::shared_ptr<const std::vector<uint8_t>>, std::less<>> files;
};

FontCache& Cache() {
  static FontCache cache;
  return cache;
}

bool EnsureTtf(std::string& error) {
  // TTF_Init counts its calls, so it is skipped when the library is already running.
  if (TTF_WasInit() > 0) return true;
  if (TTF_Init() == 0) return true;
  error = std::string("cannot start the font system: ") + TTF_GetError();
  return false;
}

// Packs six bits into each continuation byte. U+0413 takes the two-byte branch and becomes D0 93.
std::string EncodeUtf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

bool ReadFile(const char* file, std::vector<uint8_t>& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // An empty file counts as a failed read.
  return !out.empty();
}

}  // namespace

Font::~Font() {
  // Closing a font after SDL_ttf has shut down is invalid, and the static cache may be destroyed
  // that late. The body runs before bytes_ is released, so the font's data is still there while it
  // closes.
  if (font_ && TTF_WasInit() > 0) TTF_CloseFont(static_cast<TTF_Font*>(font_));
}

// Callers check the cache for this name and size first. On failure it returns null with `error`
// set, and no font is cached.
Font* Font::Open(FileBytes bytes, std::string name, int pointSize, bool fallback, std::string& error) {
  if (!EnsureTtf(error)) return nullptr;
  std::unique_ptr<Font> font(new Font());
  // If the name is already known, emplace keeps the existing entry. Bytes that turn out not to be
  // a font stay here too, so another size tries them again without a new read.
  Cache().files.emplace(name, bytes);
  font->bytes_ = std::move(bytes);
  font->name_ = std::move(name);
  font->pointSize_ = pointSize;
  font->fallback_ = fallback;
  // SDL reads straight from this memory without copying it, so bytes_ must live as long as the
  // open font.
  SDL_RWops* rw = SDL_RWFromConstMem(font->bytes_->data(), static_cast<int>(font->bytes_->size()));
  // The 1 makes SDL_ttf close `rw` itself, even when opening fails.
  font->font_ = rw ? TTF_OpenFontRW(rw, 1, pointSize) : nullptr;
  if (!font->font_) {
    error = std::string("not a usable font: ") + TTF_GetError();
    return nullptr;
  }
  Font* raw = font.get();
  Cache().fonts[{raw->name_, pointSize}] = std::move(font);
  return raw;
}

Font* Font::Fallback(int pointSize, bool bold) {
  // Clamped before the lookup, so sizes 0 and below share the entry for size 1.
  pointSize = std::max(pointSize, 1);
  const char* file = bold ? kFallbackBold : kFallbackRegular;
  if (auto it = Cache().fonts.find(std::make_tuple(std::string_view(file), pointSize)); it != Cache().fonts.end())
    return it->second.get();
  std::string error;
  FileBytes bytes;
  if (auto known = Cache().files.find(std::string_view(file)); known != Cache().files.end()) {
    bytes = known->second;
  } else {
    std::vector<uint8_t> read;
    if (ReadFile(file, read)) bytes = std::make_shared<const std::vector<uint8_t>>(std::move(read));
    else error = "not found (install fonts-dejavu-core)";
  }
  Font* font = bytes ? Open(std::move(bytes), file, pointSize, true, error) : nullptr;
  if (!font && Cache().reported.insert(file).second) Log::Error(std::string("Font ") + file + ": " + error);
  return font;
}

// Tries the opened fonts, then the remembered substitutes, then cached bytes, and only then the
// resource system.
Font* Font::Load(std::string_view path, int pointSize) {
  pointSize = std::max(pointSize, 1);
  FontCache& cache = Cache();
  const auto key = std::make_tuple(path, pointSize);
  if (auto it = cache.fonts.find(key); it != cache.fonts.end()) return it->second.get();
  if (auto it = cache.substitutes.find(key); it != cache.substitutes.end()) return it->second;
  std::string error;
  Font* font = nullptr;
  if (auto known = cache.files.find(path); known != cache.files.end()) {
    font = Open(known->second, std::string(path), pointSize, false, error);
  } else {
    Resources::Asset asset = Resources::LoadAsset(path, ResourceKind::Font);
    if (asset.empty()) error = Resources::Exists(path, ResourceKind::Font) ? "cannot be read" : "not found";
    else font = Open(std::make_shared<const std::vector<uint8_t>>(std::move(asset.bytes)), std::string(path), pointSize,
                     false, error);
  }
  if (font) return font;
  if (cache.reported.insert(std::string(path)).second)
    Log::Error("Font " + Resources::SourceName(path, ResourceKind::Font) + ": " + error + "; using DejaVu Sans");
  Font* fallback = Fallback(pointSize);
  // Remembered even when the fallback is null, so a failed path and size is not tried again until
  // ClearCache.
  cache.substitutes[{std::string(path), pointSize}] = fallback;
  return fallback;
}

// Destroys every cached font, so pointers obtained from Load or Fallback must not be used
// afterwards. Failed paths are tried, and reported, afresh.
void Font::ClearCache() {
  FontCache& cache = Cache();
  cache.substitutes.clear();
  cache.fonts.clear();
  cache.files.clear();
  cache.reported.clear();
}

int Font::lineHeight() const { return TTF_FontLineSkip(static_cast<TTF_Font*>(font_)); }

int Font::ascent() const { return TTF_FontAscent(static_cast<TTF_Font*>(font_)); }

bool Font::Metrics(char32_t codePoint, GlyphMetrics& out) const {
  out = {};
  return TTF_GlyphMetrics32(static_cast<TTF_Font*>(font_), codePoint, &out.minX, &out.maxX, &out.minY, &out.maxY,
                            &out.advance) == 0;
}

// Returns the pair's kerning only if SDL_ttf applies kerning when it lays out whole strings, so
// that text placed glyph by glyph comes out as wide as Measure says. The answer is found on the
// first call and kept in kerns_: negative is unknown, 0 is no, 1 is yes.
int Font::Kerning(char32_t left, char32_t right) const {
  auto* font = static_cast<TTF_Font*>(font_);
  if (kerns_ < 0) {
    // A pair the face kerns, laid out both ways: whichever width Measure gives is the rule.
    static constexpr char32_t kPairs[][2] = {{U'A', U'V'}, {U'T', U'o'}, {U'V', U'a'}, {U'L', U'T'}, {U'W', U'a'},
                                             {U'Y', U'o'}, {U'Г', U'а'}, {U'Т', U'о'}};
    // Stays 0 if no test pair has kerning and metrics in this face.
    kerns_ = 0;
    for (const auto& pair : kPairs) {
      const int k = TTF_GetFontKerningSizeGlyphs32(font, pair[0], pair[1]);
      GlyphMetrics a, b;
      if (k == 0 || !Metrics(pair[0], a) || !Metrics(pair[1], b)) continue;
      // The width of the pair laid out with a given kern. If both glyphs start at 0, the first has
      // maxX and advance 10, the second maxX 8 and advance 9, then a kern of -1 gives 18 and no
      // kern gives 19. A measured 18 means strings are kerned.
      auto width = [&](int kern) {
        const int pen = a.advance + kern;
        const int minX = std::min({0, a.minX, pen + b.minX});
        return std::max({a.maxX, pen + b.maxX, pen + b.advance}) - minX;
      };
      std::string text;
      for (char32_t c : pair) text += EncodeUtf8(c);
      int w = 0, h = 0;
      kerns_ = Measure(text, w, h) && w == width(k) && w != width(0) ? 1 : 0;
      break;
    }
  }
  return kerns_ == 1 ? TTF_GetFontKerningSizeGlyphs32(font, left, right) : 0;
}

bool Font::RenderGlyph(char32_t codePoint, std::vector<uint8_t>& coverage, int& width, int& height) const {
  width = height = 0;
  SDL_Surface* rendered = TTF_RenderGlyph32_Blended(static_cast<TTF_Font*>(font_), codePoint, SDL_Color{255, 255, 255, 255});
  if (!rendered) return false;
  // A fixed format makes the byte layout known: on little-endian machines the bytes run R, G, B,
  // A, so alpha is at offset 3.
  SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(rendered);
  if (!surface) return false;
  width = surface->w;
  height = surface->h;
  coverage.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    // Rows are stepped by pitch, since a surface may pad them beyond width × 4 bytes.
    const auto* row = static_cast<const uint8_t*>(surface->pixels) + static_cast<size_t>(y) * static_cast<size_t>(surface->pitch);
    for (int x = 0; x < width; ++x) coverage[static_cast<size_t>(y * width + x)] = row[x * 4 + 3];
  }
  SDL_FreeSurface(surface);
  return true;
}

bool Font::Measure(std::string_view utf8, int& width, int& height) const {
  // SDL_ttf expects a terminated string, so the view is copied.
  std::string text(utf8);
  return TTF_SizeUTF8(static_cast<TTF_Font*>(font_), text.c_str(), &width, &height) == 0;
}

bool Font::Render(std::string_view utf8, Color color, std::vector<uint8_t>& rgba, int& width, int& height) const {
  width = height = 0;
  if (utf8.empty()) return false;
  std::string text(utf8);
  // Drawn in opaque white so that the surface's alpha is pure coverage; the requested colour
  // enters in the loop below.
  SDL_Color white{255, 255, 255, 255};
  SDL_Surface* rendered = TTF_RenderUTF8_Blended(static_cast<TTF_Font*>(font_), text.c_str(), white);
  if (!rendered) {
    Log::Error("Font " + name_ + ": cannot render text: " + TTF_GetError());
    return false;
  }
  SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(rendered);
  if (!surface) return false;
  width = surface->w;
  height = surface->h;
  rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  // Glyph coverage is the alpha; colour is applied premultiplied, as the renderer blends.
  for (int y = 0; y < height; ++y) {
    const auto* row = static_cast<const uint8_t*>(surface->pixels) + static_cast<size_t>(y) * static_cast<size_t>(surface->pitch);
    for (int x = 0; x < width; ++x) {
      // Coverage 128 with color.a 0.5 gives a ≈ 0.251. A red of 1 is then stored as 64, the same
      // as the alpha byte. Adding 0.5 rounds to nearest.
      float a = static_cast<float>(row[x * 4 + 3]) / 255.f * color.a;
      uint8_t* out = rgba.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
      out[0] = static_cast<uint8_t>(color.r * a * 255.f + 0.5f);
      out[1] = static_cast<uint8_t>(color.g * a * 255.f + 0.5f);
      out[2] = static_cast<uint8_t>(color.b * a * 255.f + 0.5f);
      out[3] = static_cast<uint8_t>(a * 255.f + 0.5f);
    }
  }
  SDL_FreeSurface(surface);
  return true;
}

}  // namespace engine
