/*
 * Collects input events in a queue and turns them into per-frame state for the game to read. The
 * Queue functions only store events; BeginFrame clears the last frame's edges, polls the gamepads,
 * applies the queue in order and then works out the named buttons from keys, pads and direct
 * presses. Buttons with a screen position also produce touches, so touch code sees them as
 * fingers. Everything except the text input handler lives in the one InputState returned by S().
 * Key and button names are stored in lower case, and lookups convert their argument likewise.
 */
#include "engine/input/Input.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <set>

#include "engine/input/internal/Gamepads.h"

namespace engine {
namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  // The unsigned char parameter matters: passing a negative char to tolower is undefined, and
  // UTF-8 bytes can be negative.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// One record serves all kinds of event. The name carries a key, a button or typed text, and id
// carries a device finger id or a mouse button number.
struct QueuedEvent {
  enum Kind { Key, Button, TouchEvent, Mouse, MouseMove, TextEvent };
  QueuedEvent(Kind k, std::string n = {}, bool d = false) : kind(k), name(std::move(n)), down(d) {}
  Kind kind;
  std::string name;
  bool down = false;
  TouchPhase phase = TouchPhase::Began;
  long long id = 0;
  Vector2 pos;
};

struct ButtonTouch {
  // Kept as a share of the screen, so the touch follows a change of size: 0.9 of a width of 1280
  // is pixel 1152.
  Vector2 fraction;
  int fingerId = 0;
};

// One entry per named button, made when it is bound or first pressed, so a frame only
// flips flags (no allocation while a pedal is held).
struct ButtonState {
  std::vector<std::string> keys;
  std::vector<GamepadControl> pads;
  bool hasTouch = false;
  ButtonTouch touch;
  bool direct = false;  // pressed by automation
  // The states of the previous and the current frame; GetButtonDown and GetButtonUp compare the
  // two.
  bool was = false;
  bool is = false;
};

struct InputState {
  // The held set lasts until the key is released, while the two edge sets are emptied at every
  // BeginFrame.
  std::set<std::string, std::less<>> held, downEdge, upEdge;
  std::map<std::string, ButtonState, std::less<>> buttons;
  float pad[static_cast<int>(GamepadControl::Count)] = {};
  std::vector<Touch> touches;
  std::map<long long, int> fingerSlots;  // device finger id → small id
  Vector2 mouse;
  bool mouseHeld[8] = {}, mouseDown[8] = {}, mouseUp[8] = {};
  // The two vectors trade places each frame, so events can be queued while others are applied, and
  // their capacity is reused.
  std::vector<QueuedEvent> queue, applying;
  int width = 1280, height = 720;
  bool touchesSuppressed = false;
  bool touchesWereSuppressed = false;
  std::string inputString;  // typed this frame
  bool textInput = false;
};

// Outlives Reset: the window that answers it stays.
std::function<void(bool)>& TextInputHandler() {
  static std::function<void(bool)> handler;
  return handler;
}

// Key names must be in lower case here, because this path skips the conversion that BindButton
// does.
void Defaults(InputState& s) { s.buttons["back"].keys = {"escape", "ac back"}; }

InputState& S() {
  static InputState s = [] {
    InputState st;
    Defaults(st);
    return st;
  }();
  return s;
}

// A button is held while at least one source holds it, so releasing a key changes nothing if a pad
// control is still past half its range.
bool ButtonHeldNow(const InputState& s, const ButtonState& b) {
  if (b.direct) return true;
  for (const std::string& key : b.keys)
    if (s.held.count(key)) return true;
  for (GamepadControl c : b.pads)
    if (s.pad[static_cast<int>(c)] > 0.5f) return true;
  return false;
}

// Looks up without creating an entry, so asking about an unknown button gives null and leaves the
// map as it was.
const ButtonState* FindButton(std::string_view name) {
  auto& buttons = S().buttons;
  auto it = buttons.find(Lower(name));
  return it == buttons.end() ? nullptr : &it->second;
}

// The pointer goes into the touches vector and is no longer valid once a touch is added or
// removed.
Touch* FindTouch(InputState& s, int fingerId) {
  for (Touch& t : s.touches)
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}

// A touch that began this frame keeps Began, so its start is never missed.
void MoveTouch(Touch& t, Vector2 pos, TouchPhase phase) {
  // Several moves in one frame add up: from x = 10 to 13 and then 15 gives a delta of 5, not 2.
  t.deltaPosition += pos - t.position;
  t.position = pos;
  if (phase == TouchPhase::Moved && t.phase == TouchPhase::Began) return;
  t.phase = phase;
}

void ApplyTouch(InputState& s, int fingerId, TouchPhase phase, Vector2 pos) {
  Touch* t = FindTouch(s, fingerId);
  if (phase == TouchPhase::Began || !t) {
    // A second start for the same finger replaces the old touch, so an id appears at most once in
    // the list.
    if (t) std::erase_if(s.touches, [&](const Touch& x) { return x.fingerId == fingerId; });
    if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) return;  // an end without a start
    s.touches.push_back(Touch{fingerId, pos, Vector2{}, TouchPhase::Began});
    return;
  }
  MoveTouch(*t, pos, phase);
}

int SlotFor(InputState& s, long long deviceId, bool begin) {
  // A known finger keeps its slot. An unknown one gets a slot only when it begins; its moves and
  // ends return -1 and are dropped by ApplyEvent.
  if (auto it = s.fingerSlots.find(deviceId); it != s.fingerSlots.end()) return it->second;
  if (!begin) return -1;
  int slot = 0;
  // Finds the lowest slot not in use: with 0 and 2 taken, the first pass rejects 0 and the second
  // settles on 1.
  for (bool taken = true; taken; ++slot) {
    taken = false;
    for (auto& [id, used] : s.fingerSlots)
      if (used == slot) taken = true;
    if (!taken) break;
  }
  s.fingerSlots[deviceId] = slot;
  return slot;
}

void ApplyEvent(InputState& s, const QueuedEvent& e) {
  switch (e.kind) {
    case QueuedEvent::Key:
      // Repeated downs for a held key are ignored, so key repeat makes no new edge. A press and
      // release in the same queue set both edges, although the key ends up not held.
      if (e.down && !s.held.count(e.name)) {
        s.held.insert(e.name);
        s.downEdge.insert(e.name);
      } else if (!e.down && s.held.count(e.name)) {
        s.held.erase(e.name);
        s.upEdge.insert(e.name);
      }
      break;
    case QueuedEvent::Button:
      // A direct press stays until the matching release is queued. The brackets create the button
      // if it was never bound.
      s.buttons[e.name].direct = e.down;
      break;
    case QueuedEvent::TextEvent:
      // Typing only counts while something asked for it, so stray window text is dropped.
      if (s.textInput) s.inputString += e.name;
      break;
    case QueuedEvent::TouchEvent: {
      bool begin = e.phase == TouchPhase::Began;
      int slot = SlotFor(s, e.id, begin);
      if (slot < 0) break;
      ApplyTouch(s, slot, e.phase, e.pos);
      // The slot is freed for the next finger, while the ended touch itself stays listed until the
      // next BeginFrame so the game can see it end.
      if (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled) s.fingerSlots.erase(e.id);
      s.mouse = e.pos;
      break;
    }
    case QueuedEvent::Mouse:
      // Buttons outside the eight tracked ones still update the pointer position below.
      if (e.id >= 0 && e.id < 8) {
        auto b = static_cast<size_t>(e.id);
        if (e.down && !s.mouseHeld[b]) s.mouseDown[b] = true;
        if (!e.down && s.mouseHeld[b]) s.mouseUp[b] = true;
        s.mouseHeld[b] = e.down;
        // The primary button is a touch, so a mouse player presses the pedals as a finger would.
        if (b == 0) ApplyTouch(s, Input::kMouseFinger, e.down ? TouchPhase::Began : TouchPhase::Ended, e.pos);
      }
      s.mouse = e.pos;
      break;
    case QueuedEvent::MouseMove:
      s.mouse = e.pos;
      // The held check matters when a release and a move arrive together: the ended touch is still
      // in the list and must not go back to Moved.
      if (Touch* t = FindTouch(s, Input::kMouseFinger); t && s.mouseHeld[0]) MoveTouch(*t, e.pos, TouchPhase::Moved);
      break;
  }
}

void UpdateButtonTouch(InputState& s, const ButtonState& b) {
  if (!b.hasTouch) return;
  Vector2 pos{b.touch.fraction.x * static_cast<float>(s.width), b.touch.fraction.y * static_cast<float>(s.height)};
  if (s.touchesSuppressed) {
    // A cancel, not an end: the press it began must not turn into a click.
    if (FindTouch(s, b.touch.fingerId)) ApplyTouch(s, b.touch.fingerId, TouchPhase::Canceled, pos);
    return;
  }
  // A button still held when the suppression lifts presses from now on.
  const bool resumed = s.touchesWereSuppressed && b.is;
  // A steady button needs no event, and its touch simply rests as Stationary.
  if (b.is == b.was && !resumed) return;
  ApplyTouch(s, b.touch.fingerId, b.is ? TouchPhase::Began : TouchPhase::Ended, pos);
}

}  // namespace

bool Input::GetKey(std::string_view name) { return S().held.count(Lower(name)) > 0; }
bool Input::GetKeyDown(std::string_view name) { return S().downEdge.count(Lower(name)) > 0; }
bool Input::GetKeyUp(std::string_view name) { return S().upEdge.count(Lower(name)) > 0; }

bool Input::IsKeyName(std::string_view name) {
  // SDL needs a null-terminated string, which a string_view does not promise.
  std::string n(name);
  return !n.empty() && SDL_GetScancodeFromName(n.c_str()) != SDL_SCANCODE_UNKNOWN;
}

void Input::BindButton(std::string name, std::vector<std::string> keys) {
  // The keys are compared with the lower-case names in the held set. Binding replaces the earlier
  // keys but keeps the button's pad controls and touch.
  for (auto& k : keys) k = Lower(k);
  S().buttons[Lower(name)].keys = std::move(keys);
}

void Input::BindGamepad(std::string name, std::vector<GamepadControl> controls) {
  S().buttons[Lower(name)].pads = std::move(controls);
}

void Input::SetButtonTouch(std::string name, Vector2 screenFraction, int fingerId) {
  ButtonState& b = S().buttons[Lower(name)];
  b.hasTouch = true;
  b.touch = {screenFraction, fingerId};
}

bool Input::IsButtonName(std::string_view name) {
  const ButtonState* b = FindButton(name);
  // An entry made only by QueueButton has no binding and does not count as a button name.
  return b && (!b->keys.empty() || !b->pads.empty() || b->hasTouch);
}
std::vector<std::string> Input::ButtonKeys(std::string_view name) {
  std::vector<std::string> keys;
  // Going through the scancode restores SDL's own spelling, so "escape" is returned as "Escape". A
  // name SDL does not know gives an empty string.
  if (const ButtonState* b = FindButton(name))
    for (const std::string& k : b->keys) keys.emplace_back(SDL_GetScancodeName(SDL_GetScancodeFromName(k.c_str())));
  return keys;
}

std::vector<GamepadControl> Input::ButtonGamepadControls(std::string_view name) {
  const ButtonState* b = FindButton(name);
  return b ? b->pads : std::vector<GamepadControl>{};
}

bool Input::GetButton(std::string_view name) {
  const ButtonState* b = FindButton(name);
  return b && b->is;
}
bool Input::GetButtonDown(std::string_view name) {
  const ButtonState* b = FindButton(name);
  return b && b->is && !b->was;
}
bool Input::GetButtonUp(std::string_view name) {
  const ButtonState* b = FindButton(name);
  return b && !b->is && b->was;
}

// Takes effect at the next BeginFrame. Only the touches stop; GetButton and its edges keep
// working.
void Input::SuppressButtonTouches(bool suppress) { S().touchesSuppressed = suppress; }
bool Input::buttonTouchesSuppressed() { return S().touchesSuppressed; }

const std::vector<Touch>& Input::touches() { return S().touches; }
Vector2 Input::mousePosition() { return S().mouse; }
bool Input::GetMouseButton(int b) { return b >= 0 && b < 8 && S().mouseHeld[b]; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < 8 && S().mouseDown[b]; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < 8 && S().mouseUp[b]; }

void Input::QueueKey(std::string_view name, bool down) { S().queue.emplace_back(QueuedEvent::Key, Lower(name), down); }
void Input::QueueButton(std::string_view name, bool down) {
  S().queue.emplace_back(QueuedEvent::Button, Lower(name), down);
}
void Input::QueueTouch(TouchPhase phase, long long deviceFingerId, Vector2 pixels) {
  QueuedEvent e(QueuedEvent::TouchEvent);
  e.phase = phase;
  e.id = deviceFingerId;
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

// Typed text keeps its case, unlike key and button names.
void Input::QueueText(std::string_view utf8) { S().queue.emplace_back(QueuedEvent::TextEvent, std::string(utf8)); }

const std::string& Input::inputString() { return S().inputString; }

void Input::SetTextInputActive(bool active) {
  InputState& s = S();
  if (s.textInput == active) return;
  // The flag changes before the handler runs, so a handler that reads textInputActive sees the new
  // value.
  s.textInput = active;
  if (TextInputHandler()) TextInputHandler()(active);
}

bool Input::textInputActive() { return S().textInput; }

void Input::SetTextInputHandler(std::function<void(bool)> handler) { TextInputHandler() = std::move(handler); }

void Input::SetGamepadControl(GamepadControl control, float value) {
  // Count is the size of the pad array, not a control, and would index one past its end.
  if (control == GamepadControl::Count) return;
  S().pad[static_cast<int>(control)] = value;
}

void Input::BeginFrame() {
  InputState& s = S();
  s.downEdge.clear();
  s.upEdge.clear();
  std::fill(std::begin(s.mouseDown), std::end(s.mouseDown), false);
  std::fill(std::begin(s.mouseUp), std::end(s.mouseUp), false);
  s.inputString.clear();
  // Touches that ended last frame are gone; the others rest until they move again.
  std::erase_if(s.touches,
                [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  // Remaining touches start the frame at rest with no movement, so the events applied below build
  // up this frame's delta alone.
  for (Touch& t : s.touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
  // Pads are polled before the button loop, which reads their values through ButtonHeldNow.
  Gamepads::Poll();
  // Events queued while applying these (none today) would wait for the next frame.
  s.applying.swap(s.queue);
  for (const QueuedEvent& e : s.applying) ApplyEvent(s, e);
  s.applying.clear();
  // Runs after all events, so a button is judged by the final state of its sources in this frame.
  // The old state must be saved before it is overwritten, or no edge would ever show.
  for (auto& [name, b] : s.buttons) {
    b.was = b.is;
    b.is = ButtonHeldNow(s, b);
    UpdateButtonTouch(s, b);
  }
  // Stored after the loop, so that UpdateButtonTouch can spot the first frame after the
  // suppression lifts.
  s.touchesWereSuppressed = s.touchesSuppressed;
}

void Input::Reset() {
  InputState& s = S();
  // The handler is told while the old state still says text input is active; the fresh state
  // starts with it off.
  if (s.textInput && TextInputHandler()) TextInputHandler()(false);
  int w = s.width, h = s.height;
  // Drops bindings, held input and queued events alike. The screen size is carried over, and only
  // the default "back" binding returns, so other buttons have to be bound again.
  s = InputState{};
  s.width = w;
  s.height = h;
  Defaults(s);
}

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
// Button touches use this size from the next BeginFrame on.
void Screen::SetSize(int width, int height) {
  S().width = width;
  S().height = height;
}

}  // namespace engine
