// Readable content sources (JSON files under content/data) with the line of every value,
// so that each fault the compiler finds names the file and the line a person edits, and
// the list of faults collected over one build. Used only by the content tool, offline.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace game::content {

/// Joins the parts of a message, numbers in decimal. Appending piece by piece also keeps
/// GCC 12's false -Wrestrict reports on chains of std::string + quiet at -O3.
template <class... Parts>
std::string Cat(const Parts&... parts) {
  std::string out;
  auto add = [&out](const auto& part) {
    if constexpr (std::is_arithmetic_v<std::decay_t<decltype(part)>>)
      out.append(std::to_string(part));
    else
      out.append(std::string_view(part));
  };
  (add(parts), ...);
  return out;
}

/// Every fault found in one run, each as "file:line: message", in the order found.
class Diagnostics {
 public:
  void Error(const std::string& file, int line, const std::string& message);
  /// A fault that belongs to no line (a missing file).
  void Error(const std::string& file, const std::string& message);
  /// A message that already names its place (a JSON syntax error with line and column).
  void Placed(const std::string& message) { errors_.push_back(message); }

  bool Empty() const { return errors_.empty(); }
  const std::vector<std::string>& Errors() const { return errors_; }
  /// Prints every fault on stderr, then a count.
  void Print() const;

 private:
  std::vector<std::string> errors_;
};

/// JSON pointer of `key` below `base` ("/3" + "Id" → "/3/Id"), with '~' and '/' escaped.
std::string ChildPointer(const std::string& base, std::string_view key);
std::string ChildPointer(const std::string& base, size_t index);

/// One parsed JSON source with the line where each value starts.
class SourceFile {
 public:
  /// Parses `text`; a syntax error throws engine::ContentError naming `name`, line and column.
  SourceFile(std::string name, std::string text);
  /// Reads and parses a file; nullopt (and a fault) when it is missing or malformed.
  static std::optional<SourceFile> Load(const std::filesystem::path& path, Diagnostics& diagnostics);

  const std::string& Name() const { return name_; }
  const std::string& Text() const { return text_; }
  const nlohmann::json& Root() const { return root_; }
  /// Line of the value at a JSON pointer ("" is the root); for an object member, the
  /// line of its key. Falls back to the nearest enclosing value, then 1.
  int LineOf(const std::string& pointer) const;

 private:
  void IndexLines();

  std::string name_;
  std::string text_;
  nlohmann::json root_;
  std::map<std::string, int> lines_;
};

/// The members of one record of a source array, read with faults reported at their lines.
/// Keys that start with "_" are notes for people and ignored; any other key the table
/// does not declare is a fault.
class RecordReader {
 public:
  RecordReader(const SourceFile& file, size_t index, Diagnostics& diagnostics);

  bool IsObject() const { return object_ != nullptr; }
  int Line() const { return file_.LineOf(base_); }
  int LineOf(std::string_view key) const;
  const std::string& FileName() const { return file_.Name(); }
  /// Reports a fault at the line of `key` (or of the record when it is absent).
  void Error(std::string_view key, const std::string& message) const;

  // Each returns the value, or `fallback` when the key is absent (a fault when required)
  // or of the wrong kind (always a fault).
  int32_t Int(std::string_view key, bool required, int32_t fallback = 0);
  float Real(std::string_view key, bool required, float fallback = 0);
  bool Bool(std::string_view key, bool required, bool fallback = false);
  std::string String(std::string_view key, bool required);
  /// An enumeration value written by name; `names` maps value → name.
  int32_t Enum(std::string_view key, const std::vector<std::pair<int32_t, const char*>>& names, bool required,
               int32_t fallback = 0);
  bool Has(std::string_view key) const;
  /// Reports every key that was never asked for and is not a note.
  void FinishUnknownKeys();

 private:
  const nlohmann::json* Find(std::string_view key, bool required);

  const SourceFile& file_;
  std::string base_;
  Diagnostics& diagnostics_;
  const nlohmann::json* object_ = nullptr;
  std::vector<std::string> asked_;
};

}  // namespace game::content
