// Private to engine/render: the renderer's loaded textures, keyed by resource path,
// wrap mode and raster size (SVG images are rasterised once per size asked for). Each
// is measured on load and decoded on first use of its pixels. Failures are cached too,
// as the placeholder, so each is reported once. The sprite sheets' regions and the glyph
// atlas live here too, for the renderer's lifetime.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/render/GlyphAtlas.h"
#include "engine/render/SpriteSheet.h"
#include "engine/render/Texture.h"

namespace engine {

class TextureCache {
 public:
  /// Largest side of a rasterised SVG; larger requests are scaled down to fit. 2048 is
  /// sharper than a phone screen's width needs for any layer, at a quarter of the memory
  /// of 4096 per raster (a zooming camera keeps a few sizes of each background).
  static constexpr int kMaxSvgSide = 2048;

  Texture* Load(std::string_view path, TextureWrap wrap, float svgScale);
  Texture* LoadSized(std::string_view path, int pixelWidth, int pixelHeight, TextureWrap wrap);
  Texture* White();
  size_t size() const { return textures_.size(); }
  /// Made on first use.
  GlyphAtlas& glyphs();
  /// The regions of the sheet image `imagePath`, its sidecar read on first use.
  const SpriteSheet& Sheet(std::string_view imagePath);

 private:
  using Key = std::tuple<std::string, TextureWrap, int, int>;
  /// Looks a texture up without copying the path (the map's comparator is transparent).
  using KeyView = std::tuple<std::string_view, TextureWrap, int, int>;

  Texture* Store(Key key, std::unique_ptr<Texture> texture);
  Texture* Failure(Key key, const std::string& message);
  /// `current` is the raster size of its image now asked for; the others are superseded.
  void MarkCurrentSize(Texture* current);
  /// The SVG's own pixel size, measured once; {0, 0} when it fails.
  std::pair<int, int> NaturalSize(std::string_view path, TextureWrap wrap);

  std::map<Key, std::unique_ptr<Texture>, std::less<>> textures_;
  std::map<std::string, bool, std::less<>> isSvg_;  // per path, so each frame's lookup allocates nothing
  /// Every raster size of each SVG path: asking for one marks the others superseded.
  std::map<std::string, std::vector<Texture*>, std::less<>> sizes_;
  std::unique_ptr<Texture> white_;
  std::map<std::string, std::unique_ptr<SpriteSheet>, std::less<>> sheets_;
  std::unique_ptr<GlyphAtlas> glyphs_;
};

}  // namespace engine
