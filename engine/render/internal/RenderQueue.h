// Private to engine/render: the frame's geometry on its way to a backend. Renderer
// components write world-space vertices into one shared vertex and index array; runs
// of equal material and texture become one batch (one draw call). The arrays are kept
// from frame to frame, so a steady scene allocates nothing. Frame clock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Geometry.h"

namespace engine {

class Material;
class Texture;
class RendererComponent;
class Transform;

struct Vertex {
  float x, y;
  float u, v;
  uint8_t r, g, b, a;  ///< straight alpha; shaders premultiply
};
static_assert(sizeof(Vertex) == 20);

struct PackedColor {
  uint8_t r = 255, g = 255, b = 255, a = 255;
};
PackedColor PackColor(Color c);
/// Component-wise product, for vertex colours tinted by a renderer colour.
Color MultiplyColors(Color a, Color b);

/// A 2D affine map: x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct Affine2 {
  float a = 1.f, b = 0.f, c = 0.f, d = 1.f, tx = 0.f, ty = 0.f;

  constexpr Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  /// The world map of a transform, parents included (rotation, scale, skew from parents).
  static Affine2 Of(const Transform& t);
  /// Largest stretch of a unit length, for choosing raster sizes.
  float MaxScale() const;
  /// Bounds of a local box after mapping.
  Bounds MapBounds(const Bounds& local) const;
};

struct DrawBatch {
  const Material* material = nullptr;
  const Texture* texture = nullptr;
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
  /// Scissor box in target pixels from the bottom left; empty draws unclipped.
  Rect clip;
};

/// One renderer ready to draw: its state, world map and bounds, and its sort key.
struct DrawItem {
  RendererComponent* renderer = nullptr;
  const Material* material = nullptr;
  const Texture* texture = nullptr;
  Affine2 world;
  Bounds bounds;
  int layer = 0;
  int order = 0;
  uint64_t sequence = 0;
};

/// The draw order of an item packed for a fast sort, back to front: layer, order in
/// layer, then material and texture so equal (layer, order) items of one state sit
/// together and share a batch, then creation order.
struct DrawKey {
  uint64_t layerOrder = 0;
  uint64_t state = 0;
  uint64_t sequence = 0;
  uint32_t item = 0;  ///< index into the frame's items

  static DrawKey Of(const DrawItem& item, uint32_t index);
  bool operator<(const DrawKey& o) const {
    if (layerOrder != o.layerOrder) return layerOrder < o.layerOrder;
    if (state != o.state) return state < o.state;
    return sequence < o.sequence;
  }
};

struct DrawCounts {
  int sprites = 0;
  int meshes = 0;
  int lines = 0;
  int particles = 0;
};

class RenderQueue {
 public:
  struct Span {
    Vertex* vertices;
    uint32_t* indices;
    uint32_t base;  ///< index of vertices[0] in the frame's vertex array
  };

  void Clear();
  /// Later geometry belongs to a batch of this state; a new batch starts when it differs.
  void SetState(const Material* material, const Texture* texture);
  /// Later geometry is clipped to `clip` (target pixels; empty: no clipping); a new batch
  /// starts when it differs. Screen-space overlays use it for scrolling viewports.
  void SetClip(Rect clip) { clip_ = clip; }
  /// Room in the current batch; pointers stay valid until the next Allocate.
  Span Allocate(size_t vertexCount, size_t indexCount);
  /// A quad from four corners in order (two triangles 0-1-2, 0-2-3).
  void AddQuad(const Vector2 corners[4], const Vector2 uvs[4], PackedColor color);

  const std::vector<Vertex>& vertices() const { return vertices_; }
  const std::vector<uint32_t>& indices() const { return indices_; }
  const std::vector<DrawBatch>& batches() const { return batches_; }
  size_t batchCount() const;
  DrawCounts counts;

 private:
  std::vector<Vertex> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<DrawBatch> batches_;
  const Material* material_ = nullptr;
  const Texture* texture_ = nullptr;
  Rect clip_;
};

}  // namespace engine
