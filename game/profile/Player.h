// The player's profile in memory and its save file "Data/PlayerData.json" below the data
// folder: selected and owned vehicles, coins, collectables, stars, track progress, the
// generated-track goal, statistics and the daily and rate-game counters, with the rules
// that change them. One Player per run, owned by GlobalGameController, which registers it
// as Current(). Dates come from the local wall clock (Services::localNowTicks). Main thread.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "game/catalog/PlayerProgressView.h"
#include "game/catalog/TrackAssets.h"
#include "game/catalog/VehicleAssets.h"
#include "game/profile/PlayerData.h"

namespace game {

/// What the profile's rules ask of the race in progress; the track controller implements it
/// and registers itself with Player::SetTrackRun while a track is loaded.
class ITrackRun {
 public:
  virtual ~ITrackRun() = default;
  /// The finished run's result, or null before the finish.
  virtual const TrackCompletedData* GetTrackCompletedData() const = 0;
  /// The track has a passed checkpoint to restart from.
  virtual bool HasRestartCheckpoint() const = 0;
  /// Respawns bought with coins since the track was loaded.
  virtual int CoinsRespawnAmount() const = 0;
  /// A respawn offer was made (the controller counts them).
  virtual void RespawnOffered() = 0;
};

class Player : public IPlayerProgress {
 public:
  /// The clock and dice of the rules; tests replace them for repeatable days and draws.
  struct Services {
    std::function<int64_t()> localNowTicks;          ///< local date-time ticks
    std::function<int(int min, int maxExclusive)> randomRange;  ///< uniform; min when max ≤ min
  };
  static Services& services();
  static void ResetServices();

  /// The profile GlobalGameController owns; null when none is registered.
  static Player* Current() { return current; }
  static void SetCurrent(Player* player) {
    current = player;
    IPlayerProgress::SetCurrent(player);
  }
  /// The race in progress for the respawn and track-result rules; null between tracks.
  static void SetTrackRun(ITrackRun* run) { trackRun = run; }
  static ITrackRun* TrackRun() { return trackRun; }

  /// The persistent data folder + "Data/PlayerData.json".
  static std::filesystem::path SavePath();

  /// Fresh records; nothing is read or raised.
  Player();
  ~Player() override;
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // ---- persistence ----
  /// Resets, then reads the save file. A missing or empty file leaves the fresh profile. A
  /// file that cannot be read whole is reported ("Failed loading profile data. Error = …"),
  /// what could be read is kept, and the file is moved aside before anything overwrites it.
  /// Registers Save as the save-before-exit hook.
  void Load();
  /// Writes the whole file atomically; a failure is reported and play goes on.
  void Save();
  /// A fresh profile: default and extra vehicles owned, everything else zero. Not saved.
  void ResetData();
  /// Holds the vehicle ids against the loaded catalogue (the start-up calls it once the
  /// catalogue is in): ids of no vehicle leave the owned and waiting lists, and a selection
  /// of no vehicle becomes the default vehicle, or the first owned one. A vehicle that
  /// exists but is not owned stays selected. Each change is warned about; any change is
  /// saved. Nothing happens while the catalogue is empty.
  void CheckVehiclesInCatalogue();
  /// The save file's record of the current state.
  PlayerSaveData ToSaveData() const;
  /// Where the unreadable file of the last Load went (empty when none was moved).
  const std::filesystem::path& KeptAsidePath() const { return keptAsidePath; }

  // ---- values ----
  int32_t VehicleId() const { return vehicleId; }
  int32_t SoftCurrency() const { return softCurrency; }
  int32_t CollectableObject() const { return collectableObject; }
  int32_t TrackStars() const override { return trackStars; }
  int32_t BoughtVehiclesAmount() const override { return boughtVehiclesAmount; }
  const GeneratedTrackData& GenTrackData() const { return genTrackData; }
  const PlayerStatsData& Stats() const { return stats; }
  const PlayerRateGameData& RateGameData() const { return rateGameData; }
  const PlayerDailyRewardData& DailyRewardData() const { return dailyRewardData; }

  // ---- coins, collectables, stars (needSave: save after the event) ----
  void SetSoftCurrency(int value, bool needSave);
  /// 0 does nothing; the total never drops below 0; gains count in earnCoins and run the unlock check.
  void AddSoftCurrency(int amount, bool needSave);
  void SpendSoftCurrency(int amount, bool needSave) { AddSoftCurrency(-amount, needSave); }
  bool EnoughCurrency(int required) const { return softCurrency >= required; }
  void SetCollectableObject(int value, bool needSave);
  void AddCollectableObject(int amount, bool needSave);
  void SpendCollectableObject(int amount, bool needSave) { AddCollectableObject(-amount, needSave); }
  bool CanGetCollectableChest() const;
  void SetTrackStars(int value, bool needSave);
  /// 0 does nothing; gains count in earnStars and run the unlock check.
  void AddTrackStars(int amount, bool needSave);
  void SetBoughtVehiclesAmount(int value, bool needSave);
  void AddBoughtVehiclesAmount(int amount, bool needSave);

  // ---- vehicles ----
  /// Selects `id` when it is > 0 and differs from the selection.
  void SetVehicle(int id, bool needSave);
  void VehicleChanged(bool needSave);
  bool IsAvailableVehicle(int id) const;
  /// The owned list itself, in order of acquisition.
  const std::vector<int32_t>& GetAvailableVehiclesIds() const { return availableVehiclesList; }
  int GetAvailableVehiclesCount() const { return static_cast<int>(availableVehiclesList.size()); }
  /// Vehicles whose rule is met, waiting to be handed over, oldest first.
  const std::vector<int32_t>& GetUnlockedVehiclesIds() const { return unlockedVehiclesList; }
  void UnlockVehicle(int id, bool isNeedUnlockEvent);
  void AddUnlockedVehicles(int id);
  void DeleteUnlockedVehicles(int id);
  /// Hands over the oldest waiting vehicle, if any (windows call it on every showing).
  void CheckGettingUnlockedVehicles();
  void GetUnlockedVehicle(int id);
  /// The ids of that rarity's catalogue list that are not owned, in catalogue order.
  std::vector<int32_t> GetUnlockVehicleListByRarity(EVehicleRarity rarity) const;

  // ---- track progress ----
  const TrackData* GetTrackData(int trackId) const override;
  bool HasTrackData(int trackId) const { return GetTrackData(trackId) != nullptr; }
  bool WasTrackCompleted(int trackId) const;
  /// The records in the order they were added (the order of the save file).
  std::vector<const TrackData*> GetTrackDataList() const;

  // ---- statistics ----
  void ResetStats(bool needSave);
  void AddStatsGameOpened();
  void AddStatsRespawnTrack();
  void AddStatsCrashed(int trackId);
  void AddStatsGenTrackDistance(int value);
  void UpdateStatsGenTrackMaxDistance(int maxDistance, bool needSave);
  void SetGenTrackMaxDistance(int maxDistance, bool needSave);
  /// The statistic an unlock rule measures; 0 for rules without one.
  int GetStatVehicleUnlock(EVehicleUnlockCondition condition) const;

  // ---- progress and economy rules ----
  /// Merges the registered race's finished run; nothing without one.
  void UpdateTrackData();
  /// Merges one run's result: completion reward, goals, stars, best time; saves.
  void UpdateTrackData(const TrackCompletedData& run);

  /// Some vehicle a purchase can yield (simple to legendary) is not owned yet.
  bool CanBuyNewVehicle() const;
  bool HasMoneyForBuyNewVehicle() const;
  /// Buys the drawn vehicle for the displayed price; nothing changes when no vehicle can
  /// be drawn. Returns the vehicle id, or 0 when nothing was bought.
  int BuyNewVehicle();
  /// Draws a rarity by the default chances (the chances of rarities owned out are shared
  /// among the others) and then an unowned vehicle of it; 0 when none is left.
  int GetNewVehicleId() const;

  bool IsGenTrackDataEmpty() const { return genTrackData.goalId == 0; }
  bool IsGenTrackGoalInProcess() const;
  bool IsGenTrackGoalWaiting() const;
  void CheckGenTrackGoals(bool forceCheck);
  void RegenGenTrackGoals();
  void ShiftGenTrackGoalsTimers();
  /// A goal type 8–11 different from the current one (8 after five equal draws); stored.
  void GenerateGetTrackGoal();
  /// A target for the current type from its range (upper bound excluded); stored.
  void GenerateGetTrackGoalValue();
  void ResetGenTrackGoals(bool needSave);
  void ResetGenTrackGoalCurValue();
  void AddGenTrackGoalCurValue(int value);
  void AddGenTrackGoalOneRaceValue(int value);
  void GenTrackGoalCompleted();

  /// Counts a new day for the daily reward (raises onDailyRewardReceived); nothing on the same day.
  void CheckOffers();
  int GetDailyReward(int day) const;
  /// Pays the reward of the counter's day (`day` is not consulted): coins, or a vehicle on
  /// the last day; when no vehicle can be drawn there, GetDailyRewardInsteadOfVehicle coins.
  void GiveOutDailyReward(int day);
  /// The coins of the cycle's last day when no vehicle is left to draw: the best coin reward
  /// of the cycle, so the last day never pays less than an earlier one.
  int GetDailyRewardInsteadOfVehicle() const;
  void GiveOutDailyExtraReward();

  /// True at most once a day and RateGameMaxMenuDisplaysAmount times; records the offer.
  bool CanRateGame();
  void RateGame();

  int GetRespawnPrice() const;
  int GetRespawnPrice(int coinsRespawnAmount) const;
  /// Offers for the registered race, which is told that an offer was made.
  TrackRespawnOffer CanRespawnOnTrack();
  TrackRespawnOffer CanRespawnOnTrack(bool hasRestartCheckpoint, int coinsRespawnAmount) const;

  /// Marks every tutorial track without progress as completed (30 s, no goals) and pays its reward.
  void SkipWholeTutorial();

  // ---- events ----
  engine::Event<int> onVehicleChanged;
  /// id (−1 after the developer's unlock-all) and whether to play the roulette.
  engine::Event<int, bool> onVehicleUnlocked;
  engine::Event<int> onSoftCurrencyChanged;
  engine::Event<int> onCollectableObjectChanged;
  engine::Event<int> onTrackStarsChanged;
  engine::Event<> onDailyRewardReceived;
  engine::Event<> onGenTrackGoalsChanged;

 private:
  void Apply(const PlayerSaveData& data);
  void AddTrackData(const TrackData& data, bool mergeRepeats);
  TrackData& EnsureTrackData(int trackId);
  void CheckUnlocks();
  void CountCompletedLevel();
  /// The unowned vehicles of every rarity a purchase draws from, in the draw's order.
  std::array<std::vector<int32_t>, 4> GetPurchasableVehicleLists() const;
  bool DropUnknownVehicles(std::vector<int32_t>& ids, const char* listName);
  int32_t FallbackVehicleId() const;
  int64_t Now() const;
  int Today() const;
  int Draw(int min, int maxExclusive) const;

  int32_t vehicleId = 0;
  int32_t softCurrency = 0;
  int32_t collectableObject = 0;
  int32_t trackStars = 0;
  int32_t boughtVehiclesAmount = 0;
  GeneratedTrackData genTrackData;
  PlayerStatsData stats;
  PlayerRateGameData rateGameData;
  PlayerDailyRewardData dailyRewardData;
  std::map<int32_t, TrackData> trackDataList;
  std::vector<int32_t> trackDataOrder;
  std::vector<int32_t> availableVehiclesList;
  std::vector<int32_t> unlockedVehiclesList;

  /// Set when an unreadable file could not be moved aside: saving would destroy it.
  bool saveBlocked = false;
  bool registeredExitSave = false;
  std::filesystem::path keptAsidePath;

  static inline Player* current = nullptr;
  static inline ITrackRun* trackRun = nullptr;
};

}  // namespace game
