// The tuning record: missing keys keep defaults, unknown keys are ignored, lists load,
// and a malformed record is reported while the previous one stays.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "game/common/GlobalConstantsController.h"

using game::ConstantsData;
using game::GlobalConstantsController;

namespace {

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
  for (const char* bad : {R"({"DefaultVehicleId": "three"})", R"({"TimeForStartRace": true})",
                          R"({"ExtraVehicleList": 5})", R"({"MinVehiclePrice": 5000000000})", "[]"})
    EXPECT_THROW(ConstantsData::FromJson(nlohmann::json::parse(bad)), std::runtime_error) << bad;
}

TEST(ConstantsTest, AMalformedFileIsReportedAndThePreviousRecordStays) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / "ridgeline-constants";
  fs::remove_all(dir);
  fs::create_directories(dir / "Data");
  GlobalConstantsController::ResetForTests();
  EXPECT_THROW(GlobalConstantsController::Load(), std::runtime_error);  // no instance
  engine::Engine engine;
  engine::GameObject::Create("Globals")->AddComponent<GlobalConstantsController>();
  std::ofstream(dir / "Data/Constants.json") << R"({"TrackGoalReward": 40})";
  engine::Resources::SetRoot(dir);
  GlobalConstantsController::Load();
  EXPECT_EQ(GlobalConstantsController::Constants().TrackGoalReward, 40);
  std::ofstream(dir / "Data/Constants.json", std::ios::trunc) << R"({"TrackGoalReward": )";
  std::vector<std::string> errors;
  int id = engine::Log::AddListener([&](engine::LogLevel level, std::string_view m) {
    if (level == engine::LogLevel::Error) errors.emplace_back(m);
  });
  GlobalConstantsController::Load();
  engine::Log::RemoveListener(id);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("Failed loading game constants data. Error = ", 0), 0u) << errors[0];
  EXPECT_EQ(GlobalConstantsController::Constants().TrackGoalReward, 40);
  GlobalConstantsController::ResetForTests();
  fs::remove_all(dir);
}

}  // namespace
