// Timing of physics scenes that step one fixed step at a time: a scene alone, and ours
// against bare Box2D in alternating batches, so both see the same machine load. A scene
// has Step() and speed() (the car's x velocity, to show both scenes move alike).
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace bench {

using StepClock = std::chrono::steady_clock;

/// ns per step and the mean speed: the same scene and motion, so they match across runs.
template <class Scene>
void RunAlone(benchmark::State& state, Scene& scene) {
  double speedSum = 0.0;
  auto start = StepClock::now();
  for (auto _ : state) {
    scene.Step();
    speedSum += scene.speed();
  }
  double ns = std::chrono::duration<double, std::nano>(StepClock::now() - start).count();
  double steps = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["ns_per_step"] = ns / steps;
  state.counters["mean_vx"] = speedSum / steps;
}

/// One iteration is `batch` bare steps, then `batch` steps of ours; reports both and their ratio.
template <class Bare, class Ours>
void RunRatio(benchmark::State& state, Bare& bare, Ours& ours, int batch) {
  double bareNs = 0.0, oursNs = 0.0;
  for (auto _ : state) {
    auto t0 = StepClock::now();
    for (int i = 0; i < batch; ++i) bare.Step();
    auto t1 = StepClock::now();
    for (int i = 0; i < batch; ++i) ours.Step();
    auto t2 = StepClock::now();
    bareNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    oursNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
  }
  double steps = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1)) * batch;
  state.counters["box2d_ns_per_step"] = bareNs / steps;
  state.counters["engine_ns_per_step"] = oursNs / steps;
  state.counters["ratio_vs_box2d"] = bareNs > 0.0 ? oursNs / bareNs : 0.0;
}

}  // namespace bench
