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
  /// The process's exit code when the run ends (see RunGame): the highest code asked
  /// for wins, so a later success cannot hide a failure.
  static void SetExitCode(int code);
  static int exitCode();

  static bool isFocused();
  static bool isPaused();
  /// Called by the platform layer (window events) and automation; components hear it
  /// through OnApplicationFocus / OnApplicationPause.
  static void SetFocused(bool focused);
  static void SetPaused(bool paused);
  static Event<bool> onFocusChanged;
  static Event<bool> onPauseChanged;

  /// The folder for the player's files, ending in "/": --data-dir, else the platform's
  /// one for the game ($XDG_DATA_HOME/Ridgeline/, by default ~/.local/share/Ridgeline/),
  /// into which the files of the old folder (the same name one level deeper) are moved.
  static const std::filesystem::path& persistentDataPath();
  static void SetPersistentDataPath(const std::filesystem::path& path);
  /// The platform's folder for the game, created, with the old folder's files moved in;
  /// empty when the platform has none.
  static std::filesystem::path DefaultDataPath();
  /// Moves everything of `folder`/Ridgeline/ (where earlier builds kept the player's
  /// files) into `folder`, keeping both files where a name is taken (see
  /// files::MoveFolderContents); nothing happens without that folder.
  static void MoveOldDataFolder(const std::filesystem::path& folder);

  /// Forgets requests and flags (tests run many apps in one process).
  static void ResetForTests();
};

}  // namespace engine
