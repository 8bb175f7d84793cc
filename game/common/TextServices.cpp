/*
 * Formats times and hands out localised text through two replaceable sources, one for texts and
 * one for the language. The duration functions build on each other: a countdown becomes whole
 * seconds for TimeToString, which splits them into units and fills a pattern fetched by GetText.
 * TrackTimeToString uses fixed patterns and needs no source.
 */
#include "game/common/TextServices.h"

#include "engine/core/TextFormat.h"
#include "engine/platform/Clock.h"
#include "game/common/GameLog.h"

namespace game {
namespace {

// A function-local static is constructed on first use, so a source can be installed even during
// static initialisation.
std::function<std::string(std::string_view)>& TextSource() {
  static std::function<std::string(std::string_view)> source;
  return source;
}

GameLog& Logger() { return GameLog::GetLogger("UIUtils"); }

constexpr int32_t kEnglish = 1;
std::function<int32_t()>& LanguageSource() {
  static std::function<int32_t()> source;
  return source;
}

struct Parts {
  int64_t hours, minutes, seconds, milliseconds;
};

// Days are not shown: hours are the hours component of the span.
Parts Split(TextServices::TimeSpan time) {
  // The sign is dropped. For example, 3,725,670 ms splits into 1 h, 2 min, 5 s and 670 ms.
  int64_t ms = time.count() < 0 ? -time.count() : time.count();
  return {(ms / 3'600'000) % 24, (ms / 60'000) % 60, (ms / 1000) % 60, ms % 1000};
}

}  // namespace

std::string TextServices::TrackTimeToString(TimeSpan time) {
  Parts p = Split(time);
  // Uses the full hour count, not the wrapped one, to choose the layout: 25 hours still gets the
  // hour form and reads "01:00:00".
  int64_t totalHours = (time.count() < 0 ? -time.count() : time.count()) / 3'600'000;
  if (totalHours >= 1) return engine::Format("{0:00}:{1:00}:{2:00}", p.hours, p.minutes, p.seconds);
  return engine::Format("{0:00}:{1:00}:{2:00}", p.minutes, p.seconds, p.milliseconds / 10);
}

std::string TextServices::TimeToString(TimeSpan time) {
  Parts p = Split(time);
  auto two = [](int64_t v) { return engine::Format("{0:00}", v); };
  try {
    // At most two neighbouring units are shown and smaller ones are cut off: 1 h 0 min 30 s uses
    // the hours-only text.
    if (p.hours > 0 && p.minutes == 0) return engine::Format(GetText("Glossary/Time/h"), two(p.hours));
    if (p.hours > 0) return engine::Format(GetText("Glossary/Time/h_m"), two(p.hours), two(p.minutes));
    if (p.minutes > 0 && p.seconds == 0) return engine::Format(GetText("Glossary/Time/m"), two(p.minutes));
    if (p.minutes > 0) return engine::Format(GetText("Glossary/Time/m_s"), two(p.minutes), two(p.seconds));
    if (p.milliseconds == 0) return engine::Format(GetText("Glossary/Time/s"), two(p.seconds));
    return engine::Format(GetText("Glossary/Time/s_ms"), two(p.seconds), two(p.milliseconds / 10));
  } catch (const engine::FormatError& e) {
    // A pattern that cannot be filled costs only the text: the error is logged and the caller gets
    // an empty string.
    Logger().Error(std::string("TimeToString: ") + e.what());
    return {};
  }
}

std::string TextServices::TimeLeftToString(int64_t nowTicks, int64_t untilTicks) {
  const int64_t left = untilTicks - nowTicks;
  const int64_t perSecond = engine::Clock::TICKS_PER_SECOND;
  // Adding perSecond - 1 rounds up: one tick left gives 1, exactly one second gives 1, and one
  // tick more gives 2.
  return TimeToString(std::chrono::seconds(left <= 0 ? 0 : (left + perSecond - 1) / perSecond));
}

void TextServices::SetTextSource(std::function<std::string(std::string_view key)> source) {
  TextSource() = std::move(source);
}

std::string TextServices::GetText(std::string_view key) {
  auto& source = TextSource();
  return source ? source(key) : std::string(key);
}

int32_t TextServices::CurrentLanguage() {
  auto& source = LanguageSource();
  return source ? source() : kEnglish;
}

void TextServices::SetLanguageSource(std::function<int32_t()> source) { LanguageSource() = std::move(source); }

}  // namespace game
