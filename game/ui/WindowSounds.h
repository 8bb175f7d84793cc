// The sounds windows play (open, close, button tap) by preset name. The audio controller
// installs the player that picks a clip of the preset and plays it on the window's own
// source; without one, windows are silent and report 0 seconds.
#pragma once

#include <functional>
#include <string>

namespace engine {
class AudioSource;
}

namespace game {

class AbstractWindow;

class WindowSounds {
 public:
  static constexpr const char* WINDOW_OPEN = "WindowOpen";
  static constexpr const char* WINDOW_CLOSE = "WindowClose";
  static constexpr const char* BUTTON_TAP = "ButtonTap";

  /// Plays `preset` on `source`; returns the clip's length in seconds, 0 when nothing played.
  using Player = std::function<float(engine::AudioSource& source, const std::string& preset)>;
  static void SetPlayer(Player player);
  static float Play(AbstractWindow& window, const std::string& preset);
};

}  // namespace game
