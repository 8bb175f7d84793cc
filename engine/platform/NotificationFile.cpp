/*
 * Keeps the pending reminders in memory and mirrors them to one JSON file. The constructor reads
 * the file back through Load and Parse; from then on Schedule and CancelAll change the list and
 * call Write, which saves the whole list or, inside a batch, only marks it unsaved for the
 * outermost EndChanges to flush. Channels are not part of the file, so each run must register them
 * before it can schedule on them, even when older reminders were loaded.
 */
#include "engine/platform/NotificationFile.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Files.h"

namespace engine {

DesktopNotificationCenter::DesktopNotificationCenter(std::filesystem::path file) : file_(std::move(file)) { Load(); }

// Replaces in place, so Channels() keeps the order of first registration. Nothing is written,
// because the file holds reminders only.
void DesktopNotificationCenter::RegisterChannel(const NotificationChannel& channel) {
  auto same = [&](const NotificationChannel& c) { return c.id == channel.id; };
  auto it = std::find_if(channels_.begin(), channels_.end(), same);
  if (it != channels_.end())
    *it = channel;
  else
    channels_.push_back(channel);
}

bool DesktopNotificationCenter::Schedule(const Notification& notification, std::string_view channelId) {
  auto known = [&](const NotificationChannel& c) { return c.id == channelId; };
  if (std::none_of(channels_.begin(), channels_.end(), known)) {
    // A device drops a notification sent on a channel nobody created; so do we.
    Log::Warning("Notifications: no channel \"" + std::string(channelId) + "\"; \"" + notification.title +
                 "\" is not scheduled");
    return false;
  }
  pending_.push_back({notification, std::string(channelId)});
  Write();
  return true;
}

void DesktopNotificationCenter::CancelAll() {
  pending_.clear();
  Write();
}

std::string DesktopNotificationCenter::DateTimeText(int64_t ticks) {
  const Clock::DateTime d = Clock::ToDateTime(ticks);
  // The text for a four-digit year, such as 2031-04-09T07:05:00, takes 19 characters and a
  // terminator; snprintf cuts anything longer to fit.
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", d.year, d.month, d.day, d.hour, d.minute,
                d.second);
  return text;
}

std::string DesktopNotificationCenter::Serialize(const std::vector<PendingNotification>& pending) {
  // The ordered variant keeps keys as listed here, where the plain json type would sort them by
  // name.
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const PendingNotification& p : pending) {
    const Notification& n = p.notification;
    list.push_back({{"title", n.title},
                    {"text", n.text},
                    {"smallIcon", n.smallIcon},
                    {"channel", p.channelId},
                    {"fireTime", DateTimeText(n.fireTimeTicks)},
                    {"fireTimeTicks", n.fireTimeTicks}});
  }
  nlohmann::ordered_json root = {{"reminders", std::move(list)}};
  // A text from a damaged table must not cost the whole list: bad bytes become U+FFFD.
  return root.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

bool DesktopNotificationCenter::Parse(const std::string& text, std::vector<PendingNotification>& out) {
  // With exceptions turned off, malformed text gives a discarded value, which fails the is_object
  // test below.
  const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
  if (!root.is_object() || !root.contains("reminders") || !root["reminders"].is_array()) return false;
  // Collected apart from `out`, so one bad entry rejects the whole text and leaves the caller's
  // list untouched. The readable "fireTime" is not consulted; the ticks alone decide the time.
  std::vector<PendingNotification> list;
  for (const nlohmann::json& e : root["reminders"]) {
    if (!e.is_object()) return false;
    auto str = [&](const char* key) { return e.contains(key) && e[key].is_string(); };
    if (!str("title") || !str("text") || !str("channel") || !e.contains("fireTimeTicks") ||
        !e["fireTimeTicks"].is_number_integer())
      return false;
    PendingNotification p;
    p.notification.title = e["title"].get<std::string>();
    p.notification.text = e["text"].get<std::string>();
    p.notification.smallIcon = str("smallIcon") ? e["smallIcon"].get<std::string>() : "";
    p.notification.fireTimeTicks = e["fireTimeTicks"].get<int64_t>();
    p.channelId = e["channel"].get<std::string>();
    list.push_back(std::move(p));
  }
  out = std::move(list);
  return true;
}

void DesktopNotificationCenter::Load() {
  std::string text;
  if (!files::ReadFile(file_, text)) return;
  if (!Parse(text, pending_))
    Log::Warning("Notifications: " + file_.string() + " is unreadable; it is replaced at the next change");
}

void DesktopNotificationCenter::EndChanges() {
  // An EndChanges without a Begin leaves the depth at zero rather than negative. With two nested
  // batches the depth goes 2, 1, 0, and only the last step writes.
  if (batchDepth_ > 0) --batchDepth_;
  if (batchDepth_ == 0 && unsaved_) Write();
}

// Since the complete list is written each time, the next change after a failed save also carries
// what that save missed.
void DesktopNotificationCenter::Write() {
  if (batchDepth_ > 0) {
    unsaved_ = true;
    return;
  }
  unsaved_ = false;
  try {
    files::WriteFileAtomic(file_, Serialize(pending_));
  } catch (const std::exception& e) {
    // Reminders are a nicety: a full disk or a read-only folder must not stop the game.
    Log::Error(std::string("Notifications: the reminders are not saved: ") + e.what());
  }
}

}  // namespace engine
