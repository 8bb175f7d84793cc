// App control: quit requests that listeners may cancel, shutdown hooks, focus and pause
// notifications, and the persistent data folder. Quit requests are decided at the end
// of a frame by the frame loop's platform hook (see Runner).
#pragma once

#include <filesystem>

#include "engine/core/Event.h"

namespace engine {

class Application {
 public:
  /// Asks the app to quit; decided at the end of this frame.
  static void Quit();
  static bool IsQuitRequested();
  /// Decides a pending request: raises wantsToQuit; when nobody cancels, raises quitting,
  /// tells every component (OnApplicationQuit) and returns true.
  static bool ProcessQuitRequest();
  /// Listeners set the flag to false to cancel this quit request.
  static Event<bool&> wantsToQuit;
  /// The quit goes through: last chance to save.
  static Event<> quitting;
  static bool HasQuit();
  /// The run ends without asking (a frame limit or a failed script): tells everyone to save.
  static void NotifyQuitting();

  static bool isFocused();
  static bool isPaused();
  /// Called by the platform layer (window events) and automation; components hear it
  /// through OnApplicationFocus / OnApplicationPause.
  static void SetFocused(bool focused);
  static void SetPaused(bool paused);
  static Event<bool> onFocusChanged;
  static Event<bool> onPauseChanged;

  /// The folder for the player's files (SDL's pref path unless --data-dir), ending in "/".
  static const std::filesystem::path& persistentDataPath();
  static void SetPersistentDataPath(const std::filesystem::path& path);

  /// Forgets requests and flags (tests run many apps in one process).
  static void ResetForTests();
};

}  // namespace engine
