// Camera: an orthographic view of the plane from its object's position and rotation.
// orthographicSize is half the view height in world units; the width follows the
// aspect of the screen (the window's drawable, or engine::Screen headless). Screen
// points are pixels from the bottom left, as engine::Input reports touches. Camera::main
// is the camera the Renderer draws through. Frame clock.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/render/Geometry.h"

namespace engine {

class Camera : public Component {
 public:
  /// Half the view height in world units.
  float orthographicSize = 5.f;
  Color backgroundColor{0.169f, 0.227f, 0.333f, 1.f};

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

  /// The first enabled camera tagged "MainCamera", else the first enabled one; null when none.
  static Camera* main();
  /// Enabled cameras in the order they were enabled.
  static const std::vector<Camera*>& allCameras();

  int pixelWidth() const;
  int pixelHeight() const;
  /// Width over height of the view.
  float aspect() const;

  /// z of the result is the world z minus the camera's.
  Vector3 WorldToScreenPoint(Vector3 world) const;
  /// z of `screen` is added to the camera's z.
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  /// The world box the camera sees (the box around it when the camera is rotated).
  Bounds ViewBounds() const;

  /// Column-major 4×4 matrix from world to clip space for a target of that pixel size.
  void ViewProjection(int width, int height, float out[16]) const;
  Bounds ViewBounds(int width, int height) const;
};

}  // namespace engine
