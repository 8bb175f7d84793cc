/*
 * Hands game events to a list of service plug-ins and drives the local play-time mirror. Awake
 * builds the static list and ProcessGameStart later activates the mirror; focus, pause and quit
 * callbacks then start or stop its timer, and Update feeds it frame time. TrackEvent passes an
 * event to the plug-ins first and the mirror second, and the mirror sends its own nested events
 * back through TrackMultiLevelEvent. A null list means the call came too early, while an empty one
 * means that no service is running.
 */
#include "game/services/AnalyticsController.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/CommandLine.h"
#include "game/common/GameLog.h"
#include "game/common/GlobalVersionController.h"
#include "game/services/AnalyticsPluginControllers.h"
#include "game/services/LocalAnalytics.h"

namespace game {

RIDGELINE_COMPONENT(AnalyticsController);

namespace {

// The constant exists for its initialiser, which registers the flag during static initialisation.
[[maybe_unused]] const bool kNoAnalyticsFlag = [] {
  engine::CommandLine::AddFlag(AnalyticsController::NO_ANALYTICS_FLAG, "",
                               "create no analytics service (no files in Analytics/); play time is still counted");
  return true;
}();

const GameLog& Log() { return GameLog::GetLogger<AnalyticsController>(); }

// A call before start-up is logged under the services' common tag, not the controller's.
void ReportEarlyCall() {
  GameLog::GetLogger("Analytics").Error(
      "Analytics event tracking is called before analytics controller initialization!");
}

bool FlagForbids() { return engine::CommandLine::Has(AnalyticsController::NO_ANALYTICS_FLAG); }

// The version is read after the components wake, so the debug mode follows once it is.
void FollowDebugBuild() {
  // The list is looked up inside the callback, not captured, because the player's switch may have
  // emptied it or the controller may be gone by then.
  GlobalVersionController::RunAfterInitialize([] {
    const Version* version = GlobalVersionController::CurrentVersion();
    const AnalyticsController::PluginList* plugins = AnalyticsController::Plugins();
    if (!version || !plugins) return;
    for (const auto& plugin : *plugins)
      if (auto* attribution = dynamic_cast<AttributionPluginController*>(plugin.get()))
        attribution->SetIsDebug(version->debug);
  });
}

}  // namespace

void AnalyticsController::Fields(engine::FieldVisitor& v) {
  v("AllowMetrics", AllowMetrics);
  v("AllowAttribution", AllowAttribution);
  v("AllowSocial", AllowSocial);
  v("AttributionDevKey", AttributionDevKey);
  v("AppleStoreAppID", AppleStoreAppID);
}

void AnalyticsController::Awake() {
  instance = this;
  // Seeds the state that SetPaused compares against and that ProcessGameStart hands to the mirror.
  isPaused = !engine::Application::isFocused() || engine::Application::isPaused();
  // Made even when the services stay off: SetEnabledByPlayer refills an empty list but leaves a
  // null one to Awake.
  controllersList = std::make_unique<PluginList>();
  controllersList->reserve(2);
  if (!FlagForbids() && enabledByPlayer) CreatePlugins();
}

void AnalyticsController::OnDestroy() {
  // Awake lets a newer controller take over the instance, and an older one must not tear down the
  // list it now uses.
  if (instance != this) return;
  // The metrics object goes with this object; the list only lets go of it.
  controllersList.reset();
  instance = nullptr;
}

void AnalyticsController::CreatePlugins() {
  if (AllowMetrics)
    if (auto metrics = MetricsPluginController::Create(&transform())) controllersList->push_back(std::move(metrics));
  if (AllowAttribution) {
    // Starts with debug mode off; it must be in the list before the next call, whose callback
    // finds it there.
    controllersList->push_back(std::make_unique<AttributionPluginController>(AttributionDevKey, BUNDLE_IDENTIFIER));
    FollowDebugBuild();
  }
  if (AllowSocial) controllersList->push_back(std::make_unique<SocialPluginController>());
}

void AnalyticsController::RemovePlugins() {
  if (!controllersList) return;
  for (const auto& plugin : *controllersList)
    if (auto* metrics = dynamic_cast<MetricsPluginController*>(plugin.get()))
      if (engine::GameObject* go = metrics->ServiceObject()) engine::Destroy(go);
  // Emptied, not reset, so later events are not logged as early calls and switching on can refill
  // it.
  controllersList->clear();
}

void AnalyticsController::SetEnabledByPlayer(bool enabled) {
  if (enabled == enabledByPlayer) return;
  enabledByPlayer = enabled;
  if (!enabled) {
    Log().Info("Analytics switched off: no event reaches the services until it is switched on");
    RemovePlugins();
    return;
  }
  if (FlagForbids()) {
    Log().Info("Analytics switched on, but the services stay off for this run (--" + std::string(NO_ANALYTICS_FLAG) +
               ")");
    return;
  }
  Log().Info("Analytics switched on");
  // Creation needs a live controller for its scene fields and transform; the empty check prevents
  // a second set of plug-ins. Before Awake, the stored switch is enough.
  if (instance && controllersList && controllersList->empty()) instance->CreatePlugins();
}

void AnalyticsController::Update() { LocalAnalytics::Update(engine::Time::unscaledDeltaTime()); }

void AnalyticsController::OnApplicationFocus(bool focused) { SetPaused(!focused); }

void AnalyticsController::OnApplicationPause(bool paused) { SetPaused(paused); }

void AnalyticsController::OnApplicationQuit() { LocalAnalytics::StopTimer(); }

// Focus and pause both end here, so losing focus and then being paused stops the timer once. The
// repeat check also protects the count: StartTimer reloads the saved values, and a second start
// while running would drop the seconds counted since the last save.
void AnalyticsController::SetPaused(bool paused) {
  if (paused == isPaused) return;
  isPaused = paused;
  if (paused)
    LocalAnalytics::StopTimer();
  else
    LocalAnalytics::StartTimer();
}

void AnalyticsController::TrackEvent(const std::string& eventName, const AnalyticsParams& parameters) {
  std::string line = "try sent event (" + eventName + ")";
  if (!parameters.empty()) {
    line += " params: ";
    for (const AnalyticsParam& p : parameters) line += "[" + p.Name + "=" + p.Value + "] ";
  }
  Log().Debug(line);
  if (controllersList) {
    for (const auto& plugin : *controllersList) plugin->TrackEvent(eventName, parameters);
  } else {
    ReportEarlyCall();
  }
  // Runs even without a list. This cannot loop, as the nested event it may send goes to a plug-in
  // and not back to TrackEvent.
  LocalAnalytics::TrackUserEvent(eventName, parameters);
}

void AnalyticsController::TrackMultiLevelEvent(const std::string& eventName, const AnalyticsMap& map) {
  if (!controllersList) {
    ReportEarlyCall();
    return;
  }
  for (const auto& plugin : *controllersList) {
    // Stops at the first plug-in that supports nesting; if none does, the event is dropped
    // silently.
    if (!plugin->AreMultiLevelEventsSupported()) continue;
    plugin->TrackMultiLevelEvent(eventName, map);
    return;
  }
}

void AnalyticsController::ProcessGameStart() {
  // The controller woke before the game's log was on, so its start-up is told here.
  if (FlagForbids()) Log().Info("Analytics services are off for this run (--" + std::string(NO_ANALYTICS_FLAG) + ")");
  if (controllersList)
    for (const auto& plugin : *controllersList)
      if (const auto* attribution = dynamic_cast<const AttributionPluginController*>(plugin.get()))
        attribution->LogDeviceId();
  // Comes last because activation may send a retention event at once. With no controller the
  // mirror starts unpaused.
  LocalAnalytics::Activate(instance && instance->isPaused);
}

IAnalyticsController* AnalyticsController::AddPluginForTests(std::unique_ptr<IAnalyticsController> plugin) {
  if (!controllersList) controllersList = std::make_unique<PluginList>();
  controllersList->push_back(std::move(plugin));
  return controllersList->back().get();
}

void AnalyticsController::ResetForTests() {
  controllersList.reset();
  enabledByPlayer = true;
  LocalAnalytics::ResetForTests();
}

}  // namespace game
