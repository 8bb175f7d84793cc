/*
 * Reads whole files, replaces them through a temporary file, and moves files or folder contents by
 * renaming. A save has a fixed order: write, sync, close, rename, then sync the folder; TempFile
 * cleans up whichever step throws. Failures are told in different ways: ReadFile returns false,
 * WriteFileAtomic throws, MoveAside logs and returns an empty path, and MoveFolderContents
 * collects them in its report.
 */
#include "engine/platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/Clock.h"

namespace engine::files {
namespace {

std::string ErrorText(int error) { return std::generic_category().message(error); }

[[noreturn]] void Fail(const std::filesystem::path& path, std::string_view step, int error) {
  throw std::runtime_error("Cannot write " + path.string() + ": " + std::string(step) + ": " +
                           ErrorText(error));
}

// Closes the descriptor and removes the temporary file unless the save got past the rename.
class TempFile {
 public:
  explicit TempFile(std::filesystem::path path) : path_(std::move(path)) {}
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() {
    if (fd >= 0) ::close(fd);
    // `created` is set only after a successful open, and after the rename the temporary name is no
    // longer this save's to delete.
    if (created && !renamed) ::unlink(path_.c_str());
  }

  const std::filesystem::path& Path() const { return path_; }

  int fd = -1;
  bool created = false;
  bool renamed = false;

 private:
  std::filesystem::path path_;
};

// write may take fewer bytes than asked: if 10,000 of 16,384 go out, the loop comes back for the
// other 6,384. A call interrupted by a signal is repeated.
void WriteAll(int fd, std::string_view data, const std::filesystem::path& path) {
  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(path, "write", errno);
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
}

void SyncFolder(const std::filesystem::path& folder, const std::filesystem::path& path) {
  // An empty folder means the path was a bare file name, so the current folder is the one to sync.
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) Fail(path, "open folder for sync", errno);
  int result = ::fsync(fd);
  // Saved at once, because close may overwrite errno.
  int error = errno;
  ::close(fd);
  // Some file systems cannot sync a folder (EINVAL); the rename itself has happened.
  if (result != 0 && error != EINVAL) Fail(path, "sync folder", error);
}

// Fixed-width fields make the names sort by time: 2024-03-05 07:08:09 becomes "20240305-070809".
std::string Timestamp() {
  Clock::DateTime t = Clock::ToDateTime(Clock::LocalNowTicks());
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return text;
}

// Errors other than "not found" also count as taken, so a name that cannot be checked is not used.
bool Exists(const std::filesystem::path& path) {
  std::error_code ec;
  // symlink_status so a dangling link still counts as taken.
  return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found;
}

}  // namespace

bool ReadFile(const std::filesystem::path& path, std::string& out) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  // Opening a folder for reading succeeds, so the type has to be checked here.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return false;
  }
  std::string data;
  // The size is only a hint for the allocation; the loop reads until end of file, so a file that
  // grows meanwhile is still read to its end.
  data.reserve(static_cast<size_t>(info.st_size));
  char buffer[16384];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return false;
    }
    data.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  out = std::move(data);
  return true;
}

void WriteFileAtomic(const std::filesystem::path& path, std::string_view data) {
  const std::filesystem::path folder = path.parent_path();
  if (!folder.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) Fail(path, "create folder " + folder.string(), ec.value());
  }

  // A fixed name, so a temp file left by a crash is simply overwritten by the next save.
  TempFile temp(path.string() + ".tmp");
  // The saved file gets this mode less the umask; the mode of the file it replaces is not carried
  // over.
  temp.fd = ::open(temp.Path().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (temp.fd < 0) Fail(path, "create " + temp.Path().string(), errno);
  temp.created = true;

  WriteAll(temp.fd, data, path);
  // The data must be on disk before the rename, or a crash could leave the real name on a file
  // with missing content.
  if (::fsync(temp.fd) != 0) Fail(path, "sync", errno);
  int fd = temp.fd;
  // Given up before close, so the destructor does not close the descriptor a second time if Fail
  // throws.
  temp.fd = -1;
  if (::close(fd) != 0) Fail(path, "close", errno);

  if (::rename(temp.Path().c_str(), path.c_str()) != 0) Fail(path, "rename", errno);
  temp.renamed = true;
  // Syncing the folder makes the rename itself last through a crash.
  SyncFolder(folder, path);
}

std::filesystem::path MoveAside(const std::filesystem::path& path, std::string_view reason) {
  const std::string base = path.string() + "." + std::string(reason) + "-" + Timestamp();
  std::filesystem::path target = base;
  // Tries the plain name, then "-1" to "-999". The check is needed because rename would silently
  // replace an existing file.
  for (int n = 1; Exists(target); ++n) {
    if (n > 999) {
      Log::Error("Cannot move " + path.string() + " aside: every name like " + base + " is taken");
      return {};
    }
    target = base + "-" + std::to_string(n);
  }
  if (::rename(path.c_str(), target.c_str()) != 0) {
    Log::Error("Cannot move " + path.string() + " aside to " + target.string() + ": " +
               ErrorText(errno));
    return {};
  }
  return target;
}

namespace {

// "<path>.old", then "<path>.old-2" and on: the first name nothing has.
std::filesystem::path FreeOldName(const std::filesystem::path& path) {
  std::filesystem::path target = path.string() + ".old";
  for (int n = 2; Exists(target); ++n) target = path.string() + ".old-" + std::to_string(n);
  return target;
}

void MoveInto(const std::filesystem::path& from, const std::filesystem::path& to, MoveReport& report) {
  std::error_code ec;
  // The listing is taken first: renaming entries while iterating the folder is unspecified.
  std::vector<std::filesystem::path> entries;
  // increment(ec) is used because ++ would throw. A listing that breaks off moves nothing from
  // this folder.
  for (std::filesystem::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec))
    entries.push_back(it->path());
  if (ec) {
    report.errors.push_back("cannot list " + from.string() + ": " + ec.message());
    return;
  }
  for (const std::filesystem::path& entry : entries) {
    const std::filesystem::path target = to / entry.filename();
    // The folder being emptied may itself sit at the target's name (Ridgeline/Ridgeline/Ridgeline).
    const bool isSource = std::filesystem::equivalent(target, from, ec);
    if (!isSource && !Exists(target)) {
      if (::rename(entry.c_str(), target.c_str()) == 0)
        ++report.moved;
      else
        report.errors.push_back("cannot move " + entry.string() + " to " + target.string() + ": " + ErrorText(errno));
      continue;
    }
    // symlink_status does not follow links, so a link to a folder is renamed like a file and its
    // target is not merged.
    if (!isSource && std::filesystem::is_directory(std::filesystem::symlink_status(entry, ec)) &&
        std::filesystem::is_directory(std::filesystem::symlink_status(target, ec))) {
      // The nested call adds to the same report. A merged folder is not counted itself, only the
      // entries renamed inside it.
      MoveInto(entry, target, report);
      std::filesystem::remove(entry, ec);  // only when it is empty now
      continue;
    }
    // Reached when the name is taken and the two cannot merge, or when the target is the source
    // folder itself. Moving /d/G into /d with an entry /d/G/G gives the target /d/G, which is
    // still being emptied, so the entry becomes /d/G.old.
    const std::filesystem::path aside = FreeOldName(target);
    if (::rename(entry.c_str(), aside.c_str()) == 0)
      report.keptAside.emplace_back(entry, aside);
    else
      report.errors.push_back("cannot move " + entry.string() + " to " + aside.string() + ": " + ErrorText(errno));
  }
}

}  // namespace

MoveReport MoveFolderContents(const std::filesystem::path& from, const std::filesystem::path& to) {
  MoveReport report;
  std::error_code ec;
  std::filesystem::create_directories(to, ec);
  MoveInto(from, to, report);
  // Entries kept aside have left `from` too, so they do not stop its removal. After an error the
  // folder stays, and a later call can go on with it.
  if (report.errors.empty()) std::filesystem::remove(from, ec);
  return report;
}

}  // namespace engine::files
