/*
 * Turns a canvas's settings into the scale between canvas and screen pixels, and keeps UiSystem's
 * list of enabled canvases up to date. EventSystem walks that list for hit tests and divides
 * screen points by the scale found here. CanvasGroup holds flags that the raycast and focus code
 * read.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

RIDGELINE_COMPONENT(Canvas);
RIDGELINE_COMPONENT(CanvasGroup);
RIDGELINE_COMPONENT(RectMask2D);

void Canvas::Fields(FieldVisitor& v) {
  v("sortingOrder", sortingOrder);
  v("scaleWithScreenSize", scaleWithScreenSize);
  v("referenceResolution", referenceResolution);
  v("matchWidthOrHeight", matchWidthOrHeight);
  v("constantScaleFactor", constantScaleFactor);
}

void Canvas::Awake() {
  // RaycastNode stops at an object without a RectTransform, so a canvas lacking one would get no
  // hits in its whole tree.
  if (!gameObject()->GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

void Canvas::OnEnable() { UiSystem::Current().Register(this); }

void Canvas::OnDisable() {
  if (UiSystem* ui = UiSystem::Find()) ui->Unregister(this);
}

// At match 0.5, a 1920×2160 screen against 1920×1080 gives logs 0 and 1, so the scale is 2^0.5,
// about 1.41.
float Canvas::ScaleFactorFor(Vector2 screen, Vector2 reference, float match) {
  if (reference.x <= 0.f || reference.y <= 0.f || screen.x <= 0.f || screen.y <= 0.f) return 1.f;
  // Interpolating the logarithms keeps a 2× wider and 2× shorter screen at scale 1 for 0.5.
  const float logW = std::log2(screen.x / reference.x);
  const float logH = std::log2(screen.y / reference.y);
  return std::exp2(math::Lerp(logW, logH, math::Clamp01(match)));
}

float Canvas::scaleFactor() const {
  // The result must stay above zero because RaycastAll divides by it.
  if (!scaleWithScreenSize) return constantScaleFactor > 0.f ? constantScaleFactor : 1.f;
  const Renderer& r = Renderer::Current();
  return ScaleFactorFor({static_cast<float>(r.targetWidth()), static_cast<float>(r.targetHeight())},
                        referenceResolution, matchWidthOrHeight);
}

bool Canvas::isRootCanvas() const {
  for (Transform* p = gameObject()->transform().parent(); p; p = p->parent())
    if (p->gameObject()->GetComponent<Canvas>()) return false;
  return true;
}

RectTransform* Canvas::rectTransform() const { return gameObject()->GetComponent<RectTransform>(); }

void Canvas::ForceUpdateCanvases() {
  if (UiSystem* ui = UiSystem::Find()) ui->LayoutAll();
}

void CanvasGroup::Fields(FieldVisitor& v) {
  v("alpha", alpha);
  v("interactable", interactable);
  v("blocksRaycasts", blocksRaycasts);
}

}  // namespace engine
