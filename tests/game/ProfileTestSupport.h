// Shared set-up of the catalogue, profile and economy tests: a resource folder with the
// constants and version record, the persistent global components, a data folder for the
// profile file, a pinned clock and a scripted random source, and table builders.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "AnalyticsTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/platform/Application.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Prefs.h"
#include "game/catalog/LocalizedAssets.h"
#include "game/catalog/TrackAssets.h"
#include "game/catalog/VehicleAssets.h"
#include "game/common/GameLog.h"
#include "game/common/GlobalConstantsController.h"
#include "game/common/GlobalVersionController.h"
#include "game/profile/GlobalCheatController.h"
#include "game/profile/Player.h"
#include "game/profile/VehicleUnlockConditionManager.h"

namespace ridgeline_test {

namespace fs = std::filesystem;

/// Collects the engine's log lines of one level while alive.
class LogCapture {
 public:
  // The match is on equality with one level, so a capture of one level stays empty when a line is
  // logged at another. The listener holds this object's address, so the capture has to stay where
  // it was built until its destructor runs.
  explicit LogCapture(engine::LogLevel level) {
    id_ = engine::Log::AddListener([this, level](engine::LogLevel l, std::string_view m) {
      if (l == level) lines.emplace_back(m);
    });
  }
  // The engine's listener list outlives the capture; without the removal the next log line would
  // write into a destroyed vector.
  ~LogCapture() { engine::Log::RemoveListener(id_); }
  // A case-sensitive substring search over the captured lines. With nothing captured the answer is
  // false, even for an empty part.
  bool Has(std::string_view part) const {
    for (const std::string& line : lines)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> lines;

 private:
  int id_;
};

/// Local ticks of a calendar day at noon (year 2026), for day-of-year rules.
inline int64_t DayTicks(int dayOfYear, int hour = 12) {
  // 2026-01-01 00:00 is 63,902,822,400 seconds after 0001-01-01.
  const int64_t jan1 = int64_t{63'902'822'400} * engine::Clock::TICKS_PER_SECOND;
  // Day 1 adds zero days, so DayTicks(100) is 99 days after 1 January, which is noon on 10 April.
  // The operands are widened to 64 bits before the multiplications, because tick counts of this
  // size overflow an int.
  return jan1 + int64_t{dayOfYear - 1} * engine::Clock::TICKS_PER_DAY + int64_t{hour} * 3600 * engine::Clock::TICKS_PER_SECOND;
}

// Builds a catalogue row whose scene name follows from the id: 401 gives "Track_401". With goals
// switched off, the goal fields keep the defaults of TrackEntity.
inline game::TrackEntity Track(int id, int pack, game::ETrackPackUnlockCondition condition = game::ETrackPackUnlockCondition::NONE,
                               int value = 0, bool debug = false, bool goals = true) {
  game::TrackEntity t;
  t.Id = id;
  t.Pack = pack;
  t.UnlockCondition = condition;
  t.UnlockConditionValue = value;
  t.SceneName = "Track_" + std::to_string(id);
  if (goals) {
    t.FirstGoalType = game::ETrackGoals::TIMING;
    t.FirstGoalValue = 60;
    t.SecondGoalType = game::ETrackGoals::VEHICLE;
    t.SecondGoalValue = 1;
    t.ThirdGoalType = game::ETrackGoals::FORWARD_SPIN_LEVEL;
    t.ThirdGoalValue = 3;
  }
  t.IsDebugTrack = debug;
  return t;
}

inline game::VehicleEntity Vehicle(int id, game::EVehicleRarity rarity,
                                   game::EVehicleUnlockCondition condition = game::EVehicleUnlockCondition::NONE,
                                   int parameter = 0) {
  game::VehicleEntity v;
  v.Id = id;
  v.Rarity = rarity;
  v.TemplateName = "Prefabs/Vehicles/Car" + std::to_string(id);
  v.LocName = "Vehicle/" + std::to_string(id);
  // The capital letter after "Unlock" in this field name is the Cyrillic С. A search or a new line
  // typed with the Latin C does not match it.
  v.UnlockСondition = condition;
  v.UnlockParameter = parameter;
  return v;
}

// Encodes the rows with the catalogue's own writer, so a test's table goes through the same format
// that LoadFrom reads. The bytes can also be written to a file with WriteResource.
inline std::vector<uint8_t> TrackTable(const std::vector<game::TrackEntity>& tracks) {
  game::BinaryTableWriter writer;
  game::TrackAssets::Write(tracks, writer);
  return writer.TakeBytes();
}

inline std::vector<uint8_t> VehicleTable(const std::vector<game::VehicleEntity>& vehicles) {
  game::BinaryTableWriter writer;
  game::VehicleAssets::Write(vehicles, writer);
  return writer.TakeBytes();
}

inline void LoadTracks(const std::vector<game::TrackEntity>& tracks, bool debugBuild = false) {
  // The reader works on these bytes, so they are kept in a local that lives until LoadFrom has
  // returned.
  const auto bytes = TrackTable(tracks);
  game::BinaryTableReader reader(bytes);
  game::TrackAssets::LoadFrom(reader, debugBuild);
}

inline void LoadVehicles(const std::vector<game::VehicleEntity>& vehicles) {
  const auto bytes = VehicleTable(vehicles);
  game::BinaryTableReader reader(bytes);
  game::VehicleAssets::LoadFrom(reader, false);
}

/// Base constants of the tests: vehicle 1 by default, tutorial packs 1–2 (pack 1 before
/// the lobby), rewards and chances with round numbers.
inline nlohmann::json BaseConstants() {
  // Builds a fresh object per call, so a test can edit its copy and pass it to UseConstants. The
  // four rarity chances add up to 100 (50 + 30 + 15 + 5). DailyRewardSoftCurrency becomes an array
  // of two objects, so days 1 and 2 have an entry although the cycle is 7 days long.
  return {{"DefaultVehicleId", 1},
          {"GeneratedTrackId", 999},
          {"FirstTutorialTrackSetId", 1},
          {"LastTutorialTrackSetId", 2},
          {"TutorialTrackSetBeforeLobbyId", 1},
          {"TrackTutorialCompletedReward", 50},
          {"TrackCompletedReward", 100},
          {"TrackGoalReward", 25},
          {"GeneratedTrackGoalReward", 70},
          {"MinVehiclePrice", 300},
          {"DefaultSimpleVahicleChance", 50},
          {"DefaultRareVahicleChance", 30},
          {"DefaultEpicVahicleChance", 15},
          {"DefaultLegendaryVahicleChance", 5},
          {"TrackRespawnPrice", 100},
          {"TrackRespawnAdditionalPrice", 50},
          {"RateGameMaxMenuDisplaysAmount", 3},
          {"DailyExtraRewardAmount", 10},
          {"DailyRewardDaysAmount", 7},
          {"DailyRewardSoftCurrency", {{{"day", 1}, {"reward", 100}}, {{"day", 2}, {"reward", 200}}}},
          {"GeneratedTrackTasksTime", 3600},
          {"GeneratedTrackTasksDelay", 600},
          {"GeneratedTrackGoalMaxDistanceMinValue", 1000},
          {"GeneratedTrackGoalMaxDistanceMaxValue", 2000},
          {"GeneratedTrackGoalSpinMinValue", 5},
          {"GeneratedTrackGoalSpinMaxValue", 10},
          {"GeneratedTrackGoalSpinOneRaceMinValue", 2},
          {"GeneratedTrackGoalSpinOneRaceMaxValue", 4},
          {"CollectablesTargetAmountForChest", 10}};
}

/// A resource folder, the persistent components of the start scene, a data folder and a
/// pinned clock; the catalogues start empty. Random draws come from `draws` (front first)
/// and fall back to the range's minimum when it runs out.
class ProfileTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id separates test processes running side by side, and the counter separates
    // tests within one process, so no two running tests share a folder.
    static int counter = 0;
    previousRoot_ = engine::Resources::Root();
    dir_ = fs::temp_directory_path() / ("ridgeline-profile-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // A process id can come round again, so a folder left by an earlier run is cleared first.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "res" / "Data");
    fs::create_directories(dir_ / "home");
    engine::Application::SetPersistentDataPath(dir_ / "home");
    engine::Prefs::Open(dir_ / "home" / "prefs.json");
    engine::Prefs::DeleteAll();
    engine_ = std::make_unique<engine::Engine>();
    globals_ = engine::GameObject::Create("Globals");
    globals_->AddComponent<game::GlobalConstantsController>();
    globals_->AddComponent<game::GlobalVersionController>();
    globals_->AddComponent<game::VehicleUnlockConditionManager>();
    globals_->AddComponent<game::GlobalCheatController>();
    // Passing false writes and loads the version record as well, which later calls of UseConstants
    // leave alone.
    UseConstants(BaseConstants(), false);
    game::Player::ResetServices();
    // The clock reads the member when it is asked, so a test moves time by assigning `now`. These
    // lambdas point into the fixture, which is why TearDown resets the services.
    game::Player::services().localNowTicks = [this] { return now; };
    // The range is recorded before the answer is chosen, so draws that fall back to the minimum
    // are recorded too. With draws {7, 2}, three requests for (0, 10) return 7, 2 and 0 and leave
    // three entries. A scripted value is returned as it is, without a check against the range.
    game::Player::services().randomRange = [this](int min, int maxExclusive) {
      rangesAsked.push_back({min, maxExclusive});
      if (draws.empty()) return min;
      const int x = draws.front();
      draws.pop_front();
      return x;
    };
    game::AnalyticsController::ResetForTests();
    // Flattens an event to one line that a test can compare as text: "buy" with the parameters a=1
    // and b=2 becomes "buy a=1 b=2", in the order the parameters were given.
    game::AnalyticsController::AddPluginForTests(std::make_unique<analytics_test::RecordingPlugin>(
        game::EAnalyticsPluginsTypes::Metrics, true, [this](const std::string& name, const game::AnalyticsParams& p) {
          std::string line = name;
          for (const game::AnalyticsParam& param : p) line.append(" ").append(param.Name).append("=").append(param.Value);
          events.push_back(line);
        }));
    game::TrackAssets::Unload();
    game::VehicleAssets::Unload();
    game::TrackHintsAssets::Unload();
    // Loading an empty table leaves the catalogue loaded with no rows, which is a different state
    // from the unloaded one just before.
    LoadTracks({});
    LoadVehicles({});
  }

  void TearDown() override {
    // The recording plugin writes into this fixture's `events`, so it is dropped first, before
    // anything else is taken down.
    game::AnalyticsController::ResetForTests();
    game::Player::SetCurrent(nullptr);
    game::Player::SetTrackRun(nullptr);
    game::Player::ResetServices();
    game::TrackAssets::Unload();
    game::VehicleAssets::Unload();
    game::TrackHintsAssets::Unload();
    game::VehicleAssets::SetGraphicsPreparation({});
    game::GlobalConstantsController::ResetForTests();
    game::LocalizedAssets::Unload();
    globals_ = nullptr;
    engine_.reset();
    engine::Prefs::Close();
    engine::Resources::SetRoot(previousRoot_);
    // The folder goes last, once the preferences are closed and the resource root points
    // elsewhere.
    fs::remove_all(dir_);
  }

  // Replaces the file if it exists. The temporary stream closes at the end of its statement, so
  // the content is on disk when UseResources indexes the folder afterwards.
  void WriteResource(const std::string& relative, const std::string& content) {
    const fs::path file = dir_ / "res" / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
  }
  void WriteResource(const std::string& relative, const std::vector<uint8_t>& bytes) {
    WriteResource(relative, std::string(bytes.begin(), bytes.end()));
  }
  /// Re-indexes the resource folder after files were written.
  void UseResources() { ASSERT_TRUE(engine::Resources::SetRoot(dir_ / "res")); }

  /// Loads `constants` (merged over nothing: pass BaseConstants() and edit it).
  void UseConstants(const nlohmann::json& constants, bool keepVersion = true) {
    WriteResource("Data/Constants.json", constants.dump());
    if (!keepVersion) WriteResource("version.xml", std::string("<v><major>1.0</major><minor>1</minor><debug>false</debug></v>"));
    // The new files have to be indexed before Load looks for them. A failed assertion in there
    // leaves just that helper, so the loads below still run in a test already marked as failed.
    UseResources();
    game::GlobalConstantsController::Load();
    if (!keepVersion) game::GlobalVersionController::Load();
  }
  // Rewrites just the version record and keeps the constants. The choice survives a later
  // UseConstants with its default argument.
  void UseDebugBuild(bool debug) {
    WriteResource("version.xml", std::string("<v><major>1.0</major><minor>1</minor><debug>") + (debug ? "true" : "false") +
                                     "</debug></v>");
    UseResources();
    game::GlobalVersionController::Load();
  }

  // SetUp creates "home" but not the "Data" folder under it, so a test starts without a profile
  // until WriteProfile or the game makes one.
  fs::path ProfilePath() const { return dir_ / "home" / "Data" / "PlayerData.json"; }
  void WriteProfile(const std::string& text) {
    fs::create_directories(ProfilePath().parent_path());
    std::ofstream(ProfilePath(), std::ios::binary) << text;
  }
  // A missing or malformed file makes the parser throw, which fails the test.
  nlohmann::json ReadProfile() const {
    std::ifstream in(ProfilePath());
    return nlohmann::json::parse(in);
  }
  // Finds files by the start of their name. The order is whatever the directory gives, so a test
  // should not rely on it when there are several.
  std::vector<fs::path> KeptAside() const {
    std::vector<fs::path> files;
    if (!fs::exists(ProfilePath().parent_path())) return files;
    for (const auto& entry : fs::directory_iterator(ProfilePath().parent_path()))
      if (entry.path().filename().string().rfind("PlayerData.json.unreadable-", 0) == 0) files.push_back(entry.path());
    return files;
  }

  int64_t now = DayTicks(100);
  std::deque<int> draws;
  std::vector<std::pair<int, int>> rangesAsked;
  std::vector<std::string> events;
  fs::path dir_;

 private:
  fs::path previousRoot_;
  std::unique_ptr<engine::Engine> engine_;
  engine::GameObject* globals_ = nullptr;
};

}  // namespace ridgeline_test
