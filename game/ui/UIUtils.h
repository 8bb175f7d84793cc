// Class-wide UI helpers: showing and hiding objects, alpha and colour changes, timed
// fades and moves (routines on scaled frame time), race-time and duration texts, list
// clean-up and guarded callbacks. Main thread only.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace game {

class UIUtils {
 public:
  using TimeSpan = std::chrono::milliseconds;

  /// Race time: "mm:ss:hh" (hundredths) under an hour, "hh:mm:ss" from an hour on.
  static std::string TrackTimeToString(TimeSpan time);
  /// A localised duration from the "Glossary/Time/…" keys, filled with two-digit numbers.
  static std::string TimeToString(TimeSpan time);

  /// The localised text of a key; the localisation catalogue installs it at start-up.
  /// Until then keys are returned as they are.
  static void SetTextSource(std::function<std::string(std::string_view key)> source);
  static std::string GetText(std::string_view key);

  /// Runs `action` if set; an error it raises is logged, not passed on.
  static void RunActionSafe(const std::function<void()>& action);
};

}  // namespace game
