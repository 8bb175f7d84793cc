// The terrain sandbox (`ridgeline --sandbox terrain [--theme meadow|desert|snow]`): a
// long road of hills with a jump over a pit, pits with walls and a climb out of one,
// built through TerrainBuilder and the ground controllers, under the theme's background.
// The camera glides from view to view and rests at each, logging where it is, so
// scripts can photograph them. Frame clock (unscaled), for the camera only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "game/terrain/CameraTour.h"
#include "game/terrain/DecorMesh.h"
#include "game/terrain/TerrainBuilder.h"

namespace engine {
class Camera;
}

namespace game {

class GroundController;
class GrassController;
struct TerrainTheme;

class TerrainSandbox : public engine::Component {
 public:
  engine::Camera* camera = nullptr;
  GroundController* ground = nullptr;
  GrassController* grass = nullptr;
  /// Overridden by `--theme`.
  std::string theme = "Meadow";
  /// Where the camera looks, view after view (world points).
  std::vector<engine::Vector2> views;
  float holdSeconds = 1.5f;
  float panSeconds = 1.5f;

  void Fields(engine::FieldVisitor& v) override;
  void Start() override;
  void Update() override;

  /// The sandbox's road and pits.
  static std::vector<engine::Vector2> Road();
  static std::vector<TerrainPit> Pits();

 private:
  engine::Vector3 ViewPosition(size_t i) const;
  /// A free-standing road piece over the higher ground, drawn with decor bands.
  void AddPlatform(const TerrainTheme& theme);
  void ArriveAt(size_t i);

  std::vector<engine::Vector2> road_;
  std::vector<std::unique_ptr<BaseDecorMesh>> decors_;
  CameraTour tour_;
};

}  // namespace game
