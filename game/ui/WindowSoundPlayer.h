// The window side of the sound catalogue: windows name their open, close and tap sounds
// by the catalogue's accessor names and play them on their own source, following the
// one-shot rule of the audio controller (nothing while sounds are muted or a preset is
// missing). No clock.
#pragma once

#include <string>

namespace game {

class AbstractWindow;

class WindowSoundPlayer {
 public:
  static constexpr const char* WINDOW_OPEN = "WindowOpen";
  static constexpr const char* WINDOW_CLOSE = "WindowClose";
  static constexpr const char* BUTTON_TAP = "ButtonTap";

  /// Plays the catalogue preset named `preset` on the window's source; seconds of the
  /// clip, 0 when nothing played.
  static float Play(AbstractWindow& window, const std::string& preset);
};

}  // namespace game
