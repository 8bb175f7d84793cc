// The three analytics plug-ins, each over one service's SDK (engine/platform's desktop
// stand-ins): metrics (multi-level events as nested attributes; a repeated parameter keeps
// its first value, with a warning), attribution (multi-level events ignored; first value
// wins, with a warning) and social (multi-level events ignored; the last value wins;
// nothing is reported while its SDK is uninitialised). Owned by AnalyticsController; main thread.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/platform/AnalyticsServices.h"
#include "game/services/IAnalyticsController.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class MetricsPluginController final : public IAnalyticsController {
 public:
  static constexpr const char* TEMPLATE_FOLDER = "Prefabs/Services/";
  static constexpr const char* SERVICE_NAME = "MetricsService";

  /// Instantiates the SDK's object template under `parent`, named after the service; null
  /// (an error logged) when the template is missing or has no MetricsService.
  static std::unique_ptr<MetricsPluginController> Create(engine::Transform* parent);
  ~MetricsPluginController() override;

  EAnalyticsPluginsTypes GetPluginType() const override { return EAnalyticsPluginsTypes::Metrics; }
  bool AreMultiLevelEventsSupported() const override { return true; }
  void TrackEvent(const std::string& eventName, const AnalyticsParams& parameters) override;
  void TrackMultiLevelEvent(const std::string& eventName, const AnalyticsMap& map) override;

  engine::GameObject* ServiceObject() const;

 private:
  explicit MetricsPluginController(engine::MetricsService* service) : service_(service) {}
  engine::Ref<engine::MetricsService> service_;
};

class AttributionPluginController final : public IAnalyticsController {
 public:
  /// Debug mode in debug builds, then the key and app id, then start; logs the device id.
  AttributionPluginController(const std::string& devKey, const std::string& appId, bool debugBuild = false);
  /// Debug builds are known once the version is read, after the plug-in exists.
  void SetIsDebug(bool debugBuild) { service_.SetIsDebug(debugBuild); }
  void LogDeviceId() const;

  EAnalyticsPluginsTypes GetPluginType() const override { return EAnalyticsPluginsTypes::Attribution; }
  bool AreMultiLevelEventsSupported() const override { return false; }
  void TrackEvent(const std::string& eventName, const AnalyticsParams& parameters) override;
  void TrackMultiLevelEvent(const std::string&, const AnalyticsMap&) override {}

  const engine::AttributionService& Service() const { return service_; }

 private:
  engine::AttributionService service_;
};

class SocialPluginController final : public IAnalyticsController {
 public:
  /// Initialises the SDK unless it is already; activates the app once when that succeeds.
  SocialPluginController();

  EAnalyticsPluginsTypes GetPluginType() const override { return EAnalyticsPluginsTypes::Social; }
  bool AreMultiLevelEventsSupported() const override { return false; }
  void TrackEvent(const std::string& eventName, const AnalyticsParams& parameters) override;
  void TrackMultiLevelEvent(const std::string&, const AnalyticsMap&) override {}
};

}  // namespace game
