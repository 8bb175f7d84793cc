/*
 * Covers the camera's view with repeated sprites, layer by layer. Initialise turns the existing
 * children into hidden templates and fills vectors that share one index per layer. Layout then
 * measures the view, finds where each layer's first copy goes and lets PlaceCopies fill the width
 * from left to right. It runs from FixedUpdate and from a pre-render hook that lives only while
 * the component is enabled.
 */
#include "game/terrain/BackgroundScrollController.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"

namespace game {

using engine::GameObject;
using engine::Vector3;

RIDGELINE_COMPONENT(ScrollKoefficient);
RIDGELINE_COMPONENT(BackgroundScrollController);

void ScrollKoefficient::Fields(engine::FieldVisitor& v) {
  v("Kx", Kx);
  v("Ky", Ky);
}

void BackgroundScrollController::Fields(engine::FieldVisitor& v) {
  v("trackCamera", trackCamera);
  v("cameraOffset", cameraOffset);
}

void BackgroundScrollController::Awake() {
  if (!trackCamera) trackCamera = engine::Camera::main();
  // The parallax shift is measured from this position, and Initialise adds its height to the
  // templates, so it must be read before that call.
  if (trackCamera) cameraStartPosition = trackCamera->transform().position();
  Initialise();
}

void BackgroundScrollController::Initialise() {
  if (trackCamera) MeasureScreen();
  // Copies are added as children too, so the templates are taken before any exist.
  for (const auto& child : transform().children()) {
    GameObject* t = child.get();
    children.push_back(t);
    sprites.emplace_back().reserve(3);
    t->SetActive(false);
    Vector3 p = t->transform().localPosition();
    // The template's height is taken as relative to the camera's starting height: a local y of 2
    // with the camera starting at 5 becomes 7.
    t->transform().SetLocalPosition({p.x, p.y + cameraStartPosition.y, p.z});
    childrenSpriteRenderers.push_back(t->GetComponent<engine::SpriteRenderer>());
    childrenScrollKoefficient.push_back(t->GetComponent<ScrollKoefficient>());
  }
  reportedTooNarrow_.assign(children.size(), 0);
}

void BackgroundScrollController::OnEnable() {
  if (engine::Engine* e = engine::Engine::Current())
    hook_ = e->AddHook(engine::FrameSlot::PreRender, [this] { Layout(); });
}

// The hook's lambda captures this component, so it has to be removed before the component goes
// away; −1 means no hook is held.
void BackgroundScrollController::OnDisable() {
  if (hook_ >= 0)
    if (engine::Engine* e = engine::Engine::Current()) e->RemoveHook(hook_);
  hook_ = -1;
}

void BackgroundScrollController::FixedUpdate() { Layout(); }

void BackgroundScrollController::MeasureScreen() {
  screenHeightInUnits = 2.f * trackCamera->orthographicSize;
  // An orthographic size of 5 and an aspect of 1.6 give a height of 10 and a covered width of 10 ×
  // 1.6 × 1.2 = 19.2.
  screenWidthInUnits = screenHeightInUnits * trackCamera->aspect() * safeZone;
}

float BackgroundScrollController::LayerWidth(size_t layer) const {
  engine::SpriteRenderer* r = childrenSpriteRenderers[layer];
  if (!r) return 0.f;
  // A mirrored layer has a negative x scale; without the absolute value its width would be
  // negative and Layout would skip it.
  return r->sprite().size().x * std::fabs(children[layer]->transform().localScale().x);
}

void BackgroundScrollController::Layout() {
  if (!trackCamera || trackCamera->IsDestroyed()) return;
  MeasureScreen();
  const Vector3 camera = trackCamera->transform().position();
  // Layers are placed in the controller's space; the bounds follow it there.
  const float origin = transform().position().x;
  const float left = camera.x - screenWidthInUnits / 2.f - origin;
  const float right = camera.x + screenWidthInUnits / 2.f - origin;
  for (size_t i = 0; i < children.size(); ++i) {
    // A layer with no renderer or no width is left out, which also keeps the division by the width
    // in FirstCopyPosition valid.
    if (LayerWidth(i) <= 0.f) continue;
    PlaceCopies(i, FirstCopyPosition(i, camera, left), right);
  }
}

Vector3 BackgroundScrollController::FirstCopyPosition(size_t layer, Vector3 camera, float left) const {
  const float w = LayerWidth(layer);
  Vector3 p = children[layer]->transform().localPosition();
  const ScrollKoefficient* k = childrenScrollKoefficient[layer];
  const float kx = k ? k->Kx : 0.f, ky = k ? k->Ky : 0.f;
  p.x += (camera.x - cameraStartPosition.x - cameraOffset.x) * kx;
  p.y += (camera.y - cameraStartPosition.y - cameraOffset.y) * ky;
  // Whole widths until the copy covers the left bound: x − w/2 ≤ left < x + w/2. One
  // step of arithmetic instead of a walk, so a camera that jumps far costs nothing more.
  p.x += std::floor((left - (p.x - w / 2.f)) / w) * w;
  // With w = 10, x = 0 and left = 23 the step is floor(28 / 10) = 2 widths, so the copy sits at 20
  // and spans 15 to 25. Floor also steps the right way for a left bound below zero.
  return p;
}

void BackgroundScrollController::PlaceCopies(size_t layer, Vector3 p, float right) {
  const float w = LayerWidth(layer);
  std::vector<GameObject*>& copies = sprites[layer];
  // The right end of what is covered so far, starting at the first copy's left side. With w = 10,
  // a first copy at 20 and right = 42, it goes 15, 25, 35, 45, so three copies are used.
  float edge = p.x - w / 2.f;
  for (GameObject* copy : copies) {
    if (edge < right) {
      copy->transform().SetLocalPosition(p);
      copy->SetActive(true);
      edge = p.x + w / 2.f;
      p.x += w;
    } else {
      copy->SetActive(false);
    }
  }
  // Reached with a gap only when every existing copy is already in use.
  while (edge < right) {
    if (static_cast<int>(copies.size()) >= kMaxCopies) {
      if (!reportedTooNarrow_[layer])
        engine::Log::Warning("Background layer '" + children[layer]->name() + "' is too narrow to cover the view");
      reportedTooNarrow_[layer] = 1;
      return;
    }
    GameObject* copy = engine::Instantiate(*children[layer], &transform());
    copies.push_back(copy);
    copy->transform().SetLocalPosition(p);
    // Shown at once: waiting for the next step would leave a gap on screen for a frame.
    copy->SetActive(true);
    p.x += w;
    edge += w;
  }
}

}  // namespace game
