// The track catalogue "Data/TracksData" (tracks grouped into packs) and the hint catalogue
// "Data/TrackHintsData", plus the records of track progress kept in the profile. Loaded
// once at start-up, read-only afterwards. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/catalog/RecordFields.h"
#include "game/common/BinaryTable.h"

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

// The names the readable tables spell the values with.
const EnumNames& TrackPackUnlockNames();
const EnumNames& TrackGoalNames();

/// One track. `Number` (its place in the pack) is given by the loader and is in no file,
/// so the field list leaves it out.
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

  /// The fields in table order.
  void Fields(RecordVisitor& v) {
    v({.name = "Id", .required = true}, Id);
    v({.name = "Pack", .required = true}, Pack);
    v({.name = "UnlockCondition", .names = &TrackPackUnlockNames()}, UnlockCondition);
    v({.name = "UnlockConditionValue"}, UnlockConditionValue);
    v({.name = "SceneName", .required = true}, SceneName);
    v({.name = "FirstGoalType", .names = &TrackGoalNames()}, FirstGoalType);
    v({.name = "FirstGoalValue"}, FirstGoalValue);
    v({.name = "SecondGoalType", .names = &TrackGoalNames()}, SecondGoalType);
    v({.name = "SecondGoalValue"}, SecondGoalValue);
    v({.name = "ThirdGoalType", .names = &TrackGoalNames()}, ThirdGoalType);
    v({.name = "ThirdGoalValue"}, ThirdGoalValue);
    v({.name = "IsDebugTrack", .encoding = TableEncoding::BoolAsInt32}, IsDebugTrack);
  }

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

  /// The fields in the save file's key order.
  void Fields(RecordVisitor& v) {
    v({.name = "id"}, id);
    v({.name = "passingTime"}, passingTime);
    v({.name = "starsAmount"}, starsAmount);
    v({.name = "completed"}, completed);
    v({.name = "firstGoal"}, firstGoal);
    v({.name = "secondGoal"}, secondGoal);
    v({.name = "thirdGoal"}, thirdGoal);
  }
};

/// The result of one run, merged into TrackData by the profile.
struct TrackCompletedData {
  int32_t id = 0;
  int32_t passingTime = kNoPassingTime;
  bool firstCompleted = false;
  bool firstGoalWasCompleted = false, secondGoalWasCompleted = false, thirdGoalWasCompleted = false;
  // Set by the win windows, which otherwise only read the record, so a reward is counted
  // into what they show only once however often they show it.
  mutable bool firstCompletedRewardWasShown = false;
  mutable bool firstGoalRewardWasShown = false, secondGoalRewardWasShown = false,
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

const EnumNames& TrackHintNames();

struct TrackHintsEntity {
  int32_t Id = 0;
  ETrackHint Type = ETrackHint::NONE;
  std::string ImageName, RoadSignImageName, LocTitle, LocDesc, LocDescShort;

  /// The fields in table order.
  void Fields(RecordVisitor& v) {
    v({.name = "Id", .required = true}, Id);
    v({.name = "Type", .required = true, .encoding = TableEncoding::LowByteInt32, .names = &TrackHintNames()}, Type);
    v({.name = "ImageName", .required = true}, ImageName);
    v({.name = "RoadSignImageName", .required = true}, RoadSignImageName);
    v({.name = "LocTitle", .required = true}, LocTitle);
    v({.name = "LocDesc", .required = true}, LocDesc);
    v({.name = "LocDescShort", .required = true}, LocDescShort);
  }

  /// Reads one record in table order (the type is the low 8 bits of an int32).
  static TrackHintsEntity Read(BinaryTableReader& reader);
  void Write(BinaryTableWriter& writer) const;
};

class IPlayerProgress;

/// The track catalogue. Class-level; every lookup loads the catalogue first when it is not
/// loaded. Progress queries read the current profile (IPlayerProgress::Current()) unless one is given.
class TrackAssets {
 public:
  /// Reads "Data/TracksData"; debug tracks stay only in debug builds. Needs the constants
  /// (GeneratedTrackId) and the version (debug flag) loaded first.
  /// @throws BinaryTableError for a missing or damaged table, std::runtime_error for a duplicate id.
  static void Load();
  /// Reads a table from `reader`; on any failure the catalogue is left empty and unloaded.
  static void LoadFrom(BinaryTableReader& reader, bool isDebugBuild);
  static void Unload();
  static bool IsLoaded() { return isLoaded; }
  /// Writes a table in the same encoding (the content compiler and tests).
  static void Write(const std::vector<TrackEntity>& records, BinaryTableWriter& writer);

  static int PackCount();
  static const TrackEntity* GetTrackEntity(int id);
  static const TrackPackEntity* GetTrackPackEntity(int id);
  /// The hand-made tracks in file order (every loaded record but the generated track).
  static const std::vector<const TrackEntity*>& GetTrackEntityList();

  static bool IsGeneratedTrack(int id);
  static bool IsSimpleTrack(int id) { return !IsGeneratedTrack(id); }
  static bool IsTutorialPackTrack(int id);
  /// By track id, not pack: FirstTutorialTrackWithStartHintsId..LastTutorialTrackWithStartHintsId.
  static bool IsTutorialTrackWithStartHints(int id);

  /// The track after `currentTrackId` in file order, locked or not; 0 after the last one and
  /// for the generated track.
  static int GetNextTrackId(int currentTrackId);
  /// The first unlocked, uncompleted track; the last unlocked one when all before it are
  /// completed; 1 when the first listed track is locked or there are none.
  static int GetLastUnplayedTrackId();
  static int GetLastUnplayedTrackId(const IPlayerProgress& player);

  /// "UI/Track/Title" with pack and number; the generated track's title; "" for an unknown id.
  static std::string GetTrackNameById(int id);
  /// "2.5" for a hand-made track; the generated track's title; "" for an unknown id.
  static std::string GetTrackShortNameById(int id);

  static bool IsTrackUnlocked(int id);
  static bool IsTrackUnlocked(int id, const IPlayerProgress& player);
  /// The track exists and none of its three goals is NONE.
  static bool HasTrackGoals(int id);
  /// The localised text of a goal; "" for NONE and unknown types.
  static std::string GetTrackGoalByStr(ETrackGoals goalType, int value);

  static bool IsTrackPackUnlocked(int packId);
  static bool IsTrackPackUnlocked(int packId, const IPlayerProgress& player);
  /// Every track of the pack completed (an empty pack counts as completed); false when missing.
  static bool IsTrackPackCompleted(int packId);
  static bool IsTrackPackCompleted(int packId, const IPlayerProgress& player);
  static int GetTrackPackCompletedLevelsAmount(int packId);
  static int GetTrackPackCompletedLevelsAmount(int packId, const IPlayerProgress& player);
  /// Every track of the pack has goals, is completed and has three stars.
  static bool IsTrackPackFullyCompleted(int packId);
  static bool IsTrackPackFullyCompleted(int packId, const IPlayerProgress& player);
  static bool IsWholeTutorialPacksCompleted();
  static bool IsWholeTutorialPacksCompleted(const IPlayerProgress& player);
  static bool IsTutorialTrackPackBeforeLobbyCompleted();
  static bool IsTutorialTrackPackBeforeLobbyCompleted(const IPlayerProgress& player);

  /// TrackTutorialCompletedReward for a tutorial-pack track, TrackCompletedReward otherwise.
  static int GetTrackReward(int id);
  /// The last track of pack LastTutorialTrackSetId; 0 when that pack does not exist.
  static int GetLastTutorialTrackId();

 private:
  static void EnsureLoaded();

  static inline std::map<int32_t, TrackEntity> dict;
  static inline std::map<int32_t, TrackPackEntity> packDict;
  static inline std::vector<const TrackEntity*> entityList;
  static inline bool isLoaded = false;
};

/// The hint catalogue: one entry per hint kind.
class TrackHintsAssets {
 public:
  /// Reads "Data/TrackHintsData". @throws on a missing or damaged table or a repeated type.
  static void Load();
  /// On any failure the catalogue is left empty and unloaded.
  static void LoadFrom(BinaryTableReader& reader);
  static void Unload();
  static bool IsLoaded() { return isLoaded; }
  static void Write(const std::vector<TrackHintsEntity>& records, BinaryTableWriter& writer);

  /// The entry of that kind or null (loads first when needed).
  static const TrackHintsEntity* GetTrackHintEntity(ETrackHint type);

 private:
  static inline std::map<ETrackHint, TrackHintsEntity> dict;
  static inline bool isLoaded = false;
};

}  // namespace game
