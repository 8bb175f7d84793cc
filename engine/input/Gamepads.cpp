/*
 * Polls the SDL game controllers and merges them into one set of control values for Input. Poll
 * first refreshes the list of open controllers when the set of devices seems to have changed, then
 * takes the strongest value of each control over all of them and hands the results to
 * Input::SetGamepadControl. The open handles live in one static list that Rescan, Poll and
 * CloseAll share.
 */
#include "engine/input/internal/Gamepads.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace engine {
namespace {

std::vector<SDL_GameController*>& Pads() {
  static std::vector<SDL_GameController*> pads;
  return pads;
}

float Axis(SDL_GameController* pad, SDL_GameControllerAxis axis) {
  return static_cast<float>(SDL_GameControllerGetAxis(pad, axis)) / 32767.f;
}

// Hot-plugging without events: re-scan when the joystick count changes or a pad is gone.
void Rescan() {
  auto& pads = Pads();
  // Lost controllers are closed as they leave the list. The name is logged first, because the
  // handle is no longer valid after the close.
  std::erase_if(pads, [](SDL_GameController* p) {
    if (SDL_GameControllerGetAttached(p)) return false;
    Log::Info(std::string("Gamepad disconnected: ") + (SDL_GameControllerName(p) ? SDL_GameControllerName(p) : "?"));
    SDL_GameControllerClose(p);
    return true;
  });
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    // Device indices shift as joysticks come and go, but the instance id stays with a connected
    // device, so it tells whether index i is already open.
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
    bool open = std::any_of(pads.begin(), pads.end(), [id](SDL_GameController* p) {
      return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p)) == id;
    });
    if (open) continue;
    if (SDL_GameController* p = SDL_GameControllerOpen(i)) {
      pads.push_back(p);
      Log::Info(std::string("Gamepad connected: ") + (SDL_GameControllerName(p) ? SDL_GameControllerName(p) : "?"));
    }
  }
}

}  // namespace

void Gamepads::Poll() {
  // Without the controller subsystem Input keeps its previous pad values.
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
  static int lastCount = -1;
  int count = SDL_NumJoysticks();
  // The count alone misses a swap: one pad unplugged and another plugged in between two polls
  // leaves it unchanged, but the old handle is detached.
  bool lost = std::any_of(Pads().begin(), Pads().end(), [](SDL_GameController* p) { return !SDL_GameControllerGetAttached(p); });
  if (count != lastCount || lost) {
    Rescan();
    lastCount = count;
  }
  // Starting from zero makes a released control, or one whose pad has gone, read 0 in this poll.
  float v[static_cast<int>(GamepadControl::Count)] = {};
  auto take = [&](GamepadControl c, float value) {
    float& slot = v[static_cast<int>(c)];
    // The clamp drops the opposite half of an axis: x = -0.6 gives 0.6 to the left control and 0
    // to the right one. The maximum lets several pads share a control without an idle one
    // cancelling a pressed one.
    slot = std::max(slot, std::clamp(value, 0.f, 1.f));
  };
  for (SDL_GameController* p : Pads()) {
    take(GamepadControl::LeftTrigger, Axis(p, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    take(GamepadControl::RightTrigger, Axis(p, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    float x = Axis(p, SDL_CONTROLLER_AXIS_LEFTX);
    take(GamepadControl::LeftStickLeft, -x);
    take(GamepadControl::LeftStickRight, x);
    // SDL's stick y grows downwards.
    float y = Axis(p, SDL_CONTROLLER_AXIS_LEFTY);
    take(GamepadControl::LeftStickUp, -y);
    take(GamepadControl::LeftStickDown, y);
    auto button = [&](GamepadControl c, SDL_GameControllerButton b) {
      take(c, SDL_GameControllerGetButton(p, b) ? 1.f : 0.f);
    };
    button(GamepadControl::DpadLeft, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    button(GamepadControl::DpadRight, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    button(GamepadControl::DpadUp, SDL_CONTROLLER_BUTTON_DPAD_UP);
    button(GamepadControl::DpadDown, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    button(GamepadControl::ButtonA, SDL_CONTROLLER_BUTTON_A);
    button(GamepadControl::ButtonB, SDL_CONTROLLER_BUTTON_B);
    button(GamepadControl::ButtonX, SDL_CONTROLLER_BUTTON_X);
    button(GamepadControl::ButtonY, SDL_CONTROLLER_BUTTON_Y);
    button(GamepadControl::ButtonStart, SDL_CONTROLLER_BUTTON_START);
    button(GamepadControl::ButtonBack, SDL_CONTROLLER_BUTTON_BACK);
  }
  for (int i = 0; i < static_cast<int>(GamepadControl::Count); ++i)
    Input::SetGamepadControl(static_cast<GamepadControl>(i), v[i]);
}

int Gamepads::ConnectedCount() { return static_cast<int>(Pads().size()); }

void Gamepads::CloseAll() {
  for (SDL_GameController* p : Pads()) SDL_GameControllerClose(p);
  // Clearing the list keeps Poll from reading handles that have just been closed.
  Pads().clear();
}

}  // namespace engine
