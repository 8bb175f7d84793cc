// Gameplay milestones and menu taps as named events with text parameters, fanned out to
// the analytics plug-ins created at start (metrics, attribution, social; on the desktop
// each writes JSON lines into a file of its own in the data folder) and mirrored to the
// local play-time counter. The player's switch and --no-analytics leave the plug-ins out;
// the local counter keeps counting. Persistent component of the start scene; class-wide
// calls, main thread only; the counter runs on the frame's unscaled time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/services/AnalyticsParam.h"
#include "game/services/IAnalyticsController.h"

namespace game {

class AnalyticsController : public engine::Component {
 public:
  using PluginList = std::vector<std::unique_ptr<IAnalyticsController>>;

  static constexpr const char* NO_ANALYTICS_FLAG = "no-analytics";
  /// The app id the attribution service is given.
  static constexpr const char* BUNDLE_IDENTIFIER = "net.ridgeline.game";

  static inline AnalyticsController* instance = nullptr;

  // ---- scene fields ----
  bool AllowMetrics = true;
  bool AllowAttribution = true;
  bool AllowSocial = true;
  /// The attribution service's developer key: configuration, never logged or written.
  std::string AttributionDevKey;
  std::string AppleStoreAppID;

  void Fields(engine::FieldVisitor& v) override;
  void Awake() override;
  void OnDestroy() override;
  void Update() override;
  /// Losing focus counts as a pause; a repeated state does nothing.
  void OnApplicationFocus(bool focused) override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  /// Sends one event to every plug-in and to the local mirror.
  static void TrackEvent(const std::string& eventName, const AnalyticsParams& parameters = {});
  /// Sends one nested event to the first plug-in that takes multi-level events.
  static void TrackMultiLevelEvent(const std::string& eventName, const AnalyticsMap& map);
  /// Called once by the preloader after the profile and data are loaded.
  static void ProcessGameStart();

  /// The player's switch (the settings store's, handed over by the flow): off removes
  /// every plug-in at once, on creates them again (not under --no-analytics).
  static void SetEnabledByPlayer(bool enabled);
  static bool IsEnabledByPlayer() { return enabledByPlayer; }
  /// The plug-ins in list order; null before start-up.
  static const PluginList* Plugins() { return controllersList.get(); }

  bool IsPaused() const { return isPaused; }

  /// Tests: appends a plug-in, making the list when there is none; returns it.
  static IAnalyticsController* AddPluginForTests(std::unique_ptr<IAnalyticsController> plugin);
  /// Tests: no list, the switch on, the local mirror inactive.
  static void ResetForTests();

 private:
  void CreatePlugins();
  static void RemovePlugins();
  void SetPaused(bool paused);

  static inline std::unique_ptr<PluginList> controllersList;
  static inline bool enabledByPlayer = true;
  bool isPaused = false;
};

}  // namespace game
