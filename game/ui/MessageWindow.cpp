/*
 * Fills and shows one reusable dialog, with either an OK button or a yes/no pair. ShowWindow
 * fetches the shared instance, and UpdateWindow clears the old content, stores the callbacks and
 * shows the window. The action to run on closing waits in currentCallback: filling sets a default,
 * a button press replaces it, and OnHide runs it once the window is hidden. Presses that keep the
 * dialog open run their action at once.
 */
#include "game/ui/MessageWindow.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ui/UIUtils.h"

namespace game {

RIDGELINE_COMPONENT(MessageWindow);

namespace {

void SetText(engine::Text* label, const std::string& text) {
  if (label) label->text = text;
}

void SetShown(engine::Button* button, bool shown) {
  if (button) button->gameObject()->SetActive(shown);
}

}  // namespace

void MessageWindow::Fields(engine::FieldVisitor& v) {
  BasePopupWindow::Fields(v);
  v("titleLabel", titleLabel);
  v("descriptionLabel", descriptionLabel);
  v("okButton", okButton);
  v("yesButton", yesButton);
  v("noButton", noButton);
  v("closeButton", closeButton);
  v("okButtonLabel", okButtonLabel);
  v("yesButtonLabel", yesButtonLabel);
  v("noButtonLabel", noButtonLabel);
}

void MessageWindow::OnAwake() {
  BasePopupWindow::OnAwake();
  // The template's buttons call these; each tap also plays the button sound.
  auto bind = [this](engine::Button* button, void (MessageWindow::*press)()) {
    // Each button is optional in the template; a missing one is simply not bound.
    if (!button) return;
    button->onClick.Add(this, [this, press] {
      PlayButtonTapSound();
      (this->*press)();
    });
  };
  bind(okButton, &MessageWindow::OnPressOkButton);
  bind(yesButton, &MessageWindow::OnPressYesButton);
  bind(noButton, &MessageWindow::OnPressNoButton);
  bind(closeButton, &MessageWindow::OnPressCloseButton);
  // The template's names are kept so that RestoreButtonNames can undo NameButtons.
  if (yesButton) yesName_ = yesButton->gameObject()->name();
  if (noButton) noName_ = noButton->gameObject()->name();
}

// Call this after ShowWindow, because filling the dialog goes through Clear, which puts the
// template names back. An empty argument leaves that button's name alone.
void MessageWindow::NameButtons(const std::string& yesName, const std::string& noName) {
  if (yesButton && !yesName.empty()) yesButton->gameObject()->SetName(yesName);
  if (noButton && !noName.empty()) noButton->gameObject()->SetName(noName);
}

void MessageWindow::RestoreButtonNames() {
  if (yesButton) yesButton->gameObject()->SetName(yesName_);
  if (noButton) noButton->gameObject()->SetName(noName_);
}

void MessageWindow::Clear() {
  okCallback = yesCallback = noCallback = nullptr;
  RestoreButtonNames();
  SetText(titleLabel, "");
  SetText(descriptionLabel, "");
  SetText(okButtonLabel, "");
  SetText(yesButtonLabel, "");
  SetText(noButtonLabel, "");
  // All three are hidden here, and each UpdateWindow shows its own, so a yes/no pair does not
  // linger in a dialog with only OK. The close button is left to FinishFill.
  SetShown(okButton, false);
  SetShown(yesButton, false);
  SetShown(noButton, false);
}

void MessageWindow::FillCommon(const std::string& title, const std::string& description, uint8_t newMask) {
  Clear();
  mask = newMask;
  SetText(titleLabel, title);
  SetText(descriptionLabel, description);
}

void MessageWindow::FinishFill(const Action& defaultAction) {
  bool closable = !HasMask(mask, DISABLE_CLOSE_BUTTON);
  SetShown(closeButton, closable);
  // Closing without a button press, as with the back key, then runs this default: the OK action in
  // one form, the "no" action in the other.
  if (closable) currentCallback = defaultAction;
  // Shown last, so the opening hooks and animation start with the content in place.
  ShowNow();
}

void MessageWindow::UpdateWindow(const std::string& title, const std::string& description, const std::string& okLabel,
                                 Action ok, uint8_t newMask) {
  FillCommon(title, description, newMask);
  // Kept as a member besides the copy in currentCallback, so an OK button that leaves the dialog
  // open can run it on repeated presses.
  okCallback = std::move(ok);
  bool okShown = !HasMask(mask, DISABLE_OK_BUTTON);
  SetShown(okButton, okShown);
  if (okShown) SetText(okButtonLabel, okLabel);
  FinishFill(okCallback);
}

void MessageWindow::UpdateWindow(const std::string& title, const std::string& description, const std::string& yesLabel,
                                 Action yes, const std::string& noLabel, Action no, uint8_t newMask) {
  FillCommon(title, description, newMask);
  yesCallback = std::move(yes);
  noCallback = std::move(no);
  SetShown(yesButton, true);
  SetShown(noButton, true);
  SetText(yesButtonLabel, yesLabel);
  SetText(noButtonLabel, noLabel);
  FinishFill(noCallback);
}

MessageWindow* MessageWindow::ShowWindow(const std::string& title, const std::string& description,
                                         const std::string& okLabel, Action ok, uint8_t mask) {
  MessageWindow* w = instance();
  // instance() creates the window on first use; if it yields null, nothing is shown and the caller
  // gets null back.
  if (w) w->UpdateWindow(title, description, okLabel, std::move(ok), mask);
  return w;
}

MessageWindow* MessageWindow::ShowWindow(const std::string& title, const std::string& description,
                                         const std::string& yesLabel, Action yes, const std::string& noLabel, Action no,
                                         uint8_t mask) {
  MessageWindow* w = instance();
  if (w) w->UpdateWindow(title, description, yesLabel, std::move(yes), noLabel, std::move(no), mask);
  return w;
}

void MessageWindow::DestroyWindow() {
  // Destroying goes through DestroyNow, which calls OnHide; dropping the pending action first
  // keeps it from running during a teardown.
  if (_instance) _instance->currentCallback = nullptr;
  WindowConvention<MessageWindow>::DestroyWindow();
}

// The action is taken by value because it may refill this same dialog, which overwrites okCallback
// and its siblings while the action is still running.
void MessageWindow::ProcessButtonClick(bool closeWindow, Action action) {
  if (closeWindow) {
    // Only stored here: CloseWindow may play an animation first, and OnHide runs the action when
    // the hide happens.
    currentCallback = std::move(action);
    CloseWindow();
    return;
  }
  // The dialog stays open, so the default is dropped; otherwise dismissing it later would run an
  // action after this one.
  currentCallback = nullptr;
  UIUtils::RunActionSafe(action);
}

void MessageWindow::OnPressOkButton() { ProcessButtonClick(!HasMask(mask, DONT_HIDE_IF_OK_BUTTON), okCallback); }
void MessageWindow::OnPressYesButton() { ProcessButtonClick(true, yesCallback); }
void MessageWindow::OnPressNoButton() { ProcessButtonClick(true, noCallback); }
// Passes no action, so a press here replaces the default with nothing.
void MessageWindow::OnPressCloseButton() { ProcessButtonClick(!HasMask(mask, DONT_HIDE_IF_CLOSE_BUTTON), nullptr); }

void MessageWindow::OnHide() {
  // Restored before the action runs, since the action may open the dialog again and give the
  // buttons new names.
  RestoreButtonNames();
  // Whatever closed the dialog (a button, the back key, a click outside) runs the pending action.
  Action pending = std::move(currentCallback);
  // Emptied before the call for the same reason: a dialog reopened by the action sets its own
  // default, which clearing afterwards would lose. The explicit null is needed because a
  // moved-from std::function has an unspecified value.
  currentCallback = nullptr;
  UIUtils::RunActionSafe(pending);
}

}  // namespace game
