/*
 * Drives a body by touch, builds hilly ground, logs trigger crossings and keeps an object at an
 * offset from a target. The driver looks up its body once in Awake and pushes it in each
 * FixedUpdate. The ground computes one list of surface points in Awake and gives it to both the
 * collider and the mesh, so what is seen matches what is driven on.
 */
#include "engine/sandbox/SandboxComponents.h"

#include <cmath>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Mesh.h"

namespace engine {

RIDGELINE_COMPONENT(SandboxDriver);
RIDGELINE_COMPONENT(SandboxGround);
RIDGELINE_COMPONENT(SandboxTriggerLogger);
RIDGELINE_COMPONENT(SandboxCameraFollow);

void SandboxDriver::Fields(FieldVisitor& v) {
  v("driveForce", driveForce);
  v("airTorque", airTorque);
  v("maxSpeed", maxSpeed);
}

void SandboxDriver::Awake() { body_ = gameObject()->GetComponent<Rigidbody2D>(); }

void SandboxDriver::FixedUpdate() {
  if (!body_) return;
  bool gas = false, brake = false;
  const float half = static_cast<float>(Screen::width()) * 0.5f;
  for (const Touch& t : Input::touches()) {
    // A finger that has lifted no longer counts, even while its touch is still listed.
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
    (t.position.x >= half ? gas : brake) = true;
  }
  // Neither side pressed, or both at once, applies nothing.
  if (gas == brake) return;
  if (body_->IsTouching()) {
    // Speed is measured along the body's own right axis, so on a slope both the limit and the push
    // follow its tilt.
    Vector2 forward = transform().right();
    float speed = Vector2::Dot(body_->velocity(), forward);
    if (gas && speed < maxSpeed) body_->AddForce(forward * driveForce);
    // Reverse is held to half the forward limit: with maxSpeed 10 the brake stops pushing at -5.
    // These limits end the push but do not cap the velocity, so a downhill run can exceed them.
    if (brake && speed > -maxSpeed * 0.5f) body_->AddForce(forward * -driveForce);
  } else {
    // In the air the gas tilts the nose up (backwards), the brake forwards.
    body_->AddTorque(gas ? airTorque : -airTorque);
  }
}

void SandboxGround::Fields(FieldVisitor& v) {
  v("length", length);
  v("step", step);
  v("amplitude", amplitude);
  v("wavelength", wavelength);
  v("depth", depth);
  v("textureSize", textureSize);
}

void SandboxGround::Awake() {
  std::vector<Vector2> points;
  const float twoPi = 2.f * math::kPi;
  // The small tolerance keeps the last point when repeated addition lands just past length. The
  // step must be positive for the loop to end.
  for (float x = 0.f; x <= length + 1e-3f; x += step) {
    // A flat start, then hills of two wavelengths for something to jump from.
    float ramp = math::Clamp01((x - 10.f) / 10.f);
    // The ramp is 0 up to x = 10, 0.5 at 15 and 1 from 20 on. The two sines together stay within
    // 1.5 times the amplitude.
    float y = ramp * amplitude * (std::sin(x * twoPi / wavelength) + 0.5f * std::sin(x * twoPi / (wavelength * 0.37f)));
    points.emplace_back(x, y);
  }
  if (auto* edge = gameObject()->GetComponent<EdgeCollider2D>()) edge->SetPoints(points);
  auto* renderer = gameObject()->GetComponent<MeshRenderer>();
  if (!renderer) return;
  std::vector<Vector3> vertices;
  std::vector<Vector2> uv;
  std::vector<int> triangles;
  // Each point adds a top vertex at an even index and a bottom one, depth lower, at the odd index
  // after it. Texture coordinates come from position, so the texture keeps its scale on slopes and
  // repeats every textureSize units.
  for (size_t i = 0; i < points.size(); ++i) {
    Vector2 p = points[i];
    vertices.emplace_back(p.x, p.y, 0.f);
    vertices.emplace_back(p.x, p.y - depth, 0.f);
    uv.emplace_back(p.x / textureSize, p.y / textureSize);
    uv.emplace_back(p.x / textureSize, (p.y - depth) / textureSize);
    if (i == 0) continue;
    // Joins the previous pair to this one. For i = 1 the corners are 0, 1, 2, 3, giving triangles
    // 0-1-2 and 2-1-3, both wound the same way.
    int a = static_cast<int>(2 * (i - 1)), b = a + 1, c = a + 2, d = a + 3;
    triangles.insert(triangles.end(), {a, b, c, c, b, d});
  }
  Mesh& mesh = renderer->ownedMesh();
  mesh.SetVertices(vertices);
  mesh.SetUV(uv);
  mesh.SetTriangles(triangles);
}

void SandboxTriggerLogger::OnTriggerEnter2D(Collider2D* other) {
  ++entries;
  Log::Info("Trigger zone '" + gameObject()->name() + "' entered by '" + other->gameObject()->name() + "'");
}

void SandboxTriggerLogger::OnTriggerExit2D(Collider2D* other) {
  Log::Info("Trigger zone '" + gameObject()->name() + "' left by '" + other->gameObject()->name() + "'");
}

void SandboxCameraFollow::Fields(FieldVisitor& v) {
  v("target", target);
  v("offset", offset);
}

void SandboxCameraFollow::LateUpdate() {
  if (!target) return;
  Vector3 p = target->transform().position();
  Vector3 here = transform().position();
  // The offset is in world axes, unaffected by the target's rotation, and the object's own z is
  // kept.
  transform().SetPosition({p.x + offset.x, p.y + offset.y, here.z});
}

}  // namespace engine
