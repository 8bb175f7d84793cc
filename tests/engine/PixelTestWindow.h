// The hidden GL window every pixel test draws into: one for the whole run, never closed
// (closing it unloads the GL driver, whose leftover allocations the leak checker can
// neither name nor suppress). The tests skip without a display or a GL 3.3 context.
#pragma once

#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Window.h"

namespace pixel_test {

inline bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* wl = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wl && *wl);
}

/// 256×256; null when no window could be opened.
inline engine::Window* SharedWindow() {
  static engine::Window* window = [] {
    auto* w = new engine::Window;
    engine::WindowSettings settings;
    settings.width = settings.height = 256;
    settings.hidden = true;
    if (auto error = w->Open(settings)) {
      engine::Log::Warning("Pixel tests: " + *error);
      delete w;
      return static_cast<engine::Window*>(nullptr);
    }
    return w;
  }();
  return window;
}

}  // namespace pixel_test
