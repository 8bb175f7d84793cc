/*
 * Reads a sheet's JSON sidecar into named regions with texture coordinates, and answers lookups by
 * name. Load goes through the current renderer's cache, which calls Read on a miss; Read fetches
 * the JSON and Parse checks it. Failures end as a sheet with error text and no regions, so callers
 * get a usable object and Region can log the reason.
 */
#include "engine/render/SpriteSheet.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/render/Renderer.h"
#include "engine/render/internal/TextureCache.h"

namespace engine {

namespace {

// On false, `out` may already hold the leading values, so callers must not use it.
bool Numbers(const nlohmann::json& j, size_t count, float* out) {
  if (!j.is_array() || j.size() != count) return false;
  for (size_t i = 0; i < count; ++i) {
    if (!j[i].is_number()) return false;
    out[i] = j[i].get<float>();
    if (!std::isfinite(out[i])) return false;
  }
  return true;
}

}  // namespace

const SpriteSheet& SpriteSheet::Load(std::string_view imagePath) {
  return Renderer::Current().textures().Sheet(imagePath);
}

SpriteSheet SpriteSheet::Read(std::string_view imagePath) {
  const std::string path(imagePath);
  try {
    const nlohmann::json json = Resources::LoadJson(imagePath);
    // This message names the sidecar itself, while Parse knows no file and has its errors prefixed
    // below.
    if (json.is_null()) return Unreadable(path, "no sidecar " + path + ".json beside the image");
    SpriteSheet sheet = Parse(path, json);
    if (!sheet.error_.empty()) sheet.error_ = Resources::SourceName(imagePath, ResourceKind::Text) + ": " + sheet.error_;
    return sheet;
  } catch (const ContentError& e) {
    return Unreadable(path, e.what());
  }
}

SpriteSheet SpriteSheet::Unreadable(std::string imagePath, std::string error) {
  SpriteSheet sheet;
  sheet.imagePath_ = std::move(imagePath);
  sheet.error_ = std::move(error);
  return sheet;
}

SpriteSheet SpriteSheet::Parse(std::string imagePath, const nlohmann::json& json) {
  SpriteSheet sheet;
  sheet.imagePath_ = std::move(imagePath);
  float size[2] = {};
  // The size comes first because the regions are divided by it. The object test must precede
  // value(), which throws on other JSON types; a missing "size" becomes null and fails in Numbers.
  if (!json.is_object() || !Numbers(json.value("size", nlohmann::json()), 2, size) || size[0] <= 0.f || size[1] <= 0.f)
    return Unreadable(std::move(sheet.imagePath_), "\"size\" must be [width, height] in pixels");
  sheet.size_ = {size[0], size[1]};
  const auto regions = json.find("regions");
  if (regions == json.end() || !regions->is_object())
    return Unreadable(std::move(sheet.imagePath_), "\"regions\" must be an object of name: [x, y, w, h]");
  const Vector2 sheetSize = sheet.size_;
  // One bad region rejects the whole sheet, including regions already stored. In a 100x200 sheet,
  // [10, 20, 30, 40] gives uvMin (0.1, 0.7) and uvMax (0.4, 0.9): the bottom edge is 1 - 60/200.
  for (const auto& [name, value] : regions->items()) {
    float r[4] = {};
    if (!Numbers(value, 4, r) || r[2] <= 0.f || r[3] <= 0.f)
      return Unreadable(std::move(sheet.imagePath_), "region \"" + name + "\" must be [x, y, w, h] with a positive size");
    // Touching the far edge is allowed: x 70 with width 30 fits a sheet 100 wide.
    if (r[0] < 0.f || r[1] < 0.f || r[0] + r[2] > sheetSize.x || r[1] + r[3] > sheetSize.y)
      return Unreadable(std::move(sheet.imagePath_), "region \"" + name + "\" reaches outside the " +
                                                      std::to_string(static_cast<int>(sheetSize.x)) + "x" +
                                                      std::to_string(static_cast<int>(sheetSize.y)) + " sheet");
    // Regions are measured from the top; texture rows start at the bottom.
    sheet.regions_[name] = {{r[0] / sheetSize.x, 1.f - (r[1] + r[3]) / sheetSize.y},
                            {(r[0] + r[2]) / sheetSize.x, 1.f - r[1] / sheetSize.y},
                            {r[2], r[3]}};
  }
  return sheet;
}

const SheetRegion* SpriteSheet::Find(std::string_view name) const {
  const auto it = regions_.find(name);
  return it == regions_.end() ? nullptr : &it->second;
}

const SheetRegion* SpriteSheet::Region(std::string_view name) const {
  if (const SheetRegion* r = Find(name)) return r;
  // insert reports true just for a name not seen before, which limits the log to one line even
  // when a screen asks at every frame.
  if (reported_.insert(std::string(name)).second) {
    const std::string why = error_.empty() ? "its sidecar has no such region" : error_;
    Log::Error("Image region \"" + std::string(name) + "\" of sheet " + imagePath_ + ": " + why +
               "; the image draws as a plain colour");
  }
  return nullptr;
}

}  // namespace engine
