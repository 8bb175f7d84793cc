/*
 * Runs a debug window whose buttons change the player's profile. A click plays the tap sound and
 * goes to a handler, which reads a number field if it needs one, calls GlobalCheatController and,
 * for changes the lobby displays, refreshes the lobby. Bad input is stopped at the field, which is
 * tinted until it is edited. The window listens to the testing mode only while it is shown, and it
 * saves the profile when it is hidden.
 */
#include "game/menus/CheatPanel.h"

#include <charconv>
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/common/GameFlow.h"
#include "game/common/GlobalVersionController.h"
#include "game/menus/LobbyWindow.h"
#include "game/profile/GlobalCheatController.h"
#include "game/profile/Player.h"

namespace game {

RIDGELINE_COMPONENT(CheatPanel);

namespace {

// An unavailable version counts as not debug, so the panel stays closed in that case.
bool IsDebugBuild() {
  const Version* version = GlobalVersionController::CurrentVersion();
  return version && version->debug;
}

std::string FieldName(const engine::InputField* field) { return field ? field->gameObject()->name() : "(none)"; }

}  // namespace

void CheatPanel::Fields(engine::FieldVisitor& v) {
  AbstractWindow::Fields(v);
  v("softCurrencyField", softCurrencyField);
  v("vehicleField", vehicleField);
  v("trackStarsField", trackStarsField);
  v("addSoftCurrencyButton", addSoftCurrencyButton);
  v("addTrackStarsButton", addTrackStarsButton);
  v("selectVehicleButton", selectVehicleButton);
  v("unlockAllVehiclesButton", unlockAllVehiclesButton);
  v("unlockAllLevelsButton", unlockAllLevelsButton);
  v("resetProfileButton", resetProfileButton);
  v("resetTutorialButton", resetTutorialButton);
  v("resetSoftCurrencyButton", resetSoftCurrencyButton);
  v("testingModeButton", testingModeButton);
  v("closeButton", closeButton);
  v("testingModeLabel", testingModeLabel);
  v("testingModeButtonLabel", testingModeButtonLabel);
  v("invalidColor", invalidColor);
}

// The null check comes first because the later conditions use the flow. The panel needs a loaded
// game, a debug version and the lobby stage all at once, so it cannot be opened during a race.
bool CheatPanel::CanOpen() {
  const IGameFlow* flow = GameFlow::Current();
  return flow && flow->IsGameLoaded() && IsDebugBuild() && flow->CurrentStageType() == EGlobalStageType::LOBBY;
}

// Returns null when opening is not allowed. If the panel is already visible it is returned as it
// is, without being shown a second time.
CheatPanel* CheatPanel::ShowWindow() {
  if (!CanOpen()) return nullptr;
  CheatPanel* w = instance();
  if (w && !w->visible()) w->ShowNow();
  return w;
}

std::optional<int> CheatPanel::ParseNumber(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  // from_chars takes no '+' and no spaces, and reports values beyond int as out of range.
  auto [p, ec] = std::from_chars(text.data(), end, value);
  // All of the text has to be used up: "250" and "-5" parse, while "", "+5", "12a" and
  // "3000000000" give no value. Comparing p with end is what rejects "12a", since from_chars
  // itself succeeds on the leading 12.
  if (text.empty() || ec != std::errc() || p != end) return std::nullopt;
  return value;
}

// Buttons are optional: one that is not set in the layout is skipped. The sound is played before
// the handler, so a click that is then rejected is heard too.
void CheatPanel::Bind(engine::Button* button, void (CheatPanel::*press)()) {
  if (!button) return;
  button->onClick.Add(this, [this, press] {
    PlayButtonTapSound();
    (this->*press)();
  });
}

void CheatPanel::OnAwake() {
  Bind(addSoftCurrencyButton, &CheatPanel::OnAddSoftCurrencyClicked);
  Bind(addTrackStarsButton, &CheatPanel::OnAddTrackStarsClicked);
  Bind(selectVehicleButton, &CheatPanel::OnSelectVehicleClicked);
  Bind(unlockAllVehiclesButton, &CheatPanel::OnUnlockAllVehiclesClicked);
  Bind(unlockAllLevelsButton, &CheatPanel::OnUnlockAllLevelsClicked);
  Bind(resetProfileButton, &CheatPanel::OnResetProfileClicked);
  Bind(resetTutorialButton, &CheatPanel::OnResetTutorialClicked);
  Bind(resetSoftCurrencyButton, &CheatPanel::OnResetSoftCurrencyClicked);
  Bind(testingModeButton, &CheatPanel::OnTestingModeClicked);
  if (closeButton) closeButton->onClick.Add(this, [this] {
      PlayButtonTapSound();
      CloseWindow();
    });
  // A field marked wrong looks ordinary again as soon as it is edited.
  for (engine::InputField* field : {softCurrencyField, vehicleField, trackStarsField})
    if (field) field->onValueChanged.Add(this, [this, field](const std::string&) { MarkField(field, true); });
}

// subscribed_ keeps a repeated OnShow from adding the handler twice. The labels are also set
// directly here, because the mode may have changed while the panel was hidden and not listening.
void CheatPanel::OnShow() {
  IGameFlow* flow = GameFlow::Current();
  if (!subscribed_ && flow && flow->TestingTrackGeneratorModeChanged()) {
    flow->TestingTrackGeneratorModeChanged()->Add(this, &CheatPanel::OnTestingModeChanged);
    subscribed_ = true;
  }
  ShowTestingMode(flow && flow->IsTestingTrackGenerator());
  Logger().Info("Shown");
}

void CheatPanel::OnHide() {
  IGameFlow* flow = GameFlow::Current();
  if (subscribed_ && flow && flow->TestingTrackGeneratorModeChanged())
    flow->TestingTrackGeneratorModeChanged()->Remove(this, &CheatPanel::OnTestingModeChanged);
  subscribed_ = false;
  // Saves once on closing, so several operations made in one visit are covered by a single save
  // here.
  if (Player* player = Player::Current()) player->Save();
  Logger().Info("Hidden, profile saved");
}

// ---- the number fields ----

void CheatPanel::MarkField(engine::InputField* field, bool valid) {
  // Valid restores plain white rather than a remembered tint, so a field designed with another
  // tint would lose it at the first edit.
  if (!field) return;
  // The text and its plate, so even a lone '-' shows the field is wrong.
  const engine::Color tint = valid ? engine::Color{1.f, 1.f, 1.f, 1.f} : invalidColor;
  if (field->textComponent) field->textComponent->SetTint(tint);
  if (auto* plate = field->gameObject()->GetComponent<engine::Graphic>()) plate->SetTint(tint);
}

// A field missing from the layout reads as 0, whereas rejected text gives no value; callers must
// keep the two apart. The field is marked either way, so a good number also clears an earlier
// error tint.
std::optional<int> CheatPanel::ReadField(engine::InputField* field) {
  if (!field) return 0;
  const std::optional<int> value = ParseNumber(field->text());
  MarkField(field, value.has_value());
  if (!value) Logger().Info("Rejected '" + field->text() + "' in " + FieldName(field) + ": not a whole number");
  return value;
}

// ---- the operations ----

void CheatPanel::OnAddSoftCurrencyClicked() {
  // Negative numbers are passed on as they are: "-100" reaches AddSoftCurrency as -100.
  const std::optional<int> value = ReadField(softCurrencyField);
  if (!value) return;
  GlobalCheatController::AddSoftCurrency(*value);
  Logger().Info("Add coins " + std::to_string(*value));
}

void CheatPanel::OnAddTrackStarsClicked() {
  const std::optional<int> value = ReadField(trackStarsField);
  if (!value) return;
  GlobalCheatController::AddTrackStars(*value);
  Logger().Info("Add stars " + std::to_string(*value));
  RefreshLobby();
}

void CheatPanel::OnSelectVehicleClicked() {
  const std::optional<int> value = ReadField(vehicleField);
  // Zero and negatives parse as whole numbers, so the field is not tinted, but nothing is
  // selected. This also stops the 0 that ReadField gives for a missing field.
  if (!value || *value <= 0) return;
  GlobalCheatController::SetCurrentVehicle(*value);
  Logger().Info("Select vehicle " + std::to_string(*value));
}

void CheatPanel::OnUnlockAllVehiclesClicked() {
  GlobalCheatController::UnlockAllVehicles();
  Logger().Info("Unlock all vehicles");
  RefreshLobby();
}

void CheatPanel::OnUnlockAllLevelsClicked() {
  GlobalCheatController::UnlockAllLevels();
  Logger().Info("Unlock all levels");
  RefreshLobby();
}

void CheatPanel::OnResetProfileClicked() {
  GlobalCheatController::ResetProfile();
  Logger().Info("Reset profile");
  // Refreshed after the reset, so that an open lobby redraws from the new profile state.
  RefreshLobby();
}

void CheatPanel::OnResetTutorialClicked() {
  GlobalCheatController::ResetTutorial();
  Logger().Info("Reset tutorial");
}

void CheatPanel::OnResetSoftCurrencyClicked() {
  GlobalCheatController::ResetSoftCurrency();
  Logger().Info("Reset coins");
}

// Only asks for the switch. The labels change when the flow raises its event and
// OnTestingModeChanged runs, so they follow the real mode rather than the click.
void CheatPanel::OnTestingModeClicked() {
  if (IGameFlow* flow = GameFlow::Current()) flow->SwitchTrackGenerationTestingMode();
}

// ---- the testing switch ----

void CheatPanel::OnTestingModeChanged(bool isOn) {
  ShowTestingMode(isOn);
  Logger().Info(std::string("Testing track generator ") + (isOn ? "ON" : "OFF"));
}

// With the mode on, the label ends in "ON" and the button reads "OFF"; with it off, the two are
// swapped.
void CheatPanel::ShowTestingMode(bool isOn) {
  if (testingModeLabel) testingModeLabel->text = std::string(TESTING_LABEL_PREFIX) + (isOn ? "ON" : "OFF");
  // The button offers the other state.
  if (testingModeButtonLabel) testingModeButtonLabel->text = isOn ? "OFF" : "ON";
}

void CheatPanel::RefreshLobby() {
  // Visibility is checked before the instance is used, so nothing happens when the lobby window is
  // not showing.
  if (LobbyWindow::IsVisible()) LobbyWindow::instance()->RefreshProfileView();
}

}  // namespace game
