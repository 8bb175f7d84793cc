// Textures: RGBA8 pixels kept on the CPU (premultiplied alpha, rows from the bottom, so
// pixel and texture coordinates both start at the bottom left) and uploaded to the GPU
// by the backend on first use. Images come from PNG or from SVG rasterised at the size
// the renderer needs; a missing or broken image becomes a magenta/black checker.
// Loaded ones are cached by the current Renderer for its lifetime. Main thread, no clock.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class RenderBackend;

enum class TextureWrap { Clamp, Repeat };

class Texture {
 public:
  /// `rgba`: straight-alpha RGBA8, width×height, rows from the bottom.
  Texture(int width, int height, std::span<const uint8_t> rgba, TextureWrap wrap = TextureWrap::Clamp,
          std::string name = "texture");
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  /// From the current renderer's cache. PNG as stored; SVG at its own size × `svgScale`
  /// (0: the renderer's scale for the screen). Never null: failures give the placeholder.
  static Texture* Load(std::string_view path, TextureWrap wrap = TextureWrap::Clamp, float svgScale = 0.f);
  /// An SVG rasterised at exactly `pixelWidth`×`pixelHeight`; PNG files ignore the size.
  static Texture* LoadSized(std::string_view path, int pixelWidth, int pixelHeight,
                            TextureWrap wrap = TextureWrap::Clamp);
  /// A 1×1 opaque white texture (untextured geometry draws with it).
  static Texture* White();

  /// Decodes PNG (".png") or SVG (".svg") bytes; SVG at `svgWidth`×`svgHeight` pixels,
  /// or its own size when they are 0. Null with `error` set when the bytes do not decode.
  static std::unique_ptr<Texture> Decode(std::span<const uint8_t> bytes, std::string_view extension,
                                         std::string name, TextureWrap wrap, int svgWidth, int svgHeight,
                                         std::string& error);
  /// The texture Decode would give, with its size, scale and kind but no pixels, read
  /// from the file's header alone; for runs that draw nothing.
  static std::unique_ptr<Texture> Measure(std::span<const uint8_t> bytes, std::string_view extension,
                                          std::string name, TextureWrap wrap, int svgWidth, int svgHeight,
                                          std::string& error);
  /// The magenta/black checker that stands in for an image that could not be loaded.
  static std::unique_ptr<Texture> Placeholder(std::string name, TextureWrap wrap = TextureWrap::Clamp);

  int width() const { return width_; }
  int height() const { return height_; }
  TextureWrap wrap() const { return wrap_; }
  /// Repeating textures are sampled with mipmaps; clamped ones are not.
  bool mipmaps() const { return wrap_ == TextureWrap::Repeat; }
  const std::string& name() const { return name_; }
  /// Creation order, a stable key for sorting draws.
  uint32_t id() const { return id_; }
  bool isPlaceholder() const { return placeholder_; }
  /// Texture pixels per image pixel: 1 for PNG, the rasterisation scale for SVG.
  float scale() const { return scale_; }
  bool isVector() const { return vector_; }

  /// Premultiplied RGBA8, rows from the bottom.
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  /// Straight-alpha colour of a pixel, (0, 0) at the bottom left; clamped to the edges.
  Color GetPixel(int x, int y) const;
  /// Replaces the pixels (straight alpha, same size); uploaded again before the next draw.
  void SetPixels(std::span<const uint8_t> rgba);
  /// Changes with every SetPixels, so backends know when to upload again.
  uint64_t version() const { return version_; }
  /// False once a GPU backend holds the only copy (see GlBackend::Bind), or for a
  /// measured texture; GetPixel then reads transparent black.
  bool hasCpuPixels() const { return !pixels_.empty() || width_ == 0 || height_ == 0; }

 private:
  friend class GlBackend;
  friend class TextureCache;

  Texture(int width, int height, TextureWrap wrap, std::string name);  ///< measured: no pixels

  int width_ = 0;
  int height_ = 0;
  TextureWrap wrap_ = TextureWrap::Clamp;
  std::string name_;
  uint32_t id_ = 0;
  bool placeholder_ = false;
  bool vector_ = false;
  float scale_ = 1.f;
  // Mutable: the GL backend drops this copy once the driver has its own.
  mutable std::vector<uint8_t> pixels_;
  uint64_t version_ = 1;
  // Owned by the backend that uploaded the texture.
  mutable RenderBackend* gpuOwner_ = nullptr;
  mutable uint32_t gpuHandle_ = 0;
  mutable uint64_t gpuVersion_ = 0;
};

}  // namespace engine
