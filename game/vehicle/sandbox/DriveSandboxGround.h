// The drive sandbox's course, built with the game's terrain: a calm start, rolling hills,
// a 30° climb, a jump over a pit, a narrow pit bridged by a loose plank, a walled pit
// behind a kicker, bumps, a long descent and the finish stretch. The road profile goes
// through TerrainLayout::FromProfile and TerrainBuilder::CreateTerrain in a theme
// (`--theme`), whose background follows the camera. Built once, when the object wakes.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "game/terrain/TerrainBuilder.h"

namespace game {

class DriveSandboxGround : public engine::Component {
 public:
  /// The terrain theme; `--theme` overrides it.
  std::string theme = "Meadow";
  engine::ResourcePath plankSprite;

  void Fields(engine::FieldVisitor& v) override;
  void Awake() override;
  /// The theme's background, following the main camera from where it is now: called
  /// once the camera has been placed at the start.
  void CreateBackground();

  /// The course's road, x increasing, and its pits.
  static std::vector<engine::Vector2> Road();
  static std::vector<TerrainPit> Pits();
  /// Where the plank lies across the narrow pit, and its length.
  static engine::Vector2 PlankCentre();
  static float PlankLength();

 private:
  void BuildPlank(engine::Vector2 centre, float length);

  std::string themeName;
  engine::GameObject* background = nullptr;
};

}  // namespace game
