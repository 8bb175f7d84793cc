/*
 * Holds triangle geometry and copies it, transformed and tinted, into the render queue. Mesh
 * caches its bounds and the result of its index check, and its setters keep both up to date.
 * MeshRenderer draws through one pointer that refers either to a mesh owned elsewhere or to its
 * own; Prepare checks the indices before Emit relies on them.
 */
#include "engine/render/Mesh.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/internal/RenderQueue.h"
#include "engine/render/Texture.h"

namespace engine {

RIDGELINE_COMPONENT(MeshRenderer);

void Mesh::SetVertices(std::span<const Vector3> vertices) {
  vertices_.assign(vertices.begin(), vertices.end());
  // A new vertex count can make old indices valid or invalid, so the check has to run again.
  validity_ = -1;
  RecalculateBounds();
}

void Mesh::SetTriangles(std::span<const int> triangles) {
  triangles_.assign(triangles.begin(), triangles.end());
  validity_ = -1;
}

void Mesh::SetUV(std::span<const Vector2> uv) { uv_.assign(uv.begin(), uv.end()); }
void Mesh::SetColors(std::span<const Color> colors) { colors_.assign(colors.begin(), colors.end()); }

void Mesh::Clear() {
  vertices_.clear();
  triangles_.clear();
  uv_.clear();
  colors_.clear();
  bounds_ = {};
  validity_ = -1;
}

void Mesh::RecalculateBounds() {
  bounds_ = {};
  for (const Vector3& v : vertices_) bounds_.Encapsulate(v.XY());
}

bool Mesh::TrianglesValid() const {
  // Checked on demand, not in the setters, because vertices and triangles arrive in separate calls
  // and may disagree in between.
  if (validity_ < 0) {
    validity_ = triangles_.size() % 3 == 0 ? 1 : 0;
    const int n = vertexCount();
    for (int i : triangles_)
      if (i < 0 || i >= n) validity_ = 0;
  }
  return validity_ == 1;
}

void MeshRenderer::Fields(FieldVisitor& v) {
  v("color", color);
  v("texture", texturePath);
  v("textureRepeat", textureRepeat);
  RendererFields(v);
}

void MeshRenderer::SetMesh(const Mesh* mesh) {
  mesh_ = mesh;
  // Passing the renderer's own mesh back keeps it; any other pointer, null included, frees the
  // owned one.
  if (mesh != owned_.get()) owned_.reset();
}

void MeshRenderer::SetMesh(std::unique_ptr<Mesh> mesh) {
  owned_ = std::move(mesh);
  mesh_ = owned_.get();
}

// Also switches drawing back to the owned mesh if an outside one was set.
Mesh& MeshRenderer::ownedMesh() {
  if (!owned_) owned_ = std::make_unique<Mesh>();
  mesh_ = owned_.get();
  return *owned_;
}

const Texture* MeshRenderer::ResolveTexture() {
  if (codeTexture_) return codeTexture_;
  if (texturePath.empty()) return nullptr;
  // The wrap mode is part of the cache key, so toggling textureRepeat reloads the same path.
  if (texturePath.path != loadedPath_ || textureRepeat != loadedRepeat_) {
    loadedPath_ = texturePath.path;
    loadedRepeat_ = textureRepeat;
    loadedTexture_ = Texture::Load(loadedPath_, textureRepeat ? TextureWrap::Repeat : TextureWrap::Clamp);
  }
  return loadedTexture_;
}

bool MeshRenderer::Prepare(DrawItem& item) {
  if (!mesh_ || mesh_->triangles().empty()) return false;
  if (!mesh_->TrianglesValid()) {
    // Remembers the mesh it warned about, so a bad mesh does not fill the log with a line per
    // frame.
    if (reportedInvalid_ != mesh_) {
      reportedInvalid_ = mesh_;
      Log::Warning("MeshRenderer: triangles of the mesh at " + gameObject()->Path() +
                   " name missing vertices; the mesh is not drawn");
    }
    return false;
  }
  item.world = Affine2::Of(transform());
  item.texture = ResolveTexture();
  item.bounds = item.world.MapBounds(mesh_->bounds());
  return true;
}

void MeshRenderer::Emit(RenderQueue& queue, const DrawItem& item) {
  const Mesh& m = *mesh_;
  const size_t n = m.vertices().size();
  RenderQueue::Span s = queue.Allocate(n, m.triangles().size());
  // All or nothing: 3 coordinates for 4 vertices leave all four at (0, 0), and colours of the
  // wrong count are ignored the same way.
  const bool hasUv = m.uv().size() == n;
  const bool hasColors = m.colors().size() == n;
  const PackedColor tint = PackColor(color);
  for (size_t i = 0; i < n; ++i) {
    const Vector2 p = item.world.Apply(m.vertices()[i].XY());
    const Vector2 uv = hasUv ? m.uv()[i] : Vector2{};
    const PackedColor c = hasColors ? PackColor(MultiplyColors(m.colors()[i], color)) : tint;
    s.vertices[i] = {p.x, p.y, uv.x, uv.y, c.r, c.g, c.b, c.a};
  }
  // Mesh indices start at 0 but the queue's vertices are shared, so each is shifted by the span's
  // base: index 2 with base 100 becomes 102.
  for (size_t i = 0; i < m.triangles().size(); ++i) s.indices[i] = s.base + static_cast<uint32_t>(m.triangles()[i]);
  ++queue.counts.meshes;
}

}  // namespace engine
