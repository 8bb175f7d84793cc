/*
 * Turns the controller's events into calls on three service SDKs, each reached differently.
 * Metrics talks to a component on a scene object it instantiates and destroys, attribution owns
 * its service as a member, and social uses a class-wide SDK that outlives the plug-in. Flat
 * parameters become a JSON object before they are sent, and a repeated name is settled on the way.
 * Metrics and social check that their service is still usable on every event.
 */
#include "game/services/AnalyticsPluginControllers.h"

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "game/common/GameLog.h"

namespace game {

namespace {

// The parameters as one flat map; a name met again keeps its first value, and `warn` is
// told about every repeat.
template <class Warn>
AnalyticsMap FirstValueWins(const AnalyticsParams& parameters, Warn&& warn) {
  // For a=1, b=2, a=3 the result is a=1, b=2, and warn is called once, with a.
  AnalyticsMap map = AnalyticsMap::object();
  for (const AnalyticsParam& p : parameters) {
    if (map.contains(p.Name)) {
      warn(p.Name);
      continue;
    }
    map[p.Name] = p.Value;
  }
  return map;
}

}  // namespace

// ---- metrics ----

std::unique_ptr<MetricsPluginController> MetricsPluginController::Create(engine::Transform* parent) {
  // Returns null on failure, so the caller must check before adding the result to its list.
  const GameLog& log = GameLog::GetLogger<MetricsPluginController>();
  const std::string path = std::string(TEMPLATE_FOLDER) + SERVICE_NAME;
  const engine::Template* prefab = engine::Resources::LoadTemplate(path);
  if (!prefab) {
    log.Error("No template of the metrics service at " + path + "; metrics are not reported");
    return nullptr;
  }
  engine::GameObject* go = engine::Instantiate(*prefab, parent);
  go->SetName(SERVICE_NAME);
  auto* service = go->GetComponent<engine::MetricsService>();
  if (!service) {
    log.Error("The template at " + path + " has no MetricsService; metrics are not reported");
    // The instance already hangs under the parent, so it is removed here or it would stay in the
    // scene with no owner.
    engine::Destroy(go);
    return nullptr;
  }
  // The constructor is private, which rules out make_unique.
  return std::unique_ptr<MetricsPluginController>(new MetricsPluginController(service));
}

// The scene object is not part of this object's memory, so it has to be destroyed explicitly; a
// null means there is nothing left to remove.
MetricsPluginController::~MetricsPluginController() {
  if (engine::GameObject* go = ServiceObject()) engine::Destroy(go);
}

engine::GameObject* MetricsPluginController::ServiceObject() const {
  engine::MetricsService* service = service_.Get();
  return service ? service->gameObject() : nullptr;
}

void MetricsPluginController::TrackEvent(const std::string& eventName, const AnalyticsParams& parameters) {
  engine::MetricsService* service = service_.Get();
  if (!service) return;
  // An event without parameters takes the overload with no attributes, not an empty object.
  if (parameters.empty()) return service->ReportEvent(eventName);
  const AnalyticsMap attributes = FirstValueWins(parameters, [&](const std::string& name) {
    GameLog::GetLogger<MetricsPluginController>().Warning("Parameter " + name + " repeats in event " + eventName +
                                                          "; its first value is kept");
  });
  service->ReportEvent(eventName, attributes);
}

void MetricsPluginController::TrackMultiLevelEvent(const std::string& eventName, const AnalyticsMap& map) {
  if (engine::MetricsService* service = service_.Get()) service->ReportEvent(eventName, map);
}

// ---- attribution ----

AttributionPluginController::AttributionPluginController(const std::string& devKey, const std::string& appId,
                                                         bool debugBuild) {
  service_.SetIsDebug(debugBuild);
  service_.Init(devKey, appId);
  service_.Start();
  // Logged again from ProcessGameStart, since the game's log may not be on yet when the controller
  // wakes.
  LogDeviceId();
}

void AttributionPluginController::LogDeviceId() const {
  GameLog::GetLogger<AttributionPluginController>().Info("Attribution device id: " + service_.GetDeviceId());
}

void AttributionPluginController::TrackEvent(const std::string& eventName, const AnalyticsParams& parameters) {
  const AnalyticsMap values = FirstValueWins(parameters, [&](const std::string& name) {
    GameLog::GetLogger<AttributionPluginController>().Warning("Parameter " + name + " repeats in event " + eventName +
                                                              "; its first value is kept");
  });
  // Unlike metrics, an event without parameters is sent with an empty object.
  service_.SendEvent(eventName, values);
}

// ---- social ----

SocialPluginController::SocialPluginController() {
  // Switching analytics off and on builds a new plug-in while the SDK stays initialised, so this
  // return avoids a second activation.
  if (engine::SocialService::IsInitialized()) return;
  if (engine::SocialService::Init())
    engine::SocialService::ActivateApp();
  else
    GameLog::GetLogger<SocialPluginController>().Error("Failed to initialize the social service");
}

void SocialPluginController::TrackEvent(const std::string& eventName, const AnalyticsParams& parameters) {
  // A failed start leaves the plug-in in the list, so the state is tested for each event.
  if (!engine::SocialService::IsInitialized()) {
    GameLog::GetLogger<SocialPluginController>().Error("The social service is not initialized; event " + eventName +
                                                       " is not reported");
    return;
  }
  AnalyticsMap values = AnalyticsMap::object();
  // Assignment overwrites: a=1 followed by a=3 sends a=3, with no warning.
  for (const AnalyticsParam& p : parameters) values[p.Name] = p.Value;
  engine::SocialService::LogAppEvent(eventName, values);
}

}  // namespace game
