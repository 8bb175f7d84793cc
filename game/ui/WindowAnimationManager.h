// Popup appearance: the content scales or slides in and out with one of five tweens
// while the dimmed backdrop fades. Every tween runs on unscaled time, so popups animate
// while the game is paused. Durations come from the global asset settings, which set
// them at start-up; until then (and without them) they are 0.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Component.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

namespace game {

enum class AnimType : int32_t { None = 0, Scale = 1, MoveFromUp = 2, MoveFromDown = 3, MoveFromLeft = 4, MoveFromRight = 5 };

class WindowAnimationManager : public engine::Component {
 public:
  engine::RectTransform* container = nullptr;
  engine::Image* background = nullptr;
  AnimType animationType = AnimType::None;
  float backGroundAlpha = 0.f;

  /// Seconds; the global asset settings set them (UIPopupWindowShowingDuration/HidingDuration).
  static inline float showingDuration = 0.f;
  static inline float hidingDuration = 0.f;

  void Fields(engine::FieldVisitor& v) override;

  bool HasAnimation() const { return animationType != AnimType::None; }
  void Setup();
  void ShowingBackground();
  void HidingBackground();
  void Showing();
  void Hiding(std::function<void()> action);

  void ShowingScale();
  void HidingScale(std::function<void()> action);
  void ShowingMoveVertical(float offsetY);
  void HidingMoveVertical(float offsetY, std::function<void()> action);
  void ShowingMoveHorizontal(float offsetX);
  void HidingMoveHorizontal(float offsetX, std::function<void()> action);

 private:
  float OffsetY(bool up) const;
  float OffsetX(bool right) const;
  bool ContentBusy() const;
  /// Axis 0 slides along x, 1 along y.
  void ShowingMove(int axis, float offset);
  void HidingMove(int axis, float offset, std::function<void()> action);
};

}  // namespace game
