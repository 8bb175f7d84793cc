// Every hand-made track can be driven to its finish by the autopilot with the default car
// (or the car its source names), rehearsed on its compiled road; and a rehearsal is
// repeatable. One test per track, so ctest runs them side by side.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "game/bot/TrackRehearsal.h"
#include "game/catalog/VehicleAssets.h"
#include "game/common/GlobalConstantsController.h"
#include "tools/content/ContentBuild.h"
#include "tools/content/TrackCompiler.h"

namespace fs = std::filesystem;

namespace {

const fs::path kContent = fs::path(RIDGELINE_SOURCE_DIR) / "content";

const std::vector<game::content::CompiledTrack>& Tracks() {
  static const std::vector<game::content::CompiledTrack> tracks = [] {
    game::content::Diagnostics d;
    auto content = game::content::ReadContent(kContent / "data", d);
    auto out = game::content::CompileTrackFolder(kContent / "tracks", content, d);
    EXPECT_TRUE(d.Empty()) << (d.Errors().empty() ? "" : d.Errors().front());
    return out;
  }();
  return tracks;
}

std::vector<std::string> TrackNames() {
  std::vector<std::string> names;
  for (const auto& t : Tracks()) names.push_back(t.sceneName);
  return names;
}

const game::content::CompiledTrack& TrackNamed(const std::string& name) {
  for (const auto& t : Tracks())
    if (t.sceneName == name) return t;
  throw std::runtime_error("no track " + name);
}

class TrackBot : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(engine::Resources::SetRoot(RIDGELINE_RESOURCES)) << "build the resources first";
    game::GlobalConstantsController::SetConstants(game::ConstantsData::FromJson(
        nlohmann::json::parse(engine::Resources::LoadText("Data/Constants"))));
    game::VehicleAssets::Load();
    ASSERT_NE(game::VehicleAssets::GetVehicleEntity(1), nullptr);
  }
  void TearDown() override {
    game::VehicleAssets::Unload();
    game::GlobalConstantsController::ResetForTests();
  }
  engine::Engine engine;
};

TEST_P(TrackBot, FinishesWithTheDefaultCar) {
  const auto& track = TrackNamed(GetParam());
  game::RehearsalResult r = game::TrackRehearsal::Run(track.scene, {});
  if (!r.unrehearsed.empty()) {
    std::string kinds;
    for (const auto& k : r.unrehearsed) kinds += " " + k;
    GTEST_SKIP() << track.sceneName << " relies on objects a rehearsal cannot stand in for:" << kinds;
  }
  EXPECT_TRUE(r.finished) << track.sceneName << " stopped at x = " << r.finalPosition.x << ", y = "
                          << r.finalPosition.y << " after " << r.raceTimeMs << " ms, " << r.deaths << " deaths";
  std::printf("%s: %s in %.1f s (%d frames), %d deaths, %d forward and %d back flips\n", track.sceneName.c_str(),
              r.finished ? "finished" : "not finished", r.raceTimeMs / 1000.0, r.frames, r.deaths, r.forwardFlips,
              r.backFlips);
  RecordProperty("raceTimeMs", r.raceTimeMs);
  RecordProperty("deaths", r.deaths);
}

INSTANTIATE_TEST_SUITE_P(Tracks, TrackBot, ::testing::ValuesIn(TrackNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// The same track and car give the same run, to the last position.
TEST(TrackBotRepeat, TheSameRunTwice) {
  ASSERT_TRUE(engine::Resources::SetRoot(RIDGELINE_RESOURCES));
  game::GlobalConstantsController::SetConstants(
      game::ConstantsData::FromJson(nlohmann::json::parse(engine::Resources::LoadText("Data/Constants"))));
  game::VehicleAssets::Load();
  game::RehearsalResult runs[2];
  for (auto& r : runs) {
    engine::Engine engine;
    r = game::TrackRehearsal::Run(TrackNamed("Track_1_3").scene, {});
  }
  EXPECT_EQ(runs[0].raceTimeMs, runs[1].raceTimeMs);
  EXPECT_EQ(runs[0].finalPosition, runs[1].finalPosition);
  EXPECT_EQ(runs[0].frames, runs[1].frames);
  game::VehicleAssets::Unload();
  game::GlobalConstantsController::ResetForTests();
}

}  // namespace
