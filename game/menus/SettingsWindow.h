// The settings popup of the lobby: the music, sound and analytics switches, the language row that
// cycles through the game's languages both ways, and the game's version. Every change goes
// straight to the settings store, which saves it and tells the texts and the mixer.
// Owns nothing but its template's objects; frame clock, the popup's animation unscaled.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "game/catalog/ELanguage.h"
#include "game/ui/AbstractWindow.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace game {

class CheckboxButton;
class LocalizedText;

class SettingsWindow : public BasePopupWindow, public WindowConvention<SettingsWindow> {
 public:
  static constexpr const char* LOCALIZATION_LANGUAGE_PREFIX = "Language/";

  // ---- template fields ----
  CheckboxButton* musicCheckbox = nullptr;
  CheckboxButton* soundCheckbox = nullptr;
  CheckboxButton* analyticsCheckbox = nullptr;
  LocalizedText* languageLabel = nullptr;
  engine::Text* currentVersionLabel = nullptr;
  engine::Button* languageLeftButton = nullptr;
  engine::Button* languageRightButton = nullptr;
  engine::Button* closeButton = nullptr;

  void Fields(engine::FieldVisitor& v) override;

  static SettingsWindow* ShowWindow();

  void OnMusicSwitched();
  void OnSoundSwitched();
  void OnAnalyticsSwitched();
  void OnLanguageSwitcherLeft();
  void OnLanguageSwitcherRight();
  void OnCloseButtonClicked() { CloseWindow(); }

  /// The languages in cycling order, each with the key of its own name.
  static const std::vector<std::pair<ELanguage, std::string>>& languageKeys();
  /// The language one step left / right of `current`, wrapping at both ends; a language
  /// outside the list counts as the first.
  static ELanguage LanguageLeftOf(ELanguage current);
  static ELanguage LanguageRightOf(ELanguage current);

 protected:
  void OnAwake() override;
  void OnShow() override;

 private:
  void ChangeLanguage(ELanguage language);
  void RefreshCheckboxes();
  void RefreshLanguageLabel();
};

}  // namespace game
