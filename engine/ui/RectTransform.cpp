/*
 * Converts between the anchor description of a UI rectangle and its computed rect. The setters
 * change only anchors, anchoredPosition and sizeDelta; UpdateAxis then derives rect_ from those
 * and the parent's rect, so after a setter rect() is stale until an update runs. Parents have to
 * be updated before their children, since each child reads its parent's rect as it stands.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

RIDGELINE_COMPONENT(RectTransform);

void RectTransform::Fields(FieldVisitor& v) {
  v("anchorMin", anchorMin);
  v("anchorMax", anchorMax);
  v("pivot", pivot);
  v("anchoredPosition", anchoredPosition);
  v("sizeDelta", sizeDelta);
}

Vector2 RectTransform::offsetMin() const {
  return {anchoredPosition.x - sizeDelta.x * pivot.x, anchoredPosition.y - sizeDelta.y * pivot.y};
}

Vector2 RectTransform::offsetMax() const {
  return {anchoredPosition.x + sizeDelta.x * (1.f - pivot.x), anchoredPosition.y + sizeDelta.y * (1.f - pivot.y)};
}

// Moves the lower-left corner while the upper-right stays put: for a delta of 10 the size shrinks
// by 10 and the pivot shifts by 10 * (1 - pivot), which cancel out in offsetMax. SetOffsetMax
// mirrors this.
void RectTransform::SetOffsetMin(Vector2 offset) {
  const Vector2 delta = offset - offsetMin();
  sizeDelta -= delta;
  anchoredPosition += Vector2{delta.x * (1.f - pivot.x), delta.y * (1.f - pivot.y)};
}

void RectTransform::SetOffsetMax(Vector2 offset) {
  const Vector2 delta = offset - offsetMax();
  sizeDelta += delta;
  anchoredPosition += Vector2{delta.x * pivot.x, delta.y * pivot.y};
}

void RectTransform::Stretch() {
  anchorMin = {0.f, 0.f};
  anchorMax = {1.f, 1.f};
  anchoredPosition = {};
  sizeDelta = {};
}

Rect RectTransform::drawnRect() const {
  const Vector2 lo = DrawnPoint({rect_.x, rect_.y});
  const Vector2 hi = DrawnPoint({rect_.xMax(), rect_.yMax()});
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

RectTransform* RectTransform::parentRectTransform() const {
  const Transform* parent = gameObject()->transform().parent();
  return parent ? parent->gameObject()->GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::canvas() const {
  Canvas* found = nullptr;
  // Keeps walking after a match, so with nested canvases the topmost one is returned.
  for (const GameObject* go = gameObject(); go;
       go = go->transform().parent() ? go->transform().parent()->gameObject() : nullptr)
    if (Canvas* c = go->GetComponent<Canvas>()) found = c;
  return found;
}

Rect RectTransform::parentRect() const {
  if (const RectTransform* p = parentRectTransform()) return p->rect_;
  return rect_;
}

void RectTransform::UpdateRect() {
  if (!parentRectTransform()) return;  // a canvas root is sized by its canvas
  const Rect parent = parentRect();
  UpdateAxis(0, parent);
  UpdateAxis(1, parent);
}

// Parent at 0 with size 400 and anchors 0.25 to 0.75 span 100 to 300. A sizeDelta of -20 makes the
// size 180; with pivot 0.5 and anchoredPosition 10 the pivot lies at 210, so the rect starts at
// 120.
void RectTransform::UpdateAxis(int axis, const Rect& parent) {
  const float pPos = RectPos(parent, axis), pSize = RectSize(parent, axis);
  const float lo = pPos + pSize * Axis(anchorMin, axis);
  const float hi = pPos + pSize * Axis(anchorMax, axis);
  const float size = (hi - lo) + Axis(sizeDelta, axis);
  const float pivotAt = lo + (hi - lo) * Axis(pivot, axis) + Axis(anchoredPosition, axis);
  const float start = pivotAt - size * Axis(pivot, axis);
  if (axis == 0) {
    rect_.x = start;
    rect_.width = size;
  } else {
    rect_.y = start;
    rect_.height = size;
  }
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  // Stretched anchors already supply part of the size: a span of 400 and a wanted size of 300
  // store a sizeDelta of -100.
  const float span = RectSize(parentRect(), axis) * (Axis(anchorMax, axis) - Axis(anchorMin, axis));
  Axis(sizeDelta, axis) = size - span;
}

void RectTransform::SetInsetAndSizeFromParentEdge(int axis, float inset, float size) {
  // Left edge for x, top edge for y: layout groups fill from the top left.
  const float anchor = axis == 0 ? 0.f : 1.f;
  Axis(anchorMin, axis) = anchor;
  Axis(anchorMax, axis) = anchor;
  Axis(sizeDelta, axis) = size;
  // y grows upwards, so an inset from the top is negative: inset 10, size 40 and pivot 0.5 give
  // -30, which puts the top edge 10 below the parent's. Both anchors now share one point, so
  // sizeDelta is the full size.
  Axis(anchoredPosition, axis) = axis == 0 ? inset + size * pivot.x : -(inset + size * (1.f - pivot.y));
}

}  // namespace engine
