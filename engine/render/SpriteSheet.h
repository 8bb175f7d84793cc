// Sprite sheets: one image holding many named pictures, so a screen of them draws with
// one texture. The regions come from a sidecar beside the image (resource "<image>" as
// JSON: {"size": [W, H], "regions": {"Name": [x, y, w, h]}}), in pixels of the image at
// its own size from its top-left corner. Each sidecar is read once and kept with the
// current renderer's textures. Main thread, no clock.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

namespace engine {

/// A named part of a sheet: texture coordinates (0..1 from the bottom left, as textures
/// keep their rows) and its size in pixels of the image at its own size.
struct SheetRegion {
  Vector2 uvMin;
  Vector2 uvMax;
  Vector2 size;
};

class SpriteSheet {
 public:
  /// The sheet of the image `imagePath`, read once per renderer. A missing or broken
  /// sidecar gives a sheet without regions whose error() says why.
  static const SpriteSheet& Load(std::string_view imagePath);
  /// Reads a sidecar through Resources, uncached; the error names the file.
  static SpriteSheet Read(std::string_view imagePath);
  /// A sheet from sidecar JSON; without regions, error() saying why, when it holds none.
  static SpriteSheet Parse(std::string imagePath, const nlohmann::json& json);
  /// A sheet without regions, for a sidecar that cannot be read.
  static SpriteSheet Unreadable(std::string imagePath, std::string error);

  /// The region `name`, or null.
  const SheetRegion* Find(std::string_view name) const;
  /// The region `name`, or null with an error logged once per name, naming the sheet.
  const SheetRegion* Region(std::string_view name) const;

  const std::string& imagePath() const { return imagePath_; }
  /// The image's own size in pixels, as the sidecar gives it.
  Vector2 size() const { return size_; }
  const std::map<std::string, SheetRegion, std::less<>>& regions() const { return regions_; }
  /// Why the sidecar gave no regions; empty when it was read.
  const std::string& error() const { return error_; }

 private:
  std::string imagePath_;
  Vector2 size_;
  std::map<std::string, SheetRegion, std::less<>> regions_;
  std::string error_;
  mutable std::set<std::string, std::less<>> reported_;
};

}  // namespace engine
