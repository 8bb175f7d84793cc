// The desktop's notification centre: nothing is ever shown; the pending notifications
// (title, text, icon, channel, fire time as local date-time text and ticks) are kept in
// one JSON file that is rewritten whole and atomically after every change (once at the end
// of a batch of changes), so the file always holds a complete list. Owns the in-memory
// list and channels; main thread only.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/NotificationCenter.h"

namespace engine {

class DesktopNotificationCenter : public INotificationCenter {
 public:
  static constexpr const char* FILE_NAME = "Reminders.json";

  /// Takes over the list an earlier run left in `file`; a missing or unreadable file
  /// starts an empty list (an unreadable one is replaced by the next change).
  explicit DesktopNotificationCenter(std::filesystem::path file);

  void RegisterChannel(const NotificationChannel& channel) override;
  bool Schedule(const Notification& notification, std::string_view channelId) override;
  void CancelAll() override;
  std::vector<PendingNotification> Pending() const override { return pending_; }
  std::vector<NotificationChannel> Channels() const override { return channels_; }
  void BeginChanges() override { ++batchDepth_; }
  /// Writes once when the outermost batch ends with changes.
  void EndChanges() override;

  const std::filesystem::path& file() const { return file_; }

  /// The file's text for `pending`: {"reminders": [{"title", "text", "smallIcon",
  /// "channel", "fireTime": "YYYY-MM-DDTHH:MM:SS", "fireTimeTicks"}, ...]}.
  static std::string Serialize(const std::vector<PendingNotification>& pending);
  /// The list in `text`; false when it is not a list this centre wrote.
  static bool Parse(const std::string& text, std::vector<PendingNotification>& out);
  /// Local ticks as "YYYY-MM-DDTHH:MM:SS".
  static std::string DateTimeText(int64_t ticks);

 private:
  void Load();
  /// Replaces the file with the whole list (at the end of a batch when one is open); a
  /// failure is logged and the game goes on.
  void Write();

  std::filesystem::path file_;
  std::vector<NotificationChannel> channels_;
  std::vector<PendingNotification> pending_;
  int batchDepth_ = 0;
  bool unsaved_ = false;
};

}  // namespace engine
