/*
 * Turns PNG and SVG files into textures of premultiplied RGBA with the bottom row first, and keeps
 * them in a cache by path, wrap and requested size. Loading through the cache only measures the
 * file; EnsurePixels decodes it when the pixels are first asked for, and the result must have the
 * measured size. Later writes raise version_ and widen a range of dirty rows. A failed load or
 * decode is logged and replaced by a magenta checker, so callers of the cache get a texture in
 * either case.
 */
#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>

#include <pugixml.hpp>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/internal/RenderBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/internal/TextureCache.h"

namespace engine {

namespace {

// Both constructors draw from this counter; being atomic, it gives distinct ids even to textures
// made on different threads.
std::atomic<uint32_t> g_nextTextureId{1};

// Adding 127 rounds to the nearest value: 150 at alpha 200 is 117.6 and becomes 118, where plain
// division would give 117.
void Premultiply(std::span<const uint8_t> in, std::vector<uint8_t>& out) {
  out.resize(in.size());
  for (size_t i = 0; i + 3 < in.size(); i += 4) {
    const unsigned a = in[i + 3];
    for (size_t k = 0; k < 3; ++k) out[i + k] = static_cast<uint8_t>((in[i + k] * a + 127) / 255);
    out[i + 3] = static_cast<uint8_t>(a);
  }
}

// The caller frees the returned surface; null means failure. The stream reads `bytes` in place, so
// they must stay alive during the call.
SDL_Surface* DecodeSurface(std::span<const uint8_t> bytes, std::string_view extension, int svgWidth, int svgHeight) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return nullptr;
  SDL_Surface* s = nullptr;
  if (extension == ".svg")
    s = svgWidth > 0 && svgHeight > 0 ? IMG_LoadSizedSVG_RW(rw, svgWidth, svgHeight) : IMG_LoadSVG_RW(rw);
  else
    s = IMG_LoadTyped_RW(rw, 0, "PNG");
  // The loaders leave the stream open (the 0 passed for PNG asks for that), so it is closed here
  // once, on success and failure alike.
  SDL_RWclose(rw);
  return s;
}

// strtof stops at the first character that is not part of a number, so "120px" gives 120. A
// missing attribute reads as empty text and gives 0.
float SvgLength(const pugi::xml_node& svg, const char* name) {
  const char* text = svg.attribute(name).value();
  return *text ? std::strtof(text, nullptr) : 0.f;
}

// The size the rasteriser gives an SVG at its own scale: width and height, or the
// viewBox's where they are missing. SDL_image keeps part of a parsed SVG that has no
// size, so such files are turned away here, with a clearer message than it gives.
bool SvgSize(std::span<const uint8_t> bytes, float& w, float& h, std::string& error) {
  pugi::xml_document doc;
  pugi::xml_parse_result parsed = doc.load_buffer(bytes.data(), bytes.size());
  if (!parsed) {
    error = std::string("not valid XML (") + parsed.description() + " at byte " + std::to_string(parsed.offset) + ")";
    return false;
  }
  pugi::xml_node svg = doc.document_element();
  if (std::string_view(svg.name()) != "svg") {
    error = "the document is not an <svg>";
    return false;
  }
  w = SvgLength(svg, "width");
  h = SvgLength(svg, "height");
  // Each side falls back on its own: width 320 without a height, with viewBox "0 0 640 480", gives
  // 320x480.
  if (w <= 0.f || h <= 0.f) {
    float box[4] = {};
    const char* p = svg.attribute("viewBox").value();
    // Without a viewBox strtof does not advance and all four values stay 0, which the size check
    // below turns away.
    for (float& v : box) {
      char* end = nullptr;
      v = std::strtof(p, &end);
      p = end;
      while (*p == ',' || *p == ' ') ++p;
    }
    w = w > 0.f ? w : box[2];
    h = h > 0.f ? h : box[3];
  }
  if (w <= 0.f || h <= 0.f) {
    error = "the SVG has no size (width and height, or a viewBox)";
    return false;
  }
  return true;
}

// A PNG's size from its header chunk, which must come first.
bool PngSize(std::span<const uint8_t> bytes, int& w, int& h, std::string& error) {
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // 24 bytes cover the signature (8), the chunk's length and type (4 each), and the width and
  // height (4 each), so the reads at 16 and 20 stay inside the buffer.
  if (bytes.size() < 24 || !std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin()) ||
      !std::equal(bytes.begin() + 12, bytes.begin() + 16, "IHDR")) {
    error = "not a PNG file";
    return false;
  }
  // PNG stores its numbers high byte first: 00 00 01 2C is 300. Widening before the shift keeps a
  // top byte of 0x80 or more from overflowing a signed int.
  auto be32 = [&](size_t at) {
    return static_cast<uint32_t>(bytes[at]) << 24 | static_cast<uint32_t>(bytes[at + 1]) << 16 |
           static_cast<uint32_t>(bytes[at + 2]) << 8 | static_cast<uint32_t>(bytes[at + 3]);
  };
  const uint32_t pw = be32(16), ph = be32(20);
  if (pw == 0 || ph == 0 || pw > 1u << 24 || ph > 1u << 24) {
    error = "the image is empty";
    return false;
  }
  w = static_cast<int>(pw);
  h = static_cast<int>(ph);
  return true;
}

}  // namespace

// Unusable input still makes a valid object: 0x5 becomes 1x5 with 20 zero bytes, fully
// transparent, and an error is logged.
Texture::Texture(int width, int height, std::span<const uint8_t> rgba, TextureWrap wrap, std::string name)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), wrap_(wrap), name_(std::move(name)),
      id_(g_nextTextureId++) {
  const size_t expected = static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4;
  // The sides are tested again because clamping could make a wrong size match: 4 bytes for 0x1
  // would pass as 1x1.
  if (rgba.size() == expected && width > 0 && height > 0) {
    Premultiply(rgba, pixels_);
  } else {
    Log::Error("Texture " + name_ + ": " + std::to_string(rgba.size()) + " bytes do not make " +
               std::to_string(width) + "x" + std::to_string(height) + " RGBA pixels");
    pixels_.assign(expected, 0);
  }
}

Texture::~Texture() {
  // The backend is called through a raw pointer, so it must still exist here or have cleared
  // gpuOwner_ before.
  if (gpuOwner_) gpuOwner_->ForgetTexture(*this);
}

const std::vector<uint8_t>& Texture::pixels() const {
  EnsurePixels();
  return pixels_;
}

void Texture::EnsurePixels() const {
  // Empty pixels with a source path mean "not decoded yet". The check takes no lock, so two
  // threads must not make the first request together.
  if (!pixels_.empty() || sourcePath_.empty()) return;
  Resources::Asset asset = Resources::LoadAsset(sourcePath_, ResourceKind::Image);
  std::string error = asset.empty() ? "cannot read it" : "";
  std::unique_ptr<Texture> decoded;
  // The raster size originally asked for is passed again, zeros meaning the SVG's own size, so
  // that decoding arrives at the measured dimensions.
  if (!asset.empty())
    decoded = Decode(asset.bytes, asset.extension, name_, wrap_, sourceWidth_, sourceHeight_, error);
  // Layouts and texture coordinates already rely on the measured size, and other code indexes
  // pixels_ by it. A file that changed in between is therefore refused instead of resizing the
  // texture.
  if (decoded && (decoded->width() != width_ || decoded->height() != height_)) {
    error = "it decodes to " + std::to_string(decoded->width()) + "x" + std::to_string(decoded->height()) +
            ", not the measured " + std::to_string(width_) + "x" + std::to_string(height_);
    decoded.reset();
  }
  if (decoded) {
    pixels_ = std::move(decoded->pixels_);
    return;
  }
  Log::Error("Texture: cannot decode " + Resources::SourceName(sourcePath_, ResourceKind::Image) + ": " + error +
             "; a magenta checker stands in");
  // The checker, at the size layouts already use; it stays, so the error is logged once.
  const auto checker = Placeholder(name_, wrap_);
  // The checker repeats across the texture: pixel (70, 3) copies (6, 3) of the 64-pixel tile.
  const size_t side = static_cast<size_t>(checker->width());
  pixels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
  for (size_t y = 0; y < static_cast<size_t>(height_); ++y)
    for (size_t x = 0; x < static_cast<size_t>(width_); ++x)
      std::copy_n(checker->pixels_.data() + ((y % side) * side + x % side) * 4, 4,
                  pixels_.data() + (y * static_cast<size_t>(width_) + x) * 4);
  sourcePath_.clear();
}

// Undoes the premultiplication: a stored 100 with alpha 128 returns about 0.78. Row 0 is the
// bottom, and coordinates outside the image read the nearest edge pixel whatever the wrap mode.
Color Texture::GetPixel(int x, int y) const {
  EnsurePixels();
  if (pixels_.empty()) return {0.f, 0.f, 0.f, 0.f};
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  const uint8_t* p = pixels_.data() + (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
  const float a = p[3] / 255.f;
  // Fully transparent pixels hold no recoverable colour, and the division below would be by zero.
  if (p[3] == 0) return {0.f, 0.f, 0.f, 0.f};
  return {p[0] / 255.f / a, p[1] / 255.f / a, p[2] / 255.f / a, a};
}

void Texture::SetPixels(std::span<const uint8_t> rgba) {
  const size_t expected = static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4;
  // The size is fixed for the texture's life, so a buffer of another length changes nothing.
  if (rgba.size() != expected) {
    Log::Error("Texture " + name_ + ": SetPixels needs " + std::to_string(expected) + " bytes, got " +
               std::to_string(rgba.size()));
    return;
  }
  Premultiply(rgba, pixels_);
  sourcePath_.clear();  // the file no longer holds these pixels
  // The dirty range is half open and counts rows; here it covers the whole image.
  dirtyBegin_ = 0;
  dirtyEnd_ = height_;
  ++version_;
}

void Texture::WriteRegion(int x, int y, int width, int height, std::span<const uint8_t> premultiplied) {
  const size_t expected = static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)) * 4;
  // Bytes go straight into pixels_ without a decode first, so keepPixels_ is required. A rejected
  // call leaves pixels, dirty rows and version as they were.
  if (!keepPixels_ || x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > width_ || y + height > height_ ||
      premultiplied.size() != expected) {
    Log::Error("Texture " + name_ + ": WriteRegion of " + std::to_string(width) + "x" + std::to_string(height) +
               " at (" + std::to_string(x) + ", " + std::to_string(y) + ") does not fit a texture that keeps its pixels");
    return;
  }
  // The source is tightly packed and its first row lands at y, the lowest row of the region. Its
  // values are copied as they are, already premultiplied.
  const size_t row = static_cast<size_t>(width) * 4;
  for (int r = 0; r < height; ++r)
    std::copy_n(premultiplied.data() + static_cast<size_t>(r) * row, row,
                pixels_.data() + (static_cast<size_t>(y + r) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4);
  // An end at or below the beginning means nothing is pending. Otherwise the range grows to span
  // both writes: rows 2..5 and then 10..12 leave 2..12, including the untouched rows between.
  if (dirtyEnd_ <= dirtyBegin_) {
    dirtyBegin_ = y;
    dirtyEnd_ = y + height;
  } else {
    dirtyBegin_ = std::min(dirtyBegin_, y);
    dirtyEnd_ = std::max(dirtyEnd_, y + height);
  }
  ++version_;
}

std::unique_ptr<Texture> Texture::Decode(std::span<const uint8_t> bytes, std::string_view extension, std::string name,
                                         TextureWrap wrap, int svgWidth, int svgHeight, std::string& error) {
  if (bytes.empty()) {
    error = "no image data";
    return nullptr;
  }
  if (extension != ".png" && extension != ".svg") {
    error = "unsupported image type '" + std::string(extension) + "'";
    return nullptr;
  }
  // The measured size is not used further; the call is there to reject an SVG without a size
  // before SDL_image sees it.
  float svgW = 0.f, svgH = 0.f;
  if (extension == ".svg" && !SvgSize(bytes, svgW, svgH, error)) return nullptr;
  SDL_Surface* decoded = DecodeSurface(bytes, extension, svgWidth, svgHeight);
  if (!decoded) {
    error = IMG_GetError();
    return nullptr;
  }
  // RGBA32 means the bytes lie in memory as R, G, B, A on any byte order, which is what
  // Premultiply and GetPixel index.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(decoded);
  if (!rgba) {
    error = SDL_GetError();
    return nullptr;
  }
  const int w = rgba->w, h = rgba->h;
  if (w <= 0 || h <= 0) {
    SDL_FreeSurface(rgba);
    error = "the image is empty";
    return nullptr;
  }
  // Image files store rows from the top; textures keep them from the bottom.
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  // A surface row can be padded: 3 pixels take 12 bytes but the pitch may be 16. The source
  // therefore steps by pitch and the copy by the packed row.
  const size_t row = static_cast<size_t>(w) * 4;
  SDL_LockSurface(rgba);
  const auto* src = static_cast<const uint8_t*>(rgba->pixels);
  for (int y = 0; y < h; ++y)
    std::copy_n(src + static_cast<size_t>(h - 1 - y) * static_cast<size_t>(rgba->pitch), row,
                pixels.data() + static_cast<size_t>(y) * row);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  // The public constructor premultiplies, so the pixels are handed over with straight alpha.
  auto texture = std::make_unique<Texture>(w, h, pixels, wrap, std::move(name));
  texture->vector_ = extension == ".svg";
  return texture;
}

std::unique_ptr<Texture> Texture::Measure(std::span<const uint8_t> bytes, std::string_view extension,
                                          std::string name, TextureWrap wrap, int svgWidth, int svgHeight,
                                          std::string& error) {
  if (bytes.empty()) {
    error = "no image data";
    return nullptr;
  }
  int w = 0, h = 0;
  if (extension == ".png") {
    if (!PngSize(bytes, w, h, error)) return nullptr;
  } else if (extension == ".svg") {
    // 100x50 asked to fit 200x200 scales by min(2, 4) = 2 and measures 200x100, so the result can
    // be smaller than the request. If this differed from the decoder by one pixel, EnsurePixels
    // would refuse the image.
    float naturalW = 0.f, naturalH = 0.f;
    if (!SvgSize(bytes, naturalW, naturalH, error)) return nullptr;
    // The rasteriser's own arithmetic: one scale that fits both sides, each scaled side
    // rounded up.
    const float scale = svgWidth > 0 && svgHeight > 0 ? std::min(static_cast<float>(svgWidth) / naturalW,
                                                                 static_cast<float>(svgHeight) / naturalH)
                                                      : 1.f;
    w = static_cast<int>(std::ceil(naturalW * scale));
    h = static_cast<int>(std::ceil(naturalH * scale));
  } else {
    error = "unsupported image type '" + std::string(extension) + "'";
    return nullptr;
  }
  // The texture has no pixels yet; the caller must set sourcePath_ and the source size before
  // EnsurePixels can decode it.
  std::unique_ptr<Texture> texture(new Texture(w, h, wrap, std::move(name)));
  texture->vector_ = extension == ".svg";
  return texture;
}

// Sizes are taken unchecked and unclamped; Measure passes sides of at least 1.
Texture::Texture(int width, int height, TextureWrap wrap, std::string name)
    : width_(width), height_(height), wrap_(wrap), name_(std::move(name)), id_(g_nextTextureId++) {}

std::unique_ptr<Texture> Texture::Placeholder(std::string name, TextureWrap wrap) {
  constexpr int kSide = 64, kSquare = 8;
  std::vector<uint8_t> pixels(kSide * kSide * 4);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      // Squares alternate by the parity of their column plus row: (0, 0) is magenta, (8, 0) black,
      // (8, 8) magenta again.
      const bool magenta = ((x / kSquare) + (y / kSquare)) % 2 == 0;
      uint8_t* p = pixels.data() + (y * kSide + x) * 4;
      p[0] = magenta ? 255 : 0;
      p[1] = 0;
      p[2] = magenta ? 255 : 0;
      p[3] = 255;
    }
  auto texture = std::make_unique<Texture>(kSide, kSide, pixels, wrap, std::move(name));
  texture->placeholder_ = true;
  return texture;
}

Texture* Texture::Load(std::string_view path, TextureWrap wrap, float svgScale) {
  Renderer& r = Renderer::Current();
  // A scale of zero or less stands for the renderer's own SVG scale.
  return r.textures().Load(path, wrap, svgScale > 0.f ? svgScale : r.svgScale());
}

Texture* Texture::LoadSized(std::string_view path, int pixelWidth, int pixelHeight, TextureWrap wrap) {
  return Renderer::Current().textures().LoadSized(path, pixelWidth, pixelHeight, wrap);
}

Texture* Texture::White() { return Renderer::Current().textures().White(); }

GlyphAtlas& TextureCache::glyphs() {
  if (!glyphs_) glyphs_ = std::make_unique<GlyphAtlas>();
  return *glyphs_;
}

const SpriteSheet& TextureCache::Sheet(std::string_view imagePath) {
  // Sheets that failed to read are kept too, so a broken sidecar is not read again at each lookup.
  // Holding them by pointer keeps returned references valid while the map grows.
  if (auto it = sheets_.find(imagePath); it != sheets_.end()) return *it->second;
  auto sheet = std::make_unique<SpriteSheet>(SpriteSheet::Read(imagePath));
  return *sheets_.emplace(std::string(imagePath), std::move(sheet)).first->second;
}

// ---------------------------------------------------------------------------------------

Texture* TextureCache::Store(Key key, std::unique_ptr<Texture> texture) {
  // The address is taken before ownership moves into the map. Storing under a key in use would
  // destroy the texture there and leave earlier callers with a dangling pointer, so look the key
  // up first.
  Texture* raw = texture.get();
  textures_[std::move(key)] = std::move(texture);
  return raw;
}

Texture* TextureCache::Failure(Key key, const std::string& message) {
  Log::Error("Texture: " + message + "; a magenta checker stands in");
  // Kept under the requested key, the checker answers the next request without touching the file
  // or logging again. The key is copied, not moved, because the other argument still reads it.
  return Store(key, Texture::Placeholder(std::get<0>(key), std::get<1>(key)));
}

std::pair<int, int> TextureCache::NaturalSize(std::string_view path, TextureWrap wrap) {
  Texture* natural = LoadSized(path, 0, 0, wrap);
  // {0, 0} signals a failure, which LoadSized has already logged and cached.
  if (natural->isPlaceholder()) return {0, 0};
  return {natural->width(), natural->height()};
}

Texture* TextureCache::Load(std::string_view path, TextureWrap wrap, float svgScale) {
  // The file type is remembered per path, so the file search runs once even when many scales are
  // asked for.
  auto svg = isSvg_.find(path);
  if (svg == isSvg_.end())
    svg = isSvg_.emplace(std::string(path), Resources::FindFile(path, ResourceKind::Image).extension() == ".svg").first;
  if (!svg->second || svgScale == 1.f) return LoadSized(path, 0, 0, wrap);
  auto [w, h] = NaturalSize(path, wrap);
  if (w == 0) return LoadSized(path, 0, 0, wrap);  // the cached failure
  // Raises the scale until the shorter side is one pixel: 400x2 at 1/8 uses 0.5 and becomes 200x1.
  // The cap on the longer side comes second, so it wins when the two conflict.
  float scale = std::max(svgScale, 1.f / static_cast<float>(std::min(w, h)));
  scale = std::min(scale, static_cast<float>(kMaxSvgSide) / static_cast<float>(std::max(w, h)));
  // At scale 1.41 a 100x50 image asks for 141x71. Whole pixels make up the key, so scales that
  // round to the same size share one raster.
  const int pw = std::max(1, static_cast<int>(std::lround(static_cast<float>(w) * scale)));
  const int ph = std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * scale)));
  return LoadSized(path, pw, ph, wrap);
}

// Of the sized rasters of one SVG, the one requested last is current and the others are flagged
// superseded. The list goes by path alone, so rasters with different wrap modes count together. It
// holds raw pointers: a texture taken out of textures_ has to leave it too.
void TextureCache::MarkCurrentSize(Texture* current) {
  if (!current->isVector() || !current->reloadable() || current->width_ == 0) return;
  auto& sizes = sizes_[current->sourcePath_];
  if (std::find(sizes.begin(), sizes.end(), current) == sizes.end()) sizes.push_back(current);
  for (Texture* t : sizes) t->superseded_ = t != current;
}

Texture* TextureCache::LoadSized(std::string_view path, int pixelWidth, int pixelHeight, TextureWrap wrap) {
  // The view looks up the cache without building a string. Negative sizes become 0, the image's
  // own size.
  const KeyView view{path, wrap, std::max(pixelWidth, 0), std::max(pixelHeight, 0)};
  if (auto it = textures_.find(view); it != textures_.end()) {
    // A hit has to be marked as well, since going back to an earlier size makes that raster the
    // current one again.
    if (pixelWidth > 0) MarkCurrentSize(it->second.get());
    return it->second.get();
  }
  Key key{std::string(path), wrap, std::get<2>(view), std::get<3>(view)};
  Resources::Asset asset = Resources::LoadAsset(path, ResourceKind::Image);
  if (asset.empty()) {
    if (Resources::Exists(path, ResourceKind::Image))
      return Failure(key, "cannot read " + Resources::SourceName(path, ResourceKind::Image));
    return Failure(key, "image not found: " + std::string(path));
  }
  if (asset.extension != ".svg") std::get<2>(key) = std::get<3>(key) = 0;  // bitmaps have one size
  // A bitmap asked for at 64x64 missed above under that size but may be stored under 0x0. Without
  // this second lookup, Store would replace it and destroy a texture already handed out.
  if (auto it = textures_.find(key); it != textures_.end()) return it->second.get();
  std::string error;
  auto texture = Texture::Measure(asset.bytes, asset.extension, std::string(path), wrap, std::get<2>(key),
                                  std::get<3>(key), error);
  if (!texture) return Failure(key, "cannot decode " + Resources::SourceName(path, ResourceKind::Image) + ": " + error);
  // From here EnsurePixels can decode the file on demand. The size kept is the one requested, not
  // the measured one, because the rasteriser has to be given the same input again.
  texture->sourcePath_ = std::string(path);
  texture->sourceWidth_ = std::get<2>(key);
  texture->sourceHeight_ = std::get<3>(key);
  // Worked out before the key and texture are moved away below.
  const bool sized = texture->isVector() && std::get<2>(key) > 0;
  if (sized) {
    // Calls back into LoadSized with size 0, where `sized` is false, so the recursion ends after
    // one step. A raster 200 wide of an SVG 100 wide gets scale 2, which sprites divide by to
    // return to image pixels.
    auto [w, h] = NaturalSize(path, wrap);
    if (w > 0) texture->scale_ = static_cast<float>(texture->width()) / static_cast<float>(w);
  }
  Texture* stored = Store(std::move(key), std::move(texture));
  if (sized) MarkCurrentSize(stored);
  return stored;
}

// Made on first use and held apart from the keyed textures, so no path can collide with it. With
// one repeating pixel, any texture coordinate reads white.
Texture* TextureCache::White() {
  if (!white_) {
    const uint8_t white[4] = {255, 255, 255, 255};
    white_ = std::make_unique<Texture>(1, 1, white, TextureWrap::Repeat, "white");
  }
  return white_.get();
}

}  // namespace engine
