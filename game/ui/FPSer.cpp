#include "game/ui/FPSer.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/common/GlobalVersionController.h"

namespace game {

RIDGELINE_COMPONENT(FPSer);

namespace {

bool IsDebugBuild() {
  const Version* version = GlobalVersionController::CurrentVersion();
  return version && version->debug;
}

// Above every window, so the counter shows over the lobby, the race and their popups.
constexpr int kOverlaySortingOrder = 1000;

}  // namespace

void FPSer::Start() {
  text_ = gameObject()->GetComponent<engine::Text>();
  showing_ = IsDebugBuild();
  if (text_) text_->SetEnabled(showing_);
}

void FPSer::AddFrameTime(float frameSeconds) {
  for (int i = 0; i + 1 < FRAMES; ++i) frameTimes_[i] = frameTimes_[i + 1];
  frameTimes_[FRAMES - 1] = frameSeconds;
  if (framesSeen_ < FRAMES) ++framesSeen_;
}

std::string FPSer::FpsText() const {
  // Only the frames seen count, so the first two frames do not show a triple rate.
  float sum = 0.f;
  for (int i = FRAMES - framesSeen_; i < FRAMES; ++i) sum += frameTimes_[i];
  const float mean = framesSeen_ > 0 ? sum / static_cast<float>(framesSeen_) : 0.f;
  // Frame times arrive as floats: 1/60 s reads back as 59.9999 frames a second, which must
  // still show 60.
  constexpr double kRounding = 1e-3;
  const int fps = mean > 0.f ? static_cast<int>(std::floor(1.0 / static_cast<double>(mean) + kRounding)) : 0;
  return std::to_string(fps) + " FPS";
}

void FPSer::Update() {
  AddFrameTime(engine::Time::unscaledDeltaTime());
  if (!text_) return;
  text_->SetEnabled(showing_);
  if (showing_) text_->text = FpsText();
}

FPSer* FPSer::CreateOverlay() {
  if (!IsDebugBuild()) return nullptr;
  engine::Engine* running = engine::Engine::Current();
  if (engine::Scene* persistent = running ? running->scenes().persistentScene() : nullptr)
    if (engine::GameObject* existing = persistent->Find(OVERLAY_NAME))
      return existing->GetComponentInChildren<FPSer>();
  engine::GameObject* overlay = engine::GameObject::Create(OVERLAY_NAME);
  engine::DontDestroyOnLoad(overlay);
  auto* rect = overlay->AddComponent<engine::RectTransform>();
  rect->anchorMin = {0.f, 0.f};
  rect->anchorMax = {1.f, 1.f};
  rect->sizeDelta = {0.f, 0.f};
  auto* canvas = overlay->AddComponent<engine::Canvas>();
  canvas->referenceResolution = {1920.f, 1080.f};
  canvas->matchWidthOrHeight = 0.5f;
  canvas->sortingOrder = kOverlaySortingOrder;
  // A dark plate in the top right corner, in the strip above the coin counters of the
  // lobby and the race (both start 22 canvas pixels or more below the top edge), so the
  // figure reads over sky and snow alike; the bottom corners hold the pedals and the tabs.
  engine::GameObject* plate = engine::GameObject::Create("Plate", &overlay->transform());
  auto* plateRect = plate->AddComponent<engine::RectTransform>();
  plateRect->anchorMin = plateRect->anchorMax = {1.f, 1.f};
  plateRect->pivot = {1.f, 1.f};
  plateRect->anchoredPosition = {-14.f, 0.f};
  plateRect->sizeDelta = {124.f, 24.f};
  auto* plateImage = plate->AddComponent<engine::Image>();
  plateImage->color = {0.06f, 0.09f, 0.16f, 0.6f};
  plateImage->raycastTarget = false;
  engine::GameObject* counter = engine::GameObject::Create("FPSer", &plate->transform());
  auto* counterRect = counter->AddComponent<engine::RectTransform>();
  counterRect->anchorMin = {0.f, 0.f};
  counterRect->anchorMax = {1.f, 1.f};
  counterRect->sizeDelta = {-12.f, 0.f};
  auto* text = counter->AddComponent<engine::Text>();
  text->fontSize = 20;
  text->bold = true;
  text->wrap = false;
  text->glyphAtlas = true;
  text->alignment = engine::TextAnchor::MiddleCenter;
  text->color = {1.f, 0.93f, 0.55f, 1.f};
  text->raycastTarget = false;
  return counter->AddComponent<FPSer>();
}

}  // namespace game
