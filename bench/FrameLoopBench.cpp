// Cost of the frame loop: per component Update and per routine resumption, with
// 10,000 of each. Items/s in the output give the per-item time (ns = 1e9 / rate).
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace {

using namespace engine;

constexpr int kCount = 10000;
constexpr double kFrame = 0.001;  // short frames: no fixed steps, only the per-frame path

struct Ticker : Component {
  int ticks = 0;
  void Update() override { ++ticks; }
};

struct Waiter : Component {
  int resumes = 0;
  Routine Loop() {
    while (true) {
      ++resumes;
      co_await NextFrame();
    }
  }
};

struct Sleeper : Component {
  Routine Sleep() {
    while (true) co_await WaitSeconds(1e9);
  }
};

void BM_UpdatePerComponent(benchmark::State& state) {
  Log::SetStdout(false);
  Engine engine;
  // A realistic spread: a few hundred objects carrying many components each.
  for (int i = 0; i < kCount / 20; ++i) {
    GameObject* go = GameObject::Create("Object");
    for (int k = 0; k < 20; ++k) go->AddComponent<Ticker>();
  }
  engine.Frame(kFrame);
  for (auto _ : state) engine.Frame(kFrame);
  state.SetItemsProcessed(state.iterations() * kCount);
  state.counters["ns_per_component"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kCount), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdatePerComponent)->Unit(benchmark::kMicrosecond);

void BM_RoutineResumption(benchmark::State& state) {
  Log::SetStdout(false);
  Engine engine;
  for (int i = 0; i < kCount / 20; ++i) {
    GameObject* go = GameObject::Create("Object");
    for (int k = 0; k < 20; ++k) {
      auto* w = go->AddComponent<Waiter>();
      w->StartRoutine(w->Loop());
    }
  }
  engine.Frame(kFrame);
  for (auto _ : state) engine.Frame(kFrame);
  state.SetItemsProcessed(state.iterations() * kCount);
  state.counters["ns_per_resume"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kCount), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RoutineResumption)->Unit(benchmark::kMicrosecond);

// Routines waiting far in the future still cost a check per frame.
void BM_WaitingRoutineCheck(benchmark::State& state) {
  Log::SetStdout(false);
  Engine engine;
  GameObject* go = GameObject::Create("Object");
  for (int i = 0; i < kCount; ++i) {
    auto* s = go->AddComponent<Sleeper>();
    s->StartRoutine(s->Sleep());
  }
  engine.Frame(kFrame);
  for (auto _ : state) engine.Frame(kFrame);
  state.SetItemsProcessed(state.iterations() * kCount);
  state.counters["ns_per_waiting"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kCount), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WaitingRoutineCheck)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
