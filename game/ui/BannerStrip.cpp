#include "game/ui/BannerStrip.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "game/services/AdsController.h"
#include "game/ui/UIUtils.h"

namespace game {

float BannerStrip::BannerHeightInCanvas(const engine::GameObject* strip) {
  float width = 0.f;
  float height = 0.f;
  AdsController::BannerSize(width, height);
  if (!strip || height <= 0.f) return 0.f;
  // The network measures in screen pixels; the strip lives in its canvas's scaled pixels.
  const engine::Canvas* canvas = strip->GetComponentInParent<engine::Canvas>();
  const float scale = canvas ? canvas->scaleFactor() : 1.f;
  return scale > 0.f ? height / scale : height;
}

void BannerStrip::Apply(engine::GameObject* strip, bool wasLoaded) {
  if (!strip) return;
  if (wasLoaded) {
    if (const float height = BannerHeightInCanvas(strip); height > 0.f) {
      if (auto* layout = strip->GetComponent<engine::LayoutElement>()) {
        layout->preferredHeight = height;
        layout->minHeight = height;
      }
      // A strip outside a layout group keeps its own size.
      if (auto* rect = strip->GetComponent<engine::RectTransform>()) rect->sizeDelta.y = height;
    }
    AdsController::ShowBanner();
  }
  UIUtils::SetVisibleObject(strip, wasLoaded);
}

}  // namespace game
