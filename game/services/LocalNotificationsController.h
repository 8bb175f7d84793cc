// Reminders that bring the player back: three are scheduled on the platform's notification
// centre whenever the game goes to the background or quits (one, three and five days
// later), and all are cancelled at start. Persistent component of the start scene; no
// state of its own between calls; main thread only; fire times on the local wall clock.
#pragma once

#include <string_view>

#include "engine/core/Component.h"

namespace game {

class LocalNotificationsController : public engine::Component {
 public:
  static inline LocalNotificationsController* instance = nullptr;

  static constexpr const char* ANDROID_CHANNEL_ID = "zumrix_channel";
  static constexpr const char* ANDROID_CHANNEL_NAME = "Default Channel";
  static constexpr const char* CHANNEL_DESCRIPTION = "Generic notifications";
  static constexpr int CHANNEL_IMPORTANCE = 3;
  static constexpr const char* SMALL_ICON = "notify_icon";
  static constexpr const char* TITLE_KEY = "Push/Header";

  /// Registers the channel and cancels everything an earlier run left pending.
  void Awake() override;
  void OnDestroy() override;
  /// Going to the background replaces the schedule; coming back leaves it alone.
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  /// Cancels all, then schedules the three reminders with texts in the current language.
  void RescheduleLocalNotifications();
  /// One notification at local now + the delays, on the game's channel.
  void ScheduleNotification(std::string_view title, std::string_view message, int delayInSeconds,
                            int delayInMinutes, int delayInHours);
  void CancelAllNotifications();
};

}  // namespace game
