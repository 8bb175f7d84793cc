// A one-line note in the window's bottom-left corner that fades out on its own (where a
// screenshot went). The renderer owns one and draws it as its topmost overlay; its clock
// is the unscaled time, so a paused game still shows it and lets it fade.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace engine {

class Material;
class RenderQueue;
class Texture;

class ScreenNote {
 public:
  /// Seconds at full strength, then seconds of the fade.
  static constexpr double kHoldSeconds = 1.5;
  static constexpr double kFadeSeconds = 0.5;

  ScreenNote();
  ~ScreenNote();

  /// Shows `text` from `now` (unscaled seconds) on, replacing any note still showing.
  void Show(std::string text, double now);
  /// 1 while held, falling to 0 over the fade; 0 before any note and after it has gone.
  float AlphaAt(double now) const;
  const std::string& text() const { return text_; }
  /// Adds the note's panel and text, sized for a `width`×`height` pixel target.
  void Draw(RenderQueue& queue, Material* material, double now, int width, int height);

 private:
  void Rasterise(int pointSize);

  std::string text_;
  double shownAt_ = -1.0;
  std::unique_ptr<Texture> texture_;
  int rasterPoint_ = 0;
};

}  // namespace engine
