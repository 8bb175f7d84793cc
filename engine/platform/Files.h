// Reading and safely replacing the files the player owns (profile, replays, settings).
// Writes go to a temporary file that is synced and renamed over the target, so a crash
// mid-save leaves the previous file whole; unreadable files are kept aside, never
// overwritten. Blocking calls; no state of its own.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::files {

/// Reads the whole file as bytes. False when it is missing or unreadable; `out` is then untouched.
bool ReadFile(const std::filesystem::path& path, std::string& out);

/// Replaces `path` with `data` through `<path>.tmp`, creating parent folders.
/// @throws std::runtime_error naming the path and the OS error; the previous file is left as it was.
void WriteFileAtomic(const std::filesystem::path& path, std::string_view data);

/// Renames `path` to `<path>.<reason>-<YYYYmmdd-HHMMSS>` (local time, `-1`, `-2`… when taken).
/// Returns the new path, or an empty path (logged) when the file could not be moved.
std::filesystem::path MoveAside(const std::filesystem::path& path, std::string_view reason);

/// What MoveFolderContents did: entries renamed into place, entries whose name was taken
/// (source, the name they were kept under), and what could not be moved.
struct MoveReport {
  int moved = 0;
  std::vector<std::pair<std::filesystem::path, std::filesystem::path>> keptAside;
  std::vector<std::string> errors;
};

/// Moves every entry of folder `from` into folder `to` by renaming (both on one file
/// system), then removes `from` once it is empty. A folder meets a folder of the same
/// name by merging; any other taken name keeps both: the moved entry gets `.old` (`.old-2`…).
/// Each entry is moved whole or not at all, so an interrupted move finishes on the next
/// call. `to` may be the folder that holds `from`.
MoveReport MoveFolderContents(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace engine::files
