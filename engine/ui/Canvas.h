// Canvas: the root of a screen-space UI tree, drawn over the world after it, canvases by
// sortingOrder and objects in hierarchy order (later siblings on top). It scales its tree
// from a reference resolution (1920×1080 by default) to the screen, matching width,
// height or between. CanvasGroup fades and blocks a subtree; RectMask2D clips one (the
// viewport of a ScrollRect). Layout runs in the pre-render slot. Frame clock.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/render/Geometry.h"

namespace engine {

class RectTransform;

class Canvas : public Component {
 public:
  /// Higher orders draw later (on top) and are hit first.
  int sortingOrder = 0;
  /// With false the canvas keeps one canvas pixel per screen pixel times `scaleFactor`.
  bool scaleWithScreenSize = true;
  Vector2 referenceResolution{1920.f, 1080.f};
  /// 0 scales with the screen width, 1 with its height, log-interpolated between.
  float matchWidthOrHeight = 0.5f;
  /// The scale used when not scaling with the screen size.
  float constantScaleFactor = 1.f;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  /// Screen pixels per canvas pixel for a screen of that size.
  static float ScaleFactorFor(Vector2 screen, Vector2 reference, float match);
  /// Screen pixels per canvas pixel now.
  float scaleFactor() const;
  /// False for a canvas below another one: it is drawn as part of its root canvas.
  bool isRootCanvas() const;
  RectTransform* rectTransform() const;

  /// Lays out every canvas now (the frame does it before drawing).
  static void ForceUpdateCanvases();
};

/// Multiplies the alpha of everything below and controls whether it takes input.
class CanvasGroup : public Component {
 public:
  float alpha = 1.f;
  /// False makes buttons below refuse presses (they still block the pointer).
  bool interactable = true;
  /// False lets the pointer through everything below.
  bool blocksRaycasts = true;

  void Fields(FieldVisitor& v) override;
};

/// Clips the drawing and the hits of everything below to this object's rect.
class RectMask2D : public Component {
 public:
  void Fields(FieldVisitor&) override {}
};

}  // namespace engine
