/*
 * Plays a popup's show and hide animations as two separate tweens, one on the backdrop's alpha and
 * one on the content's scale or anchored position. Setup must run before a backdrop fade, because
 * it stores the alpha the fades run to and from. Showing and Hiding pick the content tween by
 * animationType, and the four slide types differ only in axis and signed offset. Each tween is
 * keyed by the object it moves, so a second request is dropped while the first still runs.
 */
#include "game/ui/WindowAnimationManager.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace game {

RIDGELINE_COMPONENT(WindowAnimationManager);

namespace {

engine::TweenSystem& Tweens() { return engine::TweenSystem::Get(); }

// The slide tweens the content's anchored position: at rest the content sits at 0.
void SetAnchored(engine::RectTransform* rect, int axis, float value) {
  if (axis == 0) rect->anchoredPosition.x = value;
  else rect->anchoredPosition.y = value;
}

}  // namespace

void WindowAnimationManager::Fields(engine::FieldVisitor& v) {
  v("container", container);
  v("background", background);
  v("animationType", animationType);
}

void WindowAnimationManager::Setup() {
  // The alpha set in the editor is the fully shown value. It is kept here because the fades
  // overwrite the image's own alpha, so calling this after a hide would store 0.
  if (background) backGroundAlpha = background->color.a;
}

void WindowAnimationManager::ShowingBackground() {
  // A running fade wins: the new request is dropped, not queued, and the backdrop ends where the
  // earlier fade was heading.
  if (!background || Tweens().IsTweening(background)) return;
  engine::Image* image = background;
  // Cleared at once, so the backdrop does not stand at its old alpha until the tween first writes.
  image->color.a = 0.f;
  Tweens()
      .Fade(image, 0.f, backGroundAlpha, showingDuration, [image](float a) { image->color.a = a; }, image->gameObject())
      .SetUnscaled();
}

void WindowAnimationManager::HidingBackground() {
  if (!background || Tweens().IsTweening(background)) return;
  engine::Image* image = background;
  image->color.a = backGroundAlpha;
  Tweens()
      .Fade(image, backGroundAlpha, 0.f, hidingDuration, [image](float a) { image->color.a = a; }, image->gameObject())
      .SetUnscaled();
}

// A missing container counts as busy, so the one test in each show and hide method also guards the
// uses of the pointer below it.
bool WindowAnimationManager::ContentBusy() const { return !container || Tweens().IsTweening(&container->transform()); }

void WindowAnimationManager::Showing() {
  switch (animationType) {
    case AnimType::None: break;
    case AnimType::Scale: ShowingScale(); break;
    case AnimType::MoveFromUp: ShowingMoveVertical(OffsetY(true)); break;
    case AnimType::MoveFromDown: ShowingMoveVertical(OffsetY(false)); break;
    case AnimType::MoveFromLeft: ShowingMoveHorizontal(OffsetX(false)); break;
    case AnimType::MoveFromRight: ShowingMoveHorizontal(OffsetX(true)); break;
  }
}

// The action runs when the hide tween completes. It is dropped with AnimType::None and when the
// content is busy, so a caller that depends on it has to check HasAnimation first.
void WindowAnimationManager::Hiding(std::function<void()> action) {
  switch (animationType) {
    case AnimType::None: break;
    case AnimType::Scale: HidingScale(std::move(action)); break;
    case AnimType::MoveFromUp: HidingMoveVertical(OffsetY(true), std::move(action)); break;
    case AnimType::MoveFromDown: HidingMoveVertical(OffsetY(false), std::move(action)); break;
    case AnimType::MoveFromLeft: HidingMoveHorizontal(OffsetX(false), std::move(action)); break;
    case AnimType::MoveFromRight: HidingMoveHorizontal(OffsetX(true), std::move(action)); break;
  }
}

// The distance is the content's full height plus half the screen's. A 600 high popup on a 1080
// high screen gets 600 + 540 = 1140, positive for up and negative for down.
float WindowAnimationManager::OffsetY(bool up) const {
  float h = container ? container->rect().height : 0.f;
  float v = h + static_cast<float>(engine::Screen::height()) * 0.5f;
  return up ? v : -v;
}

float WindowAnimationManager::OffsetX(bool right) const {
  float w = container ? container->rect().width : 0.f;
  float v = w + static_cast<float>(engine::Screen::width()) * 0.5f;
  return right ? v : -v;
}

void WindowAnimationManager::ShowingScale() {
  if (ContentBusy()) return;
  // Starts from nothing in x and y; without this a popup already at full scale would tween from 1
  // to 1 and simply appear.
  container->transform().SetLocalScale({0.f, 0.f, 1.f});
  Tweens().Scale(container->transform(), {1.f, 1.f, 1.f}, showingDuration).SetUnscaled();
}

void WindowAnimationManager::HidingScale(std::function<void()> action) {
  // A close asked for while the content still moves is ignored; the popup stays open.
  if (ContentBusy()) return;
  Tweens().Scale(container->transform(), {0.f, 0.f, 0.f}, hidingDuration).SetUnscaled().OnComplete(std::move(action));
}

// The slides share one pair of operations per direction of travel; the content's
// transform is the tween's key, so a busy check sees scales and slides alike.
void WindowAnimationManager::ShowingMove(int axis, float offset) {
  if (ContentBusy()) return;
  engine::RectTransform* rect = container;
  // Moves the content to its starting offset before the tween exists, so it is not left at its
  // rest position in the meantime.
  SetAnchored(rect, axis, offset);
  Tweens()
      .Value(&rect->transform(), offset, 0.f, showingDuration, [rect, axis](float v) { SetAnchored(rect, axis, v); },
             rect->gameObject())
      .SetUnscaled()
      .SetSnapping();
}

void WindowAnimationManager::HidingMove(int axis, float offset, std::function<void()> action) {
  if (ContentBusy()) return;
  engine::RectTransform* rect = container;
  // Starts from where the content stands, not from an assumed 0, so a popup placed off its rest
  // position leaves without a jump.
  float from = axis == 0 ? rect->anchoredPosition.x : rect->anchoredPosition.y;
  Tweens()
      .Value(&rect->transform(), from, offset, hidingDuration, [rect, axis](float v) { SetAnchored(rect, axis, v); },
             rect->gameObject())
      .SetUnscaled()
      .SetSnapping()
      .OnComplete(std::move(action));
}

void WindowAnimationManager::ShowingMoveVertical(float offsetY) { ShowingMove(1, offsetY); }
void WindowAnimationManager::HidingMoveVertical(float offsetY, std::function<void()> action) {
  HidingMove(1, offsetY, std::move(action));
}
void WindowAnimationManager::ShowingMoveHorizontal(float offsetX) { ShowingMove(0, offsetX); }
void WindowAnimationManager::HidingMoveHorizontal(float offsetX, std::function<void()> action) {
  HidingMove(0, offsetX, std::move(action));
}

}  // namespace game
