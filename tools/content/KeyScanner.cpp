/*
 * Collects the localisation keys that the game's code and its prefabs and scenes use, each with
 * its file and line, for the check against the localisation tables. C++ text is scanned character
 * by character without a full parser, and string literals that look like keys are kept. Prefabs
 * and scenes are parsed as JSON and walked recursively, taking the values of known key fields. The
 * two folder functions feed files to these scanners in sorted order and join the results.
 */
#include "tools/content/KeyScanner.h"

#include <algorithm>
#include <cctype>

#include "engine/platform/Files.h"

namespace fs = std::filesystem;

namespace game::content {

// "UI/Panel" passes. "UI/" has nothing after its prefix, "UI/Panel/" is only the start of a path,
// and "UI/Item{}" contains a format placeholder, so all three are refused.
bool LooksLikeKey(std::string_view literal) {
  static constexpr std::string_view kPrefixes[] = {"UI/", "Glossary/", "Vehicle/"};
  bool prefixed = std::any_of(std::begin(kPrefixes), std::end(kPrefixes),
                              [&](std::string_view p) { return literal.starts_with(p) && literal.size() > p.size(); });
  if (!prefixed || literal.ends_with("/")) return false;
  return literal.find_first_of(" \t\n{}%\\\"") == std::string_view::npos;
}

namespace {

// Undoes the escapes a key could contain; anything else is kept as written.
std::string Unescape(std::string_view raw) {
  std::string out;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\\' && i + 1 < raw.size()) {
      char c = raw[++i];
      // Other escapes lose their backslash and keep the next character, so \" becomes a plain
      // quote.
      out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
    } else {
      out += raw[i];
    }
  }
  return out;
}

// The cast is needed because isalnum() is undefined for negative values, which a plain char can
// hold for bytes outside ASCII.
bool IsIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The R at `at` opens a raw string when it is a token of its own or follows an encoding
// prefix (u8R, uR, UR, LR); inside an identifier (fooR"…") it would be a user literal.
bool StartsRawString(std::string_view text, size_t at) {
  size_t start = at;
  while (start > 0 && IsIdentifierChar(text[start - 1])) --start;
  std::string_view prefix = text.substr(start, at - start);
  return prefix.empty() || prefix == "u8" || prefix == "u" || prefix == "U" || prefix == "L";
}

}  // namespace

std::vector<KeyUse> ScanCppText(std::string_view text, const std::string& fileName) {
  std::vector<KeyUse> uses;
  int line = 1;
  size_t i = 0;
  // Moves forward while counting newlines, so skipped text keeps `line` correct. It stops at the
  // end of the text, which lets callers pass npos.
  auto advance = [&](size_t to) {
    for (; i < to && i < text.size(); ++i)
      if (text[i] == '\n') ++line;
  };
  while (i < text.size()) {
    char c = text[i];
    if (c == '\n') {
      ++line;
      ++i;
    } else if (text.substr(i, 2) == "//") {
      advance(text.find('\n', i));
    } else if (text.substr(i, 2) == "/*") {
      size_t end = text.find("*/", i + 2);
      advance(end == std::string_view::npos ? text.size() : end + 2);
    } else if (c == 'R' && i + 1 < text.size() && text[i + 1] == '"' && StartsRawString(text, i)) {
      // A raw string: R"delim( ... )delim"; never a key, but its quotes must not confuse the scan.
      size_t open = text.find('(', i + 2);
      if (open == std::string_view::npos) break;
      // For R"x(a)x" the delimiter is x, so the literal ends at )x" and quotes before that are
      // ignored.
      std::string close = Cat(")", text.substr(i + 2, open - i - 2), "\"");
      size_t end = text.find(close, open);
      advance(end == std::string_view::npos ? text.size() : end + close.size());
    } else if (c == '"') {
      // The line is saved before advance() can move it on.
      int startLine = line;
      size_t j = i + 1;
      while (j < text.size() && text[j] != '"' && text[j] != '\n') j += text[j] == '\\' ? 2 : 1;
      // An escape moves j by two and can carry it past the end of the text, hence the min().
      std::string literal = Unescape(text.substr(i + 1, std::min(j, text.size()) - i - 1));
      if (LooksLikeKey(literal)) uses.push_back({literal, {fileName, startLine}, true});
      advance(j + 1);
    } else if (c == '\'') {
      // A digit separator (1'000) or a character literal ('"' must not open a string).
      if (i > 0 && std::isxdigit(static_cast<unsigned char>(text[i - 1]))) {
        ++i;
        continue;
      }
      size_t j = i + 1;
      while (j < text.size() && text[j] != '\'' && text[j] != '\n') j += text[j] == '\\' ? 2 : 1;
      advance(j + 1);
    } else {
      ++i;
    }
  }
  return uses;
}

std::vector<KeyUse> ScanCppFolder(const fs::path& dir) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator(); ++it) {
    std::string ext = it->path().extension().string();
    if (it->is_regular_file() && (ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc")) files.push_back(it->path());
  }
  // Directory order is unspecified; sorting gives the same order of faults on each run.
  std::sort(files.begin(), files.end());
  std::vector<KeyUse> uses;
  for (const fs::path& f : files) {
    std::string text;
    if (!engine::files::ReadFile(f, text)) continue;
    auto found = ScanCppText(text, f.string());
    uses.insert(uses.end(), found.begin(), found.end());
  }
  return uses;
}

namespace {

// Carries the JSON pointer of the current node along, because the line of a value is looked up by
// its pointer. Empty strings and values that are not strings are passed over.
void CollectKeys(const SourceFile& file, const nlohmann::json& node, const std::string& pointer, std::vector<KeyUse>& uses) {
  auto add = [&](const nlohmann::json& value, const std::string& at) {
    if (value.is_string() && !value.get<std::string>().empty())
      uses.push_back({value.get<std::string>(), {file.Name(), file.LineOf(at)}, false});
  };
  if (node.is_array()) {
    for (size_t k = 0; k < node.size(); ++k) CollectKeys(file, node[k], ChildPointer(pointer, k), uses);
    return;
  }
  if (!node.is_object()) return;
  // A text element's own key and the keys of its parameters.
  auto fields = node.find("fields");
  // contains() has to come first: reading a missing key of a const object with [] is undefined.
  if (node.contains("type") && node["type"] == "LocalizedText" && fields != node.end() && fields->is_object()) {
    const std::string at = ChildPointer(pointer, "fields");
    if (auto k = fields->find("localeKey"); k != fields->end()) add(*k, ChildPointer(at, "localeKey"));
    if (auto p = fields->find("localeKeyParams"); p != fields->end() && p->is_array())
      for (size_t k = 0; k < p->size(); ++k) add((*p)[k], ChildPointer(ChildPointer(at, "localeKeyParams"), k));
  }
  for (auto it = node.begin(); it != node.end(); ++it) {
    const std::string at = ChildPointer(pointer, it.key());
    // Matches names such as "TitleLocKey". "localeKey" does not end this way, so the walk into
    // "fields" does not add it a second time.
    if (it.key().ends_with("LocKey")) add(*it, at);
    CollectKeys(file, *it, at, uses);
  }
}

}  // namespace

std::vector<KeyUse> ScanTemplateKeys(const SourceFile& file) {
  std::vector<KeyUse> uses;
  CollectKeys(file, file.Root(), "", uses);
  return uses;
}

std::vector<KeyUse> ScanResourceFolder(const fs::path& dir) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator(); ++it) {
    std::string ext = it->path().extension().string();
    if (it->is_regular_file() && (ext == ".prefab" || ext == ".scene")) files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  std::vector<KeyUse> uses;
  for (const fs::path& f : files) {
    std::string text;
    if (!engine::files::ReadFile(f, text)) continue;
    // The try block covers one file, so a malformed one does not stop the scan of the rest.
    try {
      SourceFile file(f.string(), std::move(text));
      auto found = ScanTemplateKeys(file);
      uses.insert(uses.end(), found.begin(), found.end());
    } catch (const std::exception&) {
      // Malformed prefabs are reported, with their place, by the check step.
    }
  }
  return uses;
}

}  // namespace game::content
