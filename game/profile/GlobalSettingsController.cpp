#include "game/profile/GlobalSettingsController.h"

#include "engine/core/Fields.h"
#include "game/ui/UIUtils.h"

namespace game {

RIDGELINE_COMPONENT(GlobalSettingsController);

namespace {

std::unique_ptr<GlobalSettingsHolder>& Holder() {
  static std::unique_ptr<GlobalSettingsHolder> holder;
  return holder;
}

int g_listener = 0;  // owner key of the language bridge

}  // namespace

void GlobalSettingsController::Awake() { instance = this; }

void GlobalSettingsController::OnDestroy() {
  if (instance == this) instance = nullptr;
}

GlobalSettingsHolder& GlobalSettingsController::current() {
  auto& holder = Holder();
  if (!holder) {
    holder = std::make_unique<GlobalSettingsHolder>();
    // The UI reads the language through its own hooks, so windows and items follow the setting.
    GlobalSettingsHolder* h = holder.get();
    UIUtils::SetLanguageSource([h] { return static_cast<int32_t>(h->Language.value); });
    h->Language.onValueChanged.Add(&g_listener,
                                   [](ELanguage l) { UIUtils::onLanguageChanged.Raise(static_cast<int32_t>(l)); });
  }
  return *holder;
}

void GlobalSettingsController::Load() {
  GlobalSettingsHolder& holder = current();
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
  UIUtils::SetLanguageSource(nullptr);
  Holder().reset();
  loaded = false;
  onLoaded.Clear();
}

}  // namespace game
