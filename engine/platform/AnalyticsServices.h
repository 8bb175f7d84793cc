// Desktop stand-ins of the three analytics services' SDKs (app metrics, install attribution,
// a social network's app events). Nothing leaves the machine: each service appends its
// events as JSON lines to a file of its own under the data folder's "Analytics/" folder
// ({"time": UTC ISO-8601, "event": name, "attributes": {...}}), through an EventLog.
// Files appear with their first event. Main thread; event times from Clock (UTC).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/platform/EventLog.h"

namespace engine {

/// Where the services keep their files, and the cap of each file.
class AnalyticsServiceFiles {
 public:
  static constexpr const char* FOLDER = "Analytics";
  /// The data folder's "Analytics/" folder.
  static std::filesystem::path Folder();
  /// One JSON line: the current UTC time, the event name and, unless null, the attributes.
  static std::string Line(std::string_view eventName, const nlohmann::ordered_json* attributes);
  /// An event log for `fileName` in Folder() with the current cap.
  static std::unique_ptr<EventLog> OpenLog(std::string_view fileName);
  /// Bytes a file may reach before it is rotated (1 MiB; tests make it small).
  static inline std::uintmax_t capBytes = EventLog::DEFAULT_CAP_BYTES;
};

/// The app-metrics SDK: an object of its own in the scene, made from its template.
class MetricsService : public Component {
 public:
  static constexpr const char* FILE_NAME = "Metrics.jsonl";

  /// An event without attributes: the line carries its name only.
  void ReportEvent(std::string_view eventName);
  /// An event whose attributes may nest (multi-level events).
  void ReportEvent(std::string_view eventName, const nlohmann::ordered_json& attributes);

  void OnDestroy() override;

 private:
  void Write(const std::string& line);
  std::unique_ptr<EventLog> log_;
};

/// The install-attribution SDK, owned by its plug-in. Its device id is a random id kept in
/// "Analytics/AttributionDeviceId.txt", written with the first event. The developer key is
/// configuration: it is held, never logged or written anywhere.
class AttributionService {
 public:
  static constexpr const char* FILE_NAME = "Attribution.jsonl";
  static constexpr const char* DEVICE_ID_FILE = "AttributionDeviceId.txt";

  /// Debug mode logs every event it records.
  void SetIsDebug(bool debug) { isDebug_ = debug; }
  void Init(std::string devKey, std::string appId);
  /// Reads the stored device id, or makes a new one; warns (without the key) when no key was given.
  void Start();
  bool IsStarted() const { return started_; }
  const std::string& GetDeviceId() const { return deviceId_; }
  const std::string& AppId() const { return appId_; }
  /// Records one event; dropped before Start.
  void SendEvent(std::string_view eventName, const nlohmann::ordered_json& values);

 private:
  void StoreDeviceId();

  std::string devKey_;
  std::string appId_;
  std::string deviceId_;
  bool deviceIdStored_ = false;
  bool isDebug_ = false;
  bool started_ = false;
  std::unique_ptr<EventLog> log_;
};

/// The social network's app-events SDK: class-wide, initialised once per run.
class SocialService {
 public:
  static constexpr const char* FILE_NAME = "Social.jsonl";

  static bool IsInitialized() { return initialized; }
  /// Initialises the SDK; false (and it stays uninitialised) when the platform has none.
  static bool Init();
  static void ActivateApp();
  static bool IsAppActivated() { return activated; }
  /// Records one app event; dropped (with a warning) while uninitialised.
  static void LogAppEvent(std::string_view eventName, const nlohmann::ordered_json& parameters);

  /// Tests: whether Init can succeed (a platform without the service).
  static void SetAvailableForTests(bool available);
  /// Tests: uninitialised and available again, its file closed.
  static void ResetForTests();

 private:
  static inline bool available = true;
  static inline bool initialized = false;
  static inline bool activated = false;
};

}  // namespace engine
