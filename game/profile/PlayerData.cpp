/*
 * Turns the profile record into JSON and a parsed save file back into a record. Reading starts in
 * FromJson, which walks PlayerSaveData::Fields with a SaveFileReader; that visitor keeps a stack
 * of FieldReaders, one for each JSON object currently open, and sends each value to the innermost
 * one. Nested records and list items push a reader when they begin and pop it when they end. All
 * readers append to the caller's one error list, so a bad value costs only its own field and the
 * walk goes on.
 */
#include "game/profile/PlayerData.h"

#include <limits>
#include <utility>

#include "game/catalog/RecordJson.h"

namespace game {
namespace {

using Json = nlohmann::json;

/// Reads the fields of one JSON object, keeping defaults for missing keys and collecting a
/// line for each value it cannot take.
class FieldReader {
 public:
  // Keeps references to the JSON object and the error list, so both must outlive the reader.
  FieldReader(const Json& object, std::string where, std::vector<std::string>& errors)
      : object_(object), where_(std::move(where)), errors_(errors) {}

  void Int(const char* key, int32_t& field) {
    int64_t value = 0;
    // The field is assigned only after the range check, so a refused value leaves the default in
    // place.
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
  void Real(const char* key, float& field) {
    const Json* value = Find(key);
    if (!value) return;
    // Whole numbers count as numbers too, so 3 is accepted as well as 3.0.
    if (value->is_number()) field = value->get<float>();
    else Fail(key, "must be a number");
  }
  void String(const char* key, std::string& field) {
    const Json* value = Find(key);
    if (!value) return;
    if (value->is_string()) field = value->get<std::string>();
    else Fail(key, "must be a string");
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
  // Inside "stats", the key "earnCoins" gives "stats.earnCoins"; at the root where_ is empty and
  // the key stands without a dot.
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
  // An explicit null counts as a missing key: the default stays and no error is added.
  const Json* Find(const char* key) const {
    auto it = object_.find(key);
    return it == object_.end() || it->is_null() ? nullptr : &*it;
  }
  bool Integer(const char* key, int64_t& out, int64_t min, int64_t max) {
    const Json* value = Find(key);
    if (!value) return false;
    // The JSON library parses non-negative integers as unsigned, so these are compared as uint64_t
    // before the cast; a value above the int64_t range would otherwise wrap to a negative one. For
    // an int32_t field 3000000000 exceeds 2147483647 and is refused. The minimum needs no check
    // here because both callers pass a negative one.
    if (value->is_number_unsigned()) {
      const uint64_t u = value->get<uint64_t>();
      if (u > static_cast<uint64_t>(max)) {
        Fail(key, "is out of range");
        return false;
      }
      out = static_cast<int64_t>(u);
      return true;
    }
    // A number with a fraction or exponent, even 12.0, is parsed as floating point and refused
    // here.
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

void ReadIds(const Json& list, const std::string& key, const char* item, std::vector<int32_t>& out,
             std::vector<std::string>& errors) {
  // A bad element is left out and the rest are kept, so `out` can be shorter than the list. From
  // [3, "x", 7] come 3 and 7, and the message names index 1, the position in the file.
  for (size_t i = 0; i < list.size(); ++i) {
    const Json& v = list[i];
    if (v.is_number_integer() && v.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
        v.get<int64_t>() <= std::numeric_limits<int32_t>::max()) {
      out.push_back(static_cast<int32_t>(v.get<int64_t>()));
      continue;
    }
    std::string line = "\"";
    line.append(key).append("[").append(std::to_string(i)).append("]\" must be ").append(item ? item : "a whole number");
    errors.push_back(std::move(line));
  }
}

/// Reads the save file through its field list: each record and list element with a
/// FieldReader of its own, so every message names the value's path in the file.
class SaveFileReader final : public DocumentVisitor {
 public:
  SaveFileReader(const Json& root, std::vector<std::string>& errors) : errors_(errors) {
    // The root reader stays at the bottom of the stack for the whole walk, so Top() has a reader
    // even between records.
    open_.emplace_back(root, "", errors);
  }

  void Int(const FieldInfo& field, int32_t& v) override { Top().Int(field.name, v); }
  void Real(const FieldInfo& field, float& v) override { Top().Real(field.name, v); }
  void Bool(const FieldInfo& field, bool& v) override { Top().Bool(field.name, v); }
  void String(const FieldInfo& field, std::string& v) override { Top().String(field.name, v); }
  /// Enumerations are kept as their numbers.
  void Enum(const FieldInfo& field, int32_t& v) override { Top().Int(field.name, v); }
  void Int64(const FieldInfo& field, int64_t& v) override { Top().Int64(field.name, v); }
  void IntList(const FieldInfo& field, std::vector<int32_t>& v) override {
    if (const Json* list = Top().Array(field.name)) {
      // Cleared only once a list has been found; a missing or mistyped key leaves the vector as it
      // was.
      v.clear();
      ReadIds(*list, Top().Path(field.name), field.item, v, errors_);
    }
  }
  bool BeginRecord(const FieldInfo& field) override {
    const Json* object = Top().Object(field.name);
    // The object lies in the parsed document and the path is a new string, so open_ may reallocate
    // here without harming either.
    if (object) open_.emplace_back(*object, Top().Path(field.name), errors_);
    return object != nullptr;
  }
  // Pops without a check, so it may only follow a BeginRecord that returned true; a refused record
  // pushed nothing. EndItem and EndList follow the same rule.
  void EndRecord() override { open_.pop_back(); }
  bool BeginList(const FieldInfo& field, size_t& count) override {
    const Json* list = Top().Array(field.name);
    if (!list) return false;
    lists_.push_back({list, Top().Path(field.name)});
    // Counts every element of the JSON list, including those BeginItem will refuse.
    count = list->size();
    return true;
  }
  bool BeginItem(size_t index) override {
    const auto& [list, path] = lists_.back();
    // Builds a path such as "trackDataList[2]", which the item's reader then puts before each of
    // its keys.
    std::string where = path;
    where.append("[").append(std::to_string(index)).append("]");
    if (!(*list)[index].is_object()) {
      std::string line = "\"";
      line.append(where).append("\" must be an object");
      errors_.push_back(std::move(line));
      return false;
    }
    open_.emplace_back((*list)[index], std::move(where), errors_);
    return true;
  }
  void EndItem() override { open_.pop_back(); }
  void EndList() override { lists_.pop_back(); }
  bool IsReading() const override { return true; }

 private:
  FieldReader& Top() { return open_.back(); }

  std::vector<std::string>& errors_;
  std::vector<FieldReader> open_;
  std::vector<std::pair<const Json*, std::string>> lists_;
};

}  // namespace

nlohmann::ordered_json PlayerSaveData::ToJson() const { return RecordJson(*this); }

PlayerSaveData PlayerSaveData::FromJson(const nlohmann::json& json, std::vector<std::string>& errors) {
  PlayerSaveData d;
  // A root of another kind gives one error and a fresh record. Errors are appended and the list is
  // not cleared, so a caller that wants only this file's problems must pass an empty one.
  if (!json.is_object()) {
    errors.emplace_back("the profile must be a JSON object");
    return d;
  }
  SaveFileReader reader(json, errors);
  d.Fields(reader);
  return d;
}

}  // namespace game
