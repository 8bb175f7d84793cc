/*
 * Holds the ordered list of layer names, back to front, and turns a name into its position, which
 * becomes the layer part of the sort. The list comes from a settings file and must contain
 * "Default", because unknown names fall back to it.
 */
#include "engine/render/SortingLayers.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"

namespace engine {

namespace {
constexpr const char* kSettingPath = "Settings/SortingLayers";
}

SortingLayers::SortingLayers() : names_{"Default"} {}

SortingLayers SortingLayers::FromJson(const nlohmann::json& json, const std::string& source) {
  if (!json.is_array()) throw ContentError(source + ": sorting layers are an array of names, back to front");
  SortingLayers layers;
  // The constructor already put "Default" in; left there, it would make the file's own entry look
  // like a duplicate.
  layers.names_.clear();
  for (size_t i = 0; i < json.size(); ++i) {
    const std::string where = source + ": [" + std::to_string(i) + "]";
    if (!json[i].is_string() || json[i].get<std::string>().empty()) throw ContentError(where + ": a layer name");
    std::string name = json[i].get<std::string>();
    if (std::find(layers.names_.begin(), layers.names_.end(), name) != layers.names_.end())
      throw ContentError(where + ": \"" + name + "\" is listed twice");
    layers.names_.push_back(std::move(name));
  }
  auto it = std::find(layers.names_.begin(), layers.names_.end(), "Default");
  if (it == layers.names_.end()) throw ContentError(source + ": the layers must include \"Default\"");
  // "Default" may stand anywhere: in ["Back", "Default", "Front"] its index is 1, so "Back" draws
  // behind it.
  layers.defaultIndex_ = static_cast<int>(it - layers.names_.begin());
  return layers;
}

SortingLayers SortingLayers::Load() {
  nlohmann::json json = Resources::LoadJson(kSettingPath);
  // A missing setting is normal and gives the single default layer, while a malformed one throws.
  if (json.is_null()) return SortingLayers();
  return FromJson(json, Resources::SourceName(kSettingPath, ResourceKind::Text));
}

int SortingLayers::IndexOf(std::string_view name) const {
  for (size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == name) return static_cast<int>(i);
  // Each unknown name is remembered, so it is warned about once.
  if (reported_.find(name) == reported_.end()) {
    reported_.emplace(name);
    Log::Warning("Renderer: unknown sorting layer \"" + std::string(name) + "\"; drawn on Default");
  }
  return defaultIndex_;
}

}  // namespace engine
