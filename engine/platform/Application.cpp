#include "engine/platform/Application.h"

#include <SDL.h>

#include <system_error>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

Event<bool&> Application::wantsToQuit;
Event<> Application::quitting;
Event<bool> Application::onFocusChanged;
Event<bool> Application::onPauseChanged;

namespace {

struct AppState {
  bool quitRequested = false;
  bool hasQuit = false;
  bool focused = true;
  bool paused = false;
  std::filesystem::path dataPath;
};

AppState& State() {
  static AppState state;
  return state;
}

template <class F>
void ForEachComponent(F&& f) {
  Engine* engine = Engine::Current();
  if (!engine) return;
  for (Scene* scene : {engine->scenes().persistentScene(), engine->scenes().activeScene()})
    for (GameObject* go : scene->AllObjects())
      for (auto& c : go->components())
        if (c->isActiveAndEnabled()) f(*c);
}

}  // namespace

void Application::Quit() { State().quitRequested = true; }
bool Application::IsQuitRequested() { return State().quitRequested; }
bool Application::HasQuit() { return State().hasQuit; }

bool Application::ProcessQuitRequest() {
  AppState& s = State();
  if (!s.quitRequested) return false;
  s.quitRequested = false;
  bool allow = true;
  wantsToQuit.Raise(allow);
  if (!allow) return false;
  NotifyQuitting();
  return true;
}

void Application::NotifyQuitting() {
  AppState& s = State();
  if (s.hasQuit) return;
  s.hasQuit = true;
  ForEachComponent([](Component& c) { c.OnApplicationQuit(); });
  quitting.Raise();
}

bool Application::isFocused() { return State().focused; }
bool Application::isPaused() { return State().paused; }

void Application::SetFocused(bool focused) {
  if (State().focused == focused) return;
  State().focused = focused;
  ForEachComponent([focused](Component& c) { c.OnApplicationFocus(focused); });
  onFocusChanged.Raise(focused);
}

void Application::SetPaused(bool paused) {
  if (State().paused == paused) return;
  State().paused = paused;
  ForEachComponent([paused](Component& c) { c.OnApplicationPause(paused); });
  onPauseChanged.Raise(paused);
}

const std::filesystem::path& Application::persistentDataPath() {
  AppState& s = State();
  if (s.dataPath.empty()) {
    char* pref = SDL_GetPrefPath("Ridgeline", "Ridgeline");
    if (pref) {
      s.dataPath = pref;
      SDL_free(pref);
    } else {
      s.dataPath = std::filesystem::temp_directory_path() / "ridgeline/";
      Log::Warning(std::string("No pref path from the platform (") + SDL_GetError() + "); using " + s.dataPath.string());
    }
  }
  return s.dataPath;
}

void Application::SetPersistentDataPath(const std::filesystem::path& path) {
  std::string p = path.string();
  if (!p.empty() && p.back() != '/') p += '/';
  State().dataPath = p;
  std::error_code ec;
  std::filesystem::create_directories(p, ec);
  if (ec) Log::Error("Cannot create the data folder " + p + ": " + ec.message());
}

void Application::ResetForTests() {
  AppState& s = State();
  s.quitRequested = false;
  s.hasQuit = false;
  s.focused = true;
  s.paused = false;
}

}  // namespace engine
