// Input state for the frame. Game code reads touches (finger ids, pixel positions,
// phases) and a few named buttons ("back"). Keys are bound by scancode name ("Right",
// "A", "Escape") so other keyboard layouts work; keys, gamepad controls and automation
// press named buttons, and a button given a screen spot (the pedals) also appears as a
// touch there, so a keyboard or gamepad player drives exactly as a touch player does.
// The mouse's left button is a touch too. Events queued by the window or automation are
// applied in the frame's input slot (BeginFrame). Main thread, frame clock.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;  ///< pixels, origin at the bottom left
  Vector2 deltaPosition;
  TouchPhase phase = TouchPhase::Began;
};

enum class GamepadControl {
  LeftTrigger,
  RightTrigger,
  LeftStickLeft,
  LeftStickRight,
  DpadLeft,
  DpadRight,
  ButtonA,
  ButtonB,
  ButtonX,
  ButtonY,
  ButtonStart,
  ButtonBack,
  // Appended so the order above stays as it was.
  LeftStickUp,
  LeftStickDown,
  DpadUp,
  DpadDown,
  Count
};

class Input {
 public:
  /// Finger ids of touches that do not come from a finger.
  static constexpr int kMouseFinger = 1000;

  static bool GetKey(std::string_view name);
  static bool GetKeyDown(std::string_view name);
  static bool GetKeyUp(std::string_view name);
  /// True for names SDL knows as scancodes.
  static bool IsKeyName(std::string_view name);

  static void BindButton(std::string name, std::vector<std::string> keys);
  /// Gamepad controls pressing `name`: triggers and stick directions count past half way.
  static void BindGamepad(std::string name, std::vector<GamepadControl> controls);
  /// While `name` is held it is also a touch at `screenFraction` (from the bottom left).
  static void SetButtonTouch(std::string name, Vector2 screenFraction, int fingerId);
  static bool IsButtonName(std::string_view name);
  /// While true no button appears as a touch (a held one's touch is cancelled), so keys
  /// that move a menu's focus do not also press whatever lies under a pedal spot. Takes
  /// effect at the next input slot; Reset lifts it.
  static void SuppressButtonTouches(bool suppress);
  static bool buttonTouchesSuppressed();
  /// The keys bound to `name` by their scancode names ("Right", "D"), in binding order.
  static std::vector<std::string> ButtonKeys(std::string_view name);
  static std::vector<GamepadControl> ButtonGamepadControls(std::string_view name);
  static bool GetButton(std::string_view name);
  static bool GetButtonDown(std::string_view name);
  static bool GetButtonUp(std::string_view name);

  static const std::vector<Touch>& touches();
  static int touchCount() { return static_cast<int>(touches().size()); }

  /// The pointer (mouse or last touch) in pixels, origin at the bottom left.
  static Vector2 mousePosition();
  /// Primary button (0) or others, held / pressed this frame / released this frame.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);

  // Queued events, applied at the next input slot. Finger ids of queued touches are the
  // device's; they are given small stable ids (0, 1, …) while down.
  static void QueueKey(std::string_view name, bool down);
  static void QueueButton(std::string_view name, bool down);
  static void QueueTouch(TouchPhase phase, long long deviceFingerId, Vector2 pixels);
  static void QueueMouse(int button, bool down, Vector2 pixels);
  static void QueueMouseMove(Vector2 pixels);
  /// Text the window's text input produced (UTF-8); kept only while text input is active.
  static void QueueText(std::string_view utf8);
  /// The text typed this frame (UTF-8), empty when none.
  static const std::string& inputString();
  /// Asks the window for typed text (an on-screen keyboard where there is one) or stops.
  static void SetTextInputActive(bool active);
  static bool textInputActive();
  /// The window's way of turning its text input on and off; empty for headless runs.
  static void SetTextInputHandler(std::function<void(bool)> handler);
  /// The current value of a gamepad control, 0..1 (the gamepad poller sets these).
  static void SetGamepadControl(GamepadControl control, float value);

  /// Applies the queued events and advances edges and touch phases; the frame's input slot.
  static void BeginFrame();
  /// Forgets every state and binding back to the defaults ("back" on Escape).
  static void Reset();
};

class Screen {
 public:
  static int width();
  static int height();
  static void SetSize(int width, int height);
};

}  // namespace engine
