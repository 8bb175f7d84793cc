#include "game/flow/GameInput.h"

#include "engine/input/Input.h"
#include "engine/ui/FocusNavigator.h"

namespace game {

void GameInput::Configure() {
  using engine::GamepadControl;
  using engine::Input;
  // Scancode names: the keys in these places on any layout.
  Input::BindButton("gas", {"Right", "D"});
  Input::BindButton("brake", {"Left", "A"});
  Input::BindButton("back", {"Escape", "AC Back"});
  // In a race: pause (Escape pauses there too, through the back action) and a quick retry.
  Input::BindButton(PAUSE_BUTTON, {"P", "Pause"});
  Input::BindButton(RESTART_BUTTON, {"R"});
  Input::BindGamepad("gas", {GamepadControl::RightTrigger, GamepadControl::LeftStickRight, GamepadControl::DpadRight,
                             GamepadControl::ButtonA});
  Input::BindGamepad("brake", {GamepadControl::LeftTrigger, GamepadControl::LeftStickLeft, GamepadControl::DpadLeft,
                               GamepadControl::ButtonX});
  Input::BindGamepad("back", {GamepadControl::ButtonB, GamepadControl::ButtonBack});
  Input::BindGamepad(PAUSE_BUTTON, {GamepadControl::ButtonStart});
  // Menus: the arrows and d-pad move the focus, Return, Space and A press it. Left, Right
  // and A stay the pedals too; the UI keeps their touches off while a menu has the keys.
  Input::BindButton(engine::FocusNavigator::kUp, {"Up"});
  Input::BindButton(engine::FocusNavigator::kDown, {"Down"});
  Input::BindButton(engine::FocusNavigator::kLeft, {"Left"});
  Input::BindButton(engine::FocusNavigator::kRight, {"Right"});
  Input::BindButton(engine::FocusNavigator::kSubmit, {"Return", "Keypad Enter", "Space"});
  Input::BindGamepad(engine::FocusNavigator::kUp, {GamepadControl::DpadUp, GamepadControl::LeftStickUp});
  Input::BindGamepad(engine::FocusNavigator::kDown, {GamepadControl::DpadDown, GamepadControl::LeftStickDown});
  Input::BindGamepad(engine::FocusNavigator::kLeft, {GamepadControl::DpadLeft, GamepadControl::LeftStickLeft});
  Input::BindGamepad(engine::FocusNavigator::kRight, {GamepadControl::DpadRight, GamepadControl::LeftStickRight});
  Input::BindGamepad(engine::FocusNavigator::kSubmit, {GamepadControl::ButtonA});
  // The right half of the screen is gas, the left half brake.
  Input::SetButtonTouch("gas", {0.75f, 0.5f}, GAS_PEDAL_FINGER);
  Input::SetButtonTouch("brake", {0.25f, 0.5f}, BRAKE_PEDAL_FINGER);
}

}  // namespace game
