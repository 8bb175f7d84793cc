// EventSystem: turns touches (the mouse is a touch) into UI events. Each frame, in the
// input slot, every pointer is raycast against the canvases' raycast-target graphics,
// top-most first, and enter/exit, down, up, click (down and up on the same object) and
// begin-drag/drag/end-drag (past a threshold in reference pixels) go to the nearest
// component up the hierarchy that implements the matching handler interface. Owned by
// UiSystem. Frame clock (unscaled).
#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Canvas;
class GameObject;
class Graphic;

struct PointerEventData {
  int pointerId = 0;
  /// Screen pixels from the bottom left.
  Vector2 position;
  Vector2 delta;
  Vector2 pressPosition;
  /// Screen pixels per canvas pixel of the canvas pressed in, for converting deltas.
  float pixelScale = 1.f;
  GameObject* pointerEnter = nullptr;
  /// The object that took the press (down or click handler); null when none did.
  GameObject* pointerPress = nullptr;
  GameObject* rawPointerPress = nullptr;
  GameObject* pointerDrag = nullptr;
  bool dragging = false;
  bool eligibleForClick = false;
};

// Handlers: implement these on a Component; events go to the nearest enabled one.
class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
/// Also what makes an object a drag target: the press finds the nearest one.
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};

struct RaycastResult {
  GameObject* gameObject = nullptr;
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;
};

class EventSystem {
 public:
  /// The current engine's, installing the UI on first use; null without an engine.
  static EventSystem* Current();

  /// Movement before a press becomes a drag, in reference (canvas) pixels.
  float dragThreshold = 10.f;

  /// The top-most raycast target under the first pointer this frame; null when none.
  GameObject* objectUnderPointer() const { return objectUnderPointer_; }
  /// Every raycast target under `screenPoint`, top-most first.
  void RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& out) const;
  std::vector<RaycastResult> RaycastAll(Vector2 screenPoint) const;
  /// The top-most target's object under `screenPoint`; null when none.
  GameObject* Raycast(Vector2 screenPoint) const;

  /// Reads the touches and sends the events; the input slot calls it.
  void Process();
  /// Forgets every pointer (the objects they refer to may be going).
  void Reset();

  /// A press that no pointer makes (a key's "submit" on the focused object): enter and
  /// down now, as a touch at `screenPoint` on `object` would send; no drag ever starts.
  void PressSynthetic(GameObject* object, Vector2 screenPoint);
  /// Up, then click when `click` (else the press is let go as a cancel), then exit.
  void ReleaseSynthetic(bool click);
  /// The object a synthetic press holds; null when none is held.
  GameObject* syntheticPress() const { return syntheticHeld_ ? synthetic_.rawPointerPress : nullptr; }

  /// The nearest object from `object` up that has an enabled component of interface T.
  template <class T>
  static GameObject* FindHandler(GameObject* object);

 private:
  struct Pointer {
    PointerEventData data;
    bool seen = false;
  };
  Pointer& PointerFor(int id);
  void Press(PointerEventData& e, GameObject* hit);
  void Move(PointerEventData& e, GameObject* hit);
  void Release(PointerEventData& e, GameObject* hit, bool canceled);
  void SetEnter(PointerEventData& e, GameObject* hit);

  std::vector<Pointer> pointers_;
  PointerEventData synthetic_;
  bool syntheticHeld_ = false;
  mutable std::vector<RaycastResult> hits_;
  GameObject* objectUnderPointer_ = nullptr;
};

}  // namespace engine
