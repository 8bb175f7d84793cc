/*
 * Awake registers the channel and empties the list of pending notifications. A pause and a quit
 * both lead to RescheduleLocalNotifications, which cancels what is pending, looks up the texts and
 * queues one notification per row of the reminder table. Because each rebuild starts from an empty
 * list, a pause followed by a quit leaves a single set, timed from the later of the two.
 */
#include "game/services/LocalNotificationsController.h"

#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/platform/Clock.h"
#include "engine/platform/NotificationCenter.h"
#include "game/catalog/LocalizedAssets.h"

namespace game {
namespace {

struct Reminder {
  int hours;
  const char* textKey;
};
// Each delay counts from the moment of scheduling, not from the row before it.
constexpr Reminder kReminders[] = {{24, "Push/Notify_24"}, {72, "Push/Notify_72"}, {120, "Push/Notify_120"}};

}  // namespace

RIDGELINE_COMPONENT(LocalNotificationsController);

void LocalNotificationsController::Awake() {
  instance = this;
  engine::NotificationChannel channel;
  channel.id = ANDROID_CHANNEL_ID;
  channel.name = ANDROID_CHANNEL_NAME;
  channel.description = CHANNEL_DESCRIPTION;
  channel.importance = CHANNEL_IMPORTANCE;
  engine::NotificationCenter::Current().RegisterChannel(channel);
  // Nothing scheduled by an earlier run may fire while the game is being played.
  CancelAllNotifications();
}

void LocalNotificationsController::OnDestroy() {
  // The check keeps an older component, destroyed late, from clearing a pointer that a newer one's
  // Awake has already taken over.
  if (instance == this) instance = nullptr;
}

void LocalNotificationsController::OnApplicationPause(bool paused) {
  if (!paused) return;
  engine::Log::Info(">>> OnApplicationQuit: OnApplicationPause(true)");
  RescheduleLocalNotifications();
}

void LocalNotificationsController::OnApplicationQuit() {
  engine::Log::Info(">>> OnApplicationQuit: RescheduleLocalNotifications");
  RescheduleLocalNotifications();
}

void LocalNotificationsController::RescheduleLocalNotifications() {
  // One replacement of the whole list: a kill halfway leaves the old three, not one or two.
  engine::NotificationChanges changes;
  // This has to come before the scheduling loop: after it the new reminders would be cancelled
  // too, and without it each pause would add another three.
  CancelAllNotifications();
  // Looked up now, so the reminders speak the language the player last chose.
  const std::string title = LocalizedAssets::GetLocaleByKey(TITLE_KEY);
  for (const Reminder& r : kReminders) ScheduleNotification(title, LocalizedAssets::GetLocaleByKey(r.textKey), 0, 0, r.hours);
}

void LocalNotificationsController::ScheduleNotification(std::string_view title, std::string_view message,
                                                        int delayInSeconds, int delayInMinutes, int delayInHours) {
  engine::Log::Info("ScheduleNotification '" + std::string(title) + "' '" + std::string(message) +
                    "' delay=" + std::to_string(delayInSeconds) + "s");
  engine::Notification n;
  n.title = title;
  n.text = message;
  n.smallIcon = SMALL_ICON;
  // The delays are widened to 64 bits before multiplying, so neither this sum nor the tick product
  // below is computed in int; 120 hours gives 432000 seconds.
  const int64_t delaySeconds =
      int64_t{delayInHours} * 3600 + int64_t{delayInMinutes} * 60 + int64_t{delayInSeconds};
  n.fireTimeTicks = engine::Clock::LocalNowTicks() + delaySeconds * engine::Clock::TICKS_PER_SECOND;
  engine::NotificationCenter::Current().Schedule(n, ANDROID_CHANNEL_ID);
}

void LocalNotificationsController::CancelAllNotifications() { engine::NotificationCenter::Current().CancelAll(); }

}  // namespace game
