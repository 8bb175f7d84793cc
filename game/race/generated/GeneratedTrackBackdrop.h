// The endless track's sky and hills follow the theme of the ground in view: one parallax
// background per theme (the scene's own for the start area's theme, the others made when
// the track is built), and a short fade through the sky when the view passes from one
// theme's paths to another's. Frame clock (unscaled by pause: the fade stands still).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace game {

class GeneratedTrackBackdrop {
 public:
  /// Seconds of each half of a change: the old sky fades out, then the new one in.
  static constexpr float kHalfFade = 0.6f;

  /// `sceneBackground` is the scene's own, drawn in `startTheme`; the other themes'
  /// backgrounds are made now, hidden.
  void Setup(engine::GameObject* sceneBackground, const std::string& startTheme, engine::Camera* camera);
  /// Shows `theme`'s background: at once (a restart) or through the fade.
  void Show(const std::string& theme, bool instantly);
  /// Advances a running fade by `dt` seconds.
  void Tick(float dt);

  const std::string& Theme() const { return target_; }
  bool IsFading() const { return phase_ != Phase::Still; }

 private:
  struct Layer {
    std::string theme;
    engine::GameObject* root = nullptr;
    engine::Color sky;
  };
  enum class Phase { Still, Out, In };

  Layer* Find(const std::string& theme);
  static void SetAlpha(engine::GameObject* root, float alpha);

  std::vector<Layer> layers_;
  engine::Camera* camera_ = nullptr;
  Layer* shown_ = nullptr;
  std::string target_;
  Phase phase_ = Phase::Still;
  float t_ = 0.f;
  engine::Color from_, to_;
};

}  // namespace game
