// The game's text hooks below every window: the localised text of a key, the current
// language with its change event, and the race-time and duration texts built on them.
// The localisation catalogue and the settings install the sources at start-up; until then
// keys come back as they are and the language is English. The UI reaches them through
// UIUtils. Main thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Event.h"

namespace game {

class TextServices {
 public:
  using TimeSpan = std::chrono::milliseconds;

  /// Race time: "mm:ss:hh" (hundredths) under an hour, "hh:mm:ss" from an hour on.
  static std::string TrackTimeToString(TimeSpan time);
  /// A localised duration from the "Glossary/Time/…" keys, filled with two-digit numbers.
  static std::string TimeToString(TimeSpan time);
  /// A countdown from `nowTicks` to `untilTicks` (clock ticks) in whole seconds rounded up:
  /// "01 s" until the moment has come, never "00 s" while time is left, nothing below zero.
  static std::string TimeLeftToString(int64_t nowTicks, int64_t untilTicks);

  static void SetTextSource(std::function<std::string(std::string_view key)> source);
  static std::string GetText(std::string_view key);

  /// ELanguage as an integer.
  static int32_t CurrentLanguage();
  static void SetLanguageSource(std::function<int32_t()> source);
  static inline engine::Event<int32_t> onLanguageChanged;
};

}  // namespace game
