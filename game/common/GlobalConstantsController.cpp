/*
 * Parses the constants resource into a ConstantsData record and publishes it as the shared one.
 * Load needs a component that has woken, reads the text, and lets FromJson check every known key
 * through the small typed readers. These throw with the key's name, and Load wraps that message
 * with the resource's name. The record itself is static, so it outlives the component.
 */
#include "game/common/GlobalConstantsController.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/core/Fields.h"
#include "game/common/FileUtils.h"

namespace game {

RIDGELINE_COMPONENT(GlobalConstantsController);

namespace {

// Accepts only JSON integers: 3.0, true and null all throw.
int32_t Int(const nlohmann::json& j, const std::string& key) {
  if (!j.is_number_integer()) throw std::runtime_error("\"" + key + "\" must be an integer");
  // Read at 64 bits so that 3000000000 is seen to be out of range instead of being narrowed to
  // some other int32.
  int64_t v = j.get<int64_t>();
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
    throw std::runtime_error("\"" + key + "\" is out of range");
  return static_cast<int32_t>(v);
}

// Integers are accepted as well as fractions. A number too large for a float, such as 1e39,
// arrives as infinity and is refused by the finite check.
float Real(const nlohmann::json& j, const char* key) {
  if (!j.is_number()) throw std::runtime_error(std::string("\"") + key + "\" must be a number");
  const float v = j.get<float>();
  if (!std::isfinite(v)) throw std::runtime_error(std::string("\"") + key + "\" is out of range");
  return v;
}

/// Calls `read(item, name)` for each item, `name` being "key[i]" for messages.
template <class F>
void EachItem(const nlohmann::json& root, const char* key, F&& read) {
  auto it = root.find(key);
  // A list may be missing or null and then stays empty, whereas a null number is refused by Int or
  // Real.
  if (it == root.end() || it->is_null()) return;
  if (!it->is_array()) throw std::runtime_error(std::string("\"") + key + "\" must be a list");
  for (size_t i = 0; i < it->size(); ++i) read((*it)[i], std::string(key) + "[" + std::to_string(i) + "]");
}

/// Reads `field` of a list item into `out` when present.
void ItemInt(const nlohmann::json& item, const std::string& name, const char* field, int32_t& out) {
  if (!item.is_object()) throw std::runtime_error("\"" + name + "\" must be an object");
  // An absent field leaves `out` at its default. A bad one is named in full, such as
  // "DailyRewardSoftCurrency[2].day".
  if (auto it = item.find(field); it != item.end()) out = Int(*it, name + "." + field);
}

}  // namespace

ConstantsData ConstantsData::FromJson(const nlohmann::json& json) {
  if (!json.is_object()) throw std::runtime_error("the constants must be a JSON object");
  ConstantsData d;
// The field's name is also its JSON key, so renaming a field in the constants lists means renaming
// the key in the data too; otherwise the old key is ignored and the field silently stays 0.
#define RIDGELINE_READ_INT(name) \
  if (auto it = json.find(#name); it != json.end()) d.name = Int(*it, #name);
#define RIDGELINE_READ_REAL(name) \
  if (auto it = json.find(#name); it != json.end()) d.name = Real(*it, #name);
  RIDGELINE_CONSTANTS_INTS(RIDGELINE_READ_INT)
  RIDGELINE_CONSTANTS_REALS(RIDGELINE_READ_REAL)
#undef RIDGELINE_READ_INT
#undef RIDGELINE_READ_REAL
  EachItem(json, "ExtraVehicleList",
           [&](const nlohmann::json& v, const std::string& name) { d.ExtraVehicleList.push_back(Int(v, name)); });
  // Items are appended in file order with no check for duplicates or for percents adding up.
  EachItem(json, "CollectableSoftCurrencyRewardConditions", [&](const nlohmann::json& v, const std::string& name) {
    SoftCurrencyRewardCondition c;
    ItemInt(v, name, "value", c.value);
    ItemInt(v, name, "percent", c.percent);
    d.CollectableSoftCurrencyRewardConditions.push_back(c);
  });
  EachItem(json, "DailyRewardSoftCurrency", [&](const nlohmann::json& v, const std::string& name) {
    DailyRewardSoftCurrencyData r;
    ItemInt(v, name, "day", r.day);
    ItemInt(v, name, "reward", r.reward);
    d.DailyRewardSoftCurrency.push_back(r);
  });
  return d;
}

void GlobalConstantsController::Awake() { instance = this; }

void GlobalConstantsController::OnDestroy() {
  // Cleared only by the current holder, so destroying an older component after a newer one has
  // woken leaves the newer one registered.
  if (instance == this) instance = nullptr;
}

void GlobalConstantsController::Load() {
  if (!instance) throw std::runtime_error("instance is null");
  // Every rule reads this record, so a game on the zeros of a failed load would start
  // with no car and save an empty garage: a bad record stops the start-up instead.
  const std::string text = FileUtils::LoadJsonFromResources("Data/Constants");
  if (text.empty()) throw std::runtime_error("Failed loading game constants data. Error = Data/Constants is missing or empty");
  try {
    // The new record is complete before it is assigned, so a parse or field error leaves the
    // previous one in place.
    constants = ConstantsData::FromJson(nlohmann::json::parse(text));
  } catch (const std::exception& e) {
    throw std::runtime_error(std::string("Failed loading game constants data. Error = Data/Constants: ") + e.what());
  }
}

}  // namespace game
