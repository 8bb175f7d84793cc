// The layered background behind a track: each direct child is a layer template (a sprite
// and its ScrollKoefficient), repeated side by side across the camera's view and moved by
// its share of the camera's travel. Copies are made on demand and reused, never
// destroyed. Laid out every fixed step and again just before drawing, so the layers
// never lag the camera.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"

namespace engine {
class Camera;
class SpriteRenderer;
}  // namespace engine

namespace game {

/// How much of the camera's travel a layer follows: 0 fixed to the scene, 1 with the camera.
class ScrollKoefficient : public engine::Component {
 public:
  float Kx = 0.f;
  float Ky = 0.f;
  void Fields(engine::FieldVisitor& v) override;
};

class BackgroundScrollController : public engine::Component {
 public:
  /// Widening of the covered width beyond the view.
  static constexpr float safeZone = 1.2f;
  /// Most copies one layer may use; a sprite too narrow for that is reported once.
  static constexpr int kMaxCopies = 256;

  engine::Camera* trackCamera = nullptr;
  /// The camera's follow offset from its target, read at creation from the track camera.
  engine::Vector2 cameraOffset;

  void Fields(engine::FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;
  void ResetObject() {}

  /// Places every layer's copies for the camera's current position.
  void Layout();

  size_t layerCount() const { return children.size(); }
  /// The copies of layer `i` made so far (active ones first).
  const std::vector<engine::GameObject*>& layerCopies(size_t i) const { return sprites[i]; }
  float screenWidthInUnits = 0.f;
  float screenHeightInUnits = 0.f;

 private:
  void Initialise();
  void MeasureScreen();
  engine::Vector3 FirstCopyPosition(size_t layer, engine::Vector3 camera, float left) const;
  void PlaceCopies(size_t layer, engine::Vector3 first, float right);
  float LayerWidth(size_t layer) const;

  engine::Vector3 cameraStartPosition;
  std::vector<engine::GameObject*> children;
  std::vector<std::vector<engine::GameObject*>> sprites;
  std::vector<engine::SpriteRenderer*> childrenSpriteRenderers;
  std::vector<ScrollKoefficient*> childrenScrollKoefficient;
  std::vector<char> reportedTooNarrow_;
  int hook_ = -1;
};

}  // namespace game
