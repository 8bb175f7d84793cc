// Cost of the garage with the game's own catalogue (22 cars on 5 pages) on the null
// renderer at 1920×1080: opening it (every page and card made from its templates, laid
// out and scrolled to the current car, then the first frame drawn), and one frame of it
// scrolling under inertia. Reports CPU time and counters.
#include <benchmark/benchmark.h>

#include "MenuBenchScene.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiSystem.h"
#include "game/menus/VehiclesWindow.h"
#include "game/menus/VehiclesWindowItems.h"

namespace {

using GarageScene = MenuBenchScene<game::VehiclesWindow>;

void BM_VehiclesWindowOpen(benchmark::State& state) {
  GarageScene scene;
  game::VehiclesWindow* w = scene.window;
  if (!w) {
    state.SkipWithError("no VehiclesWindow");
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
    scene.Frame();  // the pages go
    state.ResumeTiming();
  }
  w->ShowNow();
  scene.Frame();
  double cards = 0;
  for (const game::VehiclesWindowPageItem* page : w->vehiclesPages) cards += static_cast<double>(page->vehiclesItems.size());
  state.counters["cards"] = cards;
  state.counters["graphics"] = engine::UiSystem::Current().stats().graphics;
}
BENCHMARK(BM_VehiclesWindowOpen)->Unit(benchmark::kMillisecond);

void BM_VehiclesWindowScrollFrame(benchmark::State& state) {
  GarageScene scene;
  game::VehiclesWindow* w = scene.window;
  if (!w || !w->vehiclesScrollView) {
    state.SkipWithError("no VehiclesWindow");
    return;
  }
  w->ShowNow();
  for (int i = 0; i < 5; ++i) scene.Frame();
  engine::ScrollRect* scroll = w->vehiclesScrollView;
  int frame = 0;
  for (auto _ : state) {
    // A fling up or down every half second keeps the list moving the whole time.
    if (frame++ % 30 == 0) scroll->SetVelocity({0.f, (frame / 30) % 2 ? -2400.f : 2400.f});
    scene.Frame();
  }
  state.counters["drawCalls"] = engine::Renderer::Current().stats().overlayDrawCalls;
  state.counters["graphics"] = engine::UiSystem::Current().stats().graphics;
}
BENCHMARK(BM_VehiclesWindowScrollFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
