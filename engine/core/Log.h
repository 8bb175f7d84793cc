// The engine's log: every line has a level and goes to stdout, an optional file and
// any number of listeners (the automation runner watches it for expected lines).
// Main thread only.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

const char* LogLevelName(LogLevel level);

class Log {
 public:
  using Listener = std::function<void(LogLevel, std::string_view message)>;

  static void Write(LogLevel level, std::string_view message);
  static void Debug(std::string_view message) { Write(LogLevel::Debug, message); }
  static void Info(std::string_view message) { Write(LogLevel::Info, message); }
  static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
  static void Error(std::string_view message) { Write(LogLevel::Error, message); }

  /// Lines below this level are dropped before they reach any sink.
  static void SetMinLevel(LogLevel level);
  static void SetStdout(bool enabled);
  /// The console lines go to stderr instead, leaving stdout to a program's own output.
  static void SetStderr(bool enabled);
  /// Appends every line to `file` as well; an empty path closes it. Returns false when it cannot be opened.
  static bool SetFile(const std::filesystem::path& file);

  /// Returns an id for RemoveListener.
  static int AddListener(Listener listener);
  static void RemoveListener(int id);
};

}  // namespace engine
