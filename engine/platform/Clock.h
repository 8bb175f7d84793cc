// The local wall clock. Date-times are ticks of 100 ns since 0001-01-01 00:00 (proleptic
// Gregorian), UTC or local as each call says. Reads the system clock on every call unless
// a fixed time is pinned for tests and automation runs; unrelated to frame or fixed-step time.
#pragma once

#include <cstdint>
#include <optional>

namespace engine {

class Clock {
 public:
  static constexpr int64_t TICKS_PER_SECOND = 10'000'000;
  static constexpr int64_t TICKS_PER_DAY = 86'400 * TICKS_PER_SECOND;
  /// Ticks at 1970-01-01 00:00 UTC.
  static constexpr int64_t UNIX_EPOCH_TICKS = 62'135'596'800 * TICKS_PER_SECOND;

  /// Calendar fields of a tick count, no time zone applied.
  struct DateTime {
    int year = 1;
    int month = 1;  ///< 1..12
    int day = 1;    ///< 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
  };

  static int64_t UtcNowTicks();
  static int64_t LocalNowTicks();
  /// Local time minus UTC at the current (possibly pinned) instant, daylight saving included.
  static int64_t LocalUtcOffsetTicks();
  /// Milliseconds since 1970-01-01 UTC.
  static int64_t UnixMillis();
  /// Microseconds since 1970-01-01 UTC from the system clock, never pinned (start-up timing).
  static int64_t SystemUnixMicros();

  /// Pins "now" to the given UTC ticks; nullopt returns to the system clock.
  static void SetFixedUtcNow(std::optional<int64_t> utcTicks);

  /// 1..366 for the date the ticks fall on.
  static int DayOfYear(int64_t ticks);
  static int Year(int64_t ticks);
  static DateTime ToDateTime(int64_t ticks);
};

}  // namespace engine
