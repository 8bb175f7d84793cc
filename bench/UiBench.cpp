// Cost of a UI screen: 50 list items (panel image, icon, label, button) in a vertical
// layout inside a clipped ScrollRect — 200 elements — laid out and drawn every frame with
// the null renderer backend. Reports CPU time per frame and the UI draw calls. A second
// case changes the digits of 20 timer-like texts every frame, drawn from their own
// textures (0) or from the shared glyph atlas (1).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace {

using namespace engine;

constexpr int kItems = 50;
// Seconds of simulated time handed to each Engine::Frame; the reported figure is the CPU time the
// frame takes, not this.
constexpr double kFrame = 0.001;

// Makes a named object under `parent` and places it. When both anchors are the same point, `size`
// is the element's own size, as for Play at 240×140; when they span the parent, `size` is added to
// that span, so the label's {-400, -20} makes it 400 narrower and 20 shorter than its item.
RectTransform* Child(GameObject* parent, const char* name, Vector2 anchorMin, Vector2 anchorMax, Vector2 pos, Vector2 size) {
  auto* rt = GameObject::Create(name, &parent->transform())->AddComponent<RectTransform>();
  rt->anchorMin = anchorMin;
  rt->anchorMax = anchorMax;
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  return rt;
}

// Needs a live Engine, because the objects are created in it and nothing is returned to the
// caller.
void BuildScreen() {
  Canvas* canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
  RectTransform* viewport = Child(canvas->gameObject(), "Scroll", {0.1f, 0.1f}, {0.9f, 0.9f}, {}, {});
  viewport->gameObject()->AddComponent<Image>()->spritePath = {"UI/Panel"};
  viewport->gameObject()->AddComponent<RectMask2D>();
  RectTransform* content = Child(viewport->gameObject(), "Content", {0, 1}, {1, 1}, {}, {0, 0});
  // The pivot sits on the top edge, where the anchors are too, so the content grows downwards as
  // the fitter sets its height.
  content->pivot = {0.5f, 1.f};
  auto* group = content->gameObject()->AddComponent<VerticalLayoutGroup>();
  group->spacing = 24;
  group->padding = {24, 24, 24, 24};
  // Keeps each item at its preferred 160 instead of stretching it to share spare height.
  group->childForceExpandHeight = false;
  // Height follows the items: 50 × 160, plus 49 gaps of 24, plus 48 of padding, gives 9224, far
  // taller than the viewport, so most items lie outside the mask.
  content->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
  auto* scroll = viewport->gameObject()->AddComponent<ScrollRect>();
  scroll->content = content;
  scroll->horizontal = false;
  for (int i = 0; i < kItems; ++i) {
    RectTransform* item = Child(content->gameObject(), "Item", {}, {}, {}, {});
    item->gameObject()->AddComponent<LayoutElement>()->preferredHeight = 160;
    auto* back = item->gameObject()->AddComponent<Image>();
    back->spritePath = {"UI/Panel"};
    back->type = ImageType::Sliced;
    back->border = {40, 40, 40, 40};
    Child(item->gameObject(), "Icon", {0, 0.5f}, {0, 0.5f}, {100, 0}, {120, 120})->gameObject()->AddComponent<Image>();
    auto* label = Child(item->gameObject(), "Label", {0, 0}, {1, 1}, {40, 0}, {-400, -20})->gameObject()->AddComponent<Text>();
    label->text = "Трасса " + std::to_string(i + 1) + " — Meadow run";
    RectTransform* b = Child(item->gameObject(), "Play", {1, 0.5f}, {1, 0.5f}, {-160, 0}, {240, 140});
    auto* face = b->gameObject()->AddComponent<Image>();
    face->spritePath = {"UI/ButtonPrimary"};
    face->type = ImageType::Sliced;
    face->border = {40, 52, 40, 40};
    b->gameObject()->AddComponent<Button>();
  }
}

void BM_UiScreen(benchmark::State& state) {
  Resources::SetRoot(RIDGELINE_RESOURCES);
  Screen::SetSize(1920, 1080);
  {
    // The inner scope destroys the engine and its screen before the screen size is changed back
    // below.
    Engine engine;
    Renderer::Current();
    BuildScreen();
    for (int i = 0; i < 5; ++i) engine.Frame(kFrame);  // textures and text rasters made once
    for (auto _ : state) engine.Frame(kFrame);
    // Read once after the loop, so the counters are not averages over the iterations.
    state.counters["drawCalls"] = Renderer::Current().stats().overlayDrawCalls;
    state.counters["graphics"] = UiSystem::Current().stats().graphics;
    state.counters["culled"] = UiSystem::Current().stats().culled;
  }
  Screen::SetSize(1280, 720);
}
BENCHMARK(BM_UiScreen)->Unit(benchmark::kMicrosecond);

constexpr int kTimers = 20;

void BM_UiChangingDigits(benchmark::State& state) {
  const bool atlas = state.range(0) != 0;
  Resources::SetRoot(RIDGELINE_RESOURCES);
  Screen::SetSize(1920, 1080);
  {
    Engine engine;
    Renderer::Current();
    Canvas* canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
    std::vector<Text*> texts;
    for (int i = 0; i < kTimers; ++i) {
      // Two rows of ten around the canvas centre: timer 13 gets column 3, row 1, at (-320, -100).
      RectTransform* rt = Child(canvas->gameObject(), "Timer", {0.5f, 0.5f}, {0.5f, 0.5f},
                                {-800.f + 160.f * static_cast<float>(i % 10), -200.f + 100.f * static_cast<float>(i / 10)},
                                {150, 60});
      Text* t = rt->gameObject()->AddComponent<Text>();
      t->fontSize = 36;
      t->glyphAtlas = atlas;
      texts.push_back(t);
    }
    int frame = 0;
    auto tick = [&] {
      char s[16];
      for (int i = 0; i < kTimers; ++i) {
        // Each frame adds 17 ms, more than the 10 ms of the last digit, so every text changes
        // every frame. Timer 3 starts at 3039 ms, "00:03.03", and next shows 3056 ms, "00:03.05".
        const int ms = frame * 17 + i * 1013;
        std::snprintf(s, sizeof s, "%02d:%02d.%02d", ms / 60000 % 100, ms / 1000 % 60, ms / 10 % 100);
        texts[static_cast<size_t>(i)]->text = s;
      }
      // Warm-up ticks count too, so `frame` covers every tick the texts have lived through and is
      // at least 5 when used as the divisor below.
      ++frame;
      engine.Frame(kFrame);
    };
    for (int i = 0; i < 5; ++i) tick();
    for (auto _ : state) tick();
    state.counters["drawCalls"] = Renderer::Current().stats().overlayDrawCalls;
    int rasters = 0;
    for (Text* t : texts) rasters += t->rasterCount();
    // Summed over all the timers: one raster per text per frame would give 20.
    state.counters["rastersPerFrame"] = static_cast<double>(rasters) / frame;
  }
  Screen::SetSize(1280, 720);
}
BENCHMARK(BM_UiChangingDigits)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
