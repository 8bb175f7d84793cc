/*
 * Gives drawn UI elements their shared base: a mesh builder, a material lookup and a pointer hit
 * test. Vertices are appended and triangles refer to them by index, so several shapes can go into
 * one mesh. Position, size and hit area come from the RectTransform on the same object.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// The corners run lo, top left, hi, bottom right, so with y pointing up both triangles wind
// clockwise and share the lo–hi diagonal.
void UiMesh::AddQuad(Vector2 lo, Vector2 hi, Vector2 uvLo, Vector2 uvHi, Color color) {
  const uint32_t a = AddVertex(lo, uvLo, color);
  const uint32_t b = AddVertex({lo.x, hi.y}, {uvLo.x, uvHi.y}, color);
  const uint32_t c = AddVertex(hi, uvHi, color);
  const uint32_t d = AddVertex({hi.x, lo.y}, {uvHi.x, uvLo.y}, color);
  AddTriangle(a, b, c);
  AddTriangle(a, c, d);
}

uint32_t UiMesh::AddVertex(Vector2 position, Vector2 uv, Color color) {
  vertices.push_back({position, uv, color});
  return static_cast<uint32_t>(vertices.size() - 1);
}

void UiMesh::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
  indices.push_back(a);
  indices.push_back(b);
  indices.push_back(c);
}

RectTransform* Graphic::rectTransform() const { return gameObject()->GetComponent<RectTransform>(); }

Material* Graphic::material() {
  if (material_) return material_;
  if (materialPath.empty()) return Renderer::Current().defaultMaterial();
  // The path is stored before loading, so a failed load falls back to the default and is not
  // retried until materialPath changes.
  if (materialPath.path != loadedMaterialPath_) {
    loadedMaterialPath_ = materialPath.path;
    loadedMaterial_ = Renderer::Current().LoadMaterial(materialPath.path);
  }
  return loadedMaterial_ ? loadedMaterial_ : Renderer::Current().defaultMaterial();
}

bool Graphic::Raycast(Vector2 canvasPoint) const {
  const RectTransform* rt = rectTransform();
  if (!rt) return false;
  const Rect r = rt->drawnRect();
  return canvasPoint.x >= r.x && canvasPoint.x <= r.xMax() && canvasPoint.y >= r.y && canvasPoint.y <= r.yMax();
}

void Graphic::GraphicFields(FieldVisitor& v) {
  v("color", color);
  v("raycastTarget", raycastTarget);
  v("materialPath", materialPath);
}

}  // namespace engine
