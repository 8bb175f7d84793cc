/*
 * Opens an SDL window with an OpenGL context, feeds SDL's events to Input and Application, and
 * clears, swaps and reads back the frame. Open has to succeed before events, frames or
 * screenshots, which use the window and its context as they stand. The drawable size is the shared
 * state: opening, resizing and switching fullscreen refresh it, and the viewport, the pointer
 * mapping and the screenshot all read it. A second size, in window points, remembers the windowed
 * dimensions while the window is fullscreen.
 */
#include "engine/render/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/ImageFile.h"
#include "engine/platform/Application.h"
#include "engine/input/Input.h"

namespace engine {

WindowPlacement FitWindowToDisplay(int width, int height, DesktopRect usable, DesktopRect frame) {
  WindowPlacement out;
  // The client area may use what the frame leaves of the usable area. At least 1 remains even if
  // the frame is thicker than the area, so the size cannot turn zero or negative here.
  const int roomW = std::max(1, usable.width - frame.x - frame.width);
  const int roomH = std::max(1, usable.height - frame.y - frame.height);
  out.clamped = width > roomW || height > roomH;
  // Each side shrinks on its own, so the aspect ratio may change. With 1280x720 asked, a usable
  // area of 1366x728 at (0, 0) and a frame of 8, 31, 8, 8, the room is 1350x689: the result is
  // 1280x689 at (43, 31), clamped.
  out.rect.width = std::min(width, roomW);
  out.rect.height = std::min(height, roomH);
  // The client area's corner, so the frame's top (the title bar) starts inside the area.
  out.rect.x = usable.x + frame.x + (roomW - out.rect.width) / 2;
  out.rect.y = usable.y + frame.y + (roomH - out.rect.height) / 2;
  return out;
}

Window::~Window() {
  // The handler calls SDL, so it is removed before the video subsystem shuts down. The context
  // then goes before the window it was made for.
  if (window_) Input::SetTextInputHandler(nullptr);
  if (gl_) SDL_GL_DeleteContext(gl_);
  if (window_) SDL_DestroyWindow(window_);
  if (window_ || gl_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
}

std::optional<std::string> Window::Open(const WindowSettings& s) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0)
    return std::string("cannot start the video system: ") + SDL_GetError();
  // SDL reads these attributes when it creates the window and context, so they must be set before
  // both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (s.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (s.hidden) flags |= SDL_WINDOW_HIDDEN;
  window_ = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.width, s.height, flags);
  if (!window_) return std::string("cannot open a window: ") + SDL_GetError();
  // Stored before FitToDisplay, which overwrites them if it has to shrink the window.
  windowedW_ = s.width;
  windowedH_ = s.height;
  // Hidden windows are read back at the size asked for, whatever the display.
  if (!s.fullscreen && !s.hidden) FitToDisplay(s.width, s.height);
  gl_ = SDL_GL_CreateContext(window_);
  // The window made above stays in window_ on this path, and the destructor releases it.
  if (!gl_) return std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
  fullscreen_ = s.fullscreen;
  // Vsync paces the frames; without it the loop still works, only faster.
  vsync_ = SDL_GL_SetSwapInterval(1) == 0;
  if (!vsync_) Log::Warning(std::string("Window: no vsync (") + SDL_GetError() + "); frames are capped instead");
  UpdateDrawableSize();
  // SDL starts with text input on; typed text is asked for only while a field is edited.
  SDL_StopTextInput();
  Input::SetTextInputHandler([](bool active) {
    if (active) SDL_StartTextInput();
    else SDL_StopTextInput();
  });
  // Covers text input that became active before the handler above was installed.
  if (Input::textInputActive()) SDL_StartTextInput();
  Log::Info("Window: " + std::to_string(drawableW_) + "x" + std::to_string(drawableH_) + " OpenGL " +
            reinterpret_cast<const char*>(glGetString(GL_VERSION)));
  return std::nullopt;
}

void Window::FitToDisplay(int width, int height) {
  const int display = SDL_GetWindowDisplayIndex(window_);
  SDL_Rect area;
  // Without a known display area there is nothing to fit to, and the window stays as created.
  if (display < 0 || SDL_GetDisplayUsableBounds(display, &area) != 0) return;
  // The frame is the window manager's; before it has framed the window the call fails
  // and the frame counts as none.
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
  // SDL reports borders as top, left, bottom, right; the frame rectangle wants left, top, right,
  // bottom.
  const WindowPlacement fit = FitWindowToDisplay(width, height, {area.x, area.y, area.w, area.h}, {left, top, right, bottom});
  // A window that fits keeps the position SDL centred it at.
  if (!fit.clamped) return;
  SDL_SetWindowSize(window_, fit.rect.width, fit.rect.height);
  SDL_SetWindowPosition(window_, fit.rect.x, fit.rect.y);
  // Keeps the remembered size equal to the real one, so leaving fullscreen information aside,
  // GetWindowedSize does not report the size that failed to fit.
  windowedW_ = fit.rect.width;
  windowedH_ = fit.rect.height;
  Log::Info("Window: " + std::to_string(width) + "x" + std::to_string(height) + " does not fit the display (usable " +
            std::to_string(area.w) + "x" + std::to_string(area.h) + "); opened at " + std::to_string(fit.rect.width) +
            "x" + std::to_string(fit.rect.height));
}

void Window::GetWindowedSize(int& width, int& height) const {
  width = windowedW_;
  height = windowedH_;
  // Resizing by the user does not touch the remembered pair, so a windowed window is asked for its
  // live size. In fullscreen SDL would give the fullscreen size, and the remembered pair stands.
  if (!fullscreen_ && window_) SDL_GetWindowSize(window_, &width, &height);
}

void Window::UpdateDrawableSize() {
  // The drawable is measured in pixels and can be larger than the window's size in points on a
  // high-DPI display. Screen gets the same figures, so code laying out by Screen agrees with the
  // viewport.
  SDL_GL_GetDrawableSize(window_, &drawableW_, &drawableH_);
  Screen::SetSize(drawableW_, drawableH_);
}

void Window::ToggleFullscreen() {
  // Has to be read before the switch, after which SDL reports the fullscreen size.
  if (!fullscreen_) SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
  fullscreen_ = !fullscreen_;
  SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  UpdateDrawableSize();
}

void Window::PollEvents() {
  SDL_Event e;
  int winW = 1, winH = 1;
  SDL_GetWindowSize(window_, &winW, &winH);
  // Mouse coordinates are in window points; input uses drawable pixels from the bottom left.
  auto toPixels = [&](int x, int y) {
    float sx = static_cast<float>(drawableW_) / static_cast<float>(winW > 0 ? winW : 1);
    float sy = static_cast<float>(drawableH_) / static_cast<float>(winH > 0 ? winH : 1);
    // The y axis flips because SDL counts from the top. In a 1280x720 window with a 2560x1440
    // drawable, the point (100, 50) becomes (200, 1340).
    return Vector2{static_cast<float>(x) * sx, static_cast<float>(drawableH_) - static_cast<float>(y) * sy};
  };
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: Application::Quit(); break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_GAINED: Application::SetFocused(true); break;
          case SDL_WINDOWEVENT_FOCUS_LOST: Application::SetFocused(false); break;
          case SDL_WINDOWEVENT_MINIMIZED: Application::SetPaused(true); break;
          case SDL_WINDOWEVENT_RESTORED: Application::SetPaused(false); break;
          case SDL_WINDOWEVENT_SIZE_CHANGED: UpdateDrawableSize(); break;
          default: break;
        }
        break;
      case SDL_APP_WILLENTERBACKGROUND: Application::SetPaused(true); break;
      case SDL_APP_DIDENTERFOREGROUND: Application::SetPaused(false); break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        bool down = e.type == SDL_KEYDOWN;
        // F11 or Alt+Return toggles once per press: auto-repeat is excluded, or holding the key
        // would keep flipping the mode. The press itself is not queued as input.
        if (down && !e.key.repeat &&
            (e.key.keysym.sym == SDLK_F11 || (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)))) {
          ToggleFullscreen();
          break;
        }
        // Input gets one down event per physical press, however long the key is held.
        if (e.key.repeat) break;
        // Scancodes name the key's position on the keyboard, so bindings do not move with the
        // user's layout.
        Input::QueueKey(SDL_GetScancodeName(e.key.keysym.scancode), down);
        break;
      }
      case SDL_TEXTINPUT: Input::QueueText(e.text.text); break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID) break;  // touches arrive as finger events too
        // SDL numbers buttons from 1, Input from 0: the left button arrives as 0.
        Input::QueueMouse(e.button.button - 1, e.type == SDL_MOUSEBUTTONDOWN, toPixels(e.button.x, e.button.y));
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        Input::QueueMouseMove(toPixels(e.motion.x, e.motion.y));
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                           : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                    : TouchPhase::Moved;
        // Finger positions are fractions of the window from the top left, so they scale by the
        // drawable size directly, without toPixels. On a 1280x720 drawable, (0.25, 0.25) becomes
        // (320, 540).
        Vector2 px{e.tfinger.x * static_cast<float>(drawableW_), (1.f - e.tfinger.y) * static_cast<float>(drawableH_)};
        Input::QueueTouch(phase, static_cast<int>(e.tfinger.fingerId), px);
        break;
      }
      default: break;
    }
  }
}

void Window::BeginFrame(Color clear) {
  glViewport(0, 0, drawableW_, drawableH_);
  glClearColor(clear.r, clear.g, clear.b, clear.a);
  glClear(GL_COLOR_BUFFER_BIT);
}

// The back buffer's contents are undefined after the swap, which is why SavePng must run earlier.
void Window::Present() { SDL_GL_SwapWindow(window_); }

std::optional<std::string> Window::SavePng(const std::string& file) {
  const int w = drawableW_, h = drawableH_;
  const size_t row = static_cast<size_t>(w) * 4;
  std::vector<unsigned char> pixels(row * static_cast<size_t>(h));
  // Rows are read without padding, matching the tightly packed buffer whatever alignment was set
  // before.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL rows run bottom-up; image files top-down.
  std::vector<unsigned char> flipped(pixels.size());
  // With h = 720, output row 0 comes from GL row 719 and output row 719 from GL row 0.
  for (int y = 0; y < h; ++y)
    std::copy_n(pixels.data() + static_cast<size_t>(h - 1 - y) * row, row, flipped.data() + static_cast<size_t>(y) * row);
  if (auto error = WritePng(file, w, h, flipped.data())) return "screenshot: " + *error;
  return std::nullopt;
}

}  // namespace engine
