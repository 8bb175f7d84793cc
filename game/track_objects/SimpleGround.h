// Static pieces of ground that draw their own band instead of (or besides) the solid
// ground the ground controller fills under the static curves. SuspensionBridge draws its
// deck with whole planks and stands a pillar at each end. Built once on creation; no
// clock.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Fields.h"
#include "game/terrain/DecorMesh.h"
#include "game/terrain/GroundTypes.h"
#include "game/track_objects/BaseTrackObject.h"

namespace game {

class SimpleGround : public StaticTrackObject, public IGroundCurve {
 public:
  /// The ground controller fills solid ground under this curve.
  bool needGround = true;
  /// Draws its own band (always when it has no ground under it).
  bool needDecor = false;
  float TextureVerticalOffset = 0.f;
  float UVScaleX = 1.f;
  float UVScaleY = 1.f;
  float TopHeight = 1.f;
  float BottomHeight = 1.f;
  float meshOffset = 0.f;
  MeshPatchType patchType = MeshPatchType::Top;
  std::string sortingLayerName;
  int sortingOrder = 0;
  engine::ResourcePath material;

  void Fields(engine::FieldVisitor& v) override;
  bool NeedGround() const override { return needGround; }
  BaseDecorMesh* decors() const { return decors_.get(); }

 protected:
  void OnAwake() override;
  /// The band this ground draws: a curve mesh pivoted at the object's origin.
  virtual std::unique_ptr<BaseDecorMesh> CreateDecor(engine::EdgeCollider2D* edge, engine::Material* m);
  virtual void AfterGroundCreated() {}

  std::unique_ptr<BaseDecorMesh> decors_;
};

class SuspensionBridge : public SimpleGround {
 public:
  engine::ResourcePath pillar;
  float pillarPixelsPerUnit = 100.f;
  float baseLength = 3.f;

  void Fields(engine::FieldVisitor& v) override;

 protected:
  std::unique_ptr<BaseDecorMesh> CreateDecor(engine::EdgeCollider2D* edge, engine::Material* m) override;
  void AfterGroundCreated() override;

 private:
  void AddPillar(const char* name, engine::Vector2 at, engine::Vector2 normal);
};

}  // namespace game
