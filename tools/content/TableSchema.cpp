#include "tools/content/TableSchema.h"

#include <algorithm>
#include <charconv>
#include <set>

namespace game::content {

const EnumNames& TrackPackUnlockNames() {
  static const EnumNames names{{0, "NONE"}, {1, "TRACK_SET"}, {2, "STARS"}};
  return names;
}

const EnumNames& TrackGoalNames() {
  static const EnumNames names{{0, "NONE"},
                               {1, "TIMING"},
                               {2, "VEHICLE"},
                               {3, "FORWARD_SPIN_LEVEL"},
                               {4, "FORWARD_SPIN_ONCE"},
                               {5, "BACK_SPIN_LEVEL"},
                               {6, "BACK_SPIN_ONCE"},
                               {7, "FORWARD_BACK_SPIN"},
                               {8, "GEN_TRACK_MAX_DISTANCE"},
                               {9, "GEN_TRACK_FORWARD_SPIN"},
                               {10, "GEN_TRACK_FORWARD_SPIN_ONE_RACE"},
                               {11, "GEN_TRACK_BACK_SPIN"},
                               {12, "GEN_TRACK_BACK_SPIN_ONE_RACE"}};
  return names;
}

const EnumNames& TrackHintNames() {
  static const EnumNames names{{0, "NONE"},   {1, "DRIVING"}, {2, "ROTATION"}, {3, "FALLDOWN_ROAD"},
                               {4, "DISAPPEARING_ROAD"}, {5, "WINDMILL"}, {6, "PORTAL"}, {7, "SAW"},
                               {8, "BRIDGE"}, {9, "LIFT"}};
  return names;
}

const EnumNames& VehicleRarityNames() {
  static const EnumNames names{{0, "SIMPLE"}, {1, "RARE"}, {2, "EPIC"}, {3, "LEGENDARY"}, {4, "SECRET"}};
  return names;
}

const EnumNames& VehicleTypeNames() {
  static const EnumNames names{{0, "CAR"},        {1, "SMALL_CAR"},  {2, "BIG_CAR"},   {3, "HUGE_CAR"},
                               {4, "RACING_CAR"}, {5, "SPORT_CAR"}, {6, "MUSCLE_CAR"}};
  return names;
}

const EnumNames& VehicleUnlockNames() {
  static const EnumNames names{{0, "NONE"},
                               {1, "OPEN_GAME"},
                               {2, "COMPLETE_LEVELS"},
                               {3, "COMPLETE_LEVELSET_ALL_STARS"},
                               {4, "COMPLETE_GOALS_GEN_LEVEL"},
                               {5, "DRIVE_GEN_LEVEL"},
                               {6, "CRASHED"},
                               {7, "OPEN_VEHICLES"},
                               {8, "OPEN_IN_SPEC_OFFER"},
                               {9, "EARN_STARS"},
                               {10, "COMPLETE_TUTORIAL_LEVELSET"}};
  return names;
}

nlohmann::ordered_json EnumJson(const EnumNames& names, int32_t value) {
  for (const auto& [v, name] : names)
    if (v == value) return name;
  return value;
}

std::string EnumText(const EnumNames& names, int32_t value) {
  for (const auto& [v, name] : names)
    if (v == value) return name;
  return std::to_string(value);
}

namespace {

// The shortest decimal that reads back as the same float, as a JSON number: 0.1f prints
// as 0.1, not as the double 0.10000000149011612.
nlohmann::ordered_json RealJson(float value) {
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return nlohmann::ordered_json::parse(std::string(buffer, result.ptr));
}

template <class R>
Row<R> StartRow(const SourceFile& file, size_t index, const RecordReader& reader) {
  Row<R> row;
  row.place = {file.Name(), reader.Line()};
  const nlohmann::json& record = file.Root()[index];
  if (record.is_object())
    for (auto it = record.begin(); it != record.end(); ++it) row.lines[it.key()] = reader.LineOf(it.key());
  return row;
}

bool ExpectArray(const SourceFile& file, Diagnostics& diagnostics) {
  if (file.Root().is_array()) return true;
  diagnostics.Error(file.Name(), 1, "expected a JSON array of records");
  return false;
}

}  // namespace

std::vector<Row<TrackEntity>> ReadTracks(const SourceFile& file, Diagnostics& diagnostics) {
  std::vector<Row<TrackEntity>> rows;
  if (!ExpectArray(file, diagnostics)) return rows;
  for (size_t i = 0; i < file.Root().size(); ++i) {
    RecordReader r(file, i, diagnostics);
    if (!r.IsObject()) continue;
    Row<TrackEntity> row = StartRow<TrackEntity>(file, i, r);
    TrackEntity& t = row.value;
    t.Id = r.Int("Id", true);
    t.Pack = r.Int("Pack", true);
    t.UnlockCondition = static_cast<ETrackPackUnlockCondition>(r.Enum("UnlockCondition", TrackPackUnlockNames(), false));
    t.UnlockConditionValue = r.Int("UnlockConditionValue", false);
    t.SceneName = r.String("SceneName", true);
    t.FirstGoalType = static_cast<ETrackGoals>(r.Enum("FirstGoalType", TrackGoalNames(), false));
    t.FirstGoalValue = r.Int("FirstGoalValue", false);
    t.SecondGoalType = static_cast<ETrackGoals>(r.Enum("SecondGoalType", TrackGoalNames(), false));
    t.SecondGoalValue = r.Int("SecondGoalValue", false);
    t.ThirdGoalType = static_cast<ETrackGoals>(r.Enum("ThirdGoalType", TrackGoalNames(), false));
    t.ThirdGoalValue = r.Int("ThirdGoalValue", false);
    t.IsDebugTrack = r.Bool("IsDebugTrack", false);
    r.FinishUnknownKeys();
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<Row<TrackHintsEntity>> ReadHints(const SourceFile& file, Diagnostics& diagnostics) {
  std::vector<Row<TrackHintsEntity>> rows;
  if (!ExpectArray(file, diagnostics)) return rows;
  for (size_t i = 0; i < file.Root().size(); ++i) {
    RecordReader r(file, i, diagnostics);
    if (!r.IsObject()) continue;
    Row<TrackHintsEntity> row = StartRow<TrackHintsEntity>(file, i, r);
    TrackHintsEntity& h = row.value;
    h.Id = r.Int("Id", true);
    h.Type = static_cast<ETrackHint>(r.Enum("Type", TrackHintNames(), true));
    h.ImageName = r.String("ImageName", true);
    h.RoadSignImageName = r.String("RoadSignImageName", true);
    h.LocTitle = r.String("LocTitle", true);
    h.LocDesc = r.String("LocDesc", true);
    h.LocDescShort = r.String("LocDescShort", true);
    r.FinishUnknownKeys();
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<Row<VehicleEntity>> ReadVehicles(const SourceFile& file, Diagnostics& diagnostics) {
  std::vector<Row<VehicleEntity>> rows;
  if (!ExpectArray(file, diagnostics)) return rows;
  for (size_t i = 0; i < file.Root().size(); ++i) {
    RecordReader r(file, i, diagnostics);
    if (!r.IsObject()) continue;
    Row<VehicleEntity> row = StartRow<VehicleEntity>(file, i, r);
    VehicleEntity& v = row.value;
    v.Id = r.Int("Id", true);
    v.Type = static_cast<EVehicleType>(r.Enum("Type", VehicleTypeNames(), true));
    v.Rarity = static_cast<EVehicleRarity>(r.Enum("Rarity", VehicleRarityNames(), true));
    v.TemplateName = r.String("TemplateName", true);
    v.GarageIconName = r.String("GarageIconName", true);
    v.LockedIconName = r.String("LockedIconName", true);
    v.LocName = r.String("LocName", true);
    v.UnlockСondition = static_cast<EVehicleUnlockCondition>(r.Enum(kUnlockConditionField, VehicleUnlockNames(), true));
    v.UnlockParameter = r.Int("UnlockParameter", true);
    // Every physical value is written out: a forgotten one must not drive with a default.
    v.AccelerationForce = r.Real("AccelerationForce", true);
    v.Torque = r.Real("Torque", true);
    v.SpeedLimit = r.Real("SpeedLimit", true);
    v.MaxAngularVelocity = r.Real("MaxAngularVelocity", true);
    v.Mass = r.Real("Mass", true);
    v.LinearDrag = r.Real("LinearDrag", true);
    v.AngularDrag = r.Real("AngularDrag", true);
    v.GravityScale = r.Real("GravityScale", true);
    v.ForwardWheelFriction = r.Real("ForwardWheelFriction", true);
    v.BackWheelFriction = r.Real("BackWheelFriction", true);
    v.WheelBouncing = r.Real("WheelBouncing", true);
    v.BreakingForce = r.Real("BreakingForce", true);
    r.FinishUnknownKeys();
    rows.push_back(std::move(row));
  }
  return rows;
}

namespace {

struct LanguageColumn {
  const char* key;
  const char* name;
  std::string LocaleEntry::*field;
};

const LanguageColumn kLanguages[] = {
    {"ru", "Russian", &LocaleEntry::Russian}, {"en", "English", &LocaleEntry::English},
    {"es", "Spanish", &LocaleEntry::Spanish}, {"it", "Italian", &LocaleEntry::Italian},
    {"de", "German", &LocaleEntry::German},   {"fr", "French", &LocaleEntry::French},
};

}  // namespace

std::vector<Row<LocaleEntry>> ReadTexts(const SourceFile& file, Diagnostics& diagnostics) {
  std::vector<Row<LocaleEntry>> rows;
  if (!ExpectArray(file, diagnostics)) return rows;
  for (size_t i = 0; i < file.Root().size(); ++i) {
    RecordReader r(file, i, diagnostics);
    if (!r.IsObject()) continue;
    Row<LocaleEntry> row = StartRow<LocaleEntry>(file, i, r);
    row.value.Key = r.String("key", true);
    if (r.Has("key") && row.value.Key.empty()) r.Error("key", "a text needs a non-empty \"key\"");
    for (const LanguageColumn& column : kLanguages) {
      row.value.*column.field = r.String(column.key, false);
      if ((row.value.*column.field).empty() && !row.value.Key.empty())
        r.Error(column.key, Cat("the text \"", row.value.Key, "\" has no ", column.name, " (\"", column.key, "\") text"));
    }
    r.FinishUnknownKeys();
    rows.push_back(std::move(row));
  }
  return rows;
}

namespace {

// Keys the game accepts and ignores; kept readable in the source without being faults.
const std::set<std::string, std::less<>> kIgnoredConstants{
    "VideoAdsReward",
    "VideoAdsWatchSoftCurrencyDayLimit",
    "VideoAdsWatchSoftCurrencyTimeBetweenOffer",
    "VideoAdsWatchTrackDeathAmount",
    "VideoAdsWatchCompletedLevelsAmount",
    "TrackRespawnForAdsInterval",
    "RewardTutorialTrackSetId",
    "SkipTrackLevelDeathAmount",
    "SkipTrackLevelDeathAmountTutorial",
    "TimeHidingContinueButtonWinWindows"};

void CheckObjectList(const SourceFile& file, const nlohmann::json& list, const std::string& key,
                     std::initializer_list<const char*> fields, Diagnostics& diagnostics) {
  const std::string pointer = ChildPointer("", key);
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string item = ChildPointer(pointer, i);
    if (!list[i].is_object()) {
      diagnostics.Error(file.Name(), file.LineOf(item), Cat("\"", key, "\" holds objects"));
      continue;
    }
    for (const char* f : fields)
      if (!list[i].contains(f) || !list[i][f].is_number_integer())
        diagnostics.Error(file.Name(), file.LineOf(item), Cat("each entry of \"", key, "\" needs a whole number \"", f, "\""));
    for (auto it = list[i].begin(); it != list[i].end(); ++it)
      if (std::find_if(fields.begin(), fields.end(), [&](const char* f) { return it.key() == f; }) == fields.end())
        diagnostics.Error(file.Name(), file.LineOf(ChildPointer(item, it.key())), Cat("unknown field \"", it.key(), "\""));
  }
}

}  // namespace

ConstantsSource ReadConstants(const SourceFile& file, Diagnostics& diagnostics) {
  ConstantsSource source;
  source.place = {file.Name(), 1};
  source.text = file.Text();
  const nlohmann::json& root = file.Root();
  if (!root.is_object()) {
    diagnostics.Error(file.Name(), 1, "expected one JSON object of constants");
    return source;
  }
  for (auto it = root.begin(); it != root.end(); ++it) source.lines[it.key()] = file.LineOf(ChildPointer("", it.key()));
  const size_t before = diagnostics.Errors().size();
  std::set<std::string, std::less<>> known;
  auto need = [&](const char* key, bool integer) {
    known.insert(key);
    auto it = root.find(key);
    if (it == root.end()) {
      diagnostics.Error(file.Name(), 1, Cat("the constant \"", key, "\" is missing"));
      return;
    }
    bool ok = integer ? it->is_number_integer() && it->get<int64_t>() >= INT32_MIN && it->get<int64_t>() <= INT32_MAX
                      : it->is_number();
    if (!ok)
      diagnostics.Error(file.Name(), source.LineOf(key),
                        Cat("the constant \"", key, "\" must be ", (integer ? "a whole number" : "a number")));
  };
#define RIDGELINE_NEED_INT(name) need(#name, true);
#define RIDGELINE_NEED_REAL(name) need(#name, false);
  RIDGELINE_CONSTANTS_INTS(RIDGELINE_NEED_INT)
  RIDGELINE_CONSTANTS_REALS(RIDGELINE_NEED_REAL)
#undef RIDGELINE_NEED_INT
#undef RIDGELINE_NEED_REAL
  for (const char* list : {"ExtraVehicleList", "CollectableSoftCurrencyRewardConditions", "DailyRewardSoftCurrency"}) {
    known.insert(list);
    auto it = root.find(list);
    if (it == root.end())
      diagnostics.Error(file.Name(), 1, Cat("the constant \"", list, "\" is missing"));
    else if (!it->is_array())
      diagnostics.Error(file.Name(), source.LineOf(list), Cat("the constant \"", list, "\" must be a list"));
  }
  if (auto it = root.find("ExtraVehicleList"); it != root.end() && it->is_array())
    for (size_t i = 0; i < it->size(); ++i)
      if (!(*it)[i].is_number_integer())
        diagnostics.Error(file.Name(), file.LineOf(ChildPointer("/ExtraVehicleList", i)), "\"ExtraVehicleList\" holds vehicle ids");
  if (auto it = root.find("CollectableSoftCurrencyRewardConditions"); it != root.end() && it->is_array())
    CheckObjectList(file, *it, "CollectableSoftCurrencyRewardConditions", {"value", "percent"}, diagnostics);
  if (auto it = root.find("DailyRewardSoftCurrency"); it != root.end() && it->is_array())
    CheckObjectList(file, *it, "DailyRewardSoftCurrency", {"day", "reward"}, diagnostics);
  for (auto it = root.begin(); it != root.end(); ++it)
    if (!known.count(it.key()) && !kIgnoredConstants.count(it.key()) && !it.key().starts_with("_"))
      diagnostics.Error(file.Name(), source.LineOf(it.key()), Cat("unknown constant \"", it.key(), "\""));
  if (diagnostics.Errors().size() != before) return source;
  try {
    source.data = ConstantsData::FromJson(root);
    source.valid = true;
  } catch (const std::exception& e) {
    diagnostics.Error(file.Name(), 1, e.what());
  }
  return source;
}

nlohmann::ordered_json TrackJson(const TrackEntity& t) {
  nlohmann::ordered_json j;
  j["Id"] = t.Id;
  j["Pack"] = t.Pack;
  j["UnlockCondition"] = EnumJson(TrackPackUnlockNames(), static_cast<int32_t>(t.UnlockCondition));
  j["UnlockConditionValue"] = t.UnlockConditionValue;
  j["SceneName"] = t.SceneName;
  j["FirstGoalType"] = EnumJson(TrackGoalNames(), static_cast<int32_t>(t.FirstGoalType));
  j["FirstGoalValue"] = t.FirstGoalValue;
  j["SecondGoalType"] = EnumJson(TrackGoalNames(), static_cast<int32_t>(t.SecondGoalType));
  j["SecondGoalValue"] = t.SecondGoalValue;
  j["ThirdGoalType"] = EnumJson(TrackGoalNames(), static_cast<int32_t>(t.ThirdGoalType));
  j["ThirdGoalValue"] = t.ThirdGoalValue;
  j["IsDebugTrack"] = t.IsDebugTrack;
  return j;
}

nlohmann::ordered_json HintJson(const TrackHintsEntity& h) {
  nlohmann::ordered_json j;
  j["Id"] = h.Id;
  j["Type"] = EnumJson(TrackHintNames(), static_cast<int32_t>(h.Type));
  j["ImageName"] = h.ImageName;
  j["RoadSignImageName"] = h.RoadSignImageName;
  j["LocTitle"] = h.LocTitle;
  j["LocDesc"] = h.LocDesc;
  j["LocDescShort"] = h.LocDescShort;
  return j;
}

nlohmann::ordered_json VehicleJson(const VehicleEntity& v) {
  nlohmann::ordered_json j;
  j["Id"] = v.Id;
  j["Type"] = EnumJson(VehicleTypeNames(), static_cast<int32_t>(v.Type));
  j["Rarity"] = EnumJson(VehicleRarityNames(), static_cast<int32_t>(v.Rarity));
  j["TemplateName"] = v.TemplateName;
  j["GarageIconName"] = v.GarageIconName;
  j["LockedIconName"] = v.LockedIconName;
  j["LocName"] = v.LocName;
  j[kUnlockConditionField] = EnumJson(VehicleUnlockNames(), static_cast<int32_t>(v.UnlockСondition));
  j["UnlockParameter"] = v.UnlockParameter;
  j["AccelerationForce"] = RealJson(v.AccelerationForce);
  j["Torque"] = RealJson(v.Torque);
  j["SpeedLimit"] = RealJson(v.SpeedLimit);
  j["MaxAngularVelocity"] = RealJson(v.MaxAngularVelocity);
  j["Mass"] = RealJson(v.Mass);
  j["LinearDrag"] = RealJson(v.LinearDrag);
  j["AngularDrag"] = RealJson(v.AngularDrag);
  j["GravityScale"] = RealJson(v.GravityScale);
  j["ForwardWheelFriction"] = RealJson(v.ForwardWheelFriction);
  j["BackWheelFriction"] = RealJson(v.BackWheelFriction);
  j["WheelBouncing"] = RealJson(v.WheelBouncing);
  j["BreakingForce"] = RealJson(v.BreakingForce);
  return j;
}

nlohmann::ordered_json TextJson(const LocaleEntry& e) {
  nlohmann::ordered_json j;
  j["Key"] = e.Key;
  for (const LanguageColumn& column : kLanguages) j[column.name] = e.*column.field;
  return j;
}

}  // namespace game::content
