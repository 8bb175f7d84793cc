// The base of everything the Renderer draws (sprites, meshes, lines, particles): its
// sorting layer and order in layer, and an optional material. An enabled renderer on a
// live object is listed with the current Renderer, which asks it to prepare and emit
// its geometry each frame. Frame clock.
#pragma once

#include <cstddef>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/render/Geometry.h"

namespace engine {

class Material;
class Renderer;
class RenderQueue;
struct DrawItem;

class RendererComponent : public Component {
 public:
  ~RendererComponent() override;

  /// One of the project's sorting layers; unknown names draw on "Default".
  std::string sortingLayerName = "Default";
  /// Higher values draw later (in front) within the layer.
  int sortingOrder = 0;
  /// A material file; a material set in code wins.
  ResourcePath materialPath;

  /// Not owned; null returns to materialPath or the default material.
  void SetMaterial(Material* material) { material_ = material; }
  /// The material drawn with: set in code, else from materialPath, else the default.
  Material* material();

  /// World bounds of what would be drawn now; empty when nothing would be.
  Bounds bounds();

  void OnEnable() final;
  void OnDisable() final;

 protected:
  /// The shared fields (sorting layer, order, material); subclasses call it from Fields.
  void RendererFields(FieldVisitor& v);
  /// Fills texture, world map and bounds (the renderer, material, layer and order are
  /// set by the caller). False when there is nothing to draw this frame.
  virtual bool Prepare(DrawItem& item) = 0;
  /// Writes the geometry of a prepared item; the queue's state is already set.
  virtual void Emit(RenderQueue& queue, const DrawItem& item) = 0;
  /// The renderer this one is listed with, else the current one.
  Renderer& renderer() const;

 private:
  friend class Renderer;

  Material* material_ = nullptr;
  Material* loadedMaterial_ = nullptr;
  std::string loadedMaterialPath_;
  Renderer* registeredWith_ = nullptr;
  size_t registryIndex_ = 0;
  std::string resolvedLayerName_;
  int layerIndex_ = -1;
};

}  // namespace engine
