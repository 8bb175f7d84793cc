// Checks that a window's texts fit their boxes: every shown text under a root, unwrapped
// ones on one line and wrapped ones within their height, after a layout pass. Used by the
// HUD and results windows' language tests.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

/// Returns how many texts it checked, so a caller can tell an empty window from a fitting one.
inline int ExpectShownTextsFit(engine::GameObject* root, const std::string& where) {
  engine::Canvas::ForceUpdateCanvases();
  int checked = 0;
  for (engine::Text* t : root->GetComponentsInChildren<engine::Text>()) {
    if (!t->gameObject()->activeInHierarchy() || t->text.empty()) continue;
    ++checked;
    const engine::Rect r = t->rectTransform()->rect();
    t->Build(1.f, t->wrap ? r.width : 0.f);
    EXPECT_LE(t->blockSize().x, r.width + 0.5f) << where << ": \"" << t->text << "\" is too wide";
    EXPECT_LE(t->blockSize().y, r.height + 0.5f) << where << ": \"" << t->text << "\" is too tall";
  }
  return checked;
}
