/*
 * Passes each accepted line to the console, then to an optional file, then to the registered
 * listeners. Level, sinks and listeners sit in one shared state object, so a setting made anywhere
 * applies to the whole program.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct LogState {
  LogLevel minLevel = LogLevel::Debug;
  bool toStdout = true;
  bool toStderr = false;
  std::ofstream file;
  std::vector<std::pair<int, Log::Listener>> listeners;
  int nextId = 1;
  bool writing = false;
};

LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "DEBUG";
    case LogLevel::Info: return "INFO";
    case LogLevel::Warning: return "WARN";
    case LogLevel::Error: return "ERROR";
  }
  return "?";
}

void Log::Write(LogLevel level, std::string_view message) {
  LogState& s = State();
  // Compares enum values: with a minimum of Warning (2), Info (1) is dropped and Error (3) passes.
  if (level < s.minLevel) return;
  if (s.toStdout) {
    std::FILE* out = s.toStderr ? stderr : stdout;
    // The length is passed along because a string_view need not end in a null. Level names are
    // padded to five characters so messages line up.
    std::fprintf(out, "%-5s %.*s\n", LogLevelName(level), static_cast<int>(message.size()), message.data());
    std::fflush(out);
  }
  if (s.file.is_open()) {
    s.file << LogLevelName(level) << ' ' << message << '\n';
    s.file.flush();
  }
  // A listener that logs would recurse forever; its lines reach the sinks but not the listeners.
  if (s.writing) return;
  s.writing = true;
  for (size_t i = 0; i < s.listeners.size(); ++i) {
    // Called through a copy, so a listener that removes itself does not destroy the function it is
    // running in. The index loop also survives additions that reallocate the list.
    auto listener = s.listeners[i].second;
    if (listener) listener(level, message);
  }
  s.writing = false;
}

void Log::SetMinLevel(LogLevel level) { State().minLevel = level; }
void Log::SetStdout(bool enabled) { State().toStdout = enabled; }
void Log::SetStderr(bool enabled) { State().toStderr = enabled; }

bool Log::SetFile(const std::filesystem::path& file) {
  LogState& s = State();
  if (s.file.is_open()) s.file.close();
  if (file.empty()) return true;
  s.file.open(file, std::ios::app);
  return s.file.is_open();
}

int Log::AddListener(Listener listener) {
  LogState& s = State();
  // Ids start at 1 and count up, so a removed listener's id is not handed out again.
  s.listeners.emplace_back(s.nextId, std::move(listener));
  return s.nextId++;
}

void Log::RemoveListener(int id) {
  auto& list = State().listeners;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->first == id) {
      list.erase(it);
      return;
    }
  }
}

}  // namespace engine
