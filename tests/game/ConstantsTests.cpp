// The tuning record: missing keys keep defaults, unknown keys are ignored, lists load,
// and a missing or malformed record fails the load, naming the key, while the previous
// record stays.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "game/common/GlobalConstantsController.h"

using game::ConstantsData;
using game::GlobalConstantsController;

namespace {

// Feeds tuning records first straight to ConstantsData::FromJson and then, as a file in a scratch
// folder, through GlobalConstantsController::Load. The second path leans on static state: the
// controller component must exist, and the resource root is set after the file is written and
// before the load. That state is reset at both ends of the second test, because it would otherwise
// carry over to other tests in the process.
TEST(ConstantsTest, RecordsKeepDefaultsAndIgnoreUnknownKeys) {
  auto d = ConstantsData::FromJson(nlohmann::json::parse(R"({
    "DefaultVehicleId": 3, "TimeForStartRace": 3.5, "ExtraVehicleList": [7, 9],
    "DailyRewardSoftCurrency": [{"day": 1, "reward": 50}, {"day": 2}],
    "CollectableSoftCurrencyRewardConditions": [{"value": 100, "percent": 60}],
    "VideoAdsReward": 25, "SomethingNew": "x"})"));
  EXPECT_EQ(d.DefaultVehicleId, 3);
  EXPECT_FLOAT_EQ(d.TimeForStartRace, 3.5f);
  EXPECT_EQ(d.GeneratedTrackId, 0);
  EXPECT_EQ(d.ExtraVehicleList, (std::vector<int32_t>{7, 9}));
  ASSERT_EQ(d.DailyRewardSoftCurrency.size(), 2u);
  EXPECT_EQ(d.DailyRewardSoftCurrency[1].reward, 0);
  EXPECT_EQ(d.CollectableSoftCurrencyRewardConditions[0].percent, 60);
  // 5000000000 is above the int32 limit of 2147483647 and 1e40 above the float limit of about
  // 3.4e38, so both must be refused, not wrapped or turned into infinity. The library's own json
  // exceptions do not derive from std::runtime_error, so one that leaked out unconverted would
  // fail here.
  for (const char* bad : {R"({"DefaultVehicleId": "three"})", R"({"TimeForStartRace": true})",
                          R"({"ExtraVehicleList": 5})", R"({"MinVehiclePrice": 5000000000})", "[]",
                          R"({"VehicleTrackScale": 1e40})", R"({"DailyRewardSoftCurrency": [5]})"})
    EXPECT_THROW(ConstantsData::FromJson(nlohmann::json::parse(bad)), std::runtime_error) << bad;
}

TEST(ConstantsTest, AMissingOrMalformedFileFailsTheLoadNamingTheKeyAndThePreviousRecordStays) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running side by side out of each other's folder; the
  // removal below clears what an earlier process with the same id may have left.
  fs::path dir = fs::temp_directory_path() / ("ridgeline-constants-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "Data");
  GlobalConstantsController::ResetForTests();
  EXPECT_THROW(GlobalConstantsController::Load(), std::runtime_error);  // no instance
  engine::Engine engine;
  engine::GameObject::Create("Globals")->AddComponent<GlobalConstantsController>();
  // The unnamed stream closes at the end of the statement, so the whole text is on disk before
  // Load reads it.
  std::ofstream(dir / "Data/Constants.json") << R"({"TrackGoalReward": 40})";
  engine::Resources::SetRoot(dir);
  GlobalConstantsController::Load();
  EXPECT_EQ(GlobalConstantsController::Constants().TrackGoalReward, 40);
  struct Case {
    const char* file;  ///< null: no file
    const char* named;
  };
  // A game run on the zeros of a failed load would have no car and save an empty garage.
  const Case cases[] = {
      {R"({"TrackGoalReward": )", "parse error"},
      {R"({"TrackGoalReward": 40, "DefaultVehicleId": "1"})", "\"DefaultVehicleId\" must be an integer"},
      {R"({"TimeForStartRace": "1.5"})", "\"TimeForStartRace\" must be a number"},
      {R"({"DailyRewardSoftCurrency": [{"day": 1, "reward": 2.5}]})", "\"DailyRewardSoftCurrency[0].reward\" must be an integer"},
      {"", "Data/Constants is missing or empty"},
      {nullptr, "Data/Constants is missing or empty"},
  };
  for (const Case& c : cases) {
    fs::remove(dir / "Data/Constants.json");
    // An empty string still writes a file, of zero length, while null leaves none; both must end
    // in the same message.
    if (c.file) std::ofstream(dir / "Data/Constants.json") << c.file;
    engine::Resources::SetRoot(dir);
    try {
      GlobalConstantsController::Load();
      ADD_FAILURE() << "loaded: " << (c.file ? c.file : "no file");
    } catch (const std::runtime_error& e) {
      const std::string message = e.what();
      // rfind with position 0 matches only at the start, so this checks the prefix; the cause may
      // stand anywhere after it.
      EXPECT_EQ(message.rfind("Failed loading game constants data. Error = ", 0), 0u) << message;
      EXPECT_NE(message.find(c.named), std::string::npos) << message;
    }
    // The 40 comes from the one good load before the loop.
    EXPECT_EQ(GlobalConstantsController::Constants().TrackGoalReward, 40);
  }
  GlobalConstantsController::ResetForTests();
  fs::remove_all(dir);
}

}  // namespace
