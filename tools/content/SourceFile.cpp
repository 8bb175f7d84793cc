/*
 * Parses JSON sources and ties every fault to a line. SourceFile parses the text with nlohmann,
 * which keeps no line numbers, then LineScanner goes over the same text again and stores lines
 * under JSON pointers. RecordReader reads one array element field by field, turns its keys into
 * such pointers to place faults in the shared Diagnostics, and remembers which keys were asked
 * for. FinishUnknownKeys compares that list with the record, so it has to come after the last
 * field is read.
 */
#include "tools/content/SourceFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/Prefab.h"
#include "engine/platform/Files.h"

namespace game::content {

void Diagnostics::Error(const std::string& file, int line, const std::string& message) {
  std::string text = file;
  text += ':';
  text += std::to_string(line);
  text += ": ";
  text += message;
  errors_.push_back(std::move(text));
}

void Diagnostics::Error(const std::string& file, const std::string& message) {
  std::string text = file;
  text += ": ";
  text += message;
  errors_.push_back(std::move(text));
}

// Prints nothing at all when there are no faults.
void Diagnostics::Print() const {
  for (const std::string& e : errors_) std::fprintf(stderr, "%s\n", e.c_str());
  if (!errors_.empty()) std::fprintf(stderr, "ridgeline-content: %zu fault(s) in the content\n", errors_.size());
}

// Escaping keeps '/' free to mean a step down, which LineOf relies on when it cuts a pointer back.
// Key "a/b" below "/3" gives "/3/a~1b", and a key "~1" gives "/3/~01", so the two kinds cannot be
// confused.
std::string ChildPointer(const std::string& base, std::string_view key) {
  std::string out = base;
  out += '/';
  for (char c : key) {
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
  return out;
}

std::string ChildPointer(const std::string& base, size_t index) {
  std::string out = base;
  out += '/';
  out += std::to_string(index);
  return out;
}

namespace {

// Walks text that nlohmann has already accepted, so it only needs to find where each
// value and key starts; it never judges the syntax.
class LineScanner {
 public:
  // Holds references to both arguments and writes straight into `lines`, so they must outlive the
  // scan.
  LineScanner(const std::string& text, std::map<std::string, int>& lines) : text_(text), lines_(lines) {}

  void Run() { Value(""); }

 private:
  // The one place where line_ advances. That is enough because valid JSON has line breaks only
  // between tokens; inside a string they are written as \n escapes.
  void Skip() {
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      if (c == '\n') ++line_;
      if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return;
      ++pos_;
    }
  }

  // Steps two characters over a backslash so that an escaped quote does not end the string. The
  // token is then decoded by nlohmann, so a key written with escapes gets the same pointer as the
  // key in the parsed tree.
  std::string StringToken() {
    size_t start = pos_;
    ++pos_;  // opening quote
    while (pos_ < text_.size() && text_[pos_] != '"') pos_ += text_[pos_] == '\\' ? 2 : 1;
    ++pos_;  // closing quote
    try {
      return nlohmann::json::parse(text_.substr(start, pos_ - start)).get<std::string>();
    } catch (const std::exception&) {
      return {};
    }
  }

  void Value(const std::string& pointer) {
    Skip();
    if (pos_ >= text_.size()) return;
    // An object member already has its key's line by now; keeping it matters when the value starts
    // on a later line.
    if (!lines_.count(pointer)) lines_[pointer] = line_;
    char c = text_[pos_];
    if (c == '{') {
      ++pos_;
      for (;;) {
        Skip();
        if (pos_ >= text_.size() || text_[pos_] == '}') break;
        if (text_[pos_] == ',') {
          ++pos_;
          continue;
        }
        int keyLine = line_;
        std::string key = StringToken();
        std::string child = ChildPointer(pointer, key);
        // Overwrites on purpose: when a key is repeated, the line of its last occurrence stays.
        lines_[child] = keyLine;
        Skip();
        if (pos_ < text_.size() && text_[pos_] == ':') ++pos_;
        Value(child);
      }
      ++pos_;
    } else if (c == '[') {
      ++pos_;
      size_t index = 0;
      for (;;) {
        Skip();
        if (pos_ >= text_.size() || text_[pos_] == ']') break;
        if (text_[pos_] == ',') {
          ++pos_;
          continue;
        }
        Value(ChildPointer(pointer, index++));
      }
      ++pos_;
    } else if (c == '"') {
      // Strings are consumed as whole tokens, so brackets and commas inside them are not taken for
      // structure.
      StringToken();
    } else {
      while (pos_ < text_.size() && std::string_view(",]} \t\r\n").find(text_[pos_]) == std::string_view::npos) ++pos_;
    }
  }

  const std::string& text_;
  std::map<std::string, int>& lines_;
  size_t pos_ = 0;
  int line_ = 1;
};

}  // namespace

SourceFile::SourceFile(std::string name, std::string text) : name_(std::move(name)), text_(std::move(text)) {
  // Must come before IndexLines, since the scanner expects text the parser has accepted.
  root_ = engine::ParseJson(text_, name_);
  IndexLines();
}

std::optional<SourceFile> SourceFile::Load(const std::filesystem::path& path, Diagnostics& diagnostics) {
  std::string text;
  if (!engine::files::ReadFile(path, text)) {
    diagnostics.Error(path.string(), "missing or unreadable");
    return std::nullopt;
  }
  try {
    return SourceFile(path.string(), std::move(text));
  } catch (const std::exception& e) {
    diagnostics.Placed(e.what());
    return std::nullopt;
  }
}

void SourceFile::IndexLines() { LineScanner(text_, lines_).Run(); }

// Drops one step at a time until a recorded pointer is found: if "/3/Id" is absent, "/3" is tried,
// then "".
int SourceFile::LineOf(const std::string& pointer) const {
  std::string p = pointer;
  for (;;) {
    if (auto it = lines_.find(p); it != lines_.end()) return it->second;
    size_t slash = p.rfind('/');
    if (slash == std::string::npos) return 1;
    p.resize(slash);
  }
}

// The reader keeps a pointer into the file's parsed tree, so the file must outlive it. An element
// that is not an object gets one fault here and leaves object_ null, which makes later lookups
// return their fallbacks without further faults. An index past the end throws from at().
RecordReader::RecordReader(const SourceFile& file, size_t index, Diagnostics& diagnostics)
    : file_(file), base_(ChildPointer("", index)), diagnostics_(diagnostics) {
  const nlohmann::json& record = file.Root().at(index);
  if (record.is_object())
    object_ = &record;
  else
    diagnostics_.Error(file_.Name(), Line(), "expected a record (a JSON object)");
}

int RecordReader::LineOf(std::string_view key) const { return file_.LineOf(ChildPointer(base_, key)); }

void RecordReader::Error(std::string_view key, const std::string& message) const {
  diagnostics_.Error(file_.Name(), Has(key) ? LineOf(key) : Line(), message);
}

bool RecordReader::Has(std::string_view key) const { return object_ && object_->contains(std::string(key)); }

const nlohmann::json* RecordReader::Find(std::string_view key, bool required) {
  // Noted before the lookup, so a key counts as known even when the record lacks it.
  asked_.emplace_back(key);
  if (!object_) return nullptr;
  auto it = object_->find(std::string(key));
  if (it == object_->end()) {
    if (required) diagnostics_.Error(file_.Name(), Line(), Cat("the record has no \"", key, "\""));
    return nullptr;
  }
  return &*it;
}

int32_t RecordReader::Int(std::string_view key, bool required, int32_t fallback) {
  const nlohmann::json* v = Find(key, required);
  if (!v) return fallback;
  // A value written as 3.0 is refused too, because nlohmann stores it as floating point.
  if (!v->is_number_integer() || v->get<int64_t>() < std::numeric_limits<int32_t>::min() ||
      v->get<int64_t>() > std::numeric_limits<int32_t>::max()) {
    Error(key, Cat("\"", key, "\" must be a whole number (32-bit)"));
    return fallback;
  }
  return static_cast<int32_t>(v->get<int64_t>());
}

float RecordReader::Real(std::string_view key, bool required, float fallback) {
  const nlohmann::json* v = Find(key, required);
  if (!v) return fallback;
  // The range is checked as a double before narrowing: 1e39 is finite there but too large for a
  // float, so it is a fault. Whole numbers are accepted.
  if (!v->is_number() || !std::isfinite(v->get<double>()) ||
      std::fabs(v->get<double>()) > std::numeric_limits<float>::max()) {
    Error(key, Cat("\"", key, "\" must be a number"));
    return fallback;
  }
  return v->get<float>();
}

bool RecordReader::Bool(std::string_view key, bool required, bool fallback) {
  const nlohmann::json* v = Find(key, required);
  if (!v) return fallback;
  if (!v->is_boolean()) {
    Error(key, Cat("\"", key, "\" must be true or false"));
    return fallback;
  }
  return v->get<bool>();
}

std::string RecordReader::String(std::string_view key, bool required) {
  const nlohmann::json* v = Find(key, required);
  if (!v) return {};
  if (!v->is_string()) {
    Error(key, Cat("\"", key, "\" must be a string"));
    return {};
  }
  return v->get<std::string>();
}

// Names must match exactly, case included. A number is refused even if it equals one of the
// values, and the fault lists the names allowed.
int32_t RecordReader::Enum(std::string_view key, const std::vector<std::pair<int32_t, const char*>>& names,
                           bool required, int32_t fallback) {
  const nlohmann::json* v = Find(key, required);
  if (!v) return fallback;
  if (v->is_string()) {
    for (const auto& [value, name] : names)
      if (v->get<std::string>() == name) return value;
  }
  std::string allowed;
  for (const auto& [value, name] : names) {
    if (!allowed.empty()) allowed += ", ";
    allowed += name;
  }
  Error(key, Cat("\"", key, "\" must be one of ", allowed, " (got ", v->dump(), ")"));
  return fallback;
}

// Call this last: any field not yet asked for would be reported as unknown.
void RecordReader::FinishUnknownKeys() {
  if (!object_) return;
  for (auto it = object_->begin(); it != object_->end(); ++it) {
    const std::string& key = it.key();
    if (key.starts_with("_") || std::find(asked_.begin(), asked_.end(), key) != asked_.end()) continue;
    std::string message = Cat("unknown field \"", key, "\"");
    // The vehicle table spells this field with a Cyrillic capital Es, which looks the same.
    if (key == "UnlockCondition" && std::find(asked_.begin(), asked_.end(), "Unlock\u0421ondition") != asked_.end())
      message += " (the vehicle field is spelled Unlock\u0421ondition, with a Cyrillic \u0421)";
    diagnostics_.Error(file_.Name(), LineOf(key), message);
  }
}

}  // namespace game::content
