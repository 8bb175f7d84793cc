#include "game/profile/GlobalSettingsController.h"

#include "engine/core/Fields.h"
#include "game/catalog/LocalizedAssets.h"
#include "game/common/TextServices.h"

namespace game {

RIDGELINE_COMPONENT(GlobalSettingsController);

namespace {

std::unique_ptr<GlobalSettingsHolder>& Holder() {
  static std::unique_ptr<GlobalSettingsHolder> holder;
  return holder;
}

int g_listener = 0;  // owner key of the language bridge

// The catalogue asks for the language on every lookup, which creates the settings on
// first use, as reading them here would.
[[maybe_unused]] const bool kCatalogueLanguage = [] {
  LocalizedAssets::SetLanguageSource([] { return GlobalSettingsController::Current().Language.value; });
  return true;
}();

}  // namespace

void GlobalSettingsController::Awake() { instance = this; }

void GlobalSettingsController::OnDestroy() {
  if (instance == this) instance = nullptr;
}

GlobalSettingsHolder& GlobalSettingsController::Current() {
  auto& holder = Holder();
  if (!holder) {
    holder = std::make_unique<GlobalSettingsHolder>();
    // The UI reads the language through its own hooks, so windows and items follow the setting.
    GlobalSettingsHolder* h = holder.get();
    TextServices::SetLanguageSource([h] { return static_cast<int32_t>(h->Language.value); });
    h->Language.onValueChanged.Add(&g_listener,
                                   [](ELanguage l) { TextServices::onLanguageChanged.Raise(static_cast<int32_t>(l)); });
  }
  return *holder;
}

void GlobalSettingsController::Load() {
  GlobalSettingsHolder& holder = Current();
  holder.SetLoader(std::make_unique<PlayerPrefsSettingsLoader>(PREFS_PREFIX));
  holder.Load();
  loaded = true;
  onLoaded.Raise();
  onLoaded.Clear();
}

void GlobalSettingsController::RunAfterLoad(std::function<void()> callback) {
  if (!callback) return;
  if (loaded) {
    callback();
    return;
  }
  onLoaded.Add(&onLoaded, std::move(callback));
}

void GlobalSettingsController::ResetForTests() {
  TextServices::SetLanguageSource(nullptr);
  Holder().reset();
  loaded = false;
  onLoaded.Clear();
}

}  // namespace game
