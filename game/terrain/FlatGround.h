// FlatGround: the solid terrain under a point line. It builds the ground body down to a
// common low edge, a pit floor under every pit run, a jagged cliff wall with a solid and
// a trigger collider where the road drops into or climbs out of a pit, and a shadow band
// along the top of the ground and down the walls. Built once while a track is prepared.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "game/terrain/Ground.h"

namespace game {

class FlatGround : public Ground {
 public:
  /// World units per texture repeat at scale 1, horizontally and vertically.
  static constexpr float defaultGroundLength = 20.f;

  FlatGround(std::unique_ptr<IUVScaler> scaler, float lowDistance);

  /// "ground", "walls", "deathground", "shadow", "shadow_wall", in that order; none when
  /// the point line is empty.
  std::vector<engine::GameObject*> GetMeshes() override;
  void SetUVScale(float scaleX, float scaleY, bool useBase) override;
  float LowEdge() const override;
  float StartHeight() const override;
  void setupFromPreviousGround(const GroundParameters& prev) override;

  /// Builds the five meshes without making scene objects (GetMeshes wraps them).
  struct Meshes {
    std::unique_ptr<engine::Mesh> ground, walls, deathground, shadow, shadowWall;
  };
  Meshes BuildMeshes();
  /// One outline per wall: the top or bottom corner, the jag tips, the other corner.
  const std::vector<std::vector<engine::Vector2>>& wallColliders() const { return colliders; }

  /// Distance between wall jags along the cliff, and their greatest depth.
  float protrusionLength = 1.5f;
  float maxWidth = 1.f;
  /// How far below the rim the wall's trap begins: deeper than a wheel crossing the rim
  /// sinks, so only a car that went over the edge meets it.
  float trapBelowRim = 0.3f;

  float shadowHeight = 10.f;
  float topAlpha = 0.f;
  float bottomAlpha = 1.f;
  engine::Material* shadowMaterial = nullptr;
  /// Draws the pit floors; the ground's material when null.
  engine::Material* deathMaterial = nullptr;

 private:
  struct Strip;

  float u(float x) const;
  float v(float y) const;
  float ShadowV(float depth) const;
  void CacheFrame();
  void BuildGround(Strip& ground);
  void BuildDeath(Strip& death) const;
  void BuildShadow(Strip& shadow) const;
  void AddWall(engine::Vector2 first, engine::Vector2 second);
  void AddWallShadow(engine::Vector2 first, engine::Vector2 second, const std::vector<engine::Vector2>& jags);
  void FillMeshParameters(const Strip& ground);

  // Values of the build, fixed once it starts.
  float x0_ = 0.f, y0_ = 0.f, lineLength_ = 0.f, lowEdge_ = 0.f, startHeight_ = 0.f;

  std::vector<engine::Vector3> wallPoints;
  std::vector<engine::Vector2> wallUV;
  std::vector<int> wallTriangles;
  int wallPointIndex = 0;
  std::vector<engine::Vector3> shadowPoints;
  std::vector<engine::Vector2> shadowWallUV;
  std::vector<int> shadowTriangles;
  int shadowPointIndex = 0;
  std::vector<std::vector<engine::Vector2>> colliders;
};

}  // namespace game
