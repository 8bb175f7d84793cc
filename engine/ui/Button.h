// Button: raises onClick when pressed and released on it (through the EventSystem) while
// interactable, and tints its target graphic by state — normal, pressed, disabled. A
// CanvasGroup above with interactable false disables it too. Frame clock (LateUpdate
// refreshes the tint when interactability changes).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "engine/ui/EventSystem.h"

namespace engine {

class Graphic;

class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler,
               public IPointerEnterHandler,
               public IPointerExitHandler {
 public:
  bool interactable = true;
  /// The graphic tinted by state; null uses the first Graphic on this object.
  Graphic* targetGraphic = nullptr;
  Color normalColor{1.f, 1.f, 1.f, 1.f};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  Event<> onClick;

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

  /// Interactable here and in every CanvasGroup above.
  bool IsInteractable() const;
  bool isPressed() const { return pressed_ && inside_; }

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerClick(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;

 private:
  void ApplyTint();
  Graphic* Target() const;

  bool pressed_ = false;
  bool inside_ = false;
};

}  // namespace engine
