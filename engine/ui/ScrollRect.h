// ScrollRect: drags a content rect inside a viewport (add RectMask2D to the viewport to
// clip), on either or both axes, with inertia that decelerates after release and an
// elastic pull back when the content was dragged past its edges. Movement runs in
// LateUpdate on unscaled time, so it scrolls the same in a paused game. Frame clock.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/render/Geometry.h"
#include "engine/ui/EventSystem.h"

namespace engine {

class RectTransform;

enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

class ScrollRect : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  RectTransform* content = nullptr;
  /// Null uses this object's own rect.
  RectTransform* viewport = nullptr;
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  /// Seconds the elastic return takes, roughly.
  float elasticity = 0.1f;
  bool inertia = true;
  /// Velocity kept after one second of coasting.
  float decelerationRate = 0.135f;

  void Fields(FieldVisitor& v) override;
  void LateUpdate() override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;

  /// 0..1 per axis: (0, 0) shows the content's bottom left, (0, 1) its top left.
  Vector2 normalizedPosition();
  void SetNormalizedPosition(Vector2 position);
  /// Canvas pixels per second.
  Vector2 velocity() const { return velocity_; }
  void SetVelocity(Vector2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = {}; }
  bool isDragging() const { return dragging_; }

  /// Moves the content at once (on the scrolling axes) so that `target`, a rect in canvas
  /// pixels inside it, lies wholly in the viewport; its top or left edge first when it
  /// cannot fit. Stops any coasting.
  void ScrollIntoView(const Rect& target);
  /// How far the content must move to be back inside the viewport, if moved by `delta`.
  Vector2 CalculateOffset(Vector2 delta);

 private:
  Rect ViewRect();
  void SetContentPosition(Vector2 position);

  Vector2 velocity_;
  Vector2 pointerStart_;
  Vector2 contentStart_;
  Vector2 previousPosition_;
  bool dragging_ = false;
};

}  // namespace engine
