/*
 * Maps a theme name to art paths, a sky colour and a background object. Find settles the spelling
 * of the name, and the other methods derive their results from it, so a theme should be filled by
 * Find before use.
 */
#include "game/terrain/TerrainTheme.h"

#include <array>
#include <cctype>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "game/terrain/GroundControllers.h"

namespace game {

namespace {

constexpr std::array<std::string_view, 3> kNames{"Meadow", "Desert", "Snow"};

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

std::span<const std::string_view> TerrainTheme::Names() { return kNames; }

bool TerrainTheme::Find(std::string_view name, TerrainTheme& out) {
  for (std::string_view n : kNames)
    if (SameLetters(n, name)) {
      // Stores the listed spelling, not the caller's, because the paths and SkyColor use the name
      // exactly: "snow" becomes "Snow". On failure out stays untouched.
      out.name = std::string(n);
      return true;
    }
  return false;
}

// Only sets paths, so call it before the controllers build; either pointer may be null.
void TerrainTheme::Apply(GroundController* ground, GrassController* grass) const {
  if (ground) {
    ground->ground_material.path = GroundMaterial();
    ground->deathMaterial.path = PitFloorMaterial();
    ground->shadowMaterial.path = ShadowMaterial();
  }
  if (grass) {
    grass->ground_material.path = GrassMaterial();
    grass->cap.path = GrassCap();
  }
}

engine::Color TerrainTheme::SkyColor() const {
  engine::Color c;
  // Any name other than Desert or Snow, even an empty one, gets the last colour.
  engine::Color::FromHex(name == "Desert" ? "#FFCF8B" : name == "Snow" ? "#A9C7E8" : "#8ED1FC", c);
  return c;
}

engine::GameObject* TerrainTheme::CreateBackground(engine::Transform* parent) const {
  const engine::Template* background = engine::Resources::LoadTemplate(Background());
  if (!background) {
    engine::Log::Warning("No background template " + Background());
    return nullptr;
  }
  return engine::Instantiate(*background, parent);
}

}  // namespace game
