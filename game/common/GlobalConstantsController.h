// The game's tuning record from the JSON resource "Data/Constants": rewards, prices,
// delays, tutorial pack ids and generated-track goal ranges. Read once at start-up; a
// default record (zeros, empty lists) is in place before the first load, and a failed
// load throws, keeping the previous record.
#pragma once

#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"

namespace game {

// The record's integer and real fields, in the order of the tuning table.
#define RIDGELINE_CONSTANTS_INTS(X)                                                                       \
  X(DefaultVehicleId) X(GeneratedTrackId) X(TrackIdForSkipTutorial) X(FirstTutorialTrackWithStartHintsId) \
  X(LastTutorialTrackWithStartHintsId) X(FirstTutorialTrackSetId) X(LastTutorialTrackSetId)               \
  X(SecondTutorialTrackSetRewardVehicleId) X(ThirdTutorialTrackSetRewardVehicleId)                        \
  X(TutorialTrackSetBeforeLobbyId) X(GeneratedTrackTasksTime) X(GeneratedTrackTasksDelay)                 \
  X(GeneratedTrackGoalMaxDistanceMinValue) X(GeneratedTrackGoalMaxDistanceMaxValue)                       \
  X(GeneratedTrackGoalSpinMinValue) X(GeneratedTrackGoalSpinMaxValue)                                     \
  X(GeneratedTrackGoalSpinOneRaceMinValue) X(GeneratedTrackGoalSpinOneRaceMaxValue)                       \
  X(TrackPackOpenedGeneratorId) X(TrackTutorialCompletedReward) X(TrackCompletedReward) X(TrackGoalReward) \
  X(TrackPerformedTrickReward) X(GeneratedTrackGoalReward) X(TrackStartHintShowAmount) X(MinVehiclePrice)  \
  X(DefaultSimpleVahicleChance) X(DefaultRareVahicleChance) X(DefaultEpicVahicleChance)                   \
  X(DefaultLegendaryVahicleChance) X(GenerationTrackPathAmount) X(RegenTrackPathsTriggerEdge)             \
  X(RegenTrackPathsAmount) X(TrackRespawnPrice) X(TrackRespawnAdditionalPrice) X(RateGameMinRatingCondition) \
  X(RateGameMaxMenuDisplaysAmount) X(DailyExtraRewardAmount) X(CollectablesTrackMaxAmount)                 \
  X(CollectablesTargetAmountForChest) X(CollectablesChestMaxOpenedAmount)                                 \
  X(CollectablesChestSoftCurrencyPercent) X(CollectablesChestVehiclePercent) X(DailyRewardDaysAmount)

#define RIDGELINE_CONSTANTS_REALS(X)                                                                 \
  X(VehicleTrackScale) X(TimeForStartRace) X(TrackHintHidingDelay) X(VehicleRotateDelay)              \
  X(VehicleRotateAfterPortalDelay) X(VehicleGravityScaleDelay) X(VehicleFlightHideEffectsDelay)       \
  X(VehicleTouchedGroundDelay) X(TimeMovementBetweenPortal) X(TimeMovementIntoPortal)                 \
  X(TimeHidingLaterButtonRateGameWindows) X(CollectablesMinTrackDistanceBetweenObjects)

struct SoftCurrencyRewardCondition {
  int32_t value = 0;
  int32_t percent = 0;
};

struct DailyRewardSoftCurrencyData {
  int32_t day = 0;
  int32_t reward = 0;
};

struct ConstantsData {
#define RIDGELINE_INT_FIELD(name) int32_t name = 0;
#define RIDGELINE_REAL_FIELD(name) float name = 0.f;
  RIDGELINE_CONSTANTS_INTS(RIDGELINE_INT_FIELD)
  RIDGELINE_CONSTANTS_REALS(RIDGELINE_REAL_FIELD)
#undef RIDGELINE_INT_FIELD
#undef RIDGELINE_REAL_FIELD
  std::vector<int32_t> ExtraVehicleList;
  std::vector<SoftCurrencyRewardCondition> CollectableSoftCurrencyRewardConditions;
  std::vector<DailyRewardSoftCurrencyData> DailyRewardSoftCurrency;

  /// Missing keys keep their defaults and unknown keys are ignored; a value of the wrong
  /// kind throws.
  static ConstantsData FromJson(const nlohmann::json& json);
};

class GlobalConstantsController : public engine::Component {
 public:
  static inline GlobalConstantsController* instance = nullptr;

  void Awake() override;
  void OnDestroy() override;

  static const ConstantsData& Constants() { return constants; }
  /// @throws std::runtime_error "instance is null", or for a missing, unparsable or
  /// malformed record (the message names the key); the previous record stays.
  static void Load();
  static void ResetForTests() { constants = ConstantsData{}; }
  /// Replaces the shared record; for sandboxes and tests that run without the start-up.
  static void SetConstants(const ConstantsData& data) { constants = data; }

 private:
  static inline ConstantsData constants;
};

}  // namespace game
