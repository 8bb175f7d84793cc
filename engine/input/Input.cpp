#include "engine/input/Input.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace engine {
namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

struct QueuedEvent {
  enum Kind { Key, Button, TouchEvent, Mouse, MouseMove };
  QueuedEvent(Kind k, std::string n = {}, bool d = false) : kind(k), name(std::move(n)), down(d) {}
  Kind kind;
  std::string name;
  bool down = false;
  TouchPhase phase = TouchPhase::Began;
  int id = 0;
  Vector2 pos;
};

struct InputState {
  std::set<std::string, std::less<>> held, downEdge, upEdge;
  std::set<std::string, std::less<>> buttonsHeld;  // pressed directly (automation)
  std::map<std::string, std::vector<std::string>, std::less<>> bindings;
  std::set<std::string, std::less<>> buttonWas, buttonIs;
  std::vector<Touch> touches;
  Vector2 mouse;
  bool mouseHeld[8] = {}, mouseDown[8] = {}, mouseUp[8] = {};
  std::vector<QueuedEvent> queue;
  int width = 1280, height = 720;
};

InputState& S() {
  static InputState s = [] {
    InputState st;
    st.bindings["back"] = {"escape", "ac back"};
    return st;
  }();
  return s;
}

bool ButtonHeldNow(InputState& s, std::string_view name) {
  if (s.buttonsHeld.count(name)) return true;
  auto it = s.bindings.find(name);
  if (it == s.bindings.end()) return false;
  for (const std::string& key : it->second)
    if (s.held.count(key)) return true;
  return false;
}

}  // namespace

bool Input::GetKey(std::string_view name) { return S().held.count(Lower(name)) > 0; }
bool Input::GetKeyDown(std::string_view name) { return S().downEdge.count(Lower(name)) > 0; }
bool Input::GetKeyUp(std::string_view name) { return S().upEdge.count(Lower(name)) > 0; }

bool Input::IsKeyName(std::string_view name) {
  std::string n(name);
  return !n.empty() && SDL_GetScancodeFromName(n.c_str()) != SDL_SCANCODE_UNKNOWN;
}

void Input::BindButton(std::string name, std::vector<std::string> keys) {
  for (auto& k : keys) k = Lower(k);
  S().bindings[Lower(name)] = std::move(keys);
}

bool Input::IsButtonName(std::string_view name) { return S().bindings.count(Lower(name)) > 0; }
bool Input::GetButton(std::string_view name) { return S().buttonIs.count(Lower(name)) > 0; }
bool Input::GetButtonDown(std::string_view name) {
  std::string n = Lower(name);
  return S().buttonIs.count(n) && !S().buttonWas.count(n);
}
bool Input::GetButtonUp(std::string_view name) {
  std::string n = Lower(name);
  return !S().buttonIs.count(n) && S().buttonWas.count(n);
}

const std::vector<Touch>& Input::touches() { return S().touches; }
Vector2 Input::mousePosition() { return S().mouse; }
bool Input::GetMouseButton(int b) { return b >= 0 && b < 8 && S().mouseHeld[b]; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < 8 && S().mouseDown[b]; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < 8 && S().mouseUp[b]; }

void Input::QueueKey(std::string_view name, bool down) {
  S().queue.emplace_back(QueuedEvent::Key, Lower(name), down);
}
void Input::QueueButton(std::string_view name, bool down) {
  S().queue.emplace_back(QueuedEvent::Button, Lower(name), down);
}
void Input::QueueTouch(TouchPhase phase, int fingerId, Vector2 pixels) {
  QueuedEvent e(QueuedEvent::TouchEvent);
  e.phase = phase;
  e.id = fingerId;
  e.pos = pixels;
  S().queue.push_back(e);
}
void Input::QueueMouse(int button, bool down, Vector2 pixels) {
  QueuedEvent e(QueuedEvent::Mouse, {}, down);
  e.id = button;
  e.pos = pixels;
  S().queue.push_back(e);
}
void Input::QueueMouseMove(Vector2 pixels) {
  QueuedEvent e(QueuedEvent::MouseMove);
  e.pos = pixels;
  S().queue.push_back(e);
}

void Input::BeginFrame() {
  InputState& s = S();
  s.downEdge.clear();
  s.upEdge.clear();
  std::fill(std::begin(s.mouseDown), std::end(s.mouseDown), false);
  std::fill(std::begin(s.mouseUp), std::end(s.mouseUp), false);
  // Touches that ended last frame are gone; the others rest until they move again.
  std::erase_if(s.touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (Touch& t : s.touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
  std::vector<QueuedEvent> queue;
  queue.swap(s.queue);
  for (const QueuedEvent& e : queue) {
    switch (e.kind) {
      case QueuedEvent::Key:
        if (e.down && !s.held.count(e.name)) {
          s.held.insert(e.name);
          s.downEdge.insert(e.name);
        } else if (!e.down && s.held.count(e.name)) {
          s.held.erase(e.name);
          s.upEdge.insert(e.name);
        }
        break;
      case QueuedEvent::Button:
        if (e.down) s.buttonsHeld.insert(e.name);
        else s.buttonsHeld.erase(e.name);
        break;
      case QueuedEvent::TouchEvent: {
        auto it = std::find_if(s.touches.begin(), s.touches.end(), [&](const Touch& t) { return t.fingerId == e.id; });
        if (e.phase == TouchPhase::Began || it == s.touches.end()) {
          if (it != s.touches.end()) s.touches.erase(it);
          s.touches.push_back(Touch{e.id, e.pos, Vector2{}, TouchPhase::Began});
        } else {
          // A touch that began this frame keeps Began so its start is never missed.
          it->deltaPosition = it->deltaPosition + (e.pos - it->position);
          it->position = e.pos;
          if (e.phase == TouchPhase::Moved && it->phase == TouchPhase::Began) break;
          it->phase = e.phase;
        }
        s.mouse = e.pos;
        break;
      }
      case QueuedEvent::Mouse:
        if (e.id >= 0 && e.id < 8) {
          if (e.down && !s.mouseHeld[e.id]) s.mouseDown[e.id] = true;
          if (!e.down && s.mouseHeld[e.id]) s.mouseUp[e.id] = true;
          s.mouseHeld[e.id] = e.down;
        }
        s.mouse = e.pos;
        break;
      case QueuedEvent::MouseMove: s.mouse = e.pos; break;
    }
  }
  s.buttonWas = s.buttonIs;
  s.buttonIs.clear();
  for (auto& [name, keys] : s.bindings)
    if (ButtonHeldNow(s, name)) s.buttonIs.insert(name);
  for (const std::string& name : s.buttonsHeld) s.buttonIs.insert(name);
}

void Input::Reset() {
  InputState& s = S();
  s.held.clear();
  s.downEdge.clear();
  s.upEdge.clear();
  s.buttonsHeld.clear();
  s.buttonWas.clear();
  s.buttonIs.clear();
  s.touches.clear();
  s.queue.clear();
  std::fill(std::begin(s.mouseHeld), std::end(s.mouseHeld), false);
}

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
void Screen::SetSize(int width, int height) {
  S().width = width;
  S().height = height;
}

}  // namespace engine
