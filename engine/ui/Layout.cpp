/*
 * Turns the sizes that UI components report into sizes and positions for RectTransforms, one axis
 * at a time. Compute folds an object's components into one LayoutSizes, and a horizontal or
 * vertical group builds its own report from the layoutSizes stored on the children it controls, so
 * those must be measured before their parent. Going the other way, SetChildrenAlongAxis divides
 * the group's current rect and writes anchors, position and size delta on the children, whose
 * rects follow when next recomputed. A grid's height can depend on its current width, so x has to
 * be settled before y is measured.
 */
#include "engine/ui/Layout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace engine {

RIDGELINE_COMPONENT(LayoutElement);
RIDGELINE_COMPONENT(HorizontalLayoutGroup);
RIDGELINE_COMPONENT(VerticalLayoutGroup);
RIDGELINE_COMPONENT(GridLayoutGroup);
RIDGELINE_COMPONENT(ContentSizeFitter);

float AnchorAlignment(TextAnchor anchor, int axis) {
  const int i = static_cast<int>(anchor);
  // The enum runs row by row in threes, so the remainder is the column and the quotient the row:
  // LowerCenter is 7, giving 7 % 3 = 1 and 0.5 on x, 7 / 3 = 2 and 1 on y. Reordering TextAnchor
  // would break this.
  return static_cast<float>(axis == 0 ? i % 3 : i / 3) * 0.5f;
}

void LayoutElement::Fields(FieldVisitor& v) {
  v("ignoreLayout", ignoreLayout);
  v("minWidth", minWidth);
  v("minHeight", minHeight);
  v("preferredWidth", preferredWidth);
  v("preferredHeight", preferredHeight);
  v("flexibleWidth", flexibleWidth);
  v("flexibleHeight", flexibleHeight);
}

namespace layout {

LayoutSizes Compute(const GameObject& object, int axis) {
  LayoutSizes sizes;
  const LayoutElement* overrides = nullptr;
  for (const auto& c : object.components()) {
    if (!c->isActiveAndEnabled()) continue;
    if (auto* e = dynamic_cast<ILayoutElement*>(c.get())) {
      const LayoutSizes s = e->GetLayoutSizes(axis);
      sizes.min = std::max(sizes.min, s.min);
      sizes.preferred = std::max(sizes.preferred, s.preferred);
      sizes.flexible = std::max(sizes.flexible, s.flexible);
    } else if (!overrides) {
      // LayoutElement is not an ILayoutElement, so it lands in this branch; the first enabled one
      // wins and later ones are passed over.
      overrides = dynamic_cast<const LayoutElement*>(c.get());
    }
  }
  if (overrides) {
    const float mn = axis == 0 ? overrides->minWidth : overrides->minHeight;
    const float pr = axis == 0 ? overrides->preferredWidth : overrides->preferredHeight;
    const float fl = axis == 0 ? overrides->flexibleWidth : overrides->flexibleHeight;
    // An override replaces the reported value even when it is smaller, and 0 counts as an override
    // because only negatives mean unset.
    if (mn >= 0.f) sizes.min = mn;
    if (pr >= 0.f) sizes.preferred = pr;
    if (fl >= 0.f) sizes.flexible = fl;
  }
  // Runs after the overrides, so a minimum of 80 with a preferred size of 50 yields 80 for both.
  sizes.preferred = std::max(sizes.preferred, sizes.min);
  return sizes;
}

bool Ignores(const GameObject& object) {
  const LayoutElement* e = object.GetComponent<LayoutElement>();
  // A disabled LayoutElement does not take its object out of the group, whatever its ignoreLayout
  // flag holds.
  return e && e->isActiveAndEnabled() && e->ignoreLayout;
}

}  // namespace layout

void LayoutGroup::GroupFields(FieldVisitor& v) {
  v("padding", padding);
  v("childAlignment", childAlignment);
}

RectTransform* LayoutGroup::Self() { return gameObject()->GetComponent<RectTransform>(); }

// Refills the one member vector on each call, so an earlier returned reference sees the new
// contents. Never call this, or CalcAlongAxis or ColumnCount which use it, while iterating over
// the result: the refill invalidates the iterators.
const std::vector<RectTransform*>& LayoutGroup::Children() {
  children_.clear();
  for (const auto& child : transform().children()) {
    if (!child->activeInHierarchy() || layout::Ignores(*child)) continue;
    if (auto* rt = child->GetComponent<RectTransform>()) children_.push_back(rt);
  }
  return children_;
}

LayoutSizes LayoutGroup::GetLayoutSizes(int axis) { return CalcAlongAxis(axis); }

float LayoutGroup::StartOffset(int axis, float required) {
  const RectTransform* self = Self();
  const float available = self ? RectSize(self->rect(), axis) : 0.f;
  // Width 200 with padding 10 + 10 and a block of 100 leaves 80; centred, the block starts at 10 +
  // 40 = 50. A block too large makes this negative, so a centred one sticks out equally past both
  // padded edges.
  const float surplus = available - (required + padding.Total(axis));
  return padding.Start(axis) + surplus * AnchorAlignment(childAlignment, axis);
}

void HorizontalOrVerticalLayoutGroup::Fields(FieldVisitor& v) {
  GroupFields(v);
  v("spacing", spacing);
  v("childControlWidth", childControlWidth);
  v("childControlHeight", childControlHeight);
  v("childForceExpandWidth", childForceExpandWidth);
  v("childForceExpandHeight", childForceExpandHeight);
}

LayoutSizes HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform* child, int axis) const {
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  LayoutSizes s;
  if (control) {
    s = child->layoutSizes[axis];
  } else {
    // A child the group does not size reports its present rect as both min and preferred, so it
    // cannot be squeezed; its rect has to be up to date before this is read.
    s.min = s.preferred = RectSize(child->rect(), axis);
  }
  // Force-expand gives a child a weight of at least 1 and keeps a larger weight of its own.
  if (expand) s.flexible = std::max(s.flexible, 1.f);
  return s;
}

LayoutSizes HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis) {
  // True when the axis is the one the children are not stacked on: y for a horizontal group, x for
  // a vertical one. There the largest child decides; on the stacking axis the sizes add up.
  const bool across = (axis == 1) != vertical_;
  const float pad = padding.Total(axis);
  LayoutSizes total{pad, pad, 0.f};
  const auto& children = Children();
  for (RectTransform* child : children) {
    const LayoutSizes s = ChildSizes(child, axis);
    if (across) {
      total.min = std::max(total.min, s.min + pad);
      total.preferred = std::max(total.preferred, s.preferred + pad);
      total.flexible = std::max(total.flexible, s.flexible);
    } else {
      total.min += s.min + spacing;
      total.preferred += s.preferred + spacing;
      total.flexible += s.flexible;
    }
  }
  // Each child added one spacing, but n children have n - 1 gaps. Three children of 50 with
  // spacing 10 and padding 20 give 20 + 180 - 10 = 190. Without children nothing was added, so
  // nothing is taken off.
  if (!across && !children.empty()) {
    total.min -= spacing;
    total.preferred -= spacing;
  }
  total.preferred = std::max(total.preferred, total.min);
  return total;
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis) {
  RectTransform* self = Self();
  if (!self) return;
  const bool across = (axis == 1) != vertical_;
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  const float size = RectSize(self->rect(), axis);
  const float alignment = AnchorAlignment(childAlignment, axis);
  const auto& children = Children();
  // Children keep their own size here, so it must be this frame's.
  if (!control)
    for (RectTransform* child : children) child->UpdateAxis(axis, self->rect());
  if (across) {
    const float inner = size - padding.Total(axis);
    for (RectTransform* child : children) {
      const LayoutSizes s = ChildSizes(child, axis);
      // A flexible child may grow to the whole inner space, any other stops at its preferred size.
      // With an inner space of 180, a child with min 20 and preferred 100 gets 100, or 180 once it
      // has a flexible weight.
      const float required = std::clamp(inner, s.min, s.flexible > 0.f ? size : s.preferred);
      const float start = StartOffset(axis, required);
      if (control) {
        child->SetInsetAndSizeFromParentEdge(axis, start, required);
      } else {
        // The child keeps its size and is aligned inside the slot it was granted: 60 wide in a
        // slot of 180, centred, it moves in by 60.
        const float own = RectSize(child->rect(), axis);
        child->SetInsetAndSizeFromParentEdge(axis, start + (required - own) * alignment, own);
      }
    }
    return;
  }
  // This call refills the vector that children refers to with the same objects, which is fine here
  // because no loop over it is running.
  const LayoutSizes total = CalcAlongAxis(axis);
  float pos = padding.Start(axis);
  float perFlexible = 0.f;
  // The total already contains the padding, so it compares directly with the full size. Spare room
  // goes to the flexible children by weight (300 against 240 with weights summing to 2 gives 30
  // per unit); with no weights the whole block is aligned instead.
  const float surplus = size - total.preferred;
  if (surplus > 0.f) {
    if (total.flexible <= 0.f)
      pos = StartOffset(axis, total.preferred - padding.Total(axis));
    else
      perFlexible = surplus / total.flexible;
  }
  float minToPreferred = 0.f;
  // How far every child moves from min towards preferred: size 150 between a min of 100 and a
  // preferred of 200 gives 0.5. Below the minimum it stays 0 and the children run past the edge.
  // The inequality test avoids a division by zero.
  if (total.min != total.preferred) minToPreferred = math::Clamp01((size - total.min) / (total.preferred - total.min));
  for (RectTransform* child : children) {
    const LayoutSizes s = ChildSizes(child, axis);
    const float childSize = math::Lerp(s.min, s.preferred, minToPreferred) + s.flexible * perFlexible;
    if (control) {
      child->SetInsetAndSizeFromParentEdge(axis, pos, childSize);
    } else {
      const float own = RectSize(child->rect(), axis);
      child->SetInsetAndSizeFromParentEdge(axis, pos + (childSize - own) * alignment, own);
    }
    // Advances by the slot rather than by the child's own size, so uncontrolled children still sit
    // in evenly computed slots.
    pos += childSize + spacing;
  }
}

void GridLayoutGroup::Fields(FieldVisitor& v) {
  GroupFields(v);
  v("cellSize", cellSize);
  v("spacing", spacing);
  v("constraint", constraint);
  v("constraintCount", constraintCount);
}

int GridLayoutGroup::ColumnCount() {
  const int n = static_cast<int>(Children().size());
  const int count = std::max(constraintCount, 1);
  switch (constraint) {
    case GridConstraint::FixedColumnCount:
      return count;
    case GridConstraint::FixedRowCount:
      // Division rounded up: 7 children in 3 rows need 3 columns.
      return std::max(1, (n + count - 1) / count);
    case GridConstraint::Flexible:
      break;
  }
  const RectTransform* self = Self();
  const float width = self ? self->rect().width : 0.f;
  // One spacing is added to the width because the last column needs no gap after it: width 320,
  // cells of 100 and spacing 10 give 330 / 110 = 3. The 0.001 keeps an exact fit from being
  // floored to one column fewer by rounding error.
  return std::max(1, static_cast<int>(std::floor((width - padding.Total(0) + spacing.x + 0.001f) / (cellSize.x + spacing.x))));
}

LayoutSizes GridLayoutGroup::CalcAlongAxis(int axis) {
  const int n = static_cast<int>(Children().size());
  const int count = std::max(constraintCount, 1);
  int minCells = 1, preferredCells = 1;
  if (axis == 0) {
    if (constraint == GridConstraint::FixedColumnCount) {
      minCells = preferredCells = count;
    } else if (constraint == GridConstraint::FixedRowCount) {
      minCells = preferredCells = std::max(1, (n + count - 1) / count);
    } else {
      // A flexible grid can shrink to one column but prefers a roughly square shape: 10 children
      // ask for 4 columns.
      preferredCells = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n)))));
    }
  } else {
    // ColumnCount reads the current rect width in flexible mode, so the row count is right only
    // once x has been laid out.
    const int columns = ColumnCount();
    minCells = preferredCells =
        constraint == GridConstraint::FixedRowCount ? count : std::max(1, (n + columns - 1) / columns);
  }
  const float cell = Axis(cellSize, axis), gap = Axis(spacing, axis), pad = padding.Total(axis);
  LayoutSizes s;
  s.min = pad + (cell + gap) * static_cast<float>(minCells) - gap;
  s.preferred = std::max(s.min, pad + (cell + gap) * static_cast<float>(preferredCells) - gap);
  return s;
}

void GridLayoutGroup::SetChildrenAlongAxis(int axis) {
  const auto& children = Children();
  const int n = static_cast<int>(children.size());
  if (n == 0) return;
  // Capped at the child count so that a part-filled single row is aligned by the cells it really
  // uses: 2 children in room for 5 columns are centred as a block of 2.
  const int columns = std::min(ColumnCount(), n);
  const int rows = (n + columns - 1) / columns;
  const int cells = axis == 0 ? columns : rows;
  const float cell = Axis(cellSize, axis), gap = Axis(spacing, axis);
  const float start = StartOffset(axis, static_cast<float>(cells) * (cell + gap) - gap);
  for (int i = 0; i < n; ++i) {
    // With 3 columns, child 5 goes to column 2 of row 1. Every child gets exactly cellSize,
    // whatever its own layout sizes say.
    const int index = axis == 0 ? i % columns : i / columns;
    children[static_cast<size_t>(i)]->SetInsetAndSizeFromParentEdge(axis, start + static_cast<float>(index) * (cell + gap), cell);
  }
}

void ContentSizeFitter::Fields(FieldVisitor& v) {
  v("horizontalFit", horizontalFit);
  v("verticalFit", verticalFit);
}

void ContentSizeFitter::Apply(int axis) {
  const FitMode mode = axis == 0 ? horizontalFit : verticalFit;
  if (mode == FitMode::Unconstrained) return;
  RectTransform* rt = gameObject()->GetComponent<RectTransform>();
  if (!rt) return;
  // Reads what was stored for this axis, so measuring has to come first. Only the size delta
  // changes here; the rect keeps its old value until it is recomputed.
  const LayoutSizes& s = rt->layoutSizes[axis];
  rt->SetSizeWithCurrentAnchors(axis, mode == FitMode::MinSize ? s.min : s.preferred);
}

}  // namespace engine
