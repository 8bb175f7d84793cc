/*
 * Keeps the list of enabled cameras and converts between world, screen and clip space. Every
 * conversion goes through MakeView, which reduces the camera to a centre, a rotation and half
 * extents for a given pixel size, so the point, bounds and matrix results agree with each other.
 * Cameras enter the list in OnEnable and leave it in OnDisable; the list holds plain pointers and
 * owns nothing.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"

namespace engine {

RIDGELINE_COMPONENT(Camera);

namespace {

std::vector<Camera*>& Enabled() {
  static std::vector<Camera*> cameras;
  return cameras;
}

struct View {
  Vector2 center;
  float cos = 1.f, sin = 0.f;
  float halfWidth = 1.f, halfHeight = 1.f;
};

View MakeView(const Camera& camera, int width, int height) {
  View v;
  v.center = camera.transform().position().XY();
  const float rad = camera.transform().rotation() * math::kDeg2Rad;
  v.cos = std::cos(rad);
  v.sin = std::sin(rad);
  // Sizes below one pixel count as 1, so the aspect is never a division by zero. At 800×600 with
  // orthographicSize 5, the half extents are about 6.67 by 5.
  const float aspect = static_cast<float>(std::max(width, 1)) / static_cast<float>(std::max(height, 1));
  // A zero, negative or NaN size fails this comparison and becomes 1e-6, because the conversions
  // divide by the half extents.
  v.halfHeight = camera.orthographicSize > 1e-6f ? camera.orthographicSize : 1e-6f;
  v.halfWidth = v.halfHeight * aspect;
  return v;
}

}  // namespace

void Camera::Fields(FieldVisitor& v) {
  v("orthographicSize", orthographicSize);
  v("backgroundColor", backgroundColor);
}

void Camera::OnEnable() { Enabled().push_back(this); }

void Camera::OnDisable() { std::erase(Enabled(), this); }

Camera* Camera::main() {
  const auto& cameras = Enabled();
  for (Camera* c : cameras)
    if (c->gameObject()->CompareTag("MainCamera")) return c;
  return cameras.empty() ? nullptr : cameras.front();
}

const std::vector<Camera*>& Camera::allCameras() { return Enabled(); }

int Camera::pixelWidth() const { return std::max(Screen::width(), 1); }
int Camera::pixelHeight() const { return std::max(Screen::height(), 1); }
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  const int w = pixelWidth(), h = pixelHeight();
  const View v = MakeView(*this, w, h);
  const float dx = world.x - v.center.x, dy = world.y - v.center.y;
  // Turns the offset by the inverse of the camera's rotation, giving view axes. For an unrotated
  // camera at the origin with size 5 on an 800×600 screen, world (0, 5) lands on pixel (400, 600),
  // the middle of the top edge.
  const float lx = v.cos * dx + v.sin * dy;
  const float ly = -v.sin * dx + v.cos * dy;
  return {(lx / v.halfWidth + 1.f) * 0.5f * static_cast<float>(w), (ly / v.halfHeight + 1.f) * 0.5f * static_cast<float>(h),
          world.z - transform().position().z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  const int w = pixelWidth(), h = pixelHeight();
  const View v = MakeView(*this, w, h);
  // Undoes WorldToScreenPoint step by step: pixels to -1..1, then to view units, then the forward
  // rotation and the centre. Change both together.
  const float lx = (screen.x / static_cast<float>(w) * 2.f - 1.f) * v.halfWidth;
  const float ly = (screen.y / static_cast<float>(h) * 2.f - 1.f) * v.halfHeight;
  return {v.center.x + v.cos * lx - v.sin * ly, v.center.y + v.sin * lx + v.cos * ly, transform().position().z + screen.z};
}

Bounds Camera::ViewBounds() const { return ViewBounds(pixelWidth(), pixelHeight()); }

Bounds Camera::ViewBounds(int width, int height) const {
  const View v = MakeView(*this, width, height);
  // Projects the rotated half extents onto the world axes. Half extents of 8 by 5 turned by 90°
  // give a box of 5 by 8.
  const float ex = std::abs(v.cos) * v.halfWidth + std::abs(v.sin) * v.halfHeight;
  const float ey = std::abs(v.sin) * v.halfWidth + std::abs(v.cos) * v.halfHeight;
  return Bounds::FromMinMax({v.center.x - ex, v.center.y - ey}, {v.center.x + ex, v.center.y + ey});
}

void Camera::ViewProjection(int width, int height, float out[16]) const {
  const View v = MakeView(*this, width, height);
  std::fill(out, out + 16, 0.f);
  // Rotate the world by the camera's inverse rotation about its centre, then scale to clip space.
  out[0] = v.cos / v.halfWidth;
  out[4] = v.sin / v.halfWidth;
  // Elements 12 and 13 hold the translation, chosen so that the camera's centre maps to clip (0,
  // 0).
  out[12] = -(v.cos * v.center.x + v.sin * v.center.y) / v.halfWidth;
  out[1] = -v.sin / v.halfHeight;
  out[5] = v.cos / v.halfHeight;
  out[13] = (v.sin * v.center.x - v.cos * v.center.y) / v.halfHeight;
  out[10] = 1.f;
  out[15] = 1.f;
}

}  // namespace engine
