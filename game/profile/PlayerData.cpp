#include "game/profile/PlayerData.h"

#include <limits>

namespace game {
namespace {

using Json = nlohmann::json;

/// Reads the fields of one JSON object, keeping defaults for missing keys and collecting a
/// line for each value it cannot take.
class FieldReader {
 public:
  FieldReader(const Json& object, std::string where, std::vector<std::string>& errors)
      : object_(object), where_(std::move(where)), errors_(errors) {}

  void Int(const char* key, int32_t& field) {
    int64_t value = 0;
    if (Integer(key, value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()))
      field = static_cast<int32_t>(value);
  }
  void Int64(const char* key, int64_t& field) {
    int64_t value = 0;
    if (Integer(key, value, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max())) field = value;
  }
  void Bool(const char* key, bool& field) {
    const Json* value = Find(key);
    if (!value) return;
    if (value->is_boolean()) field = value->get<bool>();
    else Fail(key, "must be true or false");
  }
  /// The object under `key`, or null when it is missing or (reported) not an object.
  const Json* Object(const char* key) {
    const Json* value = Find(key);
    if (!value) return nullptr;
    if (value->is_object()) return value;
    Fail(key, "must be an object");
    return nullptr;
  }
  const Json* Array(const char* key) {
    const Json* value = Find(key);
    if (!value) return nullptr;
    if (value->is_array()) return value;
    Fail(key, "must be a list");
    return nullptr;
  }
  std::string Path(const char* key) const {
    std::string path = where_;
    if (!path.empty()) path.append(".");
    path.append(key);
    return path;
  }
  void Fail(const char* key, const char* problem) {
    std::string line = "\"";
    line.append(Path(key)).append("\" ").append(problem);
    errors_.push_back(std::move(line));
  }

 private:
  const Json* Find(const char* key) const {
    auto it = object_.find(key);
    return it == object_.end() || it->is_null() ? nullptr : &*it;
  }
  bool Integer(const char* key, int64_t& out, int64_t min, int64_t max) {
    const Json* value = Find(key);
    if (!value) return false;
    if (value->is_number_unsigned()) {
      const uint64_t u = value->get<uint64_t>();
      if (u > static_cast<uint64_t>(max)) {
        Fail(key, "is out of range");
        return false;
      }
      out = static_cast<int64_t>(u);
      return true;
    }
    if (!value->is_number_integer()) {
      Fail(key, "must be a whole number");
      return false;
    }
    const int64_t v = value->get<int64_t>();
    if (v < min || v > max) {
      Fail(key, "is out of range");
      return false;
    }
    out = v;
    return true;
  }

  const Json& object_;
  std::string where_;
  std::vector<std::string>& errors_;
};

void ReadStats(FieldReader& r, PlayerStatsData& s) {
  r.Int("gameOpenedAmount", s.gameOpenedAmount);
  r.Int("completeLevels", s.completeLevels);
  r.Int("crashedAmount", s.crashedAmount);
  r.Int("genTrackMaxDistance", s.genTrackMaxDistance);
  r.Int("genTrackDistance", s.genTrackDistance);
  r.Int("genTrackGoalsCompleted", s.genTrackGoalsCompleted);
  r.Int("earnCoins", s.earnCoins);
  r.Int("earnStars", s.earnStars);
  r.Int("respawnAmount", s.respawnAmount);
}

void ReadGenTrack(FieldReader& r, GeneratedTrackData& g) {
  r.Int("goalId", g.goalId);
  int32_t type = static_cast<int32_t>(g.goalType);
  r.Int("goalType", type);
  g.goalType = static_cast<ETrackGoals>(type);
  r.Int("goalValue", g.goalValue);
  r.Int("goalCurrentValue", g.goalCurrentValue);
  r.Int("goalOneRaceValue", g.goalOneRaceValue);
  r.Int64("finishGoalTime", g.finishGoalTime);
  r.Int64("regenGoalTime", g.regenGoalTime);
  r.Bool("isCompleted", g.isCompleted);
}

void ReadTrack(FieldReader& r, TrackData& t) {
  r.Int("id", t.id);
  r.Int("passingTime", t.passingTime);
  r.Int("starsAmount", t.starsAmount);
  r.Bool("completed", t.completed);
  r.Bool("firstGoal", t.firstGoal);
  r.Bool("secondGoal", t.secondGoal);
  r.Bool("thirdGoal", t.thirdGoal);
}

void ReadIds(const Json& list, const char* key, std::vector<int32_t>& out, std::vector<std::string>& errors) {
  for (size_t i = 0; i < list.size(); ++i) {
    const Json& v = list[i];
    if (v.is_number_integer() && v.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
        v.get<int64_t>() <= std::numeric_limits<int32_t>::max()) {
      out.push_back(static_cast<int32_t>(v.get<int64_t>()));
      continue;
    }
    std::string line = "\"";
    line.append(key).append("[").append(std::to_string(i)).append("]\" must be a vehicle id");
    errors.push_back(std::move(line));
  }
}

}  // namespace

nlohmann::ordered_json PlayerSaveData::ToJson() const {
  nlohmann::ordered_json j;
  j["vehicleId"] = vehicleId;
  j["trackStars"] = trackStars;
  j["softCurrency"] = softCurrency;
  j["collectableObject"] = collectableObject;
  j["boughtVehiclesAmount"] = boughtVehiclesAmount;
  j["stats"] = {{"gameOpenedAmount", stats.gameOpenedAmount},
                {"completeLevels", stats.completeLevels},
                {"crashedAmount", stats.crashedAmount},
                {"genTrackMaxDistance", stats.genTrackMaxDistance},
                {"genTrackDistance", stats.genTrackDistance},
                {"genTrackGoalsCompleted", stats.genTrackGoalsCompleted},
                {"earnCoins", stats.earnCoins},
                {"earnStars", stats.earnStars},
                {"respawnAmount", stats.respawnAmount}};
  j["rateGameData"] = {{"dayYear", rateGameData.dayYear},
                       {"menuDisplaysAmount", rateGameData.menuDisplaysAmount},
                       {"hasGoodRate", rateGameData.hasGoodRate}};
  j["genTrackData"] = {{"goalId", genTrackData.goalId},
                       {"goalType", static_cast<int32_t>(genTrackData.goalType)},
                       {"goalValue", genTrackData.goalValue},
                       {"goalCurrentValue", genTrackData.goalCurrentValue},
                       {"goalOneRaceValue", genTrackData.goalOneRaceValue},
                       {"finishGoalTime", genTrackData.finishGoalTime},
                       {"regenGoalTime", genTrackData.regenGoalTime},
                       {"isCompleted", genTrackData.isCompleted}};
  j["dailyRewardData"] = {{"dayAmount", dailyRewardData.dayAmount}, {"dayYear", dailyRewardData.dayYear}};
  nlohmann::ordered_json tracks = nlohmann::ordered_json::array();
  for (const TrackData& t : trackDataList)
    tracks.push_back({{"id", t.id},
                      {"passingTime", t.passingTime},
                      {"starsAmount", t.starsAmount},
                      {"completed", t.completed},
                      {"firstGoal", t.firstGoal},
                      {"secondGoal", t.secondGoal},
                      {"thirdGoal", t.thirdGoal}});
  j["trackDataList"] = std::move(tracks);
  j["availableVehiclesList"] = availableVehiclesList;
  j["unlockedVehiclesList"] = unlockedVehiclesList;
  return j;
}

PlayerSaveData PlayerSaveData::FromJson(const nlohmann::json& json, std::vector<std::string>& errors) {
  PlayerSaveData d;
  if (!json.is_object()) {
    errors.emplace_back("the profile must be a JSON object");
    return d;
  }
  FieldReader root(json, "", errors);
  root.Int("vehicleId", d.vehicleId);
  root.Int("trackStars", d.trackStars);
  root.Int("softCurrency", d.softCurrency);
  root.Int("collectableObject", d.collectableObject);
  root.Int("boughtVehiclesAmount", d.boughtVehiclesAmount);
  if (const Json* o = root.Object("stats")) {
    FieldReader r(*o, "stats", errors);
    ReadStats(r, d.stats);
  }
  if (const Json* o = root.Object("rateGameData")) {
    FieldReader r(*o, "rateGameData", errors);
    r.Int("dayYear", d.rateGameData.dayYear);
    r.Int("menuDisplaysAmount", d.rateGameData.menuDisplaysAmount);
    r.Bool("hasGoodRate", d.rateGameData.hasGoodRate);
  }
  if (const Json* o = root.Object("genTrackData")) {
    FieldReader r(*o, "genTrackData", errors);
    ReadGenTrack(r, d.genTrackData);
  }
  if (const Json* o = root.Object("dailyRewardData")) {
    FieldReader r(*o, "dailyRewardData", errors);
    r.Int("dayAmount", d.dailyRewardData.dayAmount);
    r.Int("dayYear", d.dailyRewardData.dayYear);
  }
  if (const Json* list = root.Array("trackDataList")) {
    for (size_t i = 0; i < list->size(); ++i) {
      std::string where = "trackDataList[";
      where.append(std::to_string(i)).append("]");
      if (!(*list)[i].is_object()) {
        std::string line = "\"";
        line.append(where).append("\" must be an object");
        errors.push_back(std::move(line));
        continue;
      }
      FieldReader r((*list)[i], where, errors);
      TrackData t;
      ReadTrack(r, t);
      d.trackDataList.push_back(t);
    }
  }
  if (const Json* list = root.Array("availableVehiclesList"))
    ReadIds(*list, "availableVehiclesList", d.availableVehiclesList, errors);
  if (const Json* list = root.Array("unlockedVehiclesList"))
    ReadIds(*list, "unlockedVehiclesList", d.unlockedVehiclesList, errors);
  return d;
}

}  // namespace game
