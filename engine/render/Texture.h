// Textures: RGBA8 pixels (premultiplied alpha, rows from the bottom, so pixel and
// texture coordinates both start at the bottom left), uploaded to the GPU by the backend
// on first use. Images come from PNG or from SVG rasterised at the size the renderer
// needs; a missing or broken image becomes a magenta/black checker. Loaded images are
// cached by the current Renderer for its lifetime, measured from their file's header
// and decoded only when their pixels are first needed; the GPU copy of one unused for a
// while is dropped and decoded again when it comes back. Main thread, no clock.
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

  /// Premultiplied RGBA8, rows from the bottom (an image is decoded here if need be).
  const std::vector<uint8_t>& pixels() const;
  /// Straight-alpha colour of a pixel, (0, 0) at the bottom left; clamped to the edges.
  Color GetPixel(int x, int y) const;
  /// Replaces the pixels (straight alpha, same size); uploaded again before the next draw.
  void SetPixels(std::span<const uint8_t> rgba);
  /// Keeps the pixels in memory after upload, so WriteRegion can change part of them
  /// (a texture drawn into over time, like a glyph atlas page).
  void KeepPixels() { keepPixels_ = true; }
  bool keepsPixels() const { return keepPixels_; }
  /// Writes premultiplied RGBA rows (from the bottom) into the width×height rectangle
  /// whose bottom-left is (x, y), for a texture that keeps its pixels; the backend
  /// uploads only the rows that changed.
  void WriteRegion(int x, int y, int width, int height, std::span<const uint8_t> premultiplied);
  /// Changes with every SetPixels and WriteRegion, so backends know when to upload again.
  uint64_t version() const { return version_; }
  /// Whether the pixels are in memory now. A GPU backend drops them after uploading;
  /// an image file's texture then decodes them again when asked, any other reads
  /// transparent black.
  bool hasCpuPixels() const { return !pixels_.empty() || width_ == 0 || height_ == 0; }
  /// Whether a GPU backend holds the pixels now.
  bool uploaded() const { return gpuHandle_ != 0; }
  /// An image file's texture, whose pixels can be decoded again from the file.
  bool reloadable() const { return !sourcePath_.empty(); }

 private:
  friend class GlBackend;
  friend class TextureCache;

  Texture(int width, int height, TextureWrap wrap, std::string name);  ///< measured: no pixels
  /// Decodes an image file's pixels when they are not in memory; a file that no longer
  /// decodes to the measured size gives the checker, with an error logged.
  void EnsurePixels() const;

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
  bool keepPixels_ = false;
  /// Rows changed since the last upload, [begin, end); the backend clears them.
  mutable int dirtyBegin_ = 0, dirtyEnd_ = 0;
  // The image file and raster size the pixels decode from; empty for other textures,
  // and cleared (mutable) when the file no longer decodes.
  mutable std::string sourcePath_;
  int sourceWidth_ = 0, sourceHeight_ = 0;
  // Owned by the backend that uploaded the texture.
  mutable RenderBackend* gpuOwner_ = nullptr;
  mutable uint32_t gpuHandle_ = 0;
  mutable uint64_t gpuVersion_ = 0;
  mutable uint64_t gpuLastUse_ = 0;  ///< the backend's frame number of the last draw
  /// Another raster size of the same image was asked for since this one: once idle, it
  /// is probably not coming back, so its GPU copy goes sooner.
  bool superseded_ = false;
};

}  // namespace engine
