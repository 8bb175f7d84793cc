// Every hand-made track can be driven to its finish by the autopilot with the default car
// (or the car its source names), rehearsed on its compiled road; a rehearsal is
// repeatable, stands in for both kinds of lift, and refuses an object it has no kind for.
// Every path of the generated track is driven the same way, laid on a small track of its
// own. One test per track or path. The bot's result line reports the coins the run added
// to the profile.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "engine/platform/Random.h"
#include "game/bot/BotRun.h"
#include "game/bot/TrackRehearsal.h"
#include "game/catalog/VehicleAssets.h"
#include "game/common/GlobalConstantsController.h"
#include "tools/content/ContentBuild.h"
#include "tools/content/TrackCompiler.h"
#include "tests/game/RaceTestKit.h"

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

// The hand-made tracks: the endless track's paths are driven below, and the race on it by
// the test bot.generated.
std::vector<std::string> TrackNames() {
  std::vector<std::string> names;
  for (const auto& t : Tracks())
    if (!t.generated) names.push_back(t.sceneName);  // its paths are driven below
  return names;
}

const game::content::CompiledTrack& TrackNamed(const std::string& name) {
  for (const auto& t : Tracks())
    if (t.sceneName == name) return t;
  throw std::runtime_error("no track " + name);
}

class Rehearsal : public ::testing::Test {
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

class TrackBot : public Rehearsal, public ::testing::WithParamInterface<std::string> {};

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

// A cliff the car can only climb on a lift: without one the run cannot finish.
game::content::CompiledTrack CliffTrack(const std::string& lift) {
  const std::string text = "track 401\ntheme meadow\nroad\nflat 150\nstep 10\nflat 100 @top\nobjects\n" + lift +
                           "finish top+40\n";
  game::content::Diagnostics d;
  auto src = game::content::ParseTrack(text, "cliff.track", d);
  std::optional<game::content::CompiledTrack> out;
  if (src) out = game::content::CompileTrack(*src, {401, 4, "Track_4_1", false}, d);
  EXPECT_TRUE(out) << (d.Errors().empty() ? "" : d.Errors().front());
  return out.value_or(game::content::CompiledTrack{});
}

struct LiftCase {
  const char* name;
  const char* line;  ///< the lift's object line, empty for none
  bool finishes;
};

class RehearsedLift : public Rehearsal, public ::testing::WithParamInterface<LiftCase> {};

TEST_P(RehearsedLift, CarriesTheCarUpTheCliff) {
  const LiftCase& c = GetParam();
  game::RehearsalOptions options;
  options.timeoutSeconds = 60.0;
  const game::RehearsalResult r = game::TrackRehearsal::Run(CliffTrack(c.line).scene, options);
  EXPECT_TRUE(r.unrehearsed.empty());
  EXPECT_EQ(r.finished, c.finishes) << "stopped at x = " << r.finalPosition.x << ", y = " << r.finalPosition.y;
}

const LiftCase kLifts[] = {
    {"Lift", "lift 141 9.5 10\n", true},
    {"SimpleLift", "simplelift 141 9.5 10\n", true},
    {"NoLift", "", false},
};

INSTANTIATE_TEST_SUITE_P(Kinds, RehearsedLift, ::testing::ValuesIn(kLifts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Rehearsal, AnObjectOfNoKindIsAnErrorNamingIt) {
  nlohmann::ordered_json scene = CliffTrack("").scene;
  for (auto& root : scene["objects"])
    if (root["name"] == "Objects")
      root["children"].push_back({{"name", "Teleporter 1"}, {"template", "Prefabs/Track/Teleporter"}});
  try {
    game::TrackRehearsal::Run(nlohmann::json::parse(scene.dump()), {});
    ADD_FAILURE() << "the rehearsal ran past an object it has no kind for";
  } catch (const engine::ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("\"Objects/Teleporter 1\""), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("Prefabs/Track/Teleporter"), std::string::npos) << e.what();
  }
  // Refused before anything was made.
  EXPECT_EQ(engine.scenes().activeScene()->Find("Rehearsal"), nullptr);
}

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

// ---- the generated track's paths ----

const std::vector<game::content::CompiledPath>& GamePaths() {
  static const std::vector<game::content::CompiledPath> paths = [] {
    game::content::Diagnostics d;
    auto content = game::content::ReadContent(kContent / "data", d);
    auto out = game::content::CompilePathFolder(kContent / "paths", content, d);
    EXPECT_TRUE(d.Empty()) << (d.Errors().empty() ? "" : d.Errors().front());
    return out;
  }();
  return paths;
}

std::vector<std::string> PathNames() {
  std::vector<std::string> names;
  for (const auto& p : GamePaths()) names.push_back(p.info.Name());
  return names;
}

// Long enough for the car to arrive at the path at its cruising pace, as it does from the
// path before.
constexpr float kPathLeadIn = 40.f;
// The default car, then the first car of every other body type of the vehicle table.
std::vector<int32_t> PathCars() {
  std::vector<int32_t> cars{1};
  std::set<game::EVehicleType> types{game::VehicleAssets::GetVehicleEntity(1)->Type};
  for (const game::VehicleEntity* v : game::VehicleAssets::GetVehiclesEntityList())
    if (types.insert(v->Type).second) cars.push_back(v->Id);
  return cars;
}

// The deaths a run logs that are never fair: a cliff's trap met from the road.
class RimDeaths {
 public:
  RimDeaths()
      : id_(engine::Log::AddListener([this](engine::LogLevel, std::string_view line) {
          if (line.find("Car died: cause=rim") != std::string_view::npos) lines.emplace_back(line);
        })) {}
  ~RimDeaths() { engine::Log::RemoveListener(id_); }
  std::vector<std::string> lines;

 private:
  int id_;
};

class PathBot : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(engine::Resources::SetRoot(RIDGELINE_RESOURCES)) << "build the resources first";
    game::GlobalConstantsController::SetConstants(game::ConstantsData::FromJson(
        nlohmann::json::parse(engine::Resources::LoadText("Data/Constants"))));
    game::VehicleAssets::Load();
    engine::Log::SetMinLevel(engine::LogLevel::Debug);
  }
  void TearDown() override {
    game::VehicleAssets::Unload();
    game::GlobalConstantsController::ResetForTests();
  }
};

// The default car drives the path in 5-15 s from its entry to its exit; the other cars
// need not finish, but no car dies a death the road should not deal.
TEST_P(PathBot, DrivenFromEntryToExit) {
  const game::content::CompiledPath* path = nullptr;
  for (const auto& p : GamePaths())
    if (p.info.Name() == GetParam()) path = &p;
  ASSERT_NE(path, nullptr);
  const game::content::CompiledTrack track = game::content::PathAsTrack(path->source, kPathLeadIn, path->length);
  const nlohmann::json scene = nlohmann::json::parse(track.scene.dump());
  for (int32_t car : PathCars())
    for (uint64_t seed : {1u, 2u}) {
      RimDeaths rims;
      game::RehearsalResult r;
      {
        engine::Engine engine;
        engine::Random::Seed(seed);
        game::RehearsalOptions options;
        options.vehicleId = car;
        options.timeoutSeconds = 60.0;
        options.splitsX = {kPathLeadIn};
        r = game::TrackRehearsal::Run(scene, options);
      }
      const int pathMs = r.finished && r.splitTimesMs[0] >= 0 ? r.raceTimeMs - r.splitTimesMs[0] : -1;
      std::string skipped;
      for (const auto& k : r.unrehearsed) skipped += " " + k;
      std::printf("%s car %d seed %d: %s, path %.2f s, %d deaths%s%s\n", GetParam().c_str(), car,
                  static_cast<int>(seed), r.finished ? "finished" : "not finished", pathMs / 1000.0, r.deaths,
                  skipped.empty() ? "" : ", not rehearsed:", skipped.c_str());
      EXPECT_TRUE(rims.lines.empty()) << GetParam() << " car " << car << " seed " << seed << ": " << rims.lines.front();
      if (car != 1) continue;
      EXPECT_TRUE(r.unrehearsed.empty()) << GetParam() << " has pieces a rehearsal cannot stand in for:" << skipped;
      EXPECT_TRUE(r.finished) << GetParam() << " seed " << seed << " stopped at x = " << r.finalPosition.x
                              << ", y = " << r.finalPosition.y << " after " << r.raceTimeMs << " ms";
      EXPECT_GE(pathMs, 5000) << GetParam() << " seed " << seed;
      EXPECT_LE(pathMs, 15000) << GetParam() << " seed " << seed;
      RecordProperty("pathMs" + std::to_string(seed), pathMs);
    }
}

INSTANTIATE_TEST_SUITE_P(GeneratedPaths, PathBot, ::testing::ValuesIn(PathNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// ---- the result line ----

class BotLine : public race_test::RaceTest {
 protected:
  void TearDown() override {
    game::TrackController::onTrackFinished.RemoveAll(this);
    engine::Application::ResetForTests();  // the run's quit request
    RaceTest::TearDown();
  }
};

// Three coins, caught, lost with the car, caught again after the restart; the profile
// gives a reward at the finish. Coins the profile held before the run are not the run's.
TEST_F(BotLine, CoinsAreWhatTheRunAddedToTheProfile) {
  game::GlobalGameController::LoadTrack(401);
  Build(60.f, [](engine::Transform* objects) {
    for (float x : {18.f, 20.f, 22.f}) race_test::MakeCoin({x, 0.9f, 0.f}, objects);
  });
  player->AddSoftCurrency(500, false);
  engine::GameObject::Create("Autopilot")->AddComponent<game::BotRun>();
  // Stands in for the rewards the profile grants at the finish (completion, goals).
  game::TrackController::onTrackFinished.Add(this, std::function<void()>([this] { player->AddSoftCurrency(40, false); }));
  const int earnedBefore = player->Stats().earnCoins;

  CreateAndStart();
  engine::Input::QueueButton("gas", true);
  for (int i = 0; i < 500 && Car()->transform().position().x < 30.f; ++i) Steps(1);
  game::TrackController::PlayerDied();
  Seconds(0.5);
  game::TrackController::RestartTrack();
  game::TrackController::TrackHUDisReady();
  testing::internal::CaptureStdout();
  for (int i = 0; i < 1500 && !engine::Application::IsQuitRequested(); ++i) Steps(1);
  const std::string out = testing::internal::GetCapturedStdout();
  engine::Input::QueueButton("gas", false);

  ASSERT_TRUE(game::TrackController::IsTrackFinished());
  const int earned = player->Stats().earnCoins - earnedBefore;
  EXPECT_EQ(earned, 3 + 3 + 40);
  EXPECT_NE(out.find("\"coins\":" + std::to_string(earned) + ","), std::string::npos) << out;
}

}  // namespace
