/*
 * Turns pointer events into press state, a tint on the target graphic and a click. Handlers update
 * pressed_ and inside_ and then call ApplyTint, which picks the colour.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine {

RIDGELINE_COMPONENT(Button);

void Button::Fields(FieldVisitor& v) {
  v("interactable", interactable);
  v("targetGraphic", targetGraphic);
  v("normalColor", normalColor);
  v("pressedColor", pressedColor);
  v("disabledColor", disabledColor);
}

Graphic* Button::Target() const { return targetGraphic ? targetGraphic : gameObject()->GetComponent<Graphic>(); }

// Walks from this object up through its parents; one active group with interactable off blocks the
// button, while disabled groups are ignored.
bool Button::IsInteractable() const {
  if (!interactable) return false;
  for (const GameObject* go = gameObject(); go;
       go = go->transform().parent() ? go->transform().parent()->gameObject() : nullptr)
    if (const CanvasGroup* g = go->GetComponent<CanvasGroup>(); g && g->isActiveAndEnabled() && !g->interactable)
      return false;
  return true;
}

void Button::ApplyTint() {
  Graphic* g = Target();
  if (!g) return;
  if (!isActiveAndEnabled()) {
    g->SetTint({});
    return;
  }
  // The disabled colour wins over the pressed one, even in mid-press.
  g->SetTint(!IsInteractable() ? disabledColor : isPressed() ? pressedColor : normalColor);
}

void Button::OnEnable() { ApplyTint(); }

void Button::OnDisable() {
  pressed_ = inside_ = false;
  if (Graphic* g = Target()) g->SetTint({});
}

// Polled because a change to interactable or to a parent's group sends no pointer event.
void Button::LateUpdate() { ApplyTint(); }

void Button::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  pressed_ = inside_ = true;
  ApplyTint();
}

void Button::OnPointerUp(PointerEventData&) {
  pressed_ = false;
  ApplyTint();
}

void Button::OnPointerClick(PointerEventData&) {
  // Checked again because the button may have been disabled since the press.
  if (IsInteractable()) onClick.Raise();
}

void Button::OnPointerEnter(PointerEventData&) {
  inside_ = true;
  ApplyTint();
}

void Button::OnPointerExit(PointerEventData&) {
  inside_ = false;
  ApplyTint();
}

}  // namespace engine
