// Race-time and duration texts, and guarded callbacks.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>

#include "engine/platform/Clock.h"
#include "game/ui/UIUtils.h"

using game::UIUtils;
using std::chrono::milliseconds;

namespace {

// Checks how durations become short texts and how an action runs with its exceptions held back.
// Times are built from hours, minutes, seconds and milliseconds, formatted, and compared with
// fixed strings. The duration and countdown texts look their patterns up in a text source shared
// by the whole process, so it is installed before them and removed after.
milliseconds Hms(int h, int m, int s, int ms = 0) { return milliseconds(((h * 60 + m) * 60 + s) * 1000LL + ms); }

TEST(UIUtilsTest, TrackTimeTexts) {
  struct Case {
    milliseconds time;
    const char* text;
  };
  // Under an hour the last field is hundredths, cut off and not rounded: 70 ms gives 07, 999 ms
  // gives 99, 9 ms gives 00. From an hour on the fields are hours, minutes and seconds, and hours
  // wrap at a day, so 25 h reads 01.
  for (Case c : {Case{Hms(0, 1, 5, 70), "01:05:07"}, Case{Hms(0, 59, 59, 999), "59:59:99"},
                 Case{Hms(1, 2, 3, 450), "01:02:03"}, Case{Hms(0, 0, 0, 9), "00:00:00"},
                 Case{Hms(0, 0, 42, 10), "00:42:01"}, Case{Hms(25, 0, 0), "01:00:00"}}) {
    EXPECT_EQ(UIUtils::TrackTimeToString(c.time), c.text) << c.time.count();
  }
}

TEST(UIUtilsTest, DurationTextsPickTheirKey) {
  const std::map<std::string, std::string, std::less<>> texts = {
      {"Glossary/Time/h", "{0} h"},       {"Glossary/Time/h_m", "{0} h {1} min"}, {"Glossary/Time/m", "{0} min"},
      {"Glossary/Time/m_s", "{0}:{1} min"}, {"Glossary/Time/s", "{0} s"},         {"Glossary/Time/s_ms", "{0}.{1} s"}};
  UIUtils::SetTextSource([&](std::string_view key) {
    auto it = texts.find(key);
    return it == texts.end() ? std::string(key) : it->second;
  });
  struct Case {
    milliseconds time;
    const char* text;
  };
  for (Case c : {Case{Hms(2, 0, 0), "02 h"}, Case{Hms(2, 5, 30), "02 h 05 min"}, Case{Hms(0, 2, 0), "02 min"},
                 Case{Hms(0, 2, 5), "02:05 min"}, Case{Hms(0, 0, 7), "07 s"}, Case{Hms(0, 0, 7, 250), "07.25 s"}}) {
    EXPECT_EQ(UIUtils::TimeToString(c.time), c.text) << c.time.count();
  }
  // Countdowns count whole seconds up: time left always reads as at least a second, and an
  // end that has passed reads as none.
  const int64_t second = engine::Clock::TICKS_PER_SECOND, now = 1000 * second;
  struct Left {
    int64_t until;
    const char* text;
  };
  // 59 s and one tick rounds up to 60 s, which then takes the minutes-only pattern.
  for (Left c : {Left{now + second / 4, "01 s"}, Left{now + 59 * second + 1, "01 min"}, Left{now + 2 * second, "02 s"},
                 Left{now, "00 s"}, Left{now - 5 * second, "00 s"}}) {
    EXPECT_EQ(UIUtils::TimeLeftToString(now, c.until), c.text) << c.until - now;
  }
  // The source holds a reference to the local map, so it must go before the map does.
  UIUtils::SetTextSource(nullptr);
}

TEST(UIUtilsTest, RunActionSafeSwallowsAndLogsErrors) {
  int runs = 0;
  UIUtils::RunActionSafe([&] { ++runs; });
  EXPECT_NO_THROW(UIUtils::RunActionSafe([&] {
    ++runs;
    throw std::runtime_error("boom");
  }));
  EXPECT_NO_THROW(UIUtils::RunActionSafe(nullptr));
  EXPECT_EQ(runs, 2);
}

}  // namespace
