/*
 * Appends lines to a file that is opened on first use and rotated before it outgrows its cap. Open
 * takes the size from disk and Append counts on from there, so the count holds only while nobody
 * else writes to the file. After a failure the handle is null, and the next Append tries to open
 * the file again.
 */
#include "engine/platform/EventLog.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"

namespace engine {

EventLog::EventLog(std::filesystem::path path, std::uintmax_t capBytes)
    : path_(std::move(path)), capBytes_(capBytes) {}

EventLog::~EventLog() { Close(); }

std::filesystem::path EventLog::RotatedPath() const {
  std::filesystem::path rotated = path_;
  rotated += ".1";
  return rotated;
}

void EventLog::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

void EventLog::Fail(std::string_view what) {
  if (failureLogged_) return;
  failureLogged_ = true;
  Log::Warning("EventLog: " + std::string(what) + " " + path_.string() + " (" + std::strerror(errno) +
               "); its events are dropped from now on");
}

bool EventLog::Open() {
  if (file_) return true;
  std::error_code ec;
  if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
  file_ = std::fopen(path_.c_str(), "ab");
  if (!file_) {
    Fail("cannot open");
    return false;
  }
  const std::uintmax_t existing = std::filesystem::file_size(path_, ec);
  size_ = ec ? 0 : existing;
  return true;
}

// The older copy goes: one rotated file caps the folder at twice the cap.
void EventLog::Rotate() {
  Close();
  std::error_code ec;
  std::filesystem::rename(path_, RotatedPath(), ec);
  // A file that cannot be renamed is deleted instead: its lines are given up to keep the cap.
  if (ec) std::filesystem::remove(path_, ec);
  size_ = 0;
}

bool EventLog::Append(std::string_view line) {
  if (!Open()) return false;
  const std::uintmax_t bytes = line.size() + 1;
  // With a cap of 100 and 90 bytes used, a line of 10 characters needs 11 and rotates. An empty
  // file takes a line of any length, since rotating would not help.
  if (size_ > 0 && size_ + bytes > capBytes_) {
    Rotate();
    if (!Open()) return false;
  }
  const bool written = std::fwrite(line.data(), 1, line.size(), file_) == line.size() &&
                       std::fputc('\n', file_) != EOF && std::fflush(file_) == 0;
  if (!written) {
    Fail("cannot write to");
    // A later line starts on a fresh handle rather than in the middle of a broken one.
    Close();
    return false;
  }
  size_ += bytes;
  return true;
}

}  // namespace engine
