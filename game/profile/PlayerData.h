// The records of the player's profile and the save file "Data/PlayerData.json" they make
// up: statistics, the generated-track goal, the rate-game and daily-reward counters, and
// the whole file's JSON form. Plain values; reading never throws for a bad value (it is
// reported and the field keeps its fresh default). No clock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/catalog/RecordFields.h"
#include "game/catalog/TrackAssets.h"

namespace game {

/// Lifetime statistics; all start at 0.
struct PlayerStatsData {
  int32_t gameOpenedAmount = 0;
  int32_t completeLevels = 0;
  int32_t crashedAmount = 0;
  int32_t genTrackMaxDistance = 0;
  int32_t genTrackDistance = 0;
  int32_t genTrackGoalsCompleted = 0;
  int32_t earnCoins = 0;
  int32_t earnStars = 0;
  int32_t respawnAmount = 0;

  void Fields(RecordVisitor& v) {
    v({.name = "gameOpenedAmount"}, gameOpenedAmount);
    v({.name = "completeLevels"}, completeLevels);
    v({.name = "crashedAmount"}, crashedAmount);
    v({.name = "genTrackMaxDistance"}, genTrackMaxDistance);
    v({.name = "genTrackDistance"}, genTrackDistance);
    v({.name = "genTrackGoalsCompleted"}, genTrackGoalsCompleted);
    v({.name = "earnCoins"}, earnCoins);
    v({.name = "earnStars"}, earnStars);
    v({.name = "respawnAmount"}, respawnAmount);
  }
};

/// The generated track's current goal; times are local date-time ticks.
struct GeneratedTrackData {
  int32_t goalId = 0;
  ETrackGoals goalType = ETrackGoals::GEN_TRACK_MAX_DISTANCE;
  int32_t goalValue = 0;
  int32_t goalCurrentValue = 0;
  int32_t goalOneRaceValue = 0;
  int64_t finishGoalTime = 0;
  int64_t regenGoalTime = 0;
  bool isCompleted = false;

  /// The goal type is kept as its number.
  void Fields(DocumentVisitor& v) {
    v({.name = "goalId"}, goalId);
    v({.name = "goalType"}, goalType);
    v({.name = "goalValue"}, goalValue);
    v({.name = "goalCurrentValue"}, goalCurrentValue);
    v({.name = "goalOneRaceValue"}, goalOneRaceValue);
    v({.name = "finishGoalTime"}, finishGoalTime);
    v({.name = "regenGoalTime"}, regenGoalTime);
    v({.name = "isCompleted"}, isCompleted);
  }
};

struct PlayerRateGameData {
  int32_t dayYear = -1;  ///< day of the year of the last offer; −1 when never
  int32_t menuDisplaysAmount = 0;
  bool hasGoodRate = false;

  void Fields(RecordVisitor& v) {
    v({.name = "dayYear"}, dayYear);
    v({.name = "menuDisplaysAmount"}, menuDisplaysAmount);
    v({.name = "hasGoodRate"}, hasGoodRate);
  }
};

struct PlayerDailyRewardData {
  int32_t dayAmount = 0;  ///< 1..DailyRewardDaysAmount; 0 before the first day
  int32_t dayYear = -1;

  void Fields(RecordVisitor& v) {
    v({.name = "dayAmount"}, dayAmount);
    v({.name = "dayYear"}, dayYear);
  }
};

/// The save file's content, field for field, in the file's key order.
struct PlayerSaveData {
  int32_t vehicleId = 0;
  int32_t trackStars = 0;
  int32_t softCurrency = 0;
  int32_t collectableObject = 0;
  int32_t boughtVehiclesAmount = 0;
  PlayerStatsData stats;
  PlayerRateGameData rateGameData;
  GeneratedTrackData genTrackData;
  PlayerDailyRewardData dailyRewardData;
  std::vector<TrackData> trackDataList;
  std::vector<int32_t> availableVehiclesList;
  std::vector<int32_t> unlockedVehiclesList;

  void Fields(DocumentVisitor& v) {
    v({.name = "vehicleId"}, vehicleId);
    v({.name = "trackStars"}, trackStars);
    v({.name = "softCurrency"}, softCurrency);
    v({.name = "collectableObject"}, collectableObject);
    v({.name = "boughtVehiclesAmount"}, boughtVehiclesAmount);
    v({.name = "stats"}, stats);
    v({.name = "rateGameData"}, rateGameData);
    v({.name = "genTrackData"}, genTrackData);
    v({.name = "dailyRewardData"}, dailyRewardData);
    v({.name = "trackDataList"}, trackDataList);
    v({.name = "availableVehiclesList", .item = "a vehicle id"}, availableVehiclesList);
    v({.name = "unlockedVehiclesList", .item = "a vehicle id"}, unlockedVehiclesList);
  }

  /// The file's JSON object with its keys in order.
  nlohmann::ordered_json ToJson() const;
  /// Reads a parsed file. Missing keys keep their defaults, unknown keys are ignored; a
  /// value of the wrong kind or out of range keeps its default and is described in `errors`
  /// (one line each, naming the key).
  static PlayerSaveData FromJson(const nlohmann::json& json, std::vector<std::string>& errors);
};

}  // namespace game
