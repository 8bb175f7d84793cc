// What the analytics controller asks of each plug-in: one per outside service, each
// wrapping that service's SDK. The controller owns the plug-ins it creates; main thread.
#pragma once

#include <string>

#include "game/services/AnalyticsParam.h"

namespace game {

enum class EAnalyticsPluginsTypes { Metrics = 0, Attribution = 1, Social = 2 };

class IAnalyticsController {
 public:
  virtual ~IAnalyticsController() = default;
  virtual EAnalyticsPluginsTypes GetPluginType() const = 0;
  virtual bool AreMultiLevelEventsSupported() const = 0;
  virtual void TrackEvent(const std::string& eventName, const AnalyticsParams& parameters) = 0;
  virtual void TrackMultiLevelEvent(const std::string& eventName, const AnalyticsMap& map) = 0;
};

}  // namespace game
