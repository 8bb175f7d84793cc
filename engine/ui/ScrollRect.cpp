/*
 * Moves a content RectTransform inside a view by changing its anchoredPosition. Drag events place
 * the content directly, LateUpdate coasts or springs it once the drag ends, and CalculateOffset
 * tells both how far it lies outside its limits. Moves go through SetContentPosition, which
 * refreshes the content's rect at once, because the next limit check measures that rect. velocity_
 * links the two phases: it is estimated during the drag and used up afterwards.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RIDGELINE_COMPONENT(ScrollRect);

namespace {

// The pull against dragging past an edge: the further out, the stiffer.
float RubberDelta(float overStretch, float viewSize) {
  if (viewSize <= 0.f) return overStretch;
  // Starts at a little over half the pointer's movement and flattens out, never reaching viewSize:
  // in a view of 400, an overshoot of 100 shows as about 48 and one of 400 as about 142.
  return (1.f - 1.f / (std::fabs(overStretch) * 0.55f / viewSize + 1.f)) * viewSize * (overStretch < 0.f ? -1.f : 1.f);
}

// A critically damped spring towards `target` (the usual smooth-damp).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  // Keeps the division below finite when the smoothing time is zero.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.f / smoothTime;
  const float x = omega * dt;
  const float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // True when the step reached or passed the target from the side it started on; it then lands on
  // the target with zero velocity instead of swinging back. dt must be positive here, which
  // LateUpdate ensures.
  if ((target - current > 0.f) == (out > target)) {
    out = target;
    velocity = (out - target) / dt;
  }
  return out;
}

}  // namespace

void ScrollRect::Fields(FieldVisitor& v) {
  v("content", content);
  v("viewport", viewport);
  v("horizontal", horizontal);
  v("vertical", vertical);
  v("movementType", movementType);
  v("elasticity", elasticity);
  v("inertia", inertia);
  v("decelerationRate", decelerationRate);
}

Rect ScrollRect::ViewRect() {
  if (viewport) return viewport->rect();
  const RectTransform* own = gameObject()->GetComponent<RectTransform>();
  return own ? own->rect() : Rect{};
}

Vector2 ScrollRect::CalculateOffset(Vector2 delta) {
  Vector2 offset;
  if (!content || movementType == MovementType::Unrestricted) return offset;
  const Rect view = ViewRect();
  const Rect c = content->rect();
  for (int axis = 0; axis < 2; ++axis) {
    if (!(axis == 0 ? horizontal : vertical)) continue;
    // Limits are tested on the last computed rect shifted by delta, so callers pass a movement,
    // not a position. With a view of 0 to 300, content 500 long starting at -250 ends at 250 and
    // needs an offset of 50.
    float lo = RectPos(c, axis) + Axis(delta, axis);
    float size = RectSize(c, axis);
    const float viewLo = RectPos(view, axis), viewSize = RectSize(view, axis);
    // Content smaller than the view rests where its pivot puts it.
    if (size < viewSize) {
      // Treats small content as if it filled the view: 100 in a view of 300 with pivot 1 rests 200
      // up, and from there the shifted edge is 0 and no offset results.
      lo -= (viewSize - size) * Axis(content->pivot, axis);
      size = viewSize;
    }
    const float hi = lo + size;
    if (lo > viewLo)
      Axis(offset, axis) = viewLo - lo;
    else if (hi < viewLo + viewSize)
      Axis(offset, axis) = viewLo + viewSize - hi;
  }
  return offset;
}

// An axis that does not scroll keeps its present coordinate whatever the caller computed. The
// content must not be null; the callers check that.
void ScrollRect::SetContentPosition(Vector2 position) {
  if (!horizontal) position.x = content->anchoredPosition.x;
  if (!vertical) position.y = content->anchoredPosition.y;
  content->anchoredPosition = position;
  content->UpdateRect();
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (!content) return;
  dragging_ = true;
  velocity_ = {};
  // From the press, so the content stays under the finger across the drag threshold.
  pointerStart_ = e.pressPosition / e.pixelScale;
  contentStart_ = content->anchoredPosition;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!content || !dragging_) return;
  // Recomputed from the start of the drag each time rather than added up, so the elastic pull is
  // not applied on top of itself.
  Vector2 position = contentStart_ + (e.position / e.pixelScale - pointerStart_);
  const Vector2 offset = CalculateOffset(position - content->anchoredPosition);
  // Brings the content back to its edge. Clamped movement stays there, while elastic movement
  // gives back the damped part of the overshoot just below.
  position += offset;
  if (movementType == MovementType::Elastic) {
    const Rect view = ViewRect();
    if (offset.x != 0.f) position.x -= RubberDelta(offset.x, view.width);
    if (offset.y != 0.f) position.y -= RubberDelta(offset.y, view.height);
  }
  SetContentPosition(position);
}

// Leaves velocity_ alone, so the content coasts on from the speed of the drag.
void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::LateUpdate() {
  if (!content) return;
  const float dt = Time::unscaledDeltaTime();
  // Both the velocity estimate and the spring divide by dt.
  if (dt <= 0.f) return;
  const Vector2 offset = CalculateOffset({});
  if (!dragging_ && (offset != Vector2{} || velocity_ != Vector2{})) {
    Vector2 position = content->anchoredPosition;
    for (int axis = 0; axis < 2; ++axis) {
      float& v = Axis(velocity_, axis);
      float& p = Axis(position, axis);
      if (movementType == MovementType::Elastic && Axis(offset, axis) != 0.f) {
        // The spring starts from the current velocity, so content flung past its edge slows down
        // smoothly before it returns.
        p = SmoothDamp(p, p + Axis(offset, axis), v, elasticity, dt);
        if (std::fabs(v) < 1.f) v = 0.f;
      } else if (inertia) {
        // Raising the rate to dt makes the slowdown independent of frame rate: at 0.135 per
        // second, half a second keeps about 0.37 of the speed. Speeds below 1 are cut to zero so
        // that the motion comes to an end.
        v *= std::pow(decelerationRate, dt);
        if (std::fabs(v) < 1.f) v = 0.f;
        p += v * dt;
      } else {
        v = 0.f;
      }
    }
    if (movementType == MovementType::Clamped) position += CalculateOffset(position - content->anchoredPosition);
    SetContentPosition(position);
  }
  if (dragging_ && inertia) {
    const Vector2 fresh = (content->anchoredPosition - previousPosition_) / dt;
    // Blends in each new sample instead of taking it whole, so one uneven frame does not decide
    // the fling: at 60 frames a second it weighs about a sixth, and from 0.1 seconds on it
    // replaces the old value.
    velocity_ = Vector2::Lerp(velocity_, fresh, std::min(1.f, dt * 10.f));
  }
  previousPosition_ = content->anchoredPosition;
}

void ScrollRect::ScrollIntoView(const Rect& target) {
  if (!content) return;
  const Rect view = ViewRect();
  Vector2 shift;
  for (int axis = 0; axis < 2; ++axis) {
    if (!(axis == 0 ? horizontal : vertical)) continue;
    const float lo = RectPos(target, axis), hi = lo + RectSize(target, axis);
    const float viewLo = RectPos(view, axis), viewHi = viewLo + RectSize(view, axis);
    float& s = Axis(shift, axis);
    if (hi > viewHi) s = viewHi - hi;
    // Tested after the upper edge and with that shift included, so on x the left edge wins when
    // the target is too wide.
    if (lo + s < viewLo) s = viewLo - lo;
    // Too tall to fit: its top shows (y grows upwards), its left on the other axis.
    if (axis == 1 && RectSize(target, axis) > RectSize(view, axis)) s = viewHi - hi;
  }
  velocity_ = {};
  if (shift == Vector2{}) return;
  SetContentPosition(content->anchoredPosition + shift);
  // Keeps this jump from being read as drag speed in the next LateUpdate.
  previousPosition_ = content->anchoredPosition;
}

Vector2 ScrollRect::normalizedPosition() {
  Vector2 out;
  if (!content) return out;
  const Rect view = ViewRect(), c = content->rect();
  for (int axis = 0; axis < 2; ++axis) {
    const float room = RectSize(c, axis) - RectSize(view, axis);
    // Content 500 long in a view of 300 has 200 of room; with its low edge 50 below the view's,
    // the result is 0.25. It is not clamped, so content pulled past an edge reads below 0 or above
    // 1. Without room, only 0 or 1 comes back.
    Axis(out, axis) = room <= 0.f ? (RectPos(view, axis) > RectPos(c, axis) ? 1.f : 0.f)
                                  : (RectPos(view, axis) - RectPos(c, axis)) / room;
  }
  return out;
}

void ScrollRect::SetNormalizedPosition(Vector2 target) {
  if (!content) return;
  const Rect view = ViewRect(), c = content->rect();
  Vector2 position = content->anchoredPosition;
  for (int axis = 0; axis < 2; ++axis) {
    const float room = RectSize(c, axis) - RectSize(view, axis);
    const float wantedLo = RectPos(view, axis) - math::Clamp01(Axis(target, axis)) * std::max(room, 0.f);
    // Moving anchoredPosition moves the rect by the same amount, so the distance between the
    // wanted and present low edge can be added directly.
    Axis(position, axis) += wantedLo - RectPos(c, axis);
  }
  SetContentPosition(position);
  velocity_ = {};
}

}  // namespace engine
