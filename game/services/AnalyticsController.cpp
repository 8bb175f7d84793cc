#include "game/services/AnalyticsController.h"

#include "engine/core/Fields.h"
#include "game/common/GameLog.h"

namespace game {

RIDGELINE_COMPONENT(AnalyticsController);

void AnalyticsController::Awake() { instance = this; }

void AnalyticsController::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void AnalyticsController::TrackEvent(const std::string& eventName, const AnalyticsParams& parameters) {
  std::string line = "try sent event (" + eventName + ")";
  if (!parameters.empty()) {
    line += " params: ";
    for (const AnalyticsParam& p : parameters) line += "[" + p.Name + "=" + p.Value + "] ";
  }
  GameLog::GetLogger<AnalyticsController>().Debug(line);
}

void AnalyticsController::TrackMultiLevelEvent(const std::string&, const AnalyticsMap&) {}

void AnalyticsController::ProcessGameStart() {}

}  // namespace game
