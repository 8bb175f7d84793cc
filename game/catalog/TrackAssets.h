// The track catalogue "Data/TracksData" (tracks grouped into packs) and the hint catalogue
// "Data/TrackHintsData", plus the records of track progress kept in the profile. Loaded
// once at start-up, read-only afterwards. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/flow/BinaryTable.h"

namespace game {

enum class ETrackPackUnlockCondition : int32_t { NONE = 0, TRACK_SET = 1, STARS = 2 };

enum class ETrackGoals : int32_t {
  NONE = 0,
  TIMING = 1,
  VEHICLE = 2,
  FORWARD_SPIN_LEVEL = 3,
  FORWARD_SPIN_ONCE = 4,
  BACK_SPIN_LEVEL = 5,
  BACK_SPIN_ONCE = 6,
  FORWARD_BACK_SPIN = 7,
  GEN_TRACK_MAX_DISTANCE = 8,
  FIRST_GEN_TRACK_GOAL = 8,
  GEN_TRACK_FORWARD_SPIN = 9,
  GEN_TRACK_FORWARD_SPIN_ONE_RACE = 10,
  GEN_TRACK_BACK_SPIN = 11,
  GEN_TRACK_BACK_SPIN_ONE_RACE = 12,
  LAST_GEN_TRACK_GOAL = 12,
};

/// One track, in the field order of the table; `Number` is given by the loader.
struct TrackEntity {
  int32_t Id = 0;
  int32_t Pack = 0;
  int32_t Number = 0;
  ETrackPackUnlockCondition UnlockCondition = ETrackPackUnlockCondition::NONE;
  int32_t UnlockConditionValue = 0;
  std::string SceneName;
  ETrackGoals FirstGoalType = ETrackGoals::NONE;
  int32_t FirstGoalValue = 0;
  ETrackGoals SecondGoalType = ETrackGoals::NONE;
  int32_t SecondGoalValue = 0;
  ETrackGoals ThirdGoalType = ETrackGoals::NONE;
  int32_t ThirdGoalValue = 0;
  bool IsDebugTrack = false;

  /// Reads one record in table order. @throws BinaryTableError
  static TrackEntity Read(BinaryTableReader& reader);
  void Write(BinaryTableWriter& writer) const;
};

struct TrackPackEntity {
  int32_t id = 0;
  ETrackPackUnlockCondition unlockCondition = ETrackPackUnlockCondition::NONE;
  int32_t unlockConditionValue = 0;
  std::vector<int32_t> trackIdList;
};

constexpr int32_t kNoPassingTime = 2147483647;

/// The profile's progress of one track.
struct TrackData {
  int32_t id = 0;
  int32_t passingTime = kNoPassingTime;
  int32_t starsAmount = 0;
  bool completed = false;
  bool firstGoal = false, secondGoal = false, thirdGoal = false;
};

/// The result of one run, merged into TrackData by the profile.
struct TrackCompletedData {
  int32_t id = 0;
  int32_t passingTime = kNoPassingTime;
  bool firstCompleted = false;
  bool firstGoalWasCompleted = false, secondGoalWasCompleted = false, thirdGoalWasCompleted = false;
  bool firstCompletedRewardWasShown = false;
  bool firstGoalRewardWasShown = false, secondGoalRewardWasShown = false,
       thirdGoalRewardWasShown = false;
};

enum class ETrackRespawnType : uint8_t { NONE = 0, FREE = 1, VIDEO_ADS = 2, COINS = 3, SKIP_LEVEL = 4 };

struct TrackRespawnOffer {
  bool forVideoAds = false, forCoins = false, forFree = false;
  bool CanRespawn() const { return forVideoAds || forCoins || forFree; }
};

enum class ETrackHint : uint8_t {
  NONE = 0,
  DRIVING = 1,
  ROTATION = 2,
  FALLDOWN_ROAD = 3,
  DISAPPEARING_ROAD = 4,
  WINDMILL = 5,
  PORTAL = 6,
  SAW = 7,
  BRIDGE = 8,
  LIFT = 9,
};

struct TrackHintsEntity {
  int32_t Id = 0;
  ETrackHint Type = ETrackHint::NONE;
  std::string ImageName, RoadSignImageName, LocTitle, LocDesc, LocDescShort;

  /// Reads one record in table order (the type is the low 8 bits of an int32).
  static TrackHintsEntity Read(BinaryTableReader& reader);
  void Write(BinaryTableWriter& writer) const;
};

}  // namespace game
