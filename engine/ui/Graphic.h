// Graphic: the base of what a canvas draws (Image, Text) — a colour, whether the pointer
// can hit it, an optional material — and UiMesh, the geometry a graphic writes in canvas
// pixels before the canvas maps it to the screen. Graphics are drawn by their canvas in
// hierarchy order; they own no frame hooks. Frame clock.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"

namespace engine {

class Material;
class RectTransform;
class Texture;

struct UiVertex {
  Vector2 position;  ///< canvas pixels
  Vector2 uv;
  Color color;
};

/// A graphic's triangles; reused from frame to frame, so steady drawing allocates nothing.
class UiMesh {
 public:
  std::vector<UiVertex> vertices;
  std::vector<uint32_t> indices;

  void Clear() {
    vertices.clear();
    indices.clear();
  }
  /// An axis-aligned quad from `lo` to `hi` with uvs from `uvLo` to `uvHi`.
  void AddQuad(Vector2 lo, Vector2 hi, Vector2 uvLo, Vector2 uvHi, Color color);
  uint32_t AddVertex(Vector2 position, Vector2 uv, Color color);
  void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
};

class Graphic : public Component {
 public:
  Color color;
  /// False: the pointer passes through this graphic.
  bool raycastTarget = true;
  /// A material file; empty draws with the default unlit material.
  ResourcePath materialPath;

  RectTransform* rectTransform() const;
  /// The material drawn with: set in code, else from materialPath, else the default.
  Material* material();
  /// Not owned; null returns to materialPath.
  void SetMaterial(Material* material) { material_ = material; }

  /// A multiplier on `color` that interactive components (Button) set; not a field.
  Color tint() const { return tint_; }
  void SetTint(Color tint) { tint_ = tint; }

  /// Writes this graphic in canvas pixels; `pixelScale` is screen pixels per canvas pixel,
  /// so rasterised content (text) can be made sharp. Vertex colours carry `color` only.
  virtual void PopulateMesh(UiMesh& mesh, float pixelScale) = 0;
  /// The texture the mesh samples; null for plain white.
  virtual const Texture* mainTexture() { return nullptr; }
  /// Whether a point in drawn canvas pixels hits this graphic (its drawn rect by default).
  virtual bool Raycast(Vector2 canvasPoint) const;

 protected:
  /// The shared fields (color, raycastTarget, materialPath); subclasses call it.
  void GraphicFields(FieldVisitor& v);

 private:
  Material* material_ = nullptr;
  Material* loadedMaterial_ = nullptr;
  std::string loadedMaterialPath_;
  Color tint_;
};

}  // namespace engine
