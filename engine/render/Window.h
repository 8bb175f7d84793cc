// The game window: SDL2 with an OpenGL 3.3 core context (libepoxy), vsync, resizable,
// high-DPI aware (the viewport follows the drawable size). Turns window, key, mouse and
// touch events into Input and Application notifications. Frame clock: real time.
#pragma once

#include <optional>
#include <string>

#include "engine/core/Math.h"

struct SDL_Window;

namespace engine {

struct WindowSettings {
  std::string title = "Ridgeline";
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  /// Never shown (tests and benchmarks that read back what they draw).
  bool hidden = false;
};

/// A rectangle of the desktop in window points.
struct DesktopRect {
  int x = 0, y = 0, width = 0, height = 0;
};

/// Where a window of `width`×`height` goes so that it and its frame (`frame`: the
/// frame's left, top, right and bottom thickness in x, y, width, height) lie inside the
/// display's `usable` area: centred there at the asked size when it fits, else shrunk to
/// fit. `clamped` tells which.
struct WindowPlacement {
  DesktopRect rect;
  bool clamped = false;
};
WindowPlacement FitWindowToDisplay(int width, int height, DesktopRect usable, DesktopRect frame = {});

class Window {
 public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Returns an error text when no window or GL 3.3 context can be made.
  std::optional<std::string> Open(const WindowSettings& settings);
  /// Drains the event queue into Input and Application.
  void PollEvents();
  void BeginFrame(Color clear);
  void Present();
  void ToggleFullscreen();
  /// Saves the current back buffer (call after drawing, before Present); the renderer's
  /// Screenshot does the same at the end of a frame.
  std::optional<std::string> SavePng(const std::string& file);

  bool vsync() const { return vsync_; }
  bool fullscreen() const { return fullscreen_; }
  /// The windowed size in window points (what --width/--height set), kept while fullscreen.
  void GetWindowedSize(int& width, int& height) const;
  int drawableWidth() const { return drawableW_; }
  int drawableHeight() const { return drawableH_; }

 private:
  void UpdateDrawableSize();
  /// Shrinks and moves the window into its display's usable area when it is larger.
  void FitToDisplay(int width, int height);

  SDL_Window* window_ = nullptr;
  void* gl_ = nullptr;
  int drawableW_ = 0;
  int drawableH_ = 0;
  bool fullscreen_ = false;
  bool vsync_ = false;
  int windowedW_ = 0;
  int windowedH_ = 0;
};

}  // namespace engine
