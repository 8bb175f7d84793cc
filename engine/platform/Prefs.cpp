/*
 * Holds typed preference values in one process-wide map and moves them to and from a JSON file.
 * Getters go through Find and setters through Set, which raises the dirty flag only on a real
 * change; Save writes when that flag is set and a path is open. Open closes the previous store,
 * then parses the new file; parsing reports any defect by throwing, and Open answers by moving the
 * file aside and starting empty.
 */
#include "engine/platform/Prefs.h"

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"

namespace engine {
namespace {

using Value = std::variant<int, float, std::string>;
using Values = std::map<std::string, Value, std::less<>>;

// An empty path means memory only: values can be set and read, but Save writes nothing. `dirty`
// means the values differ from what was last loaded or saved.
struct PrefsState {
  std::optional<std::filesystem::path> path;
  Values values;
  bool dirty = false;
};

// A function-local static is built on first use, so the store works no matter which code touches
// it first.
PrefsState& State() {
  static PrefsState state;
  return state;
}

// Null both for a missing key and for a key holding another type, so GetFloat on a key set by
// SetInt returns the caller's default without converting. The pointer leads into the map, so read
// it before the entry is changed or erased.
template <typename T>
const T* Find(std::string_view key) {
  const Values& values = State().values;
  auto it = values.find(key);
  return it == values.end() ? nullptr : std::get_if<T>(&it->second);
}

// Variants compare by type as well as value: storing float 1 over int 1 replaces the entry, and a
// key therefore has one type at a time. Storing an equal value returns early and causes no save.
void Set(std::string_view key, Value value) {
  PrefsState& s = State();
  auto it = s.values.find(key);
  if (it == s.values.end()) {
    s.values.emplace(std::string(key), std::move(value));
  } else if (it->second != value) {
    it->second = std::move(value);
  } else {
    return;
  }
  s.dirty = true;
}

// The section holding one type of value; a key found twice, or a value of the wrong kind,
// makes the whole file unreadable rather than silently dropping a setting.
template <typename T, typename Convert>
void ReadSection(const nlohmann::json& root, const char* name, Values& values, Convert convert) {
  auto section = root.find(name);
  if (section == root.end()) return;
  if (!section->is_object()) throw std::runtime_error(std::string("\"") + name + "\" is not an object");
  for (const auto& [key, item] : section->items()) {
    std::optional<T> value = convert(item);
    if (!value) throw std::runtime_error("bad value for \"" + key + "\" in \"" + name + "\"");
    // All sections fill the same map, so emplace fails when an earlier section already used the
    // key.
    if (!values.emplace(key, std::move(*value)).second)
      throw std::runtime_error("\"" + key + "\" appears in more than one section");
  }
}

// Throws on malformed JSON, a wrong layout or a bad value. A missing section is accepted and adds
// nothing.
Values Parse(const std::string& text) {
  const nlohmann::json root = nlohmann::json::parse(text);
  if (!root.is_object()) throw std::runtime_error("the top level is not an object");
  Values values;
  ReadSection<int>(root, "ints", values, [](const nlohmann::json& j) -> std::optional<int> {
    // The library keeps non-negative integers as unsigned, so this branch comes first and is
    // checked against the upper limit before narrowing: 2147483647 passes and 2147483648 is
    // refused. Negative numbers take the branch below.
    if (j.is_number_unsigned()) {
      auto v = j.get<uint64_t>();
      if (v <= static_cast<uint64_t>(std::numeric_limits<int>::max())) return static_cast<int>(v);
    } else if (j.is_number_integer()) {
      auto v = j.get<int64_t>();
      if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
        return static_cast<int>(v);
    }
    return std::nullopt;
  });
  ReadSection<float>(root, "floats", values, [](const nlohmann::json& j) -> std::optional<float> {
    if (!j.is_number()) return std::nullopt;
    // A whole number such as 2 is accepted too. A number like 1e300 is valid JSON but too large
    // for a float, so the finite check refuses it.
    const float v = static_cast<float>(j.get<double>());
    if (!std::isfinite(v)) return std::nullopt;
    return v;
  });
  ReadSection<std::string>(root, "strings", values,
                           [](const nlohmann::json& j) -> std::optional<std::string> {
                             if (!j.is_string()) return std::nullopt;
                             return j.get<std::string>();
                           });
  return values;
}

std::string Serialise(const Values& values) {
  // The three sections are created up front, so they appear in the file even when empty.
  nlohmann::json root = {{"ints", nlohmann::json::object()},
                         {"floats", nlohmann::json::object()},
                         {"strings", nlohmann::json::object()}};
  for (const auto& [key, value] : values) {
    if (const int* i = std::get_if<int>(&value)) root["ints"][key] = *i;
    // Written as the double nearest the float, which reads back as exactly the same float.
    else if (const float* f = std::get_if<float>(&value)) root["floats"][key] = static_cast<double>(*f);
    else root["strings"][key] = std::get<std::string>(value);
  }
  // Bytes that are not UTF-8 become U+FFFD instead of failing the whole save.
  return root.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

// Looks at the path itself without following a link, so a dangling link counts as existing. So
// does a path whose status cannot be read, as only a definite "not found" gives false.
bool Exists(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found;
}

// Keeps an unreadable file for the player instead of overwriting it with an empty store.
void SetAsideUnreadable(const std::filesystem::path& path, const std::string& why) {
  PrefsState& s = State();
  const std::filesystem::path aside = files::MoveAside(path, "unreadable");
  if (aside.empty()) {
    Log::Error("Preferences file " + path.string() + " is unreadable (" + why +
               ") and could not be moved aside; preferences will not be saved this run");
    // With no path, Save has nowhere to write, which keeps the unreadable file still in place from
    // being overwritten.
    s.path.reset();
    return;
  }
  Log::Error("Preferences file " + path.string() + " is unreadable (" + why + "); kept it as " +
             aside.string() + " and started with empty preferences");
}

}  // namespace

void Prefs::Open(const std::filesystem::path& path) {
  // Saves the old store under its old path before the values are cleared. Values set while no file
  // was open are dropped here, not merged into the new file.
  if (IsOpen()) Close();
  PrefsState& s = State();
  s.values.clear();
  s.dirty = false;
  // Set before reading, so a missing file is simply created by the first save that has changes.
  // SetAsideUnreadable may clear it again.
  s.path = path;

  std::string text;
  if (!files::ReadFile(path, text)) {
    if (Exists(path)) SetAsideUnreadable(path, "cannot be read");
    return;
  }
  try {
    s.values = Parse(text);
  } catch (const std::exception& e) {
    s.values.clear();
    SetAsideUnreadable(path, e.what());
  }
}

// The save must come first, since it needs the path and values dropped below. They are dropped
// even when it fails, so a false result means the unsaved changes are gone.
bool Prefs::Close() {
  const bool saved = Save();
  PrefsState& s = State();
  s.path.reset();
  s.values.clear();
  s.dirty = false;
  return saved;
}

bool Prefs::IsOpen() { return State().path.has_value(); }

int Prefs::GetInt(std::string_view key, int defaultValue) {
  const int* value = Find<int>(key);
  return value ? *value : defaultValue;
}

void Prefs::SetInt(std::string_view key, int value) { Set(key, value); }

float Prefs::GetFloat(std::string_view key, float defaultValue) {
  const float* value = Find<float>(key);
  return value ? *value : defaultValue;
}

void Prefs::SetFloat(std::string_view key, float value) {
  // Refusing leaves any earlier value of the key as it was.
  if (!std::isfinite(value)) {
    Log::Warning("Prefs: refused a non-finite value for \"" + std::string(key) + "\"");
    return;
  }
  Set(key, value);
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
  const std::string* value = Find<std::string>(key);
  return value ? *value : std::string(defaultValue);
}

void Prefs::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

// Ignores the type: true for a string key even though GetInt on it returns the default.
bool Prefs::HasKey(std::string_view key) { return State().values.contains(key); }

void Prefs::DeleteKey(std::string_view key) {
  PrefsState& s = State();
  auto it = s.values.find(key);
  if (it == s.values.end()) return;
  s.values.erase(it);
  s.dirty = true;
}

// Clearing an already empty store does not mark it dirty, so no needless write follows.
void Prefs::DeleteAll() {
  PrefsState& s = State();
  if (s.values.empty()) return;
  s.values.clear();
  s.dirty = true;
}

bool Prefs::Save() {
  PrefsState& s = State();
  // Having nothing to do counts as success. Without a path the dirty flag stays set.
  if (!s.path || !s.dirty) return true;
  try {
    files::WriteFileAtomic(*s.path, Serialise(s.values));
  } catch (const std::exception& e) {
    Log::Error(std::string("Preferences not saved: ") + e.what());
    return false;
  }
  // Cleared only once the write has succeeded, so after a failure a later Save tries again.
  s.dirty = false;
  return true;
}

bool Prefs::IsDirty() { return State().dirty; }

}  // namespace engine
