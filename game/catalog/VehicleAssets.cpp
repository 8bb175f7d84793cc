/*
 * Reads the vehicle table into class-level storage and answers lookups by id, file order and
 * rarity, along with display texts and the price of the next purchase. Records live in a map keyed
 * by id, while the file-order and rarity lists hold plain pointers into that map, so map and lists
 * are filled and cleared together. Loading gathers everything in locals and publishes it at the
 * end. Catalogue lookups go through EnsureLoaded, which logs a failed load instead of throwing, so
 * callers must cope with null or empty results.
 */
#include "game/catalog/VehicleAssets.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "engine/core/Resources.h"
#include "game/catalog/LocalizedAssets.h"
#include "game/common/FileUtils.h"
#include "game/common/GameLog.h"
#include "game/common/GlobalConstantsController.h"
#include "game/catalog/PlayerProgressView.h"

namespace game {
namespace {

GameLog& Logger() { return GameLog::GetLogger<VehicleAssets>(); }

std::string VehicleName(const VehicleEntity& v) {
  std::string name = "vehicle ";
  name.append(std::to_string(v.Id));
  return name;
}

}  // namespace

// Affects later loads only: vehicles already loaded are not prepared again, so install it before
// Load. Unload keeps it, and a reload uses it again.
void VehicleAssets::SetGraphicsPreparation(GraphicsPreparation preparation) {
  graphicsPreparation = std::move(preparation);
}

void VehicleAssets::Load() {
  // LoadFrom unloads too, but it may not be reached if opening the table fails; clearing here
  // keeps old data from surviving that.
  Unload();
  FileUtils::LoadBinariesFromResources("Data/VehiclesData", [](BinaryTableReader& reader) { LoadFrom(reader, true); });
}

void VehicleAssets::LoadFrom(BinaryTableReader& reader, bool withTemplates) {
  Unload();
  std::map<int32_t, VehicleEntity> vehicles;
  std::vector<int32_t> order;
  std::map<int32_t, std::any> graphics;

  const int32_t count = reader.ReadInt32();
  // A count of zero passes and gives a loaded catalogue with no vehicles.
  if (count < 0) throw MalformedDataError("Data/VehiclesData: negative record count " + std::to_string(count));
  for (int32_t i = 0; i < count; ++i) {
    VehicleEntity vehicle = VehicleEntity::Read(reader);
    // Copied out first because the emplace below moves the record, and the duplicate message still
    // needs the id.
    const int32_t id = vehicle.Id;
    auto [it, added] = vehicles.emplace(id, std::move(vehicle));
    if (!added)
      throw std::runtime_error("Data/VehiclesData: record " + std::to_string(i) + ": the vehicle id " +
                               std::to_string(id) + " appears twice");
    // The map sorts by id, so file order is kept separately: ids 7, 2, 5 iterate as 2, 5, 7 in the
    // map but stay 7, 2, 5 here.
    order.push_back(id);
    if (!withTemplates) continue;
    // Each template is measured once here, so menus and tracks reuse the measurements.
    const VehicleEntity& entity = it->second;
    const engine::Template* prefab = engine::Resources::LoadTemplate(entity.TemplateName);
    if (!prefab)
      throw std::runtime_error("Data/VehiclesData: " + VehicleName(entity) + ": no object template at \"" +
                               entity.TemplateName + "\"");
    if (graphicsPreparation) graphics.emplace(id, graphicsPreparation(entity, *prefab));
  }

  // A throw inside the loop never gets this far, so the shared maps stay as empty as Unload left
  // them.
  dict = std::move(vehicles);
  dictGraphics = std::move(graphics);
  for (int32_t id : order) {
    // Points into the map's own node, which does not move when other entries are added; the
    // pointer holds until Unload.
    const VehicleEntity* vehicle = &dict.at(id);
    entityList.push_back(vehicle);
    // A rarity outside 0–4 joins no list.
    if (auto* list = RarityList(vehicle->Rarity)) list->push_back(vehicle);
  }
  isLoaded = true;
  Logger().Debug("[VehiclesData] successfully loaded.");
}

// Ends the life of each entity pointer handed out earlier, so callers must fetch them again after
// a reload.
void VehicleAssets::Unload() {
  for (auto* list : {&entityList, &simpleVehicleList, &rareVehicleList, &epicVehicleList, &legendaryVehicleList,
                     &secretVehicleList})
    list->clear();
  dict.clear();
  dictGraphics.clear();
  isLoaded = false;
}

// Writes the count and then the records, the layout LoadFrom reads. Ids are not checked here; a
// duplicate shows up only when the table is loaded.
void VehicleAssets::Write(const std::vector<VehicleEntity>& records, BinaryTableWriter& writer) {
  writer.WriteInt32(static_cast<int32_t>(records.size()));
  for (const VehicleEntity& record : records) record.Write(writer);
}

// After a failure isLoaded stays false, so the next lookup tries the whole load again and logs
// again.
void VehicleAssets::EnsureLoaded() {
  if (isLoaded) return;
  try {
    Load();
  } catch (const std::exception& e) {
    Logger().Error(e.what());
  }
}

// Null means either an unknown id or a catalogue that failed to load.
const VehicleEntity* VehicleAssets::GetVehicleEntity(int id) {
  EnsureLoaded();
  auto it = dict.find(id);
  return it == dict.end() ? nullptr : &it->second;
}

int VehicleAssets::VehiclesCount() {
  EnsureLoaded();
  return static_cast<int>(entityList.size());
}

int VehicleAssets::VehiclesCountWithoutSecret() {
  EnsureLoaded();
  // Cannot wrap below zero, since each secret vehicle is also in entityList. Vehicles with an
  // unlisted rarity are still counted.
  return static_cast<int>(entityList.size() - secretVehicleList.size());
}

std::vector<int32_t> VehicleAssets::GetVehiclesIds() {
  EnsureLoaded();
  std::vector<int32_t> ids;
  ids.reserve(entityList.size());
  for (const VehicleEntity* v : entityList) ids.push_back(v->Id);
  return ids;
}

const std::vector<const VehicleEntity*>& VehicleAssets::GetVehiclesEntityList() {
  EnsureLoaded();
  return entityList;
}

const std::vector<const VehicleEntity*>* VehicleAssets::GetVehiclesEntityListByRarity(EVehicleRarity rarity) {
  EnsureLoaded();
  return RarityList(rarity);
}

// Shared by loading, which fills the lists, and the public getter, which exposes them as const.
std::vector<const VehicleEntity*>* VehicleAssets::RarityList(EVehicleRarity rarity) {
  switch (rarity) {
    case EVehicleRarity::SIMPLE: return &simpleVehicleList;
    case EVehicleRarity::RARE: return &rareVehicleList;
    case EVehicleRarity::EPIC: return &epicVehicleList;
    case EVehicleRarity::LEGENDARY: return &legendaryVehicleList;
    case EVehicleRarity::SECRET: return &secretVehicleList;
  }
  return nullptr;
}

std::string VehicleAssets::GetVehicleUnlockСonditionText(EVehicleUnlockCondition condition, int value) {
  // The word Condition in these keys begins with the Cyrillic capital Es (U+0421).
  const char* key = nullptr;
  // Cleared for the rules whose text is fetched without a number; `value` is then ignored.
  bool withValue = true;
  switch (condition) {
    case EVehicleUnlockCondition::OPEN_GAME: key = "UI/VehicleUnlockСondition/OpenGame"; break;
    case EVehicleUnlockCondition::COMPLETE_LEVELS: key = "UI/VehicleUnlockСondition/CompleteLevels"; break;
    case EVehicleUnlockCondition::COMPLETE_LEVELSET_ALL_STARS:
      key = "UI/VehicleUnlockСondition/CompleteLevelsetAllStars";
      withValue = false;
      break;
    case EVehicleUnlockCondition::COMPLETE_GOALS_GEN_LEVEL: key = "UI/VehicleUnlockСondition/CompleteGoalsGenLevel"; break;
    case EVehicleUnlockCondition::DRIVE_GEN_LEVEL: key = "UI/VehicleUnlockСondition/DriveGenLevel"; break;
    case EVehicleUnlockCondition::CRASHED: key = "UI/VehicleUnlockСondition/Crashed"; break;
    case EVehicleUnlockCondition::OPEN_VEHICLES: key = "UI/VehicleUnlockСondition/OpenVehicles"; break;
    case EVehicleUnlockCondition::OPEN_IN_SPEC_OFFER:
      key = "UI/VehicleUnlockСondition/OpenInSpecOffer";
      withValue = false;
      break;
    case EVehicleUnlockCondition::EARN_STARS: key = "UI/VehicleUnlockСondition/EarnStars"; break;
    case EVehicleUnlockCondition::COMPLETE_TUTORIAL_LEVELSET:
      key = "UI/VehicleUnlockСondition/CompleteTutorialLevelset";
      break;
    case EVehicleUnlockCondition::NONE: break;
  }
  // NONE and values outside the enum leave the key null.
  if (!key) return {};
  return withValue ? LocalizedAssets::GetLocaleByKey(key, std::to_string(value)) : LocalizedAssets::GetLocaleByKey(key);
}

std::string VehicleAssets::GetVehicleRarityText(EVehicleRarity rarity) {
  switch (rarity) {
    case EVehicleRarity::SIMPLE: return LocalizedAssets::GetLocaleByKey("UI/VehicleRarity/Simple");
    case EVehicleRarity::RARE: return LocalizedAssets::GetLocaleByKey("UI/VehicleRarity/Rare");
    case EVehicleRarity::EPIC: return LocalizedAssets::GetLocaleByKey("UI/VehicleRarity/Epic");
    case EVehicleRarity::LEGENDARY: return LocalizedAssets::GetLocaleByKey("UI/VehicleRarity/Legendary");
    case EVehicleRarity::SECRET: return LocalizedAssets::GetLocaleByKey("UI/VehicleRarity/Secret");
  }
  return {};
}

int VehicleAssets::GetBuyNextVehiclePrice() {
  return GetBuyNextVehiclePrice(IPlayerProgress::CurrentOrFresh().BoughtVehiclesAmount());
}

int VehicleAssets::GetBuyNextVehiclePrice(int boughtVehiclesAmount) {
  // 64-bit and clamped: a hand-edited profile must not overflow the price into a bargain.
  const int64_t m = std::max<int64_t>(1, int64_t{boughtVehiclesAmount} + 1);
  // The division is integral: m = 3 gives 1200 - 33 = 1167, and from m = 101 on nothing is
  // subtracted.
  const int64_t t = 400 * m - 100 / m;
  // Rounds to whole hundreds, ties to even in the default rounding mode: m = 2 gives 750, so 7.5
  // becomes 8 and the price 800; m = 1 gives 300.
  const float p = std::nearbyint(static_cast<float>(t) / 100.0f);
  // The cap comes before the cast because converting a double beyond the int range is undefined.
  const double price = std::min<double>(100.0 * static_cast<double>(p), 2147483647.0);
  return std::max(static_cast<int>(price), GlobalConstantsController::Constants().MinVehiclePrice);
}

}  // namespace game
