// Owns the one settings holder of the process, installs the preference-store loader at
// start-up and lets others wait for the load. A persistent component of the start scene.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/profile/GlobalSettingsHolder.h"

namespace game {

class GlobalSettingsController : public engine::Component {
 public:
  static constexpr const char* PREFS_PREFIX = "QVT_SETTINGS_";

  static inline GlobalSettingsController* instance = nullptr;

  void Awake() override;
  void OnDestroy() override;

  /// The holder; it exists (with its defaults) from the first call, loaded or not.
  static GlobalSettingsHolder& Current();
  static bool IsLoaded() { return loaded; }
  /// Installs the preference-store loader and loads; then raises the one-shot onLoaded.
  static void Load();
  /// Runs `callback` now when the settings are loaded, else once they are.
  static void RunAfterLoad(std::function<void()> callback);
  /// Forgets the holder and the loaded state (tests run many starts in one process).
  static void ResetForTests();

 private:
  static inline bool loaded = false;
  static inline engine::Event<> onLoaded;
};

}  // namespace game
