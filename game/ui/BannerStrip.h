// The banner strip of a menu window: the room a window keeps at its top for the banner
// advert, as tall as the banner appears on screen and visible exactly while a banner is
// loaded. The banner itself is the advertising side's, drawn over every window. Frame clock.
#pragma once

namespace engine {
class GameObject;
}

namespace game {

class BannerStrip {
 public:
  /// The banner's on-screen height in canvas pixels of the canvas above `strip`; 0 without a banner.
  static float BannerHeightInCanvas(const engine::GameObject* strip);
  /// A banner load's outcome: a loaded banner sizes the strip to it and is shown; the strip is
  /// visible exactly when `wasLoaded`.
  static void Apply(engine::GameObject* strip, bool wasLoaded);
};

}  // namespace game
