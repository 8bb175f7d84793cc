/*
 * Keeps the player's profile in memory and mirrors it to one JSON file. Load first resets
 * everything to the defaults and then lays the file's data over them; Save takes a snapshot of all
 * the fields and writes the file whole. Changes to coins, stars and the selected vehicle raise an
 * event and save when asked, and progress that can earn a vehicle also runs CheckUnlocks. Earned
 * vehicles pass through a waiting list before they are owned. Once the vehicle catalogue is
 * loaded, CheckVehiclesInCatalogue removes ids it does not know. Time and random numbers come
 * through replaceable services.
 */
#include "game/profile/Player.h"

#include <algorithm>
#include <limits>

#include "engine/core/Log.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Files.h"
#include "engine/platform/Random.h"
#include "game/common/FileUtils.h"
#include "game/common/GlobalConstantsController.h"
#include "game/common/PlatformUtils.h"
#include "game/profile/VehicleUnlockConditionManager.h"
#include "game/services/AnalyticsController.h"

namespace game {
namespace {

const ConstantsData& Constants() { return GlobalConstantsController::Constants(); }

std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    if (!text.empty()) text.append("; ");
    text.append(line);
  }
  return text;
}

void LoadError(std::string_view what) {
  std::string line = "Failed loading profile data. Error = ";
  line.append(what);
  engine::Log::Error(line);
}

/// Sums without overflowing, then clamps at 0 as the rules require.
int32_t AddClamped(int32_t total, int32_t amount) {
  // Widened to 64 bits before adding: 2147483647 + 1 gives 2147483648 and is cut to 2147483647,
  // while 5 + -8 gives -3 and becomes 0.
  const int64_t sum = int64_t{total} + amount;
  return static_cast<int32_t>(std::clamp<int64_t>(sum, 0, std::numeric_limits<int32_t>::max()));
}

// For counters: unlike AddClamped it lets the total go below 0 and stops just at the two int32
// limits.
int32_t AddSaturated(int32_t total, int64_t amount) {
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{total} + amount, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace

// ---- services ---------------------------------------------------------------------------

Player::Services& Player::services() {
  // Built on the first call, so it does not depend on the order in which static objects are
  // initialised.
  static Services s{[] { return engine::Clock::LocalNowTicks(); },
                    [](int min, int maxExclusive) { return engine::Random::Range(min, maxExclusive); }};
  return s;
}

// Must install the same functions as the initialiser in services(), or a reset would not return to
// the starting state.
void Player::ResetServices() {
  services().localNowTicks = [] { return engine::Clock::LocalNowTicks(); };
  services().randomRange = [](int min, int maxExclusive) { return engine::Random::Range(min, maxExclusive); };
}

int64_t Player::Now() const { return services().localNowTicks(); }
int Player::Today() const { return engine::Clock::DayOfYear(Now()); }
int Player::Draw(int min, int maxExclusive) const { return services().randomRange(min, maxExclusive); }

void Player::CheckUnlocks() { VehicleUnlockConditionManager::Check(*this); }

std::filesystem::path Player::SavePath() {
  std::filesystem::path path = FileUtils::GetApplicationPath();
  path /= "Data";
  path /= "PlayerData.json";
  return path;
}

Player::Player() = default;

Player::~Player() {
  // The registered callback captures this object, so it has to be cleared before the object is
  // gone; otherwise the exit save would call into a destroyed Player.
  if (registeredExitSave) PlatformUtils::SetSaveBeforeExit({});
  if (current == this) SetCurrent(nullptr);
}

// ---- persistence ------------------------------------------------------------------------

void Player::ResetData() {
  // Every setter below gets needSave false. Load calls this before it reads the file, and a save
  // at this point would overwrite the stored profile with the defaults. The events are still
  // raised.
  const ConstantsData& c = Constants();
  SetVehicle(c.DefaultVehicleId, false);
  SetSoftCurrency(0, false);
  SetCollectableObject(0, false);
  SetTrackStars(0, false);
  boughtVehiclesAmount = 0;
  stats = PlayerStatsData{};
  genTrackData = GeneratedTrackData{};
  rateGameData = PlayerRateGameData{};
  dailyRewardData = PlayerDailyRewardData{};
  trackDataList.clear();
  trackDataOrder.clear();
  availableVehiclesList.clear();
  if (c.DefaultVehicleId != 0) availableVehiclesList.push_back(c.DefaultVehicleId);
  // The default vehicle went in first, and an extra that repeats it or another extra is skipped,
  // so no id is owned twice.
  for (int32_t id : c.ExtraVehicleList)
    if (id != 0 && !IsAvailableVehicle(id)) availableVehiclesList.push_back(id);
  unlockedVehiclesList.clear();
}

void Player::Load() {
  ResetData();
  saveBlocked = false;
  keptAsidePath.clear();
  // The flag keeps a second Load from registering the callback again; the destructor reads it too,
  // to know whether there is one to clear.
  if (!registeredExitSave) {
    PlatformUtils::SetSaveBeforeExit([this] { Save(); });
    registeredExitSave = true;
  }

  const std::filesystem::path path = SavePath();
  std::error_code ec;
  const bool exists = std::filesystem::exists(path, ec);
  std::string text;
  if (exists && !engine::files::ReadFile(path, text)) {
    LoadError("cannot read " + path.string());
  } else if (!text.empty()) {
    std::vector<std::string> errors;
    // With exceptions turned off, malformed text gives a discarded value instead of throwing, so
    // it takes the same path as other load errors.
    nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) {
      errors.push_back(path.filename().string() + " is not valid JSON");
    } else {
      // Runs even when FromJson reported errors: what could be read is kept in memory, and the
      // file itself is set aside below.
      Apply(PlayerSaveData::FromJson(json, errors));
    }
    if (errors.empty()) return;
    LoadError(Join(errors));
  } else {
    return;  // missing or empty: the fresh profile stands, first written by the next save
  }

  // The file could not be taken over whole: keep it before any save replaces it.
  keptAsidePath = engine::files::MoveAside(path, "unreadable");
  // The bad file is still in its place, so Save must move it away before it may write there.
  if (keptAsidePath.empty()) saveBlocked = true;
  else engine::Log::Warning("The unreadable profile was kept as " + keptAsidePath.string());
}

// Expects a freshly reset profile, because tracks and vehicles are added to what is there, not
// swapped for it. With default vehicle 1 and a stored list of 1 and 3, the owned list becomes 1,
// 3. Vehicles granted by the constants therefore stay owned even if the file omits them. Negative
// balances become 0, and a vehicle id below 1 leaves the selection alone.
void Player::Apply(const PlayerSaveData& data) {
  if (data.vehicleId > 0) SetVehicle(data.vehicleId, false);
  SetSoftCurrency(std::max(0, data.softCurrency), false);
  SetCollectableObject(std::max(0, data.collectableObject), false);
  SetTrackStars(std::max(0, data.trackStars), false);
  boughtVehiclesAmount = data.boughtVehiclesAmount;
  genTrackData = data.genTrackData;
  stats = data.stats;
  rateGameData = data.rateGameData;
  dailyRewardData = data.dailyRewardData;
  for (const TrackData& track : data.trackDataList) AddTrackData(track, true);
  // Ids from 1 up name vehicles; a 0 would sit at the front of the waiting list for ever.
  bool dropped = false;
  for (int32_t id : data.availableVehiclesList) {
    if (id <= 0) dropped = true;
    else if (!IsAvailableVehicle(id)) availableVehiclesList.push_back(id);
  }
  // The stored order is kept, as CheckGettingUnlockedVehicles hands out the front entry first.
  for (int32_t id : data.unlockedVehiclesList) {
    if (id <= 0) dropped = true;
    else if (std::find(unlockedVehiclesList.begin(), unlockedVehiclesList.end(), id) == unlockedVehiclesList.end())
      unlockedVehiclesList.push_back(id);
  }
  if (dropped) engine::Log::Warning("The profile's vehicle lists hold ids below 1; they were dropped");
}

void Player::CheckVehiclesInCatalogue() {
  // Without a filled catalogue every id would look unknown, and the player's vehicles would be
  // dropped and that loss saved.
  if (!VehicleAssets::IsLoaded() || VehicleAssets::VehiclesCount() == 0) return;
  bool changed = DropUnknownVehicles(availableVehiclesList, "owned");
  // The call stands left of the || on purpose: the other way round, a change in the owned list
  // would short-circuit it and leave the waiting list unchecked.
  changed = DropUnknownVehicles(unlockedVehiclesList, "waiting") || changed;
  if (!VehicleAssets::GetVehicleEntity(vehicleId)) {
    // A race spawns the selected vehicle: one the catalogue lacks would leave the track
    // without a car. Ownership is not asked, as the developer cheats select any vehicle.
    const int32_t fallback = FallbackVehicleId();
    engine::Log::Warning("The profile's selected vehicle " + std::to_string(vehicleId) +
                         " is not in the vehicle catalogue; vehicle " + std::to_string(fallback) + " is selected instead");
    SetVehicle(fallback, false);
    changed = true;
  }
  if (changed) Save();
}

bool Player::DropUnknownVehicles(std::vector<int32_t>& ids, const char* listName) {
  std::string dropped;
  // The first pass collects the unknown ids for the log, such as "7, 12"; the list is altered
  // afterwards, in one step.
  for (int32_t id : ids) {
    if (VehicleAssets::GetVehicleEntity(id)) continue;
    if (!dropped.empty()) dropped.append(", ");
    dropped.append(std::to_string(id));
  }
  if (dropped.empty()) return false;
  std::erase_if(ids, [](int32_t id) { return VehicleAssets::GetVehicleEntity(id) == nullptr; });
  engine::Log::Warning(std::string("The profile's ") + listName + " vehicles name no vehicle of the catalogue (" +
                       dropped + "); they were dropped");
  return true;
}

// Tries the default vehicle, then the first owned one, then the first in the catalogue. The last
// step needs a catalogue that is not empty, which CheckVehiclesInCatalogue has checked before it
// calls this.
int32_t Player::FallbackVehicleId() const {
  const int32_t defaultId = Constants().DefaultVehicleId;
  if (VehicleAssets::GetVehicleEntity(defaultId)) return defaultId;
  if (!availableVehiclesList.empty()) return availableVehiclesList.front();  // every owned id is known by now
  return VehicleAssets::GetVehiclesEntityList().front()->Id;
}

void Player::AddTrackData(const TrackData& data, bool mergeRepeats) {
  // emplace leaves an existing entry untouched, and the id joins trackDataOrder just on a real
  // insertion. Each track is thus saved once, at the place where it first appeared.
  auto [it, added] = trackDataList.emplace(data.id, data);
  if (added) {
    trackDataOrder.push_back(data.id);
    return;
  }
  if (!mergeRepeats) return;
  // A track listed twice keeps the best of both entries, so no progress is lost.
  TrackData& kept = it->second;
  kept.passingTime = std::min(kept.passingTime, data.passingTime);
  kept.completed = kept.completed || data.completed;
  kept.firstGoal = kept.firstGoal || data.firstGoal;
  kept.secondGoal = kept.secondGoal || data.secondGoal;
  kept.thirdGoal = kept.thirdGoal || data.thirdGoal;
  const int goals = int{kept.firstGoal} + int{kept.secondGoal} + int{kept.thirdGoal};
  // The goals are counted after merging, so stars cannot fall behind them. If one entry has the
  // first goal and 1 star and the other the second goal and 1 star, the result is 2 stars, not 1.
  kept.starsAmount = std::max({kept.starsAmount, data.starsAmount, goals});
  engine::Log::Warning("The profile lists track " + std::to_string(data.id) +
                       " more than once; its entries were merged (best time, every goal reached)");
}

PlayerSaveData Player::ToSaveData() const {
  PlayerSaveData d;
  d.vehicleId = vehicleId;
  d.trackStars = trackStars;
  d.softCurrency = softCurrency;
  d.collectableObject = collectableObject;
  d.boughtVehiclesAmount = boughtVehiclesAmount;
  d.stats = stats;
  d.rateGameData = rateGameData;
  d.genTrackData = genTrackData;
  d.dailyRewardData = dailyRewardData;
  // at() throws for an id without an entry, so trackDataList and trackDataOrder must always change
  // together, as they do in AddTrackData, EnsureTrackData and ResetData.
  for (int32_t id : trackDataOrder) d.trackDataList.push_back(trackDataList.at(id));
  d.availableVehiclesList = availableVehiclesList;
  d.unlockedVehiclesList = unlockedVehiclesList;
  return d;
}

void Player::Save() {
  const std::filesystem::path path = SavePath();
  // A failure is logged and goes no further, so callers cannot tell that a save failed. The data
  // stays in memory, and the next Save tries to write all of it again.
  try {
    if (saveBlocked) {
      // Retry keeping the unreadable file; never write over it.
      keptAsidePath = engine::files::MoveAside(path, "unreadable");
      if (keptAsidePath.empty())
        throw std::runtime_error("the unreadable profile " + path.string() + " could not be kept aside");
      saveBlocked = false;
    }
    engine::files::WriteFileAtomic(path, ToSaveData().ToJson().dump(4));
  } catch (const std::exception& e) {
    std::string line = "Failed saving profile data. Error = ";
    line.append(e.what());
    engine::Log::Error(line);
  }
}

// ---- coins, collectables, stars ---------------------------------------------------------

void Player::SetSoftCurrency(int value, bool needSave) {
  // Stores the value as given, without the clamp of AddSoftCurrency, and leaves the earnings
  // statistic alone. The event is raised even when the value is the same.
  softCurrency = value;
  onSoftCurrencyChanged.Raise(softCurrency);
  if (needSave) Save();
}

void Player::AddSoftCurrency(int amount, bool needSave) {
  if (amount == 0) return;
  softCurrency = AddClamped(softCurrency, amount);
  // Only gains count as earned: adding -30 to 100 coins leaves 70 and does not touch earnCoins.
  // The unlock check comes before the save here, so anything it changes in this profile is already
  // in memory when the file is written.
  if (amount > 0) {
    stats.earnCoins = AddSaturated(stats.earnCoins, amount);
    CheckUnlocks();
  }
  onSoftCurrencyChanged.Raise(softCurrency);
  if (needSave) Save();
}

void Player::SetCollectableObject(int value, bool needSave) {
  collectableObject = value;
  onCollectableObjectChanged.Raise(collectableObject);
  if (needSave) Save();
}

void Player::AddCollectableObject(int amount, bool needSave) {
  if (amount == 0) return;
  collectableObject = AddClamped(collectableObject, amount);
  onCollectableObjectChanged.Raise(collectableObject);
  if (needSave) Save();
}

bool Player::CanGetCollectableChest() const {
  return collectableObject >= Constants().CollectablesTargetAmountForChest;
}

void Player::SetTrackStars(int value, bool needSave) {
  trackStars = value;
  onTrackStarsChanged.Raise(trackStars);
  if (needSave) Save();
}

void Player::AddTrackStars(int amount, bool needSave) {
  if (amount == 0) return;
  trackStars = AddClamped(trackStars, amount);
  // earnStars changes before the save, so the file never holds the stars without them.
  if (amount > 0) stats.earnStars = AddSaturated(stats.earnStars, amount);
  onTrackStarsChanged.Raise(trackStars);
  if (needSave) Save();
  // Must follow the update of earnStars, the figure GetStatVehicleUnlock gives for EARN_STARS.
  // Spending stars leaves that figure as it was, so it needs no check.
  if (amount > 0) CheckUnlocks();
}

void Player::SetBoughtVehiclesAmount(int value, bool needSave) {
  boughtVehiclesAmount = value;
  if (needSave) Save();
}

void Player::AddBoughtVehiclesAmount(int amount, bool needSave) {
  boughtVehiclesAmount = AddSaturated(boughtVehiclesAmount, amount);
  if (needSave) Save();
}

// ---- vehicles ---------------------------------------------------------------------------

void Player::SetVehicle(int id, bool needSave) {
  // Selecting the current vehicle again is silent: no event and no save, even if needSave is true.
  if (id <= 0 || id == vehicleId) return;
  vehicleId = id;
  onVehicleChanged.Raise(vehicleId);
  if (needSave) Save();
}

// Raises the event although the id is the same, which SetVehicle refuses to do.
void Player::VehicleChanged(bool needSave) {
  onVehicleChanged.Raise(vehicleId);
  if (needSave) Save();
}

bool Player::IsAvailableVehicle(int id) const {
  return std::find(availableVehiclesList.begin(), availableVehiclesList.end(), id) != availableVehiclesList.end();
}

// Grants the vehicle directly, past the waiting list. If the id is also waiting there,
// GetUnlockedVehicle later finds it owned and just removes it. Listeners run before the save but
// already see the vehicle as owned.
void Player::UnlockVehicle(int id, bool isNeedUnlockEvent) {
  if (id == 0 || IsAvailableVehicle(id)) return;
  availableVehiclesList.push_back(id);
  if (isNeedUnlockEvent) onVehicleUnlocked.Raise(id, false);
  Save();
}

void Player::AddUnlockedVehicles(int id) {
  if (std::find(unlockedVehiclesList.begin(), unlockedVehiclesList.end(), id) != unlockedVehiclesList.end()) return;
  unlockedVehiclesList.push_back(id);
  Save();
}

void Player::DeleteUnlockedVehicles(int id) {
  auto it = std::find(unlockedVehiclesList.begin(), unlockedVehiclesList.end(), id);
  if (it == unlockedVehiclesList.end()) return;
  unlockedVehiclesList.erase(it);
  Save();
}

// Hands out one vehicle per call, the one waiting longest. GetUnlockedVehicle takes it off the
// list, so the next call reaches the one behind it.
void Player::CheckGettingUnlockedVehicles() {
  if (!unlockedVehiclesList.empty()) GetUnlockedVehicle(unlockedVehiclesList.front());
}

void Player::GetUnlockedVehicle(int id) {
  // An id of no vehicle leaves the list too, or it would hold back every vehicle behind it.
  if (id <= 0 || IsAvailableVehicle(id)) {
    DeleteUnlockedVehicles(id);
    return;
  }
  // Owned first, then removed from the waiting list: the save inside DeleteUnlockedVehicles then
  // holds both changes. In the reverse order that file would have the vehicle in neither list.
  availableVehiclesList.push_back(id);
  DeleteUnlockedVehicles(id);
  const VehicleEntity* vehicle = VehicleAssets::GetVehicleEntity(id);
  if (vehicle && vehicle->Rarity == EVehicleRarity::SECRET) AnalyticsController::TrackEvent("Unlock secret vehicle");
  // One more owned vehicle can itself meet an OPEN_VEHICLES condition, so the check runs again
  // after the list has grown.
  CheckUnlocks();
  onVehicleUnlocked.Raise(id, false);
}

std::vector<int32_t> Player::GetUnlockVehicleListByRarity(EVehicleRarity rarity) const {
  std::vector<int32_t> ids;
  // A rarity without a list gives a null pointer, and the result is then empty.
  if (const auto* list = VehicleAssets::GetVehiclesEntityListByRarity(rarity))
    for (const VehicleEntity* v : *list)
      if (!IsAvailableVehicle(v->Id)) ids.push_back(v->Id);
  return ids;
}

// ---- track progress ---------------------------------------------------------------------

const TrackData* Player::GetTrackData(int trackId) const {
  // The pointer leads into trackDataList, so it must not be kept across ResetData or Load, which
  // clear the list. Null means there is no entry for the track.
  auto it = trackDataList.find(trackId);
  return it == trackDataList.end() ? nullptr : &it->second;
}

bool Player::WasTrackCompleted(int trackId) const {
  const TrackData* data = GetTrackData(trackId);
  return data && data->completed;
}

std::vector<const TrackData*> Player::GetTrackDataList() const {
  std::vector<const TrackData*> list;
  list.reserve(trackDataOrder.size());
  for (int32_t id : trackDataOrder) list.push_back(&trackDataList.at(id));
  return list;
}

TrackData& Player::EnsureTrackData(int trackId) {
  // A new entry is default-constructed, so its id has to be filled in here, and trackDataOrder
  // must get it too or the track would be missing from the save.
  auto [it, added] = trackDataList.try_emplace(trackId);
  if (added) {
    it->second.id = trackId;
    trackDataOrder.push_back(trackId);
  }
  return it->second;
}

// ---- statistics -------------------------------------------------------------------------

void Player::ResetStats(bool needSave) {
  stats = PlayerStatsData{};
  if (needSave) Save();
}

void Player::AddStatsGameOpened() {
  stats.gameOpenedAmount = AddSaturated(stats.gameOpenedAmount, 1);
  Save();
  CheckUnlocks();
}

void Player::AddStatsRespawnTrack() {
  stats.respawnAmount = AddSaturated(stats.respawnAmount, 1);
  Save();
}

void Player::AddStatsCrashed(int trackId) {
  stats.crashedAmount = AddSaturated(stats.crashedAmount, 1);
  Save();
  static const char* const kFirstDeaths[] = {"Player first death on level", "Player second death on level",
                                             "Player third death on level"};
  // The count picks the text: 1 takes index 0 and 3 takes index 2, while from the fourth crash on
  // only the common event is sent. The lower bound matters as well, since the count comes from the
  // file as it stands and an index below 0 would read outside the array.
  if (stats.crashedAmount >= 1 && stats.crashedAmount <= 3)
    AnalyticsController::TrackEvent(kFirstDeaths[stats.crashedAmount - 1], {{"LevelID", trackId}});
  AnalyticsController::TrackEvent("Common player death amount", {{"Amount", stats.crashedAmount}});
  CheckUnlocks();
}

void Player::AddStatsGenTrackDistance(int value) {
  stats.genTrackDistance = AddSaturated(stats.genTrackDistance, value);
  Save();
  CheckUnlocks();
}

void Player::UpdateStatsGenTrackMaxDistance(int maxDistance, bool needSave) {
  // A record only rises: with 500 stored, 300 changes nothing and is not saved.
  // SetGenTrackMaxDistance is the way to lower it.
  if (maxDistance <= stats.genTrackMaxDistance) return;
  stats.genTrackMaxDistance = maxDistance;
  if (needSave) Save();
}

void Player::SetGenTrackMaxDistance(int maxDistance, bool needSave) {
  stats.genTrackMaxDistance = maxDistance;
  if (needSave) Save();
}

int Player::GetStatVehicleUnlock(EVehicleUnlockCondition condition) const {
  switch (condition) {
    case EVehicleUnlockCondition::OPEN_GAME: return stats.gameOpenedAmount;
    case EVehicleUnlockCondition::COMPLETE_LEVELS: return stats.completeLevels;
    case EVehicleUnlockCondition::COMPLETE_GOALS_GEN_LEVEL: return stats.genTrackGoalsCompleted;
    case EVehicleUnlockCondition::DRIVE_GEN_LEVEL: return stats.genTrackDistance;
    case EVehicleUnlockCondition::CRASHED: return stats.crashedAmount;
    case EVehicleUnlockCondition::OPEN_VEHICLES: return GetAvailableVehiclesCount();
    case EVehicleUnlockCondition::EARN_STARS: return stats.earnStars;
    // Conditions without a counter here read as 0.
    default: return 0;
  }
}

// Does not save, unlike the AddStats methods, so the new count reaches the file with the next
// Save.
void Player::CountCompletedLevel() {
  stats.completeLevels = AddSaturated(stats.completeLevels, 1);
  CheckUnlocks();
}

}  // namespace game
