// Decor meshes: a textured band of fixed width along one side of a curve that has no
// solid ground under it (bridges, falling and vanishing platforms, rotating tracks).
// The track object that owns the curve creates, configures and draws one, then may hide,
// turn or restore it. CurveMesh stretches the texture with the curve's length,
// FallingDownDecorMesh repeats it a whole number of times. No clock.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "game/terrain/UVScalers.h"

namespace engine {
class EdgeCollider2D;
class GameObject;
class Material;
class Mesh;
class Transform;
}  // namespace engine

namespace game {

/// Which side of its curve a band lies on: `Top` hangs below a left-to-right curve,
/// `Bottom` rises above it.
enum class MeshPatchType : int32_t { Top = 0, Bottom = 1 };

enum class EDecorType : int32_t { FallingDown = 0, Other = 1 };

class BaseDecorMesh {
 public:
  /// World units per texture repeat at scale 1.
  static constexpr float baseCurveLength = 10.f;

  /// `anchor` is subtracted from every vertex and becomes the band object's position, so
  /// turning the band turns it about the anchor.
  BaseDecorMesh(engine::Vector2 anchor, engine::EdgeCollider2D* collider, engine::Material* material);
  virtual ~BaseDecorMesh();
  BaseDecorMesh(const BaseDecorMesh&) = delete;
  BaseDecorMesh& operator=(const BaseDecorMesh&) = delete;

  virtual void SetBaseLength(float) {}
  virtual void SetHeights(float up, float down) {
    upHeight = up;
    downHeight = down;
  }
  virtual void SetUVScale(float scaleU, float scaleV);
  virtual float currentU(float, float) const { return 0.f; }

  void SetLayerName(std::string name) { sortingLayerName = std::move(name); }
  void SetLayerOrder(int order) { sortingOrder = order; }
  float verticalOffset = 0.f;
  float TextureVerticalOffset = 0.f;

  /// Builds the band and shows it as a child "decor" of `parent` (the band's own sorting
  /// wins over the arguments).
  void Draw(engine::Transform* parent, MeshPatchType type, const std::string& layerName, int layerOrder);
  void Disable();
  /// Shows the band again with no rotation.
  void Reset();
  /// Adds `angle` radians to the band's rotation about the anchor.
  void Rotate(float angle);

  engine::Vector2 beginPoint() const;
  engine::Vector2 endPoint() const;
  /// (p1 − p0) turned a quarter turn counter-clockwise for Top, clockwise for Bottom;
  /// not normalised (the suspension bridge places its pillars with it).
  engine::Vector2 GetStartNormale() const;
  /// The same for the last segment, normalised.
  engine::Vector2 GetEndNormale() const;
  /// Sum of the collider's segment lengths.
  float GetLineLength() const;

  engine::GameObject* decorObject() const { return goDecor; }
  const engine::Mesh* decorMesh() const { return mesh; }
  const IUVScaler& uvScaler() const { return scaler; }

 protected:
  void Patch(engine::Mesh& out, MeshPatchType type) const;

  engine::Vector2 anchor;
  engine::EdgeCollider2D* collider = nullptr;
  engine::Material* decorMaterial = nullptr;
  engine::GameObject* goDecor = nullptr;
  const engine::Mesh* mesh = nullptr;
  float upHeight = 1.f;
  float downHeight = 1.f;
  float initAngle = 0.f;
  FlatUVScaler scaler;
  MeshPatchType patchType = MeshPatchType::Top;
  std::string sortingLayerName;
  int sortingOrder = 0;
};

class CurveMesh : public BaseDecorMesh {
 public:
  using BaseDecorMesh::BaseDecorMesh;
  float currentU(float passedLength, float lineLength) const override;
};

class FallingDownDecorMesh : public BaseDecorMesh {
 public:
  using BaseDecorMesh::BaseDecorMesh;
  void SetBaseLength(float length) override { baseLength = length; }
  /// A whole number of repeats, each about `baseLength` long, at least one.
  void SetUVScale(float scaleU, float scaleV) override;
  float currentU(float passedLength, float lineLength) const override;

  float baseLength = 3.f;
  float lineLength = 0.f;
};

/// The decor mesh a track object of that decor type uses.
std::unique_ptr<BaseDecorMesh> MakeDecorMesh(EDecorType type, engine::Vector2 anchor, engine::EdgeCollider2D* collider,
                                             engine::Material* material);

}  // namespace game
