// Heap allocations per steady-state frame of the physics sandbox (aim: 0), counted by
// replacing the global allocation functions in this benchmark binary. The frame runs the
// whole loop headless: input, physics, the null renderer, the silent audio device.
#include <benchmark/benchmark.h>

// The replacements pair malloc with free on purpose; GCC cannot see that across them.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/Runner.h"

namespace {

std::atomic<bool> g_counting{false};
std::atomic<uint64_t> g_allocations{0};

void* Allocate(std::size_t size, std::size_t alignment) {
  if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (size == 0) size = 1;
  void* p = alignment > alignof(std::max_align_t) ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
                                                 : std::malloc(size);
  return p;
}

}  // namespace

void* operator new(std::size_t size) {
  if (void* p = Allocate(size, 0)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = Allocate(size, 0)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t a) {
  if (void* p = Allocate(size, static_cast<std::size_t>(a))) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t a) {
  if (void* p = Allocate(size, static_cast<std::size_t>(a))) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, 0); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, 0); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

using namespace engine;

void BM_SandboxFrameAllocations(benchmark::State& state) {
  Log::SetStdout(false);
  if (!Resources::SetRoot(RIDGELINE_RESOURCES)) {
    state.SkipWithError("no resources; build the game first");
    return;
  }
  Engine engine;
  InstallSubsystems(engine, nullptr, false);
  engine.scenes().LoadSceneNow("SandboxPhysics");
  // Hold the gas pedal the way a player does: a touch on the right half.
  Input::SetButtonTouch("gas", {0.75f, 0.5f}, 1001);
  Input::QueueButton("gas", true);
  for (int i = 0; i < 240; ++i) engine.Frame(1.0 / 60.0);  // warm up: caches, pools, buffers

  g_allocations = 0;
  g_counting = true;
  for (auto _ : state) engine.Frame(1.0 / 60.0);
  g_counting = false;
  state.counters["allocations_per_frame"] =
      static_cast<double>(g_allocations.load()) / static_cast<double>(state.iterations());
  state.counters["allocations_total"] = static_cast<double>(g_allocations.load());
  Input::Reset();
}
BENCHMARK(BM_SandboxFrameAllocations)->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace
