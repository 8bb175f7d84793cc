// Finds the localisation keys the game asks for outside the data tables: string literals
// in the game's C++ sources that read like keys ("UI/…", "Glossary/…", "Vehicle/…") and
// the key fields of prefabs and scenes (LocalizedText.localeKey, localeKeyParams and any
// field named …LocKey). Each use keeps its file and line. Offline, content tool only.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tools/content/SourceFile.h"
#include "tools/content/TableSchema.h"

namespace game::content {

struct KeyUse {
  std::string key;
  Place place;
  /// A literal in code may also be a resource path or the start of a key built at run
  /// time; a key field in a prefab is always a whole key.
  bool fromCode = false;
};

/// A literal reads like a key: one of the key prefixes, no spaces or braces, and not a
/// bare prefix ending in '/'.
bool LooksLikeKey(std::string_view literal);

/// The key-like string literals of one C++ source text, skipping comments.
std::vector<KeyUse> ScanCppText(std::string_view text, const std::string& fileName);
/// Every .h/.hpp/.cpp/.cc file below `dir`, in path order.
std::vector<KeyUse> ScanCppFolder(const std::filesystem::path& dir);
/// Key fields of one parsed prefab or scene.
std::vector<KeyUse> ScanTemplateKeys(const SourceFile& file);
/// Every .prefab and .scene file below a resource folder; unreadable files are the check
/// step's to report, so they are skipped here.
std::vector<KeyUse> ScanResourceFolder(const std::filesystem::path& dir);

}  // namespace game::content
