// The game's own command-line checks, run by the program before anything starts: a bad
// value of a game flag ends the run with exit code 2, a language the game does not speak
// is warned about. Also the version text `--version` prints. No clock; main thread only.
#pragma once

#include <optional>
#include <string>

namespace game {

class LaunchFlags {
 public:
  /// An error text for the first bad value among the game's flags; warns about `--language`.
  static std::optional<std::string> Check();
  /// "Ridgeline " and the version the game shows, from the resources' version record;
  /// `fallback` after "Ridgeline " when that cannot be read.
  static std::string VersionText(const std::string& fallback);
};

}  // namespace game
