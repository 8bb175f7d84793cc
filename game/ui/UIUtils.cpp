/*
 * Implements the UI helpers that act on objects passed in by the caller, nearly all of which
 * accept null and then do nothing. The timed fades and moves share one coroutine: each wraps its
 * target in a lambda, and the coroutine feeds that lambda a progress value frame by frame.
 */
#include "game/ui/UIUtils.h"

#include <exception>

#include "engine/core/TextFormat.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/common/GameLog.h"
#include "game/common/TextServices.h"

namespace game {
namespace {

GameLog& Logger() { return GameLog::GetLogger<UIUtils>(); }

// Sixty float steps of 1/60 sum to just under 1; they must still end on the sixtieth frame.
constexpr float kFadeEnd = 1.f - 1e-5f;

}  // namespace

void UIUtils::RunActionSafe(const std::function<void()>& action) {
  if (!action) return;
  try {
    // Only exceptions derived from std::exception are caught; other types still reach the caller.
    action();
  } catch (const std::exception& e) {
    Logger().Error(e.what());
  }
}

void UIUtils::SetVisibleObject(engine::GameObject* target, bool visible) {
  if (target) target->SetActive(visible);
}
void UIUtils::SetVisibleObject(engine::Component* target, bool visible) {
  if (target) target->gameObject()->SetActive(visible);
}
void UIUtils::SetVisibleObject(engine::Transform* target, bool visible) {
  if (target) target->gameObject()->SetActive(visible);
}

void UIUtils::SetImageSprite(engine::Image* image, const std::string& spritePath) {
  if (image) image->spritePath.path = spritePath;
}

void UIUtils::ChangeAlpha(engine::Graphic* graphic, float alpha) {
  if (!graphic) return;
  if (alpha <= 0.f) {
    // The colour keeps its old alpha here; only the enabled state changes.
    graphic->SetEnabled(false);
    return;
  }
  graphic->SetEnabled(true);
  graphic->color.a = alpha;
}

void UIUtils::ChangeColor(engine::Graphic* graphic, engine::Color color, float alpha) {
  // The alpha in `color` is ignored in favour of the parameter, and the enabled state is left
  // alone.
  if (graphic) graphic->color = {color.r, color.g, color.b, alpha};
}

namespace {

// The timed routines' common clock: apply(0) at once, then apply(t) each later frame
// while t = the scaled time so far ÷ `time` stays below 1.
engine::Routine LinearOverTime(float time, std::function<void(float)> apply) {
  float t = 0.f;
  apply(t);
  while (true) {
    co_await engine::NextFrame();
    // A `time` of 0.1 at 60 frames per second adds 1/6 a frame: the last value applied is 5/6, and
    // the sixth frame ends the routine. A zero or negative time ends it on the next frame, after
    // apply(0) alone.
    t += time > 0.f ? engine::Time::deltaTime() / time : 1.f;
    if (t >= kFadeEnd) co_return;
    apply(t);
  }
}

}  // namespace

engine::Routine UIUtils::ChangeAlphaAsync(engine::Graphic* graphic, float from, float to, float time) {
  if (!graphic) return {};
  // The lambda holds a bare pointer, so the graphic must outlive the routine. Unlike ChangeAlpha,
  // this never enables or disables it.
  return LinearOverTime(time, [graphic, from, to](float t) { graphic->color.a = engine::math::Lerp(from, to, t); });
}

engine::Routine UIUtils::ChangeAlphaGroupAsync(engine::CanvasGroup* group, float from, float to, float time) {
  if (!group) return {};
  return LinearOverTime(time, [group, from, to](float t) { group->alpha = engine::math::Lerp(from, to, t); });
}

engine::Routine UIUtils::MoveObjectAsync(engine::RectTransform* rect, engine::Vector3 from, engine::Vector3 to,
                                         float time) {
  if (!rect) return {};
  return LinearOverTime(time, [rect, from, to](float t) { rect->transform().SetPosition(engine::Vector3::Lerp(from, to, t)); });
}

}  // namespace game
