/*
 * Lets the player flip three switches and step through the languages without keeping a copy of any
 * setting. A tap's handler reads the value from GlobalSettingsController::Current(), passes the
 * new one to ChangeValue and redraws from the store, so the checkboxes and the label follow what
 * is stored. The language arrows work on a fixed ordered list: a language becomes a position, the
 * position moves by one and wraps, and the result becomes a language again. Once the popup is
 * closing, no setting is changed.
 */
#include "game/menus/SettingsWindow.h"

#include <string>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/common/GlobalVersionController.h"
#include "game/profile/GlobalSettingsController.h"
#include "game/ui/LocalizedText.h"
#include "game/ui/UIItems.h"

namespace game {

RIDGELINE_COMPONENT(SettingsWindow);

namespace {

// Scripts follow the window through these lines.
void Say(const std::string& text) { engine::Log::Info("Settings: " + text); }

// A language missing from the list gets position 0, so the arrows can still step away from it.
int PositionOf(ELanguage language) {
  const auto& keys = SettingsWindow::languageKeys();
  for (size_t i = 0; i < keys.size(); ++i)
    if (keys[i].first == language) return static_cast<int>(i);
  return 0;
}

// Both arrow functions wrap the position before calling, so the ENGLISH fallback only covers a
// position outside the list. It differs from the fallback of PositionOf, which is the first entry,
// RUSSIAN.
ELanguage LanguageAt(int position) {
  const auto& keys = SettingsWindow::languageKeys();
  if (position < 0 || position >= static_cast<int>(keys.size())) return ELanguage::ENGLISH;
  return keys[static_cast<size_t>(position)].first;
}

}  // namespace

const std::vector<std::pair<ELanguage, std::string>>& SettingsWindow::languageKeys() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. The order of the entries is the order the arrows follow, and the same list supplies the
  // label's key, so a new entry here reaches both.
  static const std::vector<std::pair<ELanguage, std::string>> keys = {
      {ELanguage::RUSSIAN, std::string(LOCALIZATION_LANGUAGE_PREFIX) + "Russian"},
      {ELanguage::ENGLISH, std::string(LOCALIZATION_LANGUAGE_PREFIX) + "English"},
      {ELanguage::SPANISH, std::string(LOCALIZATION_LANGUAGE_PREFIX) + "Spanish"},
      {ELanguage::ITALIAN, std::string(LOCALIZATION_LANGUAGE_PREFIX) + "Italian"},
      {ELanguage::GERMAN, std::string(LOCALIZATION_LANGUAGE_PREFIX) + "German"},
      {ELanguage::FRENCH, std::string(LOCALIZATION_LANGUAGE_PREFIX) + "French"},
  };
  return keys;
}

// From RUSSIAN at position 0 the step gives -1, which wraps to 5, FRENCH. An unlisted language
// starts from 0 as well and also ends at FRENCH.
ELanguage SettingsWindow::LanguageLeftOf(ELanguage current) {
  int position = PositionOf(current) - 1;
  if (position < 0) position = static_cast<int>(languageKeys().size()) - 1;
  return LanguageAt(position);
}

// From FRENCH at position 5 the step gives 6, which wraps to 0, RUSSIAN. An unlisted language
// starts from 0 and ends at ENGLISH, position 1.
ELanguage SettingsWindow::LanguageRightOf(ELanguage current) {
  int position = PositionOf(current) + 1;
  if (position >= static_cast<int>(languageKeys().size())) position = 0;
  return LanguageAt(position);
}

void SettingsWindow::Fields(engine::FieldVisitor& v) {
  BasePopupWindow::Fields(v);
  v("musicCheckbox", musicCheckbox);
  v("soundCheckbox", soundCheckbox);
  v("analyticsCheckbox", analyticsCheckbox);
  v("languageLabel", languageLabel);
  v("currentVersionLabel", currentVersionLabel);
  v("languageLeftButton", languageLeftButton);
  v("languageRightButton", languageRightButton);
  v("closeButton", closeButton);
}

SettingsWindow* SettingsWindow::ShowWindow() {
  SettingsWindow* w = instance();
  if (w) w->ShowNow();
  return w;
}

void SettingsWindow::OnAwake() {
  BasePopupWindow::OnAwake();
  // Each tap also plays the button sound.
  auto bind = [this](engine::Button* button, void (SettingsWindow::*press)()) {
    if (!button) return;
    button->onClick.Add(this, [this, press] {
      PlayButtonTapSound();
      (this->*press)();
    });
  };
  // A checkbox is tapped through the Button on its own object. A missing checkbox or Button gives
  // null, which bind skips, so a template may leave a switch out.
  auto buttonOf = [](engine::Component* c) { return c ? c->gameObject()->GetComponent<engine::Button>() : nullptr; };
  bind(buttonOf(musicCheckbox), &SettingsWindow::OnMusicSwitched);
  bind(buttonOf(soundCheckbox), &SettingsWindow::OnSoundSwitched);
  bind(buttonOf(analyticsCheckbox), &SettingsWindow::OnAnalyticsSwitched);
  bind(languageLeftButton, &SettingsWindow::OnLanguageSwitcherLeft);
  bind(languageRightButton, &SettingsWindow::OnLanguageSwitcherRight);
  bind(closeButton, &SettingsWindow::OnCloseButtonClicked);
}

void SettingsWindow::OnShow() {
  BasePopupWindow::OnShow();
  const Version* version = GlobalVersionController::CurrentVersion();
  // Without a known version the label is emptied, which also clears any text the template put
  // there.
  if (currentVersionLabel) currentVersionLabel->text = version ? "v." + version->ToString() : std::string();
  RefreshCheckboxes();
  RefreshLanguageLabel();
  Say("shown");
}

void SettingsWindow::OnMusicSwitched() {
  if (IsClosing()) return;
  // Bound by reference, so the value read after ChangeValue is the stored one; a copy would flip
  // and log only itself.
  auto& music = GlobalSettingsController::Current().Music;
  music.ChangeValue(!music.value);
  Say(std::string("music ") + (music.value ? "on" : "off"));
  RefreshCheckboxes();
}

void SettingsWindow::OnSoundSwitched() {
  if (IsClosing()) return;
  auto& sound = GlobalSettingsController::Current().Sound;
  sound.ChangeValue(!sound.value);
  Say(std::string("sound ") + (sound.value ? "on" : "off"));
  RefreshCheckboxes();
}

void SettingsWindow::OnAnalyticsSwitched() {
  if (IsClosing()) return;
  auto& analytics = GlobalSettingsController::Current().Analytics;
  analytics.ChangeValue(!analytics.value);
  Say(std::string("analytics ") + (analytics.value ? "on" : "off"));
  RefreshCheckboxes();
}

void SettingsWindow::OnLanguageSwitcherLeft() {
  ChangeLanguage(LanguageLeftOf(GlobalSettingsController::Current().Language.value));
}

void SettingsWindow::OnLanguageSwitcherRight() {
  ChangeLanguage(LanguageRightOf(GlobalSettingsController::Current().Language.value));
}

// The setting raises the language change itself, so every shown text re-renders now.
void SettingsWindow::ChangeLanguage(ELanguage language) {
  // This one check covers both arrows: the neighbouring language has been worked out by now, but
  // nothing is stored or logged while closing.
  if (IsClosing()) return;
  GlobalSettingsController::Current().Language.ChangeValue(language);
  Say("language " + std::string(LanguageName(language)));
  RefreshLanguageLabel();
}

void SettingsWindow::RefreshCheckboxes() {
  GlobalSettingsHolder& settings = GlobalSettingsController::Current();
  if (musicCheckbox) musicCheckbox->SetValue(settings.Music.value);
  if (soundCheckbox) soundCheckbox->SetValue(settings.Sound.value);
  if (analyticsCheckbox) analyticsCheckbox->SetValue(settings.Analytics.value);
}

void SettingsWindow::RefreshLanguageLabel() {
  if (!languageLabel) return;
  const ELanguage current = GlobalSettingsController::Current().Language.value;
  // The label is given a key and not a finished name: GERMAN sets "Language/German". An unlisted
  // stored value of 42 would reach the line after the loop and set "Language/42".
  for (const auto& [language, key] : languageKeys())
    if (language == current) return languageLabel->SetText(key);
  // A stored language the game does not know: its texts show their keys, and so does this one.
  languageLabel->SetText(std::string(LOCALIZATION_LANGUAGE_PREFIX) + std::to_string(static_cast<int>(current)));
}

}  // namespace game
