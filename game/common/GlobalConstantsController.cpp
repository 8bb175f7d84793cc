#include "game/common/GlobalConstantsController.h"

#include <limits>
#include <stdexcept>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "game/common/FileUtils.h"

namespace game {

RIDGELINE_COMPONENT(GlobalConstantsController);

namespace {

int32_t Int(const nlohmann::json& j, const char* key) {
  if (!j.is_number_integer()) throw std::runtime_error(std::string("\"") + key + "\" must be an integer");
  int64_t v = j.get<int64_t>();
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
    throw std::runtime_error(std::string("\"") + key + "\" is out of range");
  return static_cast<int32_t>(v);
}

float Real(const nlohmann::json& j, const char* key) {
  if (!j.is_number()) throw std::runtime_error(std::string("\"") + key + "\" must be a number");
  return j.get<float>();
}

template <class F>
void EachItem(const nlohmann::json& root, const char* key, F&& read) {
  auto it = root.find(key);
  if (it == root.end() || it->is_null()) return;
  if (!it->is_array()) throw std::runtime_error(std::string("\"") + key + "\" must be a list");
  for (const auto& item : *it) read(item);
}

}  // namespace

ConstantsData ConstantsData::FromJson(const nlohmann::json& json) {
  if (!json.is_object()) throw std::runtime_error("the constants must be a JSON object");
  ConstantsData d;
#define RIDGELINE_READ_INT(name) \
  if (auto it = json.find(#name); it != json.end()) d.name = Int(*it, #name);
#define RIDGELINE_READ_REAL(name) \
  if (auto it = json.find(#name); it != json.end()) d.name = Real(*it, #name);
  RIDGELINE_CONSTANTS_INTS(RIDGELINE_READ_INT)
  RIDGELINE_CONSTANTS_REALS(RIDGELINE_READ_REAL)
#undef RIDGELINE_READ_INT
#undef RIDGELINE_READ_REAL
  EachItem(json, "ExtraVehicleList", [&](const nlohmann::json& v) { d.ExtraVehicleList.push_back(Int(v, "ExtraVehicleList")); });
  EachItem(json, "CollectableSoftCurrencyRewardConditions", [&](const nlohmann::json& v) {
    SoftCurrencyRewardCondition c;
    if (auto it = v.find("value"); it != v.end()) c.value = Int(*it, "value");
    if (auto it = v.find("percent"); it != v.end()) c.percent = Int(*it, "percent");
    d.CollectableSoftCurrencyRewardConditions.push_back(c);
  });
  EachItem(json, "DailyRewardSoftCurrency", [&](const nlohmann::json& v) {
    DailyRewardSoftCurrencyData r;
    if (auto it = v.find("day"); it != v.end()) r.day = Int(*it, "day");
    if (auto it = v.find("reward"); it != v.end()) r.reward = Int(*it, "reward");
    d.DailyRewardSoftCurrency.push_back(r);
  });
  return d;
}

void GlobalConstantsController::Awake() { instance = this; }

void GlobalConstantsController::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void GlobalConstantsController::Load() {
  if (!instance) throw std::runtime_error("instance is null");
  std::string text = FileUtils::LoadJsonFromResources("Data/Constants");
  if (text.empty()) return;
  try {
    constants = ConstantsData::FromJson(nlohmann::json::parse(text));
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("Failed loading game constants data. Error = ") + e.what());
  }
}

}  // namespace game
