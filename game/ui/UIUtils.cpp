#include "game/ui/UIUtils.h"

#include <exception>

#include "engine/core/TextFormat.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/GameLog.h"

namespace game {
namespace {

std::function<std::string(std::string_view)>& TextSource() {
  static std::function<std::string(std::string_view)> source;
  return source;
}

GameLog& Logger() { return GameLog::GetLogger<UIUtils>(); }

constexpr int32_t kEnglish = 1;
// Sixty float steps of 1/60 sum to just under 1; they must still end on the sixtieth frame.
constexpr float kFadeEnd = 1.f - 1e-5f;

std::function<int32_t()>& LanguageSource() {
  static std::function<int32_t()> source;
  return source;
}

struct Parts {
  int64_t hours, minutes, seconds, milliseconds;
};

// Days are not shown: hours are the hours component of the span.
Parts Split(UIUtils::TimeSpan time) {
  int64_t ms = time.count() < 0 ? -time.count() : time.count();
  return {(ms / 3'600'000) % 24, (ms / 60'000) % 60, (ms / 1000) % 60, ms % 1000};
}

}  // namespace

std::string UIUtils::TrackTimeToString(TimeSpan time) {
  Parts p = Split(time);
  int64_t totalHours = (time.count() < 0 ? -time.count() : time.count()) / 3'600'000;
  if (totalHours >= 1) return engine::Format("{0:00}:{1:00}:{2:00}", p.hours, p.minutes, p.seconds);
  return engine::Format("{0:00}:{1:00}:{2:00}", p.minutes, p.seconds, p.milliseconds / 10);
}

std::string UIUtils::TimeToString(TimeSpan time) {
  Parts p = Split(time);
  auto two = [](int64_t v) { return engine::Format("{0:00}", v); };
  try {
    if (p.hours > 0 && p.minutes == 0) return engine::Format(GetText("Glossary/Time/h"), two(p.hours));
    if (p.hours > 0) return engine::Format(GetText("Glossary/Time/h_m"), two(p.hours), two(p.minutes));
    if (p.minutes > 0 && p.seconds == 0) return engine::Format(GetText("Glossary/Time/m"), two(p.minutes));
    if (p.minutes > 0) return engine::Format(GetText("Glossary/Time/m_s"), two(p.minutes), two(p.seconds));
    if (p.milliseconds == 0) return engine::Format(GetText("Glossary/Time/s"), two(p.seconds));
    return engine::Format(GetText("Glossary/Time/s_ms"), two(p.seconds), two(p.milliseconds / 10));
  } catch (const engine::FormatError& e) {
    Logger().Error(std::string("TimeToString: ") + e.what());
    return {};
  }
}

void UIUtils::SetTextSource(std::function<std::string(std::string_view key)> source) {
  TextSource() = std::move(source);
}

std::string UIUtils::GetText(std::string_view key) {
  auto& source = TextSource();
  return source ? source(key) : std::string(key);
}

void UIUtils::RunActionSafe(const std::function<void()>& action) {
  if (!action) return;
  try {
    action();
  } catch (const std::exception& e) {
    Logger().Error(e.what());
  }
}

int32_t UIUtils::CurrentLanguage() {
  auto& source = LanguageSource();
  return source ? source() : kEnglish;
}

void UIUtils::SetLanguageSource(std::function<int32_t()> source) { LanguageSource() = std::move(source); }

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
    graphic->SetEnabled(false);
    return;
  }
  graphic->SetEnabled(true);
  graphic->color.a = alpha;
}

void UIUtils::ChangeColor(engine::Graphic* graphic, engine::Color color, float alpha) {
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
    t += time > 0.f ? engine::Time::deltaTime() / time : 1.f;
    if (t >= kFadeEnd) co_return;
    apply(t);
  }
}

}  // namespace

engine::Routine UIUtils::ChangeAlphaAsync(engine::Graphic* graphic, float from, float to, float time) {
  if (!graphic) return {};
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
