// The general dialog: a popup with a title, a description and either an OK button or a
// Yes/No pair, plus an optional close button. Callers pass ready-made texts; a mask per
// call decides which buttons exist and whether pressing them closes the dialog. The
// action of a closing button runs once the dialog has hidden (after its animation).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "game/ui/AbstractWindow.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace game {

class MessageWindow : public BasePopupWindow, public WindowConvention<MessageWindow> {
 public:
  enum EPopupWindowMask : uint8_t {
    NONE = 0,
    DISABLE_CLOSE_BUTTON = 1,
    DISABLE_OK_BUTTON = 2,
    DONT_HIDE_IF_OK_BUTTON = 4,
    DONT_HIDE_IF_CLOSE_BUTTON = 8,
  };
  using Action = std::function<void()>;

  engine::Text* titleLabel = nullptr;
  engine::Text* descriptionLabel = nullptr;
  engine::Button* okButton = nullptr;
  engine::Button* yesButton = nullptr;
  engine::Button* noButton = nullptr;
  engine::Button* closeButton = nullptr;
  engine::Text* okButtonLabel = nullptr;
  engine::Text* yesButtonLabel = nullptr;
  engine::Text* noButtonLabel = nullptr;

  void Fields(engine::FieldVisitor& v) override;

  /// OK mode.
  static MessageWindow* ShowWindow(const std::string& title, const std::string& description,
                                   const std::string& okLabel, Action okCallback, uint8_t mask = NONE);
  /// Yes/No mode.
  static MessageWindow* ShowWindow(const std::string& title, const std::string& description,
                                   const std::string& yesLabel, Action yesCallback, const std::string& noLabel,
                                   Action noCallback, uint8_t mask = NONE);
  void UpdateWindow(const std::string& title, const std::string& description, const std::string& okLabel,
                    Action okCallback, uint8_t mask = NONE);
  void UpdateWindow(const std::string& title, const std::string& description, const std::string& yesLabel,
                    Action yesCallback, const std::string& noLabel, Action noCallback, uint8_t mask = NONE);
  /// Gives the buttons of the current fill the caller's object names (for scripts' `tap
  /// NAME`); an empty name keeps the template's. Hiding and the next fill give the
  /// template's names back.
  void NameButtons(const std::string& yesName, const std::string& noName);
  /// Forgets the pending action first, so destroying runs nothing.
  static void DestroyWindow();
  static bool HasMask(uint8_t mask, uint8_t value) { return (mask & value) != 0; }

  void OnPressOkButton();
  void OnPressYesButton();
  void OnPressNoButton();
  void OnPressCloseButton();

 protected:
  void OnAwake() override;
  void OnHide() override;

 private:
  void Clear();
  void FillCommon(const std::string& title, const std::string& description, uint8_t mask);
  void FinishFill(const Action& defaultAction);
  void ProcessButtonClick(bool closeWindow, Action action);
  void RestoreButtonNames();

  Action okCallback, yesCallback, noCallback, currentCallback;
  uint8_t mask = NONE;
  std::string yesName_, noName_;
};

}  // namespace game
