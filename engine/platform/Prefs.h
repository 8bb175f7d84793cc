// The key-value preference store: ints, floats and strings kept in one JSON file
// (`{"ints":{..},"floats":{..},"strings":{..}}`). Owns the values in memory; setters only
// mark the store dirty and Save writes the file atomically. Before Open it works in
// memory only. Class-level API, main thread only.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class Prefs {
 public:
  /// Saves and closes any open file, then loads `path` in place of the values in memory.
  /// A missing file is an empty store; an unreadable one is moved aside (logged) and the
  /// store starts empty.
  static void Open(const std::filesystem::path& path);
  /// Saves, then forgets the path and every value. Returns the result of the save.
  static bool Close();
  static bool IsOpen();

  static int GetInt(std::string_view key, int defaultValue = 0);
  static void SetInt(std::string_view key, int value);
  static float GetFloat(std::string_view key, float defaultValue = 0.f);
  /// NaN and infinities have no JSON form; they are refused with a warning.
  static void SetFloat(std::string_view key, float value);
  static std::string GetString(std::string_view key, std::string_view defaultValue = "");
  static void SetString(std::string_view key, std::string_view value);

  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();

  /// Writes the file when something changed since the last save. False (logged) when the
  /// write failed; the store then stays dirty. Does nothing before Open.
  static bool Save();
  static bool IsDirty();
};

}  // namespace engine
