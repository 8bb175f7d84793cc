// Ground controllers: the scene components a track strategy calls to turn groups of
// curves into terrain, piece by piece: GroundController the solid ground with walls, pit
// floors and shadows, GrassController the grass strip and its caps. Both parent what they
// build under `staticGrounds` and continue the last piece's texture until DestroyMesh.
// They run while a track is prepared, never per frame.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "game/terrain/CurvedGround.h"
#include "game/terrain/FlatGround.h"

namespace engine {
class Material;
class Transform;
}  // namespace engine

namespace game {

class BaseGroundController : public engine::Component {
 public:
  /// Keep the curves' own line renderers visible; false switches them off.
  bool linesVisibility = true;
  /// The ground's bottom edge relative to the line's lowest point (flat ground) or the
  /// strip's thickness below the line (grass); negative is below.
  float LowEdgeOfGround = -8.f;
  /// Parent of every mesh object and cap built; the controller's own object when unset.
  engine::GameObject* staticGrounds = nullptr;
  engine::GameObject* dynamicGrounds = nullptr;
  engine::ResourcePath ground_material;
  float TextureVerticalOffset = 0.f;
  float UVScaleX = 1.f;
  float UVScaleY = 1.f;
  float meshOffset = 0.f;
  std::string sortingLayerName = "Ground";
  int sortingOrder = 0;

  void Fields(engine::FieldVisitor& v) override;

  /// Configures a new ground from the direct children of the two groups (either may be
  /// null): ground curves from `staticCurves`, pit curves from `dynamicCurves`.
  virtual void InitGround(engine::Transform* staticCurves, engine::Transform* dynamicCurves);
  /// Builds the meshes of the ground configured by the last InitGround, then the decors;
  /// nothing when `grounds` is null.
  void CreateStaticGround(engine::Transform* grounds);
  /// Destroys everything built so far (at the end of the frame) and forgets the chain,
  /// so the next piece's texture starts afresh.
  void DestroyMesh();
  /// The next piece's texture starts afresh, as after DestroyMesh, while the meshes stay.
  void ForgetPreviousPiece() { lastGroundParameters_.reset(); }
  /// Appends one curve per direct child of `group` that wants ground and has an edge collider.
  static void AppendCurves(std::vector<Curve>& lines, engine::Transform* group, CurveType type);

  /// A material made in code, used instead of `ground_material`; not owned.
  void SetGroundMaterial(engine::Material* material) { groundMaterial_ = material; }

  Ground* groundUnderCurves() const { return ground_.get(); }
  const std::optional<GroundParameters>& lastGroundParameters() const { return lastGroundParameters_; }
  engine::Transform& meshParent() const;

 protected:
  virtual void AddMeshDecors() {}
  void InitBase(engine::Transform* staticCurves, engine::Transform* dynamicCurves);
  void CreateMesh(engine::Transform* grounds);
  engine::Material* ResolveMaterial(engine::Material* code, const engine::ResourcePath& path) const;
  void BaseFields(engine::FieldVisitor& v);

  std::unique_ptr<Ground> ground_;
  std::optional<GroundParameters> lastGroundParameters_;
  engine::Material* groundMaterial_ = nullptr;
};

class GroundController : public BaseGroundController {
 public:
  float DeathGroundHeight = 1.5f;
  float shadowHeight = 10.f;
  float shadowTopAlpha = 0.f;
  float shadowBottomAlpha = 1.f;
  engine::ResourcePath shadowMaterial;
  /// The pit floors' material (the ground texture, darker, so pits read from afar);
  /// the ground's own when unset.
  engine::ResourcePath deathMaterial;

  void Fields(engine::FieldVisitor& v) override;
  void InitGround(engine::Transform* staticCurves, engine::Transform* dynamicCurves) override;
  void SetShadowMaterial(engine::Material* material) { shadowMaterial_ = material; }
  FlatGround* flatGround() const { return static_cast<FlatGround*>(ground_.get()); }

 private:
  engine::Material* shadowMaterial_ = nullptr;
};

class GrassController : public BaseGroundController {
 public:
  /// The image at the right end of a grass strip; mirrored at the left end.
  engine::ResourcePath cap;
  float capPixelsPerUnit = 100.f;
  engine::Vector2 capPivot{0.5f, 0.5f};
  float horisontalOffset = 0.f;
  float verticalOffset = 0.f;
  float scale = 1.f;

  void Fields(engine::FieldVisitor& v) override;
  void InitGround(engine::Transform* staticCurves, engine::Transform* dynamicCurves) override;
  CurvedGround* curvedGround() const { return static_cast<CurvedGround*>(ground_.get()); }

 protected:
  void AddMeshDecors() override;
};

}  // namespace game
