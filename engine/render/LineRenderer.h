// LineRenderer: a polyline of constant width through its positions (world or local
// space), drawn as a strip of quads with mitred joins, optionally closed into a loop.
// The texture's u runs along the line, v across it. Frame clock.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/render/RendererComponent.h"

namespace engine {

class Texture;

class LineRenderer : public RendererComponent {
 public:
  std::vector<Vector3> positions;
  /// In world units.
  float width = 0.1f;
  Color color;
  /// Positions are world points; otherwise points in the object's local space.
  bool useWorldSpace = true;
  /// Joins the last position back to the first.
  bool loop = false;
  ResourcePath texturePath;

  void Fields(FieldVisitor& v) override;
  void SetPositions(std::span<const Vector3> points) { positions.assign(points.begin(), points.end()); }
  int positionCount() const { return static_cast<int>(positions.size()); }

 protected:
  bool Prepare(DrawItem& item) override;
  void Emit(RenderQueue& queue, const DrawItem& item) override;

 private:
  Vector2 Point(const DrawItem& item, size_t i) const;

  const Texture* loadedTexture_ = nullptr;
  std::string loadedPath_;
};

}  // namespace engine
