// Automatic layout: elements report min/preferred/flexible sizes per axis (ILayoutElement,
// overridden by LayoutElement), groups place their children (horizontal, vertical, grid)
// and ContentSizeFitter sizes an object to its content. The canvas runs layout x first,
// then y (so wrapped text knows its width), sizes bottom-up then rects top-down, in the
// pre-render slot. Frame clock.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class GameObject;

/// Where content sits in its box: rows upper, middle, lower; columns left, center, right.
enum class TextAnchor {
  UpperLeft = 0, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};
/// 0, 0.5 or 1: from the left on x, from the top on y.
float AnchorAlignment(TextAnchor anchor, int axis);

/// What a component tells the layout about its size; axis 0 is x, 1 is y.
class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;
  virtual LayoutSizes GetLayoutSizes(int axis) = 0;
};

/// Overrides the sizes the other components report; negative values leave them alone.
class LayoutElement : public Component {
 public:
  bool ignoreLayout = false;
  float minWidth = -1.f;
  float minHeight = -1.f;
  float preferredWidth = -1.f;
  float preferredHeight = -1.f;
  float flexibleWidth = -1.f;
  float flexibleHeight = -1.f;

  void Fields(FieldVisitor& v) override;
};

struct RectOffset {
  float left = 0.f;
  float right = 0.f;
  float top = 0.f;
  float bottom = 0.f;
  void Fields(FieldVisitor& v) {
    v("left", left);
    v("right", right);
    v("top", top);
    v("bottom", bottom);
  }
  float Start(int axis) const { return axis == 0 ? left : top; }
  float Total(int axis) const { return axis == 0 ? left + right : top + bottom; }
};

namespace layout {
/// The sizes of an object on one axis: the largest its enabled elements report, then its
/// LayoutElement's overrides; preferred is never below min.
LayoutSizes Compute(const GameObject& object, int axis);
/// True when a LayoutElement asks the parent's group to leave this object alone.
bool Ignores(const GameObject& object);
}  // namespace layout

class LayoutGroup : public Component, public ILayoutElement {
 public:
  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  /// From the children's sizes, which the layout pass has computed first.
  LayoutSizes GetLayoutSizes(int axis) override;
  /// Places the children on one axis inside this object's current rect.
  virtual void SetChildrenAlongAxis(int axis) = 0;

 protected:
  void GroupFields(FieldVisitor& v);
  virtual LayoutSizes CalcAlongAxis(int axis) = 0;
  /// Active children with a RectTransform that do not ignore layout; reused storage.
  const std::vector<RectTransform*>& Children();
  /// Offset from the start edge of a block of `required` (padding excluded) on `axis`.
  float StartOffset(int axis, float required);
  RectTransform* Self();

 private:
  std::vector<RectTransform*> children_;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0.f;
  bool childControlWidth = true;
  bool childControlHeight = true;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;

  void Fields(FieldVisitor& v) override;
  void SetChildrenAlongAxis(int axis) override;

 protected:
  explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}
  LayoutSizes CalcAlongAxis(int axis) override;

 private:
  LayoutSizes ChildSizes(RectTransform* child, int axis) const;
  bool vertical_;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

enum class GridConstraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

/// Cells of one size filled row by row from the top left.
class GridLayoutGroup : public LayoutGroup {
 public:
  Vector2 cellSize{100.f, 100.f};
  Vector2 spacing;
  GridConstraint constraint = GridConstraint::Flexible;
  int constraintCount = 2;

  void Fields(FieldVisitor& v) override;
  void SetChildrenAlongAxis(int axis) override;
  /// Columns for the current width and child count.
  int ColumnCount();

 protected:
  LayoutSizes CalcAlongAxis(int axis) override;
};

enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

class ContentSizeFitter : public Component {
 public:
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  void Fields(FieldVisitor& v) override;
  /// Sets this object's size on `axis` from its computed sizes.
  void Apply(int axis);
};

}  // namespace engine
