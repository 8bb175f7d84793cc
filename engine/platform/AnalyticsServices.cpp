/*
 * Turns the events of three services into JSON lines and appends them to one log file per service.
 * A report goes through AnalyticsServiceFiles::Line, which stamps and serialises it, then to an
 * EventLog that OpenLog makes on the first write. Two services need a call beforehand: SendEvent
 * drops events until Start has run, and LogAppEvent drops them until Init has succeeded.
 */
#include "engine/platform/AnalyticsServices.h"

#include <cstdio>
#include <random>
#include <system_error>
#include <utility>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Files.h"

namespace engine {

RIDGELINE_COMPONENT(MetricsService);

namespace {

std::string UtcTimeText() {
  const int64_t ticks = Clock::UtcNowTicks();
  const Clock::DateTime t = Clock::ToDateTime(ticks);
  // The part of the tick count below one second, at 10,000 ticks to the millisecond. Division
  // truncates, so a remainder of 1,239,999 ticks prints as .123.
  const auto millis = static_cast<int>((ticks % Clock::TICKS_PER_SECOND) / 10'000);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", t.year, t.month, t.day, t.hour, t.minute,
                t.second, millis);
  return text;
}

// The device id must not come from the game's seeded dice: those replay runs.
std::string NewDeviceId() {
  std::random_device device;
  std::uniform_int_distribution<int> digit(0, 15);
  static const char* const kHex = "0123456789abcdef";
  std::string id;
  for (int i = 0; i < 32; ++i) {
    // Dashes go in before digits 8, 12, 16 and 20, which gives groups of 8-4-4-4-12 and 36
    // characters in all. Every digit is random, so no UUID version bits are set.
    if (i == 8 || i == 12 || i == 16 || i == 20) id += '-';
    id += kHex[digit(device)];
  }
  return id;
}

// SocialService has no instance to hold a log, so it lives here. The reference lets callers both
// fill and reset the pointer.
std::unique_ptr<EventLog>& SocialLog() {
  static std::unique_ptr<EventLog> log;
  return log;
}

}  // namespace

// ---- files ----

std::filesystem::path AnalyticsServiceFiles::Folder() { return Application::persistentDataPath() / FOLDER; }

std::string AnalyticsServiceFiles::Line(std::string_view eventName, const nlohmann::ordered_json* attributes) {
  // ordered_json keeps insertion order, so a line reads time, event, attributes.
  nlohmann::ordered_json line;
  line["time"] = UtcTimeText();
  line["event"] = std::string(eventName);
  if (attributes) line["attributes"] = *attributes;
  // Replacement of bad UTF-8 keeps a malformed name from throwing on the frame.
  return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::unique_ptr<EventLog> AnalyticsServiceFiles::OpenLog(std::string_view fileName) {
  return std::make_unique<EventLog>(Folder() / std::string(fileName), capBytes);
}

// ---- metrics ----

void MetricsService::Write(const std::string& line) {
  if (!log_) log_ = AnalyticsServiceFiles::OpenLog(FILE_NAME);
  log_->Append(line);
}

void MetricsService::ReportEvent(std::string_view eventName) { Write(AnalyticsServiceFiles::Line(eventName, nullptr)); }

void MetricsService::ReportEvent(std::string_view eventName, const nlohmann::ordered_json& attributes) {
  Write(AnalyticsServiceFiles::Line(eventName, &attributes));
}

// A report after this would open the log again through Write.
void MetricsService::OnDestroy() { log_.reset(); }

// ---- attribution ----

void AttributionService::Init(std::string devKey, std::string appId) {
  devKey_ = std::move(devKey);
  appId_ = std::move(appId);
}

void AttributionService::Start() {
  // A repeated call must not replace the device id already in use.
  if (started_) return;
  if (devKey_.empty()) Log::Warning("AttributionService: started without a developer key");
  std::string stored;
  if (files::ReadFile(AnalyticsServiceFiles::Folder() / DEVICE_ID_FILE, stored)) {
    // StoreDeviceId ends the file with a newline, which must not become part of the id. A file
    // holding only blanks counts as no id.
    while (!stored.empty() && (stored.back() == '\n' || stored.back() == '\r' || stored.back() == ' '))
      stored.pop_back();
  }
  deviceIdStored_ = !stored.empty();
  deviceId_ = deviceIdStored_ ? stored : NewDeviceId();
  started_ = true;
}

// Kept with the first event, so a run whose analytics stay off leaves no file behind.
void AttributionService::StoreDeviceId() {
  if (deviceIdStored_) return;
  // Set before the write, so a failure is warned about once and not retried with each event.
  deviceIdStored_ = true;
  try {
    files::WriteFileAtomic(AnalyticsServiceFiles::Folder() / DEVICE_ID_FILE, deviceId_ + "\n");
  } catch (const std::exception& e) {
    Log::Warning(std::string("AttributionService: the device id is not kept: ") + e.what());
  }
}

void AttributionService::SendEvent(std::string_view eventName, const nlohmann::ordered_json& values) {
  if (!started_) {
    Log::Warning("AttributionService: event before start dropped: " + std::string(eventName));
    return;
  }
  if (!log_) log_ = AnalyticsServiceFiles::OpenLog(FILE_NAME);
  // A failed append leaves the id unstored, and the next successful one stores it.
  if (log_->Append(AnalyticsServiceFiles::Line(eventName, &values))) StoreDeviceId();
  if (isDebug_) Log::Debug("AttributionService: recorded " + std::string(eventName));
}

// ---- social ----

bool SocialService::Init() {
  if (initialized) return true;
  // When unavailable the flag stays false, so a later call tries again.
  initialized = available;
  return initialized;
}

void SocialService::ActivateApp() {
  if (!initialized || activated) return;
  activated = true;
  Log::Debug("SocialService: app activated");
}

void SocialService::LogAppEvent(std::string_view eventName, const nlohmann::ordered_json& parameters) {
  if (!initialized) {
    Log::Warning("SocialService: not initialised, event dropped: " + std::string(eventName));
    return;
  }
  auto& log = SocialLog();
  if (!log) log = AnalyticsServiceFiles::OpenLog(FILE_NAME);
  log->Append(AnalyticsServiceFiles::Line(eventName, &parameters));
}

void SocialService::SetAvailableForTests(bool isAvailable) { available = isAvailable; }

void SocialService::ResetForTests() {
  available = true;
  initialized = false;
  activated = false;
  SocialLog().reset();
}

}  // namespace engine
