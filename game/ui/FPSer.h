// The frame-rate counter of debug builds: a small text in a corner of a persistent overlay
// canvas above every window, showing "N FPS" from the mean of the last three frame times.
// In other builds its text is never shown. Frame clock (unscaled frame times, so a paused
// race still counts).
#pragma once

#include <string>

#include "engine/core/Component.h"

namespace engine {
class Text;
}

namespace game {

class FPSer : public engine::Component {
 public:
  static constexpr int FRAMES = 3;
  static constexpr const char* OVERLAY_NAME = "DeveloperOverlay";

  void Start() override;
  void Update() override;

  /// Shifts `frameSeconds` into the last three frame times.
  void AddFrameTime(float frameSeconds);
  /// "{0} FPS" with the integer part of 1 ÷ the mean of the frame times seen (up to three).
  std::string FpsText() const;
  /// Whether the build shows the counter (taken before the first frame).
  bool isShowing() const { return showing_; }

  /// Builds the persistent overlay with the counter, once; null in builds without it.
  static FPSer* CreateOverlay();

 private:
  engine::Text* text_ = nullptr;
  float frameTimes_[FRAMES] = {};
  int framesSeen_ = 0;
  bool showing_ = false;
};

}  // namespace game
