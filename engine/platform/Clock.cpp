/*
 * Turns one instant, the system time or the pinned one, into UTC ticks, local ticks, Unix
 * milliseconds and calendar fields. The calls that need the current time take it from UtcNowTicks,
 * so one pinned value steers them together; SystemUnixMicros alone goes past it. The calendar
 * calls floor ticks to whole days, rebase those from year 1 to 1970 and let CivilFromUnixDays find
 * the date.
 */
#include "engine/platform/Clock.h"

#include <chrono>
#include <ctime>

namespace engine {
namespace {

std::optional<int64_t> fixedUtcNow;

// Days between 0001-01-01 and 1970-01-01.
constexpr int64_t UNIX_EPOCH_DAYS = Clock::UNIX_EPOCH_TICKS / Clock::TICKS_PER_DAY;

// C++ division truncates toward zero, which would put instants before the epoch one unit too late:
// -1 / 10 gives 0, while this gives -1.
int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

struct CivilDate {
  int64_t year;
  int month;
  int day;
};

// Howard Hinnant's civil-from-days: eras of 400 years starting on March 1st, so the leap
// day falls at the end of each shifted year.
CivilDate CivilFromUnixDays(int64_t z) {
  // Moves day zero from 1970-01-01 to 0000-03-01. For z = 0 that gives era 4, doe 135080, yoe 369,
  // doy 306 and mp 10, hence 1 January 1970.
  z += 719'468;
  const int64_t era = FloorDiv(z, 146'097);
  const int64_t doe = z - era * 146'097;
  // Takes the leap days out before dividing by 365. The last term matters on the final day of an
  // era: doe 146096 gives 145999 / 365 = 399, where 146000 would give year 400.
  const int64_t yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February close the shifted year, so they belong to the next calendar year.
  return {yoe + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

bool IsLeapYear(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int64_t SystemUtcTicks() {
  using Ticks = std::chrono::duration<int64_t, std::ratio<1, Clock::TICKS_PER_SECOND>>;
  auto sinceUnix = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::floor<Ticks>(sinceUnix).count() + Clock::UNIX_EPOCH_TICKS;
}

// Read once per call so the offset and the instant it belongs to agree across a DST change.
int64_t UtcOffsetAt(int64_t utcTicks) {
  const std::time_t unixSeconds = static_cast<std::time_t>(
      FloorDiv(utcTicks - Clock::UNIX_EPOCH_TICKS, Clock::TICKS_PER_SECOND));
  // localtime_r need not re-read the zone; tzset picks up a zone changed while running.
  tzset();
  std::tm local{};
  // When the conversion fails the offset is 0, so local time equals UTC.
  if (localtime_r(&unixSeconds, &local) == nullptr) return 0;
  return static_cast<int64_t>(local.tm_gmtoff) * Clock::TICKS_PER_SECOND;
}

}  // namespace

int64_t Clock::UtcNowTicks() { return fixedUtcNow ? *fixedUtcNow : SystemUtcTicks(); }

int64_t Clock::LocalNowTicks() {
  const int64_t utc = UtcNowTicks();
  return utc + UtcOffsetAt(utc);
}

int64_t Clock::LocalUtcOffsetTicks() { return UtcOffsetAt(UtcNowTicks()); }

int64_t Clock::UnixMillis() { return FloorDiv(UtcNowTicks() - UNIX_EPOCH_TICKS, 10'000); }

void Clock::SetFixedUtcNow(std::optional<int64_t> utcTicks) { fixedUtcNow = utcTicks; }

int Clock::DayOfYear(int64_t ticks) {
  static constexpr int DAYS_BEFORE_MONTH[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  const CivilDate date = CivilFromUnixDays(FloorDiv(ticks, TICKS_PER_DAY) - UNIX_EPOCH_DAYS);
  // The table is for a common year; 1 March of a leap year is 59 + 1 + 1 = day 61.
  const int leapDay = (date.month > 2 && IsLeapYear(date.year)) ? 1 : 0;
  return DAYS_BEFORE_MONTH[date.month - 1] + leapDay + date.day;
}

int Clock::Year(int64_t ticks) {
  return static_cast<int>(CivilFromUnixDays(FloorDiv(ticks, TICKS_PER_DAY) - UNIX_EPOCH_DAYS).year);
}

Clock::DateTime Clock::ToDateTime(int64_t ticks) {
  const int64_t days = FloorDiv(ticks, TICKS_PER_DAY);
  const CivilDate date = CivilFromUnixDays(days - UNIX_EPOCH_DAYS);
  // Subtracting floored days keeps the rest within 0 to one day, for negative ticks too.
  const int64_t secondOfDay = (ticks - days * TICKS_PER_DAY) / TICKS_PER_SECOND;
  DateTime result;
  result.year = static_cast<int>(date.year);
  result.month = date.month;
  result.day = date.day;
  result.hour = static_cast<int>(secondOfDay / 3600);
  result.minute = static_cast<int>(secondOfDay / 60 % 60);
  result.second = static_cast<int>(secondOfDay % 60);
  return result;
}

int64_t Clock::SystemUnixMicros() {
  using namespace std::chrono;
  return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace engine
