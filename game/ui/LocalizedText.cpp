/*
 * Turns a localisation key and optional parameter keys into the text of the label on the same
 * object. The setters store new values and call Render, which looks up, changes case, formats and
 * writes the label. Between OnEnable and OnDisable the language setting's change event calls
 * Render too.
 */
#include "game/ui/LocalizedText.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/catalog/LocalizedAssets.h"
#include "game/catalog/TextCase.h"
#include "game/profile/GlobalSettingsController.h"

namespace game {

RIDGELINE_COMPONENT(LocalizedText);

void LocalizedText::Fields(engine::FieldVisitor& v) {
  v("localeKey", localeKey);
  v("localeKeyParams", localeKeyParams);
  v("hasParams", hasParams);
  v("type", type);
}

void LocalizedText::OnEnable() {
  auto& language = GlobalSettingsController::Current().Language;
  // Catches up with a language change missed while disabled, when no handler was registered.
  Render(language.value);
  language.onValueChanged.Add(this, &LocalizedText::Render);
}

void LocalizedText::OnDisable() {
  GlobalSettingsController::Current().Language.onValueChanged.Remove(this, &LocalizedText::Render);
}

void LocalizedText::SetText(const std::string& key) {
  if (key == localeKey) return;
  localeKey = key;
  Render(GlobalSettingsController::Current().Language.value);
}

void LocalizedText::SetTextParams(const std::vector<std::string>& keys) {
  if (keys == localeKeyParams) return;
  localeKeyParams = keys;
  // An empty list turns formatting off, so braces in the text are then left as they are.
  hasParams = !keys.empty();
  Render(GlobalSettingsController::Current().Language.value);
}

void LocalizedText::ClearTextParams() {
  if (!hasParams) return;
  hasParams = false;
  // Emptied as well, or SetTextParams would take the same keys for unchanged and not switch
  // formatting back on.
  localeKeyParams.clear();
  Render(GlobalSettingsController::Current().Language.value);
}

std::string LocalizedText::Apply(const std::string& text) const {
  switch (type) {
    case ELocalizedType::UPPER: return ToUpperInvariant(text);
    case ELocalizedType::LOWER: return ToLowerInvariant(text);
    case ELocalizedType::NORMAL: break;
  }
  return text;
}

void LocalizedText::Render(ELanguage language) {
  // Case is applied before formatting, to the main text and each parameter separately: with UPPER,
  // "Level {0}" and "gold" give "LEVEL GOLD".
  std::string main = localeKey.empty() ? std::string() : Apply(LocalizedAssets::GetLocaleByKeyRaw(localeKey, language));
  if (hasParams) {
    std::vector<engine::FormatArg> args;
    for (const std::string& k : localeKeyParams)
      args.emplace_back(k.empty() ? std::string() : Apply(LocalizedAssets::GetLocaleByKeyRaw(k, language)));
    try {
      // On a format error the assignment does not happen, so the unformatted text is shown.
      main = engine::FormatComposite(main, args);
    } catch (const engine::FormatError& e) {
      engine::Log::Error(std::string("[LocalizedText] ") + e.what());
    }
  }
  rendered_ = main;
  if (auto* label = gameObject()->GetComponent<engine::Text>()) label->text = rendered_;
}

}  // namespace game
