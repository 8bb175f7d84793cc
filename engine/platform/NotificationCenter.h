// The device's local-notification centre as the game sees it: channels registered by id,
// notifications scheduled on a channel for a local fire time, and cancel-all. Owns the
// installed back-end (the desktop's file-keeping one unless a test installs another).
// Main thread only; fire times are local wall-clock ticks (engine::Clock), not frame time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A channel notifications are sent on; importance follows the platform's scale (3 = default).
struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  int importance = 3;
  bool canBypassDnd = false;
  bool canShowBadge = false;
  bool enableLights = false;
  bool enableVibration = false;
};

/// One notification to show at `fireTimeTicks` (local ticks of engine::Clock).
struct Notification {
  std::string title;
  std::string text;
  std::string smallIcon;
  int64_t fireTimeTicks = 0;
};

/// A scheduled notification and the channel it went on.
struct PendingNotification {
  Notification notification;
  std::string channelId;
};

class INotificationCenter {
 public:
  virtual ~INotificationCenter() = default;
  /// Registers or replaces the channel with `channel.id`.
  virtual void RegisterChannel(const NotificationChannel& channel) = 0;
  /// False (logged) when the channel was never registered: nothing is scheduled.
  virtual bool Schedule(const Notification& notification, std::string_view channelId) = 0;
  /// Removes every scheduled and shown notification of the app.
  virtual void CancelAll() = 0;
  /// Scheduled and not yet cancelled, in scheduling order.
  virtual std::vector<PendingNotification> Pending() const = 0;
  virtual std::vector<NotificationChannel> Channels() const = 0;
  /// Changes between Begin and the matching End may be handed on together (nestable).
  virtual void BeginChanges() {}
  virtual void EndChanges() {}
};

class NotificationCenter {
 public:
  /// The installed centre; without one, the desktop centre keeping its list in
  /// `Reminders.json` of the data folder (made afresh when the data folder changes).
  static INotificationCenter& Current();
  /// Installs `center` in place of the desktop one; null returns to the desktop one.
  static void Install(std::unique_ptr<INotificationCenter> center);
};

/// Holds the current centre's changes back for its lifetime, so a cancel and the new
/// schedule reach the platform as one change.
class NotificationChanges {
 public:
  NotificationChanges() : center_(NotificationCenter::Current()) { center_.BeginChanges(); }
  ~NotificationChanges() { center_.EndChanges(); }
  NotificationChanges(const NotificationChanges&) = delete;
  NotificationChanges& operator=(const NotificationChanges&) = delete;

 private:
  INotificationCenter& center_;
};

}  // namespace engine
