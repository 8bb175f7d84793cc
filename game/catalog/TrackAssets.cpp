/*
 * Loads the track and hint tables and answers questions about tracks, packs, goals and the
 * player's progress. LoadFrom derives the packs and the track numbers from the order of the
 * records, so that order decides names, the next track and how unlocking proceeds. Lookups load a
 * table on first use and log a failure instead of throwing, after which they find nothing.
 * Progress queries combine the tables with an IPlayerProgress; the overloads without one use the
 * registered profile or a fresh one. Pointers handed out lead into the static maps and die with
 * Unload or a reload.
 */
#include "game/catalog/TrackAssets.h"

#include <chrono>
#include <stdexcept>

#include "game/catalog/LocalizedAssets.h"
#include "game/catalog/VehicleAssets.h"
#include "game/common/FileUtils.h"
#include "game/common/GameLog.h"
#include "game/common/GlobalConstantsController.h"
#include "game/common/GlobalVersionController.h"
#include "game/catalog/PlayerProgressView.h"
#include "game/common/TextServices.h"

namespace game {
namespace {

GameLog& Logger() { return GameLog::GetLogger<TrackAssets>(); }

const ConstantsData& Constants() { return GlobalConstantsController::Constants(); }

// Without a known version the build counts as a release, so debug tracks stay out.
bool IsDebugBuild() {
  const Version* version = GlobalVersionController::CurrentVersion();
  return version && version->debug;
}

// Null both without a player and for a track that has no record, so callers need a single check.
const TrackData* Progress(const IPlayerProgress* player, int32_t trackId) {
  return player ? player->GetTrackData(trackId) : nullptr;
}

bool Completed(const IPlayerProgress* player, int32_t trackId) {
  const TrackData* data = Progress(player, trackId);
  return data && data->completed;
}

int32_t Stars(const IPlayerProgress* player) { return player ? player->TrackStars() : 0; }


// Refuses a negative count, which would otherwise make the loops below read nothing and pass for
// an empty table.
int32_t ReadCount(BinaryTableReader& reader, const char* table) {
  int32_t count = reader.ReadInt32();
  if (count < 0) throw MalformedDataError(std::string(table) + ": negative record count " + std::to_string(count));
  return count;
}

}  // namespace

// ---- loading ----------------------------------------------------------------------------

void TrackAssets::Load() {
  Unload();
  const bool debugBuild = IsDebugBuild();
  FileUtils::LoadBinariesFromResources("Data/TracksData",
                                       [debugBuild](BinaryTableReader& reader) { LoadFrom(reader, debugBuild); });
}

// Builds the tables in locals and publishes them at the end, so a throw leaves the class empty and
// not loaded, never half filled. Pack and number are assigned on the way: records with the pack
// ids 1, 1, 2, 2 get the numbers 1, 2, 1, 2 and yield two packs.
void TrackAssets::LoadFrom(BinaryTableReader& reader, bool isDebugBuild) {
  Unload();
  const int32_t generatedTrackId = Constants().GeneratedTrackId;
  std::map<int32_t, TrackEntity> tracks;
  std::map<int32_t, TrackPackEntity> packs;
  std::vector<int32_t> handMade;
  int32_t packCountMax = 0;
  int32_t trackNumber = 1;

  const int32_t count = ReadCount(reader, "Data/TracksData");
  for (int32_t i = 0; i < count; ++i) {
    TrackEntity track = TrackEntity::Read(reader);
    // Skipped before numbering, so a hidden debug track leaves no gap in its pack's numbers.
    if (track.IsDebugTrack && !isDebugBuild) continue;
    // The generated track goes into `dict` only: it belongs to no pack, gets no number here and is
    // absent from the track list.
    if (track.Id != generatedTrackId) {
      if (track.Pack > 0) {
        // A record whose pack id is lower than one seen before joins the newest pack.
        if (track.Pack > packCountMax) {
          // A higher pack id opens a new pack. Its unlock condition comes from this first record;
          // the conditions on the pack's later records are not used.
          trackNumber = 1;
          packCountMax = track.Pack;
          TrackPackEntity pack;
          pack.id = track.Pack;
          pack.unlockCondition = track.UnlockCondition;
          pack.unlockConditionValue = track.UnlockConditionValue;
          packs.emplace(pack.id, std::move(pack));
        }
        track.Number = trackNumber++;
        packs[packCountMax].trackIdList.push_back(track.Id);
      }
      // Ids are collected instead of pointers because the entities only reach their final map
      // after the loop. Tracks with a pack id of 0 or less are listed too, though they join no
      // pack.
      handMade.push_back(track.Id);
    }
    const int32_t id = track.Id;
    // The id was copied beforehand because the track is moved into the map here.
    if (!tracks.emplace(id, std::move(track)).second)
      throw std::runtime_error("Data/TracksData: record " + std::to_string(i) + ": the track id " + std::to_string(id) +
                               " appears twice");
  }

  dict = std::move(tracks);
  packDict = std::move(packs);
  // Pointers into std::map nodes stay valid while the map is not cleared, and the list keeps the
  // order of the records, not of the ids.
  for (int32_t id : handMade) entityList.push_back(&dict.at(id));
  isLoaded = true;
  Logger().Debug("[TracksData] successfully loaded.");
}

// The list goes first, since its pointers lead into `dict`.
void TrackAssets::Unload() {
  entityList.clear();
  dict.clear();
  packDict.clear();
  isLoaded = false;
}

void TrackAssets::Write(const std::vector<TrackEntity>& records, BinaryTableWriter& writer) {
  writer.WriteInt32(static_cast<int32_t>(records.size()));
  for (const TrackEntity& record : records) record.Write(writer);
}

// A failed load leaves `isLoaded` false, so the next lookup tries again and logs again.
void TrackAssets::EnsureLoaded() {
  if (isLoaded) return;
  try {
    Load();
  } catch (const std::exception& e) {
    Logger().Error(e.what());
  }
}

// ---- lookups ----------------------------------------------------------------------------

int TrackAssets::PackCount() {
  EnsureLoaded();
  return static_cast<int>(packDict.size());
}

const TrackEntity* TrackAssets::GetTrackEntity(int id) {
  EnsureLoaded();
  auto it = dict.find(id);
  return it == dict.end() ? nullptr : &it->second;
}

const TrackPackEntity* TrackAssets::GetTrackPackEntity(int id) {
  EnsureLoaded();
  auto it = packDict.find(id);
  return it == packDict.end() ? nullptr : &it->second;
}

const std::vector<const TrackEntity*>& TrackAssets::GetTrackEntityList() {
  EnsureLoaded();
  return entityList;
}

bool TrackAssets::IsGeneratedTrack(int id) { return id == Constants().GeneratedTrackId; }

// Decided by the track's pack, with both ends of the range included; an unknown track is not a
// tutorial one.
bool TrackAssets::IsTutorialPackTrack(int id) {
  const TrackEntity* track = GetTrackEntity(id);
  return track && Constants().FirstTutorialTrackSetId <= track->Pack && track->Pack <= Constants().LastTutorialTrackSetId;
}

// Compares the track id itself, so unlike IsTutorialPackTrack it needs no table.
bool TrackAssets::IsTutorialTrackWithStartHints(int id) {
  return Constants().FirstTutorialTrackWithStartHintsId <= id && id <= Constants().LastTutorialTrackWithStartHintsId;
}

// Returns 0 when there is no next track: for the generated track, an unknown id, the last one in
// the list, or when IsSimpleTrack turns the follower down.
int TrackAssets::GetNextTrackId(int currentTrackId) {
  if (IsGeneratedTrack(currentTrackId)) return 0;
  const auto& list = GetTrackEntityList();
  // Written as `i + 1 < size` because `size - 1` would wrap around for an empty list.
  for (size_t i = 0; i + 1 < list.size(); ++i) {
    if (list[i]->Id != currentTrackId) continue;
    const int next = list[i + 1]->Id;
    return IsSimpleTrack(next) ? next : 0;
  }
  return 0;
}

int TrackAssets::GetLastUnplayedTrackId() { return GetLastUnplayedTrackId(IPlayerProgress::CurrentOrFresh()); }

// Walks the list in record order and stops at the first track not completed. With tracks 1, 2, 3
// in unlocked packs and 1 and 2 completed, it returns 3. If a locked pack comes first, the result
// is the last completed track before it; if everything is completed, it is the last track; with an
// empty list it is 1.
int TrackAssets::GetLastUnplayedTrackId(const IPlayerProgress& player) {
  int result = 1;
  for (const TrackEntity* track : GetTrackEntityList()) {
    if (IsGeneratedTrack(track->Id)) continue;
    if (!IsTrackPackUnlocked(track->Pack, player)) break;
    result = track->Id;
    if (!Completed(&player, track->Id)) break;
  }
  return result;
}

// ---- names and goal texts ---------------------------------------------------------------

std::string TrackAssets::GetTrackNameById(int id) {
  if (IsGeneratedTrack(id)) return LocalizedAssets::GetLocaleByKey("UI/TrackGeneratorInfoWindow/Title");
  const TrackEntity* track = GetTrackEntity(id);
  if (!track) return {};
  return LocalizedAssets::GetLocaleByKey("UI/Track/Title", std::to_string(track->Pack), std::to_string(track->Number));
}

// Pack and number joined by a dot, so the fourth track of pack 2 is "2.4". An unknown id gives an
// empty string.
std::string TrackAssets::GetTrackShortNameById(int id) {
  if (IsGeneratedTrack(id)) return LocalizedAssets::GetLocaleByKey("UI/TrackGeneratorInfoWindow/Title");
  const TrackEntity* track = GetTrackEntity(id);
  if (!track) return {};
  std::string name = std::to_string(track->Pack);
  name.append(".").append(std::to_string(track->Number));
  return name;
}

// What `value` means depends on the goal: seconds for TIMING, a vehicle id for VEHICLE, and
// otherwise a number put into the text as it is. NONE gives an empty string.
std::string TrackAssets::GetTrackGoalByStr(ETrackGoals goalType, int value) {
  const char* key = nullptr;
  switch (goalType) {
    case ETrackGoals::TIMING:
      return LocalizedAssets::GetLocaleByKey(
          "UI/TrackGoal/Timing", TextServices::TimeToString(std::chrono::seconds(value)));
    case ETrackGoals::VEHICLE: {
      const VehicleEntity* vehicle = VehicleAssets::GetVehicleEntity(value);
      // An unknown vehicle leaves the name empty, but the goal text is still built.
      const std::string name = vehicle ? LocalizedAssets::GetLocaleByKey(vehicle->LocName) : std::string();
      return LocalizedAssets::GetLocaleByKey("UI/TrackGoal/Vehicle", name);
    }
    case ETrackGoals::FORWARD_SPIN_LEVEL: key = "UI/TrackGoal/ForwardSpinLevel"; break;
    case ETrackGoals::FORWARD_SPIN_ONCE: key = "UI/TrackGoal/ForwardSpinOnce"; break;
    case ETrackGoals::BACK_SPIN_LEVEL: key = "UI/TrackGoal/BackSpinLevel"; break;
    case ETrackGoals::BACK_SPIN_ONCE: key = "UI/TrackGoal/BackSpinOnce"; break;
    case ETrackGoals::FORWARD_BACK_SPIN: key = "UI/TrackGoal/ForwardBackSpin"; break;
    case ETrackGoals::GEN_TRACK_MAX_DISTANCE: key = "UI/TrackGoal/GenTrackMaxDistance"; break;
    case ETrackGoals::GEN_TRACK_FORWARD_SPIN: key = "UI/TrackGoal/GenTrackForwardSpin"; break;
    case ETrackGoals::GEN_TRACK_FORWARD_SPIN_ONE_RACE: key = "UI/TrackGoal/GenTrackForwardSpinOneRace"; break;
    case ETrackGoals::GEN_TRACK_BACK_SPIN: key = "UI/TrackGoal/GenTrackBackSpin"; break;
    case ETrackGoals::GEN_TRACK_BACK_SPIN_ONE_RACE: key = "UI/TrackGoal/GenTrackBackSpinOneRace"; break;
    case ETrackGoals::NONE: break;
  }
  if (!key) return {};
  return LocalizedAssets::GetLocaleByKey(key, std::to_string(value));
}

// ---- progress queries -------------------------------------------------------------------

bool TrackAssets::IsTrackUnlocked(int id) { return IsTrackUnlocked(id, IPlayerProgress::CurrentOrFresh()); }

bool TrackAssets::IsTrackUnlocked(int id, const IPlayerProgress& player) {
  const TrackEntity* track = GetTrackEntity(id);
  return track && IsTrackPackUnlocked(track->Pack, player);
}

// True only when all three goal slots are filled; a track with one or two goals counts as having
// none.
bool TrackAssets::HasTrackGoals(int id) {
  const TrackEntity* track = GetTrackEntity(id);
  return track && track->FirstGoalType != ETrackGoals::NONE && track->SecondGoalType != ETrackGoals::NONE &&
         track->ThirdGoalType != ETrackGoals::NONE;
}

bool TrackAssets::IsTrackPackUnlocked(int packId) { return IsTrackPackUnlocked(packId, IPlayerProgress::CurrentOrFresh()); }

// The meaning of unlockConditionValue follows the condition: the id of the pack to complete for
// TRACK_SET, the number of stars for STARS. Reaching the number exactly is enough, so 10 stars
// open a pack that asks for 10. An unknown pack or condition stays locked.
bool TrackAssets::IsTrackPackUnlocked(int packId, const IPlayerProgress& player) {
  const TrackPackEntity* pack = GetTrackPackEntity(packId);
  if (!pack) return false;
  switch (pack->unlockCondition) {
    case ETrackPackUnlockCondition::NONE: return true;
    case ETrackPackUnlockCondition::TRACK_SET: return IsTrackPackCompleted(pack->unlockConditionValue, player);
    case ETrackPackUnlockCondition::STARS: return Stars(&player) >= pack->unlockConditionValue;
  }
  return false;
}

bool TrackAssets::IsTrackPackCompleted(int packId) { return IsTrackPackCompleted(packId, IPlayerProgress::CurrentOrFresh()); }

// Asks only that each track was completed, whatever its stars. IsTrackPackFullyCompleted is the
// stricter form.
bool TrackAssets::IsTrackPackCompleted(int packId, const IPlayerProgress& player) {
  const TrackPackEntity* pack = GetTrackPackEntity(packId);
  if (!pack) return false;
  for (int32_t id : pack->trackIdList)
    if (!Completed(&player, id)) return false;
  return true;
}

int TrackAssets::GetTrackPackCompletedLevelsAmount(int packId) {
  return GetTrackPackCompletedLevelsAmount(packId, IPlayerProgress::CurrentOrFresh());
}

int TrackAssets::GetTrackPackCompletedLevelsAmount(int packId, const IPlayerProgress& player) {
  const TrackPackEntity* pack = GetTrackPackEntity(packId);
  if (!pack) return 0;
  int amount = 0;
  for (int32_t id : pack->trackIdList)
    if (Completed(&player, id)) ++amount;
  return amount;
}

bool TrackAssets::IsTrackPackFullyCompleted(int packId) { return IsTrackPackFullyCompleted(packId, IPlayerProgress::CurrentOrFresh()); }

// Each track must be completed with exactly 3 stars and have three goals. A single track without a
// full set of goals therefore keeps its pack from ever counting as fully completed.
bool TrackAssets::IsTrackPackFullyCompleted(int packId, const IPlayerProgress& player) {
  const TrackPackEntity* pack = GetTrackPackEntity(packId);
  if (!pack) return false;
  size_t full = 0;
  for (int32_t id : pack->trackIdList) {
    const TrackData* data = Progress(&player, id);
    if (HasTrackGoals(id) && data && data->completed && data->starsAmount == 3) ++full;
  }
  return full == pack->trackIdList.size();
}

bool TrackAssets::IsWholeTutorialPacksCompleted() { return IsWholeTutorialPacksCompleted(IPlayerProgress::CurrentOrFresh()); }

// Walks the pack ids between the two constants, both included. An id in that range without a pack
// makes the answer false, because IsTrackPackCompleted refuses unknown packs.
bool TrackAssets::IsWholeTutorialPacksCompleted(const IPlayerProgress& player) {
  for (int packId = Constants().FirstTutorialTrackSetId; packId <= Constants().LastTutorialTrackSetId; ++packId)
    if (!IsTrackPackCompleted(packId, player)) return false;
  return true;
}

bool TrackAssets::IsTutorialTrackPackBeforeLobbyCompleted() {
  return IsTutorialTrackPackBeforeLobbyCompleted(IPlayerProgress::CurrentOrFresh());
}

bool TrackAssets::IsTutorialTrackPackBeforeLobbyCompleted(const IPlayerProgress& player) {
  return IsTrackPackCompleted(Constants().TutorialTrackSetBeforeLobbyId, player);
}

// An id that is not in the table gets the ordinary reward, since IsTutorialPackTrack is false for
// it.
int TrackAssets::GetTrackReward(int id) {
  return IsTutorialPackTrack(id) ? Constants().TrackTutorialCompletedReward : Constants().TrackCompletedReward;
}

// The last in the order of the records, which need not be the highest id. 0 when the pack is
// missing or empty.
int TrackAssets::GetLastTutorialTrackId() {
  const TrackPackEntity* pack = GetTrackPackEntity(Constants().LastTutorialTrackSetId);
  if (!pack || pack->trackIdList.empty()) return 0;
  return pack->trackIdList.back();
}

// ---- hints ------------------------------------------------------------------------------

void TrackHintsAssets::Load() {
  Unload();
  FileUtils::LoadBinariesFromResources("Data/TrackHintsData", [](BinaryTableReader& reader) { LoadFrom(reader); });
}

// Follows the same pattern as the track table: unload, read into a local map, publish at the end.
// Each hint type may appear once, as the type is the key for GetTrackHintEntity.
void TrackHintsAssets::LoadFrom(BinaryTableReader& reader) {
  Unload();
  std::map<ETrackHint, TrackHintsEntity> hints;
  const int32_t count = ReadCount(reader, "Data/TrackHintsData");
  for (int32_t i = 0; i < count; ++i) {
    TrackHintsEntity hint = TrackHintsEntity::Read(reader);
    const ETrackHint type = hint.Type;
    if (!hints.emplace(type, std::move(hint)).second)
      throw std::runtime_error("Data/TrackHintsData: record " + std::to_string(i) + ": the hint type " +
                               std::to_string(static_cast<int>(type)) + " appears twice");
  }
  dict = std::move(hints);
  isLoaded = true;
  Logger().Debug("[TrackHintsData] successfully loaded.");
}

void TrackHintsAssets::Unload() {
  dict.clear();
  isLoaded = false;
}

void TrackHintsAssets::Write(const std::vector<TrackHintsEntity>& records, BinaryTableWriter& writer) {
  writer.WriteInt32(static_cast<int32_t>(records.size()));
  for (const TrackHintsEntity& record : records) record.Write(writer);
}

// Loads on first use. After a failed load the map is empty, so the caller gets null, as it does
// for a type without a record.
const TrackHintsEntity* TrackHintsAssets::GetTrackHintEntity(ETrackHint type) {
  if (!isLoaded) {
    try {
      Load();
    } catch (const std::exception& e) {
      GameLog::GetLogger<TrackHintsAssets>().Error(e.what());
    }
  }
  auto it = dict.find(type);
  return it == dict.end() ? nullptr : &it->second;
}

}  // namespace game
