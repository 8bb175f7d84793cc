// Visual themes of the terrain: which ground, pit-floor, grass and cap art and which
// background a track uses. A theme is a name; its art lives under "Terrain/<Name>/" and
// its background template at "Backgrounds/<Name>". No clock.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class GroundController;
class GrassController;

struct TerrainTheme {
  std::string name;

  /// The themes the game ships: "Meadow", "Desert", "Snow".
  static std::span<const std::string_view> Names();
  /// The theme of that name in any letter case ("snow", "Snow"); false when unknown.
  static bool Find(std::string_view name, TerrainTheme& out);

  std::string GroundMaterial() const { return "Terrain/" + name + "/Ground"; }
  std::string PitFloorMaterial() const { return "Terrain/" + name + "/PitFloor"; }
  std::string GrassMaterial() const { return "Terrain/" + name + "/Grass"; }
  std::string GrassCap() const { return "Terrain/" + name + "/GrassCap"; }
  std::string Background() const { return "Backgrounds/" + name; }
  static std::string ShadowMaterial() { return "Terrain/Shadow"; }
  /// The camera's clear colour behind this theme's sky.
  engine::Color SkyColor() const;

  /// Points both controllers at this theme's materials and cap.
  void Apply(GroundController* ground, GrassController* grass) const;
  /// The theme's parallax background under `parent`, following the main camera from
  /// where it is now; null (and a warning) when the template is missing.
  engine::GameObject* CreateBackground(engine::Transform* parent = nullptr) const;
};

}  // namespace game
