// An append-only file of JSON lines, as the desktop stand-ins of the analytics services keep
// their events: one line per call, flushed at once, the file moved to "<name>.1" (replacing
// the older copy) when the next line would pass the cap. The handle stays open between
// lines and nothing is synced, so a line costs one buffered write. The file and its folder
// appear with the first line. Main thread; no clock.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string_view>

namespace engine {

class EventLog {
 public:
  static constexpr std::uintmax_t DEFAULT_CAP_BYTES = 1024 * 1024;

  explicit EventLog(std::filesystem::path path, std::uintmax_t capBytes = DEFAULT_CAP_BYTES);
  ~EventLog();
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;

  /// Writes `line` and a line break. False when the line could not be written; the first
  /// failure is logged as a warning, later ones are silent (the game goes on either way).
  bool Append(std::string_view line);

  const std::filesystem::path& path() const { return path_; }
  /// The rotated copy: path() + ".1".
  std::filesystem::path RotatedPath() const;
  bool HasFailed() const { return failureLogged_; }

 private:
  bool Open();
  void Rotate();
  void Close();
  void Fail(std::string_view what);

  std::filesystem::path path_;
  std::uintmax_t capBytes_;
  std::FILE* file_ = nullptr;
  std::uintmax_t size_ = 0;
  bool failureLogged_ = false;
};

}  // namespace engine
