/*
 * Counts the seconds played in a local day and sends two kinds of nested event through
 * AnalyticsController. The static storage fields are the working copy of the preference keys:
 * StartTimer reloads them, Update adds to them each frame, and StopTimer writes them back. Nothing
 * is counted or sent until Activate. The day check runs on timer start and every active frame, and
 * on a new day it reports the old total before clearing it.
 */
#include "game/services/LocalAnalytics.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/platform/Clock.h"
#include "engine/platform/Prefs.h"
#include "game/common/GameLog.h"
#include "game/services/AnalyticsController.h"

namespace game {

namespace {

const GameLog& Log() { return GameLog::GetLogger<LocalAnalytics>(); }

// The whole text must be one positive decimal number that fits 64 bits: "123" gives 123, while
// "12x", "-5" or an overflow gives 0, which Load treats as missing.
int64_t PositiveTicks(const char* key) {
  const std::string text = engine::Prefs::GetString(key);
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value > 0 ? value : 0;
}

std::string DayText(int64_t ticks) {
  const engine::Clock::DateTime d = engine::Clock::ToDateTime(ticks);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
  return text;
}

std::string Seconds(float seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(seconds));
  return text;
}

}  // namespace

// ---- storage ----

void LocalAnalyticsStorage::Load() {
  const int64_t date = PositiveTicks(DATE_KEY);
  dateTicks = date > 0 ? date : LocalAnalytics::Today();
  const float seconds = engine::Prefs::GetFloat(PLAYED_SECONDS_KEY, 0.f);
  // Written as a greater-than test so that a stored NaN also becomes 0.
  playedSeconds = seconds > 0.f ? seconds : 0.f;
  const int64_t last = PositiveTicks(LAST_ACTIVITY_TIME_KEY);
  lastActivityTimeTicks = last > 0 ? last : engine::Clock::UtcNowTicks();
  hasTrackedMaxPlayerSessionTime = engine::Prefs::GetInt(HAS_TRACKED_MAX_SESSION_TIME_KEY, 0) > 0;
  Log().Debug("DateTicks = " + std::to_string(dateTicks) + ", PlayedSeconds = " + Seconds(playedSeconds) +
              ", \nLastActivityTimeTicks = " + std::to_string(lastActivityTimeTicks));
}

void LocalAnalyticsStorage::Save() {
  engine::Prefs::SetString(DATE_KEY, std::to_string(dateTicks));
  engine::Prefs::SetFloat(PLAYED_SECONDS_KEY, playedSeconds);
  engine::Prefs::SetString(LAST_ACTIVITY_TIME_KEY, std::to_string(lastActivityTimeTicks));
  engine::Prefs::SetInt(HAS_TRACKED_MAX_SESSION_TIME_KEY, hasTrackedMaxPlayerSessionTime ? 1 : 0);
}

// ---- mirror ----

int64_t LocalAnalytics::Today() {
  const int64_t now = engine::Clock::LocalNowTicks();
  // Drops the part of the day already gone, so any two moments of one day give the same number and
  // CheckDay can compare for equality.
  return now - now % engine::Clock::TICKS_PER_DAY;
}

int LocalAnalytics::MinuteCount(double seconds) {
  // 0 and 60 seconds both give 1, 60.5 gives 2, 600 gives 10 and 601 gives 11.
  return std::max(1, static_cast<int>(std::ceil(seconds / 60.0)));
}

std::string LocalAnalytics::Bucket(double seconds) {
  const int m = MinuteCount(seconds);
  // The limit is 11, so 600 seconds is still "10 minutes" and 601 becomes "10+ minutes".
  return m >= maxTrackingMinutes ? "10+ minutes" : std::to_string(m) + " minutes";
}

void LocalAnalytics::Activate(bool paused) {
  // Set first, because StartTimer returns at once while inactive. The load in the paused case
  // matters because Update checks the day even with the timer stopped; a dateTicks of 0 would look
  // like a day change.
  isActive = true;
  if (!paused) return StartTimer();
  // Paused from the start: the day is still needed for the day check.
  LocalAnalyticsStorage::Load();
}

void LocalAnalytics::StartTimer() {
  if (!isActive) return;
  isTimerActive = true;
  // Replaces the values in memory, so seconds not yet saved are lost; call StopTimer before
  // starting again.
  LocalAnalyticsStorage::Load();
  Log().Info("Loaded play time: " + DayText(LocalAnalyticsStorage::dateTicks) + " " +
             Seconds(LocalAnalyticsStorage::playedSeconds) + "s");
  CheckDay();
}

void LocalAnalytics::StopTimer() {
  if (!isActive) return;
  isTimerActive = false;
  Log().Info("Saving play time: " + DayText(LocalAnalyticsStorage::dateTicks) + " " +
             Seconds(LocalAnalyticsStorage::playedSeconds) + "s");
  LocalAnalyticsStorage::Save();
}

void LocalAnalytics::CheckDay() {
  const int64_t today = Today();
  // Any difference counts, including a clock set back, and a gap of several days sends one event.
  if (today == LocalAnalyticsStorage::dateTicks) return;
  Log().Info("Day changed: " + DayText(LocalAnalyticsStorage::dateTicks) + "->" + DayText(today));
  AnalyticsMap bucket = AnalyticsMap::object();
  // The key carries the information and its value is null: 150 seconds gives "3 minutes". It must
  // be built before the total is cleared below.
  bucket[Bucket(LocalAnalyticsStorage::playedSeconds)] = nullptr;
  AnalyticsController::TrackMultiLevelEvent(RETENTION_EVENT, bucket);
  LocalAnalyticsStorage::dateTicks = today;
  LocalAnalyticsStorage::playedSeconds = 0.f;
  // Saved at once so that a restart does not report the same day again.
  LocalAnalyticsStorage::Save();
}

void LocalAnalytics::Update(float unscaledDeltaSeconds) {
  if (!isActive) return;
  // Goes before the addition, so the first frame after midnight counts towards the new day.
  CheckDay();
  if (!isTimerActive) return;
  LocalAnalyticsStorage::playedSeconds += unscaledDeltaSeconds;
  LocalAnalyticsStorage::lastActivityTimeTicks = engine::Clock::UtcNowTicks();
}

void LocalAnalytics::TrackUserEvent(const std::string& eventName, const AnalyticsParams& parameters) {
  if (!isActive || LocalAnalyticsStorage::hasTrackedMaxPlayerSessionTime) return;
  AnalyticsMap values = AnalyticsMap::object();
  for (const AnalyticsParam& p : parameters)
    if (!values.contains(p.Name)) values[p.Name] = p.Value;
  const std::string bucket = Bucket(LocalAnalyticsStorage::playedSeconds);
  AnalyticsMap map = AnalyticsMap::object();
  // At 90 seconds, event "start" with level=1 becomes {"2 minutes": {"start": {"level": "1"}}}.
  map[bucket][eventName] = std::move(values);
  Log().Debug("Report User events with time " + bucket);
  AnalyticsController::TrackMultiLevelEvent(USER_EVENTS_EVENT, map);
  // Tested after sending, so the first event past 600 seconds still goes out as "10+ minutes" and
  // is the last one mirrored. The total restarts daily, so those seconds must fall within one day.
  if (MinuteCount(LocalAnalyticsStorage::playedSeconds) < maxTrackingMinutes) return;
  // The mark outlives day changes: the mirror covers the player's first minutes only.
  LocalAnalyticsStorage::hasTrackedMaxPlayerSessionTime = true;
  LocalAnalyticsStorage::Save();
}

void LocalAnalytics::ResetForTests() {
  isActive = false;
  isTimerActive = false;
  LocalAnalyticsStorage::dateTicks = 0;
  LocalAnalyticsStorage::playedSeconds = 0.f;
  LocalAnalyticsStorage::lastActivityTimeTicks = 0;
  LocalAnalyticsStorage::hasTrackedMaxPlayerSessionTime = false;
}

}  // namespace game
