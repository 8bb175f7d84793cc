/*
 * Keeps the process-wide run state (quit, focus, pause, exit code, data folder) in one
 * function-local static and passes changes on to components and listeners. Quitting takes two
 * steps: Quit only records the wish, and a later ProcessQuitRequest puts it to wantsToQuit and,
 * unless it is cancelled, runs NotifyQuitting. Each notification stores the new state first, then
 * calls the components, then raises the static event, so a handler that asks for the state gets
 * the new value.
 */
#include "engine/platform/Application.h"

#include <SDL.h>

#include <algorithm>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Files.h"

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
  int exitCode = 0;
  std::filesystem::path dataPath;
};

AppState& State() {
  static AppState state;
  return state;
}

// Visits the persistent scene before the active one and skips inactive or disabled components.
// Without a current engine nothing is called, though the caller's event is still raised.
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
  // Cleared before the listeners run: a cancelled request is not asked again, and a Quit called
  // from inside wantsToQuit stays pending for the next call.
  s.quitRequested = false;
  bool allow = true;
  wantsToQuit.Raise(allow);
  if (!allow) return false;
  NotifyQuitting();
  return true;
}

void Application::NotifyQuitting() {
  AppState& s = State();
  // The flag is set before anyone is told, so a nested or second call ends here and the quit
  // handlers run once.
  if (s.hasQuit) return;
  s.hasQuit = true;
  ForEachComponent([](Component& c) { c.OnApplicationQuit(); });
  quitting.Raise();
}

// The code starts at 0 and can only rise: 2 followed by 1 stays 2, and a negative code changes
// nothing.
void Application::SetExitCode(int code) { State().exitCode = std::max(State().exitCode, code); }
int Application::exitCode() { return State().exitCode; }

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
  // An empty path means "not resolved yet". A folder set beforehand skips DefaultDataPath, and
  // with it the move of the old folder.
  if (s.dataPath.empty()) {
    s.dataPath = DefaultDataPath();
    if (s.dataPath.empty()) {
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

std::filesystem::path Application::DefaultDataPath() {
  // No organisation: one folder named after the game, not the name twice.
  char* pref = SDL_GetPrefPath("", "Ridgeline");
  if (!pref) return {};
  std::filesystem::path path = pref;
  // SDL allocated the string, so SDL frees it; the path already holds its own copy.
  SDL_free(pref);
  MoveOldDataFolder(path);
  return path;
}

void Application::MoveOldDataFolder(const std::filesystem::path& folder) {
  const std::filesystem::path old = folder / "Ridgeline";
  std::error_code ec;
  if (!std::filesystem::is_directory(old, ec)) return;
  Log::Info("Moving the player's files from " + old.string() + " to " + folder.string());
  const files::MoveReport report = files::MoveFolderContents(old, folder);
  for (const auto& [from, to] : report.keptAside)
    Log::Warning("Data folder: " + from.string() + " is kept as " + to.string() + " (the name was taken)");
  for (const std::string& error : report.errors) Log::Error("Data folder: " + error);
  if (report.errors.empty()) Log::Info("Data folder: " + std::to_string(report.moved) + " entries moved");
}

// The data path and the listeners of the static events are left as they are.
void Application::ResetForTests() {
  AppState& s = State();
  s.exitCode = 0;
  s.quitRequested = false;
  s.hasQuit = false;
  s.focused = true;
  s.paused = false;
}

}  // namespace engine
