// Replay files of a 3-minute visit (9,000 samples at the 50 Hz fixed step, in three
// attempts): saving (text and the atomic write with its sync) when a faster finish ends
// the visit, and loading when the track is entered again (aim: each under 5 ms). The
// text alone is measured too, to tell the format's cost from the disk's. Then the cost
// of ghosts in a frame (a fixed step of playback and the drawing of the default car's
// pictures), by the number of ghosts, which sets VehicleTracker::MAX_GHOSTS.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "game/catalog/VehicleAssets.h"
#include "game/common/GlobalConstantsController.h"
#include "game/replay/ReplayStorage.h"
#include "game/replay/VehicleReplay.h"
#include "game/replay/VehicleTracker.h"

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

// ---- ghosts in a frame ----

// `count` attempts of 20 s each of a stored visit, the cars a little apart and weaving
// on the spot, so every ghost stays in view as they are at the start of a race.
std::vector<Curve> GhostCurves(int count) {
  std::vector<Curve> curves;
  for (int a = 0; a < count; ++a) {
    Curve& c = curves.emplace_back();
    for (int i = 1; i <= 1000; ++i) {
      const float x = 0.3f * static_cast<float>(a % 40) + 2.f * std::sin(0.02f * static_cast<float>(i + a));
      const float y = 1.f + 0.5f * std::sin(x / 3.f) + 0.2f * static_cast<float>(a / 40);
      c.item.push_back(VehicleTransform::From(i == 1 ? EPositionType::Start : EPositionType::Moving, kStepTicks * i,
                                              {x, y, 0.f}, engine::Quaternion::FromZ(10.f * std::sin(x))));
    }
  }
  return curves;
}

// frame_cpu_us: the playback of every ghost at one fixed step (what VehicleTracker does,
// without its bound, so any count can be measured) and a whole frame of 0.02 s drawing
// them; present_us: the swap, where a GL driver draws.
void RunGhostFrames(benchmark::State& state, engine::Window* window) {
  using Clock = std::chrono::steady_clock;
  const int count = static_cast<int>(state.range(0));
  engine::Engine engine;
  if (window && engine::Renderer::Install(engine, window).isNull()) {
    state.SkipWithError("the GL backend did not start");
    for (auto _ : state) {
    }
    return;
  }
  if (!window) engine::Renderer::Install(engine, nullptr);
  auto* camera = engine::GameObject::Create("Camera")->AddComponent<engine::Camera>();
  camera->orthographicSize = 8.f;
  camera->transform().SetPosition({6.f, 2.f, -10.f});
  engine::GameObject* holder = engine::GameObject::Create("Ghosts");
  std::vector<VehicleReplay> ghosts;
  ghosts.reserve(static_cast<size_t>(count));
  engine::GameObject* first = count > 0 ? VehicleTracker::CreateGhost(1, &holder->transform()) : nullptr;
  int a = 0;
  for (Curve& curve : GhostCurves(count)) {
    engine::GameObject* ghost = a++ == 0 ? first : engine::Instantiate(*first, &holder->transform());
    ghosts.emplace_back(std::move(curve), &ghost->transform());
  }
  engine.Frame(0.02);
  double frameUs = 0.0, presentUs = 0.0;
  int64_t step = 1;
  for (auto _ : state) {
    // The race clock walks the first 19 s of the attempts and starts again.
    const int64_t time = kStepTicks * (step++ % 950 + 1);
    const auto start = Clock::now();
    if (time == kStepTicks)
      for (VehicleReplay& g : ghosts) g.Reset();
    for (VehicleReplay& g : ghosts) g.Update(time);
    engine.Frame(0.02);
    const auto rendered = Clock::now();
    if (window) window->Present();
    frameUs += std::chrono::duration<double, std::micro>(rendered - start).count();
    presentUs += std::chrono::duration<double, std::micro>(Clock::now() - rendered).count();
  }
  state.counters["ghosts"] = count;
  state.counters["sprites"] = engine::Renderer::Current().stats().sprites;
  state.counters["draw_calls"] = engine::Renderer::Current().stats().drawCalls;
  state.counters["frame_cpu_us"] = benchmark::Counter(frameUs, benchmark::Counter::kAvgIterations);
  if (window) state.counters["present_us"] = benchmark::Counter(presentUs, benchmark::Counter::kAvgIterations);
}

// The default car's template and the game's constants, for the ghosts' pictures.
bool LoadGameData(benchmark::State& state) {
  engine::Log::SetStdout(false);
  engine::Screen::SetSize(1280, 720);
  if (!engine::Resources::SetRoot(RIDGELINE_RESOURCES)) {
    state.SkipWithError("no resources; build them first");
    return false;
  }
  game::GlobalConstantsController::SetConstants(
      game::ConstantsData::FromJson(nlohmann::json::parse(engine::Resources::LoadText("Data/Constants"))));
  game::VehicleAssets::Load();
  return true;
}

void BM_GhostFrameNull(benchmark::State& state) {
  if (!LoadGameData(state)) {
    for (auto _ : state) {
    }
    return;
  }
  RunGhostFrames(state, nullptr);
}
BENCHMARK(BM_GhostFrameNull)->Arg(0)->Arg(10)->Arg(30)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);

void BM_GhostFrameGl(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display || !LoadGameData(state)) {
    if (!state.error_occurred()) state.SkipWithError("no display; run under xvfb-run");
    for (auto _ : state) {
    }
    return;
  }
  engine::Window window;
  engine::WindowSettings settings;
  settings.hidden = true;
  if (auto error = window.Open(settings)) {
    state.SkipWithError(error->c_str());
    for (auto _ : state) {
    }
    return;
  }
  RunGhostFrames(state, &window);
}
BENCHMARK(BM_GhostFrameGl)->Arg(0)->Arg(10)->Arg(30)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace
