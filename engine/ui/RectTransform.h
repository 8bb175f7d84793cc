// RectTransform: where a UI object sits inside its parent's rectangle — anchors as
// fractions of the parent, a pivot, a position relative to the anchors and a size delta.
// The computed rect is in canvas pixels (the canvas's reference-scaled space, origin at
// the bottom left); Canvas lays its tree out before drawing (pre-render slot), and the
// Transform's local scale scales the drawn rect about the pivot. Frame clock.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/render/Geometry.h"

namespace engine {

class Canvas;

/// Sizes a layout system asks of an element on one axis.
struct LayoutSizes {
  float min = 0.f;
  float preferred = 0.f;
  float flexible = 0.f;
};

class RectTransform : public Component {
 public:
  /// Fractions of the parent rect that the corners follow; equal values anchor to a point.
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  /// The point of this rect (0..1) that anchoredPosition places and scale turns about.
  Vector2 pivot{0.5f, 0.5f};
  /// The pivot's offset from the anchor reference point, in canvas pixels.
  Vector2 anchoredPosition;
  /// The size minus the anchors' span, in canvas pixels.
  Vector2 sizeDelta{100.f, 100.f};

  void Fields(FieldVisitor& v) override;

  /// The lower-left corner relative to the lower-left anchor.
  Vector2 offsetMin() const;
  /// The upper-right corner relative to the upper-right anchor.
  Vector2 offsetMax() const;
  void SetOffsetMin(Vector2 offset);
  void SetOffsetMax(Vector2 offset);
  /// Anchors to stretch over the whole parent with no offsets.
  void Stretch();

  /// This rect in canvas pixels, as of the last layout (or UpdateRect).
  Rect rect() const { return rect_; }
  /// The rect as drawn: scaled about pivots by this object's and its ancestors' scale.
  Rect drawnRect() const;
  /// Canvas pixels to drawn canvas pixels (scale, then offset) — the parents' scale.
  Vector2 drawScale() const { return drawScale_; }
  Vector2 drawOffset() const { return drawOffset_; }
  Vector2 DrawnPoint(Vector2 canvasPoint) const {
    return {canvasPoint.x * drawScale_.x + drawOffset_.x, canvasPoint.y * drawScale_.y + drawOffset_.y};
  }

  /// The rect the anchors refer to: the parent's rect, or the canvas root's own.
  Rect parentRect() const;
  /// Recomputes rect from the parent's current rect (both axes).
  void UpdateRect();
  /// Computes one axis (0 x, 1 y) of the rect from `parent`.
  void UpdateAxis(int axis, const Rect& parent);
  /// Sets the size on one axis keeping the anchors (sizeDelta absorbs the difference).
  void SetSizeWithCurrentAnchors(int axis, float size);
  /// Places this rect at `inset` from the parent's left (axis 0) or top (axis 1) with `size`.
  void SetInsetAndSizeFromParentEdge(int axis, float inset, float size);

  /// The nearest RectTransform of the parent object; null at the top.
  RectTransform* parentRectTransform() const;
  /// The root canvas this object is drawn by; null when none.
  Canvas* canvas() const;

  // Layout bookkeeping, written by the layout pass.
  LayoutSizes layoutSizes[2];
  void SetDrawMap(Vector2 scale, Vector2 offset) {
    drawScale_ = scale;
    drawOffset_ = offset;
  }
  void SetRectForRoot(const Rect& r) { rect_ = r; }

 private:
  Rect rect_;
  Vector2 drawScale_{1.f, 1.f};
  Vector2 drawOffset_;
};

/// Axis helpers for code that lays out x and y alike.
inline float& Axis(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
inline float Axis(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
inline float RectPos(const Rect& r, int axis) { return axis == 0 ? r.x : r.y; }
inline float RectSize(const Rect& r, int axis) { return axis == 0 ? r.width : r.height; }

}  // namespace engine
