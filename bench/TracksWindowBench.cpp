// Cost of the level list with the game's own catalogue (7 packs, 41 tiles) on the null
// renderer at 1920×1080: opening it (every row made from its template, laid out and
// scrolled to its pack, then the first frame drawn), and one frame of it scrolling under
// inertia (layout, clipping and batching of every tile). Reports CPU time and counters.
#include <benchmark/benchmark.h>

#include "MenuBenchScene.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiSystem.h"
#include "game/menus/TracksWindow.h"

namespace {

using ListScene = MenuBenchScene<game::TracksWindow>;

void BM_TracksWindowOpen(benchmark::State& state) {
  ListScene scene;
  game::TracksWindow* w = scene.window;
  if (!w) {
    state.SkipWithError("no TracksWindow");
    return;
  }
  // Templates parsed and pictures measured once, as after the first opening in the game.
  w->ShowNow();
  scene.Frame();
  w->HideNow();
  scene.Frame();
  for (auto _ : state) {
    w->ShowNow();
    scene.Frame();
    state.PauseTiming();
    w->HideNow();
    scene.Frame();  // the rows go
    state.ResumeTiming();
  }
  w->ShowNow();
  scene.Frame();
  state.counters["rows"] = static_cast<double>(w->tracksList.size());
  state.counters["graphics"] = engine::UiSystem::Current().stats().graphics;
}
BENCHMARK(BM_TracksWindowOpen)->Unit(benchmark::kMillisecond);

void BM_TracksWindowScrollFrame(benchmark::State& state) {
  ListScene scene;
  game::TracksWindow* w = scene.window;
  if (!w || !w->tracksScrollView) {
    state.SkipWithError("no TracksWindow");
    return;
  }
  w->ShowNow();
  for (int i = 0; i < 5; ++i) scene.Frame();
  engine::ScrollRect* scroll = w->tracksScrollView;
  int frame = 0;
  for (auto _ : state) {
    // A fling up or down every half second keeps the list moving the whole time.
    if (frame++ % 30 == 0) scroll->SetVelocity({0.f, (frame / 30) % 2 ? -2400.f : 2400.f});
    scene.Frame();
  }
  state.counters["drawCalls"] = engine::Renderer::Current().stats().overlayDrawCalls;
  state.counters["graphics"] = engine::UiSystem::Current().stats().graphics;
  state.counters["culled"] = engine::UiSystem::Current().stats().culled;
}
BENCHMARK(BM_TracksWindowScrollFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
