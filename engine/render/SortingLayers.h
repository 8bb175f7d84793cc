// The project's sorting layers, back to front, from the setting file
// Settings/SortingLayers (a JSON array of names that includes "Default"). Renderers name
// a layer; an unknown name is reported once and drawn on Default. Read at start-up.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class SortingLayers {
 public:
  /// Only "Default".
  SortingLayers();
  /// Throws ContentError naming `source` when the list is not an array of distinct
  /// names that includes "Default".
  static SortingLayers FromJson(const nlohmann::json& json, const std::string& source);
  /// The setting file, or only "Default" when there is none.
  static SortingLayers Load();

  const std::vector<std::string>& names() const { return names_; }
  /// Position back to front; unknown names log a warning once and give Default's.
  int IndexOf(std::string_view name) const;
  int defaultIndex() const { return defaultIndex_; }

 private:
  std::vector<std::string> names_;
  int defaultIndex_ = 0;
  mutable std::set<std::string, std::less<>> reported_;
};

}  // namespace engine
