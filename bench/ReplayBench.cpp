// Replay files of a 3-minute visit (9,000 samples at the 50 Hz fixed step, in three
// attempts): saving (text and the atomic write with its sync) when a faster finish ends
// the visit, and loading when the track is entered again (aim: each under 5 ms). The
// text alone is measured too, to tell the format's cost from the disk's.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/platform/Application.h"
#include "game/replay/ReplayStorage.h"

namespace {

namespace fs = std::filesystem;
using namespace game::Replay;

constexpr int kSamples = 9000;
constexpr int kAttempts = 3;
constexpr int64_t kStepTicks = 200'000;  // 0.02 s

Trajectories ThreeMinuteVisit() {
  Trajectories t;
  t.vehicleId = 7;
  const int perAttempt = kSamples / kAttempts;
  int64_t time = 0;
  for (int a = 0; a < kAttempts; ++a) {
    Curve& c = t.curves.emplace_back();
    c.item.reserve(perAttempt);
    for (int i = 0; i < perAttempt; ++i) {
      time += kStepTicks;
      const float x = 12.f * static_cast<float>(i) * 0.02f * 8.f;
      const float y = 20.f * std::sin(x / 40.f) + 3.f;
      const float angle = 30.f * std::sin(x / 13.f);
      c.item.push_back(VehicleTransform::From(i == 0 ? EPositionType::Start : EPositionType::Moving, time, {x, y, 0.f},
                                              engine::Quaternion::FromZ(angle)));
    }
  }
  t.curves.back().item.back().type = EPositionType::End;
  t.finishTime = time;
  return t;
}

class DataFolder {
 public:
  DataFolder() : dir_(fs::temp_directory_path() / ("ridgeline-replay-bench-" + std::to_string(::getpid()))) {
    fs::create_directories(dir_);
    engine::Application::SetPersistentDataPath(dir_);
  }
  ~DataFolder() { fs::remove_all(dir_); }

 private:
  fs::path dir_;
};

void BM_ReplaySave(benchmark::State& state) {
  DataFolder folder;
  const Trajectories visit = ThreeMinuteVisit();
  for (auto _ : state) benchmark::DoNotOptimize(ReplayStorage::Save("Track_401", visit));
  state.counters["bytes"] = static_cast<double>(visit.ToJson().size());
}
BENCHMARK(BM_ReplaySave)->Unit(benchmark::kMillisecond);

void BM_ReplayLoad(benchmark::State& state) {
  DataFolder folder;
  ReplayStorage::Save("Track_401", ThreeMinuteVisit());
  for (auto _ : state) {
    auto loaded = ReplayStorage::Load("Track_401");
    if (!loaded || loaded->curves.size() != kAttempts) state.SkipWithError("the replay did not load");
    benchmark::DoNotOptimize(loaded);
  }
}
BENCHMARK(BM_ReplayLoad)->Unit(benchmark::kMillisecond);

void BM_ReplayToJson(benchmark::State& state) {
  const Trajectories visit = ThreeMinuteVisit();
  for (auto _ : state) benchmark::DoNotOptimize(visit.ToJson());
}
BENCHMARK(BM_ReplayToJson)->Unit(benchmark::kMillisecond);

void BM_ReplayFromJson(benchmark::State& state) {
  const std::string text = ThreeMinuteVisit().ToJson();
  for (auto _ : state) benchmark::DoNotOptimize(Trajectories::FromJson(text));
}
BENCHMARK(BM_ReplayFromJson)->Unit(benchmark::kMillisecond);

}  // namespace
