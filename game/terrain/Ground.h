// Ground: one build of terrain from a set of curves. It merges the curves into one point
// line (pit curves become pit-floor points), holds the texture scaler, material and
// sorting, and hands out the finished mesh objects; FlatGround and CurvedGround decide
// what the meshes look like. A ground object is built once and used once. No clock: it
// runs while a track is prepared.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/terrain/GroundTypes.h"
#include "game/terrain/UVScalers.h"

namespace engine {
class GameObject;
class Material;
class Mesh;
}  // namespace engine

namespace game {

/// Orders curves by the world x of their first points (−1, 0, +1).
struct EdgeColliderSorterX {
  int Compare(const Curve& a, const Curve& b) const;
  bool operator()(const Curve& a, const Curve& b) const { return Compare(a, b) < 0; }
};

/// World point j of a curve: the collider's local point plus its object's world position.
engine::Vector2 CurveWorldPoint(const Curve& curve, size_t j);

class Ground {
 public:
  Ground(std::unique_ptr<IUVScaler> scaler, float lowDistance);
  virtual ~Ground();
  Ground(const Ground&) = delete;
  Ground& operator=(const Ground&) = delete;

  /// Builds the meshes and returns new scene objects, unparented, in the active scene.
  virtual std::vector<engine::GameObject*> GetMeshes() = 0;
  virtual void SetUVScale(float scaleX, float scaleY, bool useBase);
  /// |x(last) − x(first)| of the point line.
  virtual float GetLineLength() const;
  /// A new empty mesh.
  virtual std::unique_ptr<engine::Mesh> mesh();
  /// The height of the ground's bottom edge.
  virtual float LowEdge() const = 0;
  /// From the low edge up to the first point of the line.
  virtual float StartHeight() const = 0;
  /// Continues the texture of the piece described by `prev` (replaces scale and offsets).
  virtual void setupFromPreviousGround(const GroundParameters& prev) = 0;

  /// Builds the point line from the curves (sorted by their first x).
  void SetLine(std::vector<Curve> curves);
  void SetUVOffset(float offsetX, float offsetY);
  void SetMaterial(engine::Material* material) { ground_material = material; }
  void SetLayerName(std::string name) { sortingLayerName = std::move(name); }
  void SetLayerOrdering(int order) { sortingOrder = order; }
  /// Switches off the line renderer on every curve's object.
  static void MakeCurvesInvisible(const std::vector<Curve>& curves);

  /// The lowest y of the point line, 10^15 when it is empty.
  float GetCurveYMinValue() const;
  /// The main mesh's corners and coordinates; absent until a mesh has been built.
  const std::optional<GroundParameters>& GetMeshParameters() const { return meshParameters; }
  const std::vector<GroundPoint>& line() const { return line_; }
  IUVScaler& scaler() { return *scaler_; }
  const IUVScaler& scaler() const { return *scaler_; }
  float LowEdgeDistance() const { return lowEdgeDistance_; }

  /// Depth of the pit floor below its pit curve.
  float deathGroundHeight = 1.5f;

 protected:
  /// Makes a scene object with a mesh renderer drawing `mesh`.
  engine::GameObject* MakeMeshObject(const char* name, const char* tag, std::unique_ptr<engine::Mesh> mesh,
                                     engine::Material* material, int order) const;

  std::unique_ptr<IUVScaler> scaler_;
  float lowEdgeDistance_;
  std::vector<GroundPoint> line_;
  std::optional<GroundParameters> meshParameters;
  engine::Material* ground_material = nullptr;
  std::string sortingLayerName = "Default";
  int sortingOrder = 0;

 private:
  void AppendPoints(const Curve& curve, ExtremePoints behaviour);
  GroundPoint GetCurveCurrentPoint(const Curve& curve, size_t j) const;
  engine::Vector2 deathGroundDelta(const Curve& curve, size_t idx, float height) const;
};

}  // namespace game
