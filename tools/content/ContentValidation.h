// The checks that span the data tables, the resources and the code: duplicate ids and
// keys, pictures and templates that must exist, localisation keys that must have a row,
// pack order and unlock rules, goals a player can reach, and constants that agree with
// the tables. Each fault names the source file and line. Offline, content tool only.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Resources.h"
#include "tools/content/KeyScanner.h"
#include "tools/content/TableSchema.h"

namespace game::content {

/// The resource names of a folder by kind, as the engine names them (path without
/// extension), so the checks ask exactly what the game will ask.
class ResourceIndex {
 public:
  static ResourceIndex FromFolder(const std::filesystem::path& root);
  /// Adds a file by its path below the root, with its extension ("UI/Panel.svg").
  void Add(std::string_view file);
  bool Has(std::string_view path, engine::ResourceKind kind) const;
  /// Some resource of any kind is named `prefix` or starts with it.
  bool HasPrefix(std::string_view prefix) const;

 private:
  std::map<std::string, std::set<engine::ResourceKind>, std::less<>> names_;
};

/// Everything read from content/data for one build.
struct ContentSet {
  std::vector<Row<TrackEntity>> tracks;
  std::vector<Row<TrackHintsEntity>> hints;
  std::vector<Row<VehicleEntity>> vehicles;
  /// The localisation rows of every source file, in table order.
  std::vector<Row<LocaleEntry>> texts;
  ConstantsSource constants;
};

void ValidateContent(const ContentSet& content, const std::vector<KeyUse>& keyUses, const ResourceIndex& resources,
                     Diagnostics& diagnostics);

}  // namespace game::content
