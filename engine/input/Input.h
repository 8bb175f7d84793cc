// Input state for the frame: keys by name (SDL key names: "Right", "Escape", "A"),
// virtual buttons ("gas", "brake", "back") bound to keys or pressed directly by
// automation, touches with finger ids and phases, the pointer, and the screen size.
// Events queued by the platform layer or automation are applied in the frame's input slot.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;       ///< pixels, origin at the bottom left
  Vector2 deltaPosition;
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  static bool GetKey(std::string_view name);
  static bool GetKeyDown(std::string_view name);
  static bool GetKeyUp(std::string_view name);
  /// True for names SDL knows as keys.
  static bool IsKeyName(std::string_view name);

  static void BindButton(std::string name, std::vector<std::string> keys);
  static bool IsButtonName(std::string_view name);
  static bool GetButton(std::string_view name);
  static bool GetButtonDown(std::string_view name);
  static bool GetButtonUp(std::string_view name);

  static const std::vector<Touch>& touches();
  static int touchCount() { return static_cast<int>(touches().size()); }

  /// The pointer (mouse or last touch) in pixels, origin at the bottom left.
  static Vector2 mousePosition();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);

  // Queued events, applied at the next input slot.
  static void QueueKey(std::string_view name, bool down);
  static void QueueButton(std::string_view name, bool down);
  static void QueueTouch(TouchPhase phase, int fingerId, Vector2 pixels);
  static void QueueMouse(int button, bool down, Vector2 pixels);
  static void QueueMouseMove(Vector2 pixels);

  /// Applies the queued events and advances edges and touch phases; the frame's input slot.
  static void BeginFrame();
  static void Reset();
};

class Screen {
 public:
  static int width();
  static int height();
  static void SetSize(int width, int height);
};

}  // namespace engine
