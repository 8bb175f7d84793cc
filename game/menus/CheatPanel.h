// The developer's cheat panel of debug builds, opened from the lobby's cheat button: three
// number fields (coins to add, the vehicle to select, stars to add), a button for each
// cheat operation, and the generated track's testing switch with its state label, which
// follows the switch while the panel is shown. Hiding it saves the profile. Frame clock.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "game/ui/AbstractWindow.h"

namespace engine {
class Button;
class InputField;
class Text;
}  // namespace engine

namespace game {

class CheatPanel : public AbstractWindow, public WindowConvention<CheatPanel> {
 public:
  static constexpr const char* TESTING_LABEL_PREFIX = "Testing Track Generator - ";

  // Template fields.
  engine::InputField* softCurrencyField = nullptr;
  engine::InputField* vehicleField = nullptr;
  engine::InputField* trackStarsField = nullptr;
  engine::Button* addSoftCurrencyButton = nullptr;
  engine::Button* addTrackStarsButton = nullptr;
  engine::Button* selectVehicleButton = nullptr;
  engine::Button* unlockAllVehiclesButton = nullptr;
  engine::Button* unlockAllLevelsButton = nullptr;
  engine::Button* resetProfileButton = nullptr;
  engine::Button* resetTutorialButton = nullptr;
  engine::Button* resetSoftCurrencyButton = nullptr;
  engine::Button* testingModeButton = nullptr;
  engine::Button* closeButton = nullptr;
  engine::Text* testingModeLabel = nullptr;
  engine::Text* testingModeButtonLabel = nullptr;
  /// The colour a field's text takes while it holds no decimal integer.
  engine::Color invalidColor{0.86f, 0.2f, 0.16f, 1.f};

  void Fields(engine::FieldVisitor& v) override;

  /// Shows the panel when the game is loaded, the build is a debug build and the lobby is
  /// the stage; null otherwise.
  static CheatPanel* ShowWindow();
  /// The rule the lobby's cheat button follows.
  static bool CanOpen();
  /// A whole decimal integer in int's range ("-5", "12"); nothing for anything else
  /// (empty, spaces, letters, out of range).
  static std::optional<int> ParseNumber(std::string_view text);

  void OnAddSoftCurrencyClicked();
  void OnAddTrackStarsClicked();
  void OnSelectVehicleClicked();
  void OnUnlockAllVehiclesClicked();
  void OnUnlockAllLevelsClicked();
  void OnResetProfileClicked();
  void OnResetTutorialClicked();
  void OnResetSoftCurrencyClicked();
  void OnTestingModeClicked();

 protected:
  void OnAwake() override;
  void OnShow() override;
  void OnHide() override;

 private:
  /// The field's number: 0 without a field; nothing (the field marked wrong) when its text
  /// is not a decimal integer.
  std::optional<int> ReadField(engine::InputField* field);
  void MarkField(engine::InputField* field, bool valid);
  void OnTestingModeChanged(bool isOn);
  void ShowTestingMode(bool isOn);
  /// The lobby below shows the profile as it is now.
  void RefreshLobby();
  void Bind(engine::Button* button, void (CheatPanel::*press)());

  bool subscribed_ = false;
};

}  // namespace game
