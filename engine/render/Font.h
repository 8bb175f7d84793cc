// TrueType fonts through SDL2_ttf, cached per resource path and point size, and text
// rendered to RGBA pixels (UTF-8, Latin and Cyrillic). A missing or broken font file is
// reported once, naming it, and the built-in DejaVu Sans takes its place, so text always
// shows. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Font {
 public:
  /// The font at resource `path` ("Fonts/Title") in `pointSize`; the fallback when it
  /// cannot be used; null only when not even the fallback can be opened.
  static Font* Load(std::string_view path, int pointSize);
  /// DejaVu Sans (Bold with `bold`) from the system's font folder.
  static Font* Fallback(int pointSize, bool bold = false);
  static void ClearCache();

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& name() const { return name_; }
  int pointSize() const { return pointSize_; }
  bool isFallback() const { return fallback_; }
  int lineHeight() const;
  /// Pixels from a line's top to its baseline.
  int ascent() const;
  /// A glyph's ink box from the pen on the baseline (y up) and its advance, in pixels.
  struct GlyphMetrics {
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
  };
  bool Metrics(char32_t codePoint, GlyphMetrics& out) const;
  /// The pen's adjustment between two glyphs as Render applies it: SDL_ttf's shaping
  /// kerns some faces and not others (DejaVu Sans not at all), so the font is asked once.
  int Kerning(char32_t left, char32_t right) const;
  /// One glyph as a line of it alone renders: coverage 0..255, rows from the top, the
  /// line's height tall, starting at the pen or the ink, whichever is further left.
  bool RenderGlyph(char32_t codePoint, std::vector<uint8_t>& coverage, int& width, int& height) const;
  /// Width and height in pixels of one line of `utf8`.
  bool Measure(std::string_view utf8, int& width, int& height) const;
  /// One line of `utf8` as premultiplied RGBA rows, top row first; false for empty text.
  bool Render(std::string_view utf8, Color color, std::vector<uint8_t>& rgba, int& width, int& height) const;

 private:
  Font() = default;
  using FileBytes = std::shared_ptr<const std::vector<uint8_t>>;
  static Font* Open(FileBytes bytes, std::string name, int pointSize, bool fallback, std::string& error);

  void* font_ = nullptr;  // TTF_Font
  // SDL_ttf reads the face from this memory while it is open; every size of one file
  // shares it.
  FileBytes bytes_;
  std::string name_;
  int pointSize_ = 0;
  bool fallback_ = false;
  mutable int kerns_ = -1;  ///< whether Render kerns pairs; -1 until asked
};

}  // namespace engine
