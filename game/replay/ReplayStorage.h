// Reading and writing the replay files, one a track: "Data/Replay/<levelName>.json" below
// the data folder. Writes are atomic; a file that cannot be read as a replay is moved
// aside (kept, never overwritten) and counts as no replay. Blocking; main thread.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "game/replay/ReplayRecords.h"

namespace game::Replay {

class ReplayStorage {
 public:
  /// The file of a level name such as "Track_12"; names with anything but letters,
  /// digits, '_' and '-' are refused (an empty path) so no name leaves the folder.
  static std::filesystem::path GetPath(const std::string& levelName);
  /// The stored visit, or none for a missing, empty or unreadable file (logged, moved aside).
  static std::optional<Trajectories> Load(const std::string& levelName);
  /// Replaces the file with `trajectories`; a failure is logged and the old file stays.
  /// Returns whether the file was written.
  static bool Save(const std::string& levelName, const Trajectories& trajectories);
};

}  // namespace game::Replay
