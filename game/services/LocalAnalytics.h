// The local play-time mirror: seconds played per local calendar day while the app has
// focus, "Next day retention" when the day changes, and the events of the player's first
// minutes of play mirrored, bucketed by minute, as "User Events by session". Its four
// values live in the engine's preference store (LocalAnalyticsStorage). Class-wide, driven
// by AnalyticsController; frame clock (unscaled) for play time, Clock for the day.
#pragma once

#include <cstdint>
#include <string>

#include "game/services/AnalyticsParam.h"

namespace game {

class LocalAnalyticsStorage {
 public:
  static constexpr const char* DATE_KEY = "LocalAnalytics.Date";
  static constexpr const char* PLAYED_SECONDS_KEY = "LocalAnalytics.PlayedSeconds";
  static constexpr const char* LAST_ACTIVITY_TIME_KEY = "LocalAnalytics.LastActivityTime";
  static constexpr const char* HAS_TRACKED_MAX_SESSION_TIME_KEY = "LocalAnalytics.HasTrackedMaxPlayerSessionTime";

  /// Local midnight ticks of the day the play time belongs to.
  static inline int64_t dateTicks = 0;
  static inline float playedSeconds = 0.f;
  /// UTC ticks of the last counted frame.
  static inline int64_t lastActivityTimeTicks = 0;
  static inline bool hasTrackedMaxPlayerSessionTime = false;

  /// Reads the four keys; a missing or non-positive value takes its fallback (today, 0,
  /// now, false), so a first start begins on today and sends no retention event.
  static void Load();
  static void Save();
};

class LocalAnalytics {
 public:
  static constexpr int maxTrackingMinutes = 11;
  static constexpr const char* USER_EVENTS_EVENT = "User Events by session";
  static constexpr const char* RETENTION_EVENT = "Next day retention";

  /// Set once the game start is processed; nothing below acts before.
  static inline bool isActive = false;
  static inline bool isTimerActive = false;

  /// Active from now on; the storage is loaded and, unless `paused`, the timer starts.
  static void Activate(bool paused);
  /// Loads the storage and checks the day; only when active.
  static void StartTimer();
  /// Saves the storage; only when active.
  static void StopTimer();
  /// Once a frame: the day check, then the frame's unscaled seconds while the timer runs.
  static void Update(float unscaledDeltaSeconds);
  /// Mirrors one event while the first minutes last.
  static void TrackUserEvent(const std::string& eventName, const AnalyticsParams& parameters);

  /// max(1, ceil(seconds / 60)).
  static int MinuteCount(double seconds);
  /// "{m} minutes" for m = 1..10, then "10+ minutes".
  static std::string Bucket(double seconds);
  /// Local midnight of today.
  static int64_t Today();

  /// Inactive, stopped, storage values zeroed (the preference keys are left alone).
  static void ResetForTests();

 private:
  static void CheckDay();
};

}  // namespace game
