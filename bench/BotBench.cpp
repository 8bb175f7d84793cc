// The autopilot over a whole track, headless, as a multiple of real time (aim: at least
// 500× on one core): the rehearsal drives a compiled track scene's road with the default
// car, step by step at the fixed step, with nothing drawn. `x_real_time` is race seconds
// per second of wall time. bench/bot_bench.sh measures the same through the whole game.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "game/bot/TrackRehearsal.h"
#include "game/catalog/VehicleAssets.h"
#include "game/common/GlobalConstantsController.h"

namespace {

void BM_BotTrack(benchmark::State& state, const char* scene) {
  engine::Log::SetMinLevel(engine::LogLevel::Warning);
  if (!engine::Resources::SetRoot(RIDGELINE_RESOURCES)) {
    state.SkipWithError("build the resources first");
    return;
  }
  game::GlobalConstantsController::SetConstants(
      game::ConstantsData::FromJson(nlohmann::json::parse(engine::Resources::LoadText("Data/Constants"))));
  game::VehicleAssets::Load();
  const std::string text = engine::Resources::LoadText(std::string("Scenes/") + scene, engine::ResourceKind::Scene);
  if (text.empty()) {
    state.SkipWithError("no compiled track scene");
    return;
  }
  const nlohmann::json json = nlohmann::json::parse(text);
  double raceSeconds = 0.0;
  bool finished = true;
  for (auto _ : state) {
    engine::Engine engine;
    game::RehearsalResult r = game::TrackRehearsal::Run(json, {});
    raceSeconds += r.raceTimeMs / 1000.0;
    finished = finished && r.finished;
  }
  if (!finished) state.SkipWithError("the autopilot did not finish");
  state.counters["x_real_time"] = benchmark::Counter(raceSeconds, benchmark::Counter::kIsRate);
  game::VehicleAssets::Unload();
}

BENCHMARK_CAPTURE(BM_BotTrack, Track_1_3, "Track_1_3")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BotTrack, Track_4_3, "Track_4_3")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BotTrack, Track_7_7, "Track_7_7")->Unit(benchmark::kMillisecond);

}  // namespace
