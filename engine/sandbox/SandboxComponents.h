// Components of the engine's sandbox scenes (`ridgeline --sandbox physics`): a test
// vehicle driven by the pedal touches, a generated hilly ground with its collider and
// textured mesh, a trigger zone that logs, and a following camera. They exercise the
// engine's physics, rendering and input together; the game does not use them.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Rigidbody2D;

/// Gas on a touch in the right half of the screen, brake on the left; in the air the
/// same pedals tilt the body. Runs on the fixed step.
class SandboxDriver : public Component {
 public:
  float driveForce = 140.f;
  float airTorque = 18.f;
  float maxSpeed = 14.f;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void FixedUpdate() override;

 private:
  Rigidbody2D* body_ = nullptr;
};

/// Builds rolling hills: an edge collider along the surface and a mesh down to `depth`
/// with a repeating texture, both from the same points.
class SandboxGround : public Component {
 public:
  float length = 240.f;
  float step = 1.f;
  float amplitude = 1.6f;
  float wavelength = 18.f;
  float depth = 8.f;
  float textureSize = 2.f;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
};

class SandboxTriggerLogger : public Component {
 public:
  int entries = 0;
  void OnTriggerEnter2D(Collider2D* other) override;
  void OnTriggerExit2D(Collider2D* other) override;
};

/// Keeps the camera on its target in LateUpdate, after everything moved.
class SandboxCameraFollow : public Component {
 public:
  GameObject* target = nullptr;
  Vector2 offset{4.f, 1.5f};

  void Fields(FieldVisitor& v) override;
  void LateUpdate() override;
};

}  // namespace engine
