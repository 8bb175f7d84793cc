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
};

}  // namespace engine
