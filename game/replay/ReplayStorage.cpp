/*
 * Maps a level name to its replay file and moves whole visits between that file and memory. Load
 * and Save both go through GetPath and treat its empty path as a refusal. Neither lets a parsing
 * or writing exception reach the caller: it is logged and becomes an empty optional or false.
 */
#include "game/replay/ReplayStorage.h"

#include <exception>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "game/common/FileUtils.h"

namespace game::Replay {

namespace {

bool IsSafeLevelName(const std::string& name) {
  if (name.empty()) return false;
  for (const char c : name) {
    // Explicit ranges keep the test independent of the locale. Dots and slashes fail it, so "../x"
    // gives no path.
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

std::filesystem::path ReplayStorage::GetPath(const std::string& levelName) {
  if (!IsSafeLevelName(levelName)) return {};
  std::filesystem::path path = FileUtils::GetApplicationPath();
  path /= "Data";
  path /= "Replay";
  path /= levelName + ".json";
  return path;
}

std::optional<Trajectories> ReplayStorage::Load(const std::string& levelName) {
  const std::filesystem::path path = GetPath(levelName);
  if (path.empty()) return std::nullopt;
  std::string text;
  std::error_code ec;
  // The error_code overload reports trouble through ec instead of throwing, which matters outside
  // the try block; a failed query counts as no file.
  if (!std::filesystem::exists(path, ec)) return std::nullopt;
  // A failed read is treated like an empty file: no replay, no log line here, and the file stays
  // in place.
  if (!engine::files::ReadFile(path, text)) text.clear();
  if (text.empty()) return std::nullopt;
  try {
    Trajectories stored = Trajectories::FromJson(text);
    // Values no recording holds are refused like broken text, before a ghost is built.
    if (std::string fault = stored.FirstFault(); !fault.empty()) throw std::runtime_error(fault);
    return stored;
  } catch (const std::exception& e) {
    std::string line = "Failed loading replay of level ";
    line.append(levelName).append(". Error = ").append(e.what());
    engine::Log::Error(line);
    // Kept for a look later; the next faster finish then writes a fresh file.
    engine::files::MoveAside(path, "unreadable");
    return std::nullopt;
  }
}

bool ReplayStorage::Save(const std::string& levelName, const Trajectories& trajectories) {
  const std::filesystem::path path = GetPath(levelName);
  if (path.empty()) {
    engine::Log::Error("Failed saving replay: the level name \"" + levelName + "\" is not a file name");
    return false;
  }
  const std::string text = trajectories.ToJson();
  if (text.empty()) return false;
  try {
    engine::files::WriteFileAtomic(path, text);
    return true;
  } catch (const std::exception& e) {
    std::string line = "Failed saving replay of level ";
    line.append(levelName).append(". Error = ").append(e.what());
    engine::Log::Error(line);
    return false;
  }
}

}  // namespace game::Replay
