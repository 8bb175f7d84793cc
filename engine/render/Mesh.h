// Meshes: triangles in an object's local plane (vertices, triangle indices, texture
// coordinates, optional vertex colours), and MeshRenderer, which draws one with a
// material (terrain fills, ground shadows). Meshes are drawn without face culling, so
// either winding shows. Frame clock.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/render/Geometry.h"
#include "engine/render/RendererComponent.h"

namespace engine {

class Texture;

class Mesh {
 public:
  /// Setting the vertices recalculates the bounds.
  void SetVertices(std::span<const Vector3> vertices);
  /// Three indices per triangle, into the vertices.
  void SetTriangles(std::span<const int> triangles);
  /// One per vertex; missing ones read as (0, 0).
  void SetUV(std::span<const Vector2> uv);
  /// One per vertex, or none for white.
  void SetColors(std::span<const Color> colors);
  /// Empties every array (their storage is kept for the next fill).
  void Clear();

  const std::vector<Vector3>& vertices() const { return vertices_; }
  const std::vector<int>& triangles() const { return triangles_; }
  const std::vector<Vector2>& uv() const { return uv_; }
  const std::vector<Color>& colors() const { return colors_; }
  int vertexCount() const { return static_cast<int>(vertices_.size()); }
  /// Local bounds of the vertices.
  const Bounds& bounds() const { return bounds_; }
  void RecalculateBounds();
  /// True when every index names a vertex and the count is a multiple of three.
  bool TrianglesValid() const;

 private:
  std::vector<Vector3> vertices_;
  std::vector<int> triangles_;
  std::vector<Vector2> uv_;
  std::vector<Color> colors_;
  Bounds bounds_;
  mutable int validity_ = -1;  ///< -1 not checked since the last change, else 0 or 1
};

class MeshRenderer : public RendererComponent {
 public:
  /// Multiplies the vertex colours.
  Color color;
  /// A texture drawn on the mesh; otherwise the material's.
  ResourcePath texturePath;
  /// Tile the texture (uv beyond 0..1 repeat) instead of clamping it.
  bool textureRepeat = false;

  void Fields(FieldVisitor& v) override;

  /// Draws a mesh owned elsewhere; it must outlive this renderer or be replaced first.
  void SetMesh(const Mesh* mesh);
  /// Draws a mesh this renderer owns.
  void SetMesh(std::unique_ptr<Mesh> mesh);
  /// The mesh drawn, or null.
  const Mesh* mesh() const { return mesh_; }
  /// The owned mesh, made (and drawn) on first use; for building geometry in place.
  Mesh& ownedMesh();
  /// A texture set in code; wins over texturePath. Not owned.
  void SetTexture(const Texture* texture) { codeTexture_ = texture; }

 protected:
  bool Prepare(DrawItem& item) override;
  void Emit(RenderQueue& queue, const DrawItem& item) override;

 private:
  const Texture* ResolveTexture();

  const Mesh* mesh_ = nullptr;
  std::unique_ptr<Mesh> owned_;
  const Texture* codeTexture_ = nullptr;
  const Texture* loadedTexture_ = nullptr;
  std::string loadedPath_;
  bool loadedRepeat_ = false;
  const Mesh* reportedInvalid_ = nullptr;
};

}  // namespace engine
