// Building a track's terrain from code: a road profile cut into ground runs at its pits,
// the curve objects the ground controllers read (ground curves with their colliders, pit
// lines that kill), and one call that builds ground and grass for them. The track
// compiler and the sandboxes use it; scenes laid out by hand use the controllers
// directly. Runs while a track is prepared.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Collider2D.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class GrassController;
class GroundController;
struct TerrainTheme;

/// An opening in the road: it ends at `startX` and resumes at `endX`.
struct TerrainPit {
  float startX = 0.f;
  float endX = 0.f;
  /// The kill line lies this far below the lower of the two rims.
  float depth = 6.f;
};

/// A track's terrain as world points, left to right.
struct TerrainLayout {
  /// Drivable lines, each of at least two points.
  std::vector<std::vector<engine::Vector2>> grounds;
  /// The kill line across each pit; the pit floor is drawn below it.
  std::vector<std::vector<engine::Vector2>> pits;

  /// Cuts `road` (x increasing) into ground runs at the pits. Pits outside the road, of
  /// no width or overlapping an earlier one are left out. Throws std::invalid_argument
  /// when the road has fewer than two points or its x does not increase.
  static TerrainLayout FromProfile(std::span<const engine::Vector2> road, std::span<const TerrainPit> pits);
};

/// The curve groups a layout became.
struct TerrainCurves {
  engine::GameObject* root = nullptr;
  engine::Transform* staticCurves = nullptr;  ///< children "Ground N", tagged "Ground"
  engine::Transform* deathGrounds = nullptr;  ///< children "Pit N", tagged "DeathGround", trigger edges
};

/// A complete terrain made from code: its object, both controllers and the curves.
struct BuiltTerrain {
  engine::GameObject* root = nullptr;
  GroundController* ground = nullptr;
  GrassController* grass = nullptr;
  TerrainCurves curves;
};

class TerrainBuilder {
 public:
  /// Everything a track needs from one call: a "Terrain" object under `parent` with a
  /// ground and a grass controller set up in the house look (texture density, shadow,
  /// grass thickness and caps) for `theme`, the curves of `layout`, and the built meshes.
  static BuiltTerrain CreateTerrain(const TerrainLayout& layout, const TerrainTheme& theme,
                                    engine::Transform* parent = nullptr);
  /// Makes "Curves" under `parent` (the scene root when null) with one object per line.
  /// Ground lines are one-sided edges with `road`; pit lines are trigger edges.
  static TerrainCurves CreateCurves(const TerrainLayout& layout, engine::Transform* parent,
                                    const engine::PhysicsMaterial2D& road = {0.9f, 0.f});
  /// One piece of terrain: InitGround and CreateStaticGround on each controller given,
  /// ground first. Call the controllers' DestroyMesh before building again from scratch.
  static void BuildGround(GroundController* ground, GrassController* grass, const TerrainCurves& curves);
};

}  // namespace game
