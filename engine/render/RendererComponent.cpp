/*
 * Ties a component's enabled state to its place in the renderer's registry and resolves the
 * material it draws with. registeredWith_ is the shared link: it guards against listing twice, and
 * Unregister clears it, so disabling and then destroying a component removes it once.
 */
#include "engine/render/RendererComponent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/render/Material.h"
#include "engine/render/internal/RenderQueue.h"
#include "engine/render/Renderer.h"

namespace engine {

RendererComponent::~RendererComponent() {
  if (registeredWith_) registeredWith_->Unregister(this);
}

void RendererComponent::OnEnable() {
  if (!registeredWith_) Renderer::Current().Register(this);
}

void RendererComponent::OnDisable() {
  if (registeredWith_) registeredWith_->Unregister(this);
}

void RendererComponent::RendererFields(FieldVisitor& v) {
  v("sortingLayerName", sortingLayerName);
  v("sortingOrder", sortingOrder);
  v("material", materialPath);
}

Material* RendererComponent::material() {
  if (material_) return material_;
  if (materialPath.empty()) return renderer().defaultMaterial();
  if (materialPath.path != loadedMaterialPath_) {
    // The path is remembered before loading, so a missing or malformed file is logged once and not
    // on every frame; changing the path triggers a new attempt.
    loadedMaterialPath_ = materialPath.path;
    loadedMaterial_ = nullptr;
    try {
      loadedMaterial_ = Material::Load(materialPath.path);
      if (!loadedMaterial_) Log::Error("Renderer: material not found: " + materialPath.path + " (at " + gameObject()->Path() + ")");
    } catch (const ContentError& e) {
      Log::Error(std::string("Renderer: ") + e.what());
    }
  }
  return loadedMaterial_ ? loadedMaterial_ : renderer().defaultMaterial();
}

Renderer& RendererComponent::renderer() const { return registeredWith_ ? *registeredWith_ : Renderer::Current(); }

// Runs the same Prepare as a frame does, without the camera test, so it also answers for renderers
// out of view.
Bounds RendererComponent::bounds() {
  DrawItem item;
  item.renderer = this;
  item.material = material();
  if (!Prepare(item)) return {};
  return item.bounds;
}

}  // namespace engine
