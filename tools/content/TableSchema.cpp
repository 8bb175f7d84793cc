/*
 * Reads JSON sources into typed records that remember their line numbers, and writes typed records
 * back out as JSON. For tracks, hints and vehicles the record's own Fields method drives a
 * visitor, so the field list lives with the record; texts and constants are read key by key here.
 * Faults are gathered in the Diagnostics passed in and reading goes on after them, so a returned
 * row may hold values that were faulted. Callers therefore have to look at the diagnostics, or at
 * the valid flag of the constants, before they use the result.
 */
#include "tools/content/TableSchema.h"

#include <algorithm>
#include <optional>
#include <set>

#include "game/catalog/RecordJson.h"

namespace game::content {

// A value without a name stays a JSON number here, so 7 is written as 7 and not as "7"; EnumText
// gives the text form for messages.
nlohmann::ordered_json EnumJson(const EnumNames& names, int32_t value) {
  if (const char* name = EnumName(names, value)) return name;
  return value;
}

std::string EnumText(const EnumNames& names, int32_t value) {
  if (const char* name = EnumName(names, value)) return name;
  return std::to_string(value);
}

namespace {

/// Reads the fields of one source record as its field list names them.
class SourceFieldReader final : public RecordVisitor {
 public:
  SourceFieldReader(RecordReader& reader, const nlohmann::json& record) : r_(reader), record_(record) {}

  void Int(const FieldInfo& field, int32_t& v) override { v = r_.Int(field.name, field.required); }
  void Real(const FieldInfo& field, float& v) override;
  void Bool(const FieldInfo& field, bool& v) override { v = r_.Bool(field.name, field.required); }
  void String(const FieldInfo& field, std::string& v) override { v = r_.String(field.name, field.required); }
  // A field that carries no name list is read as a plain integer.
  void Enum(const FieldInfo& field, int32_t& v) override {
    v = field.names ? r_.Enum(field.name, *field.names, field.required) : r_.Int(field.name, field.required);
  }

 private:
  // Both members are references, so the visitor must not outlive the loop pass in ReadRecords that
  // creates it.
  RecordReader& r_;
  const nlohmann::json& record_;
};

// A dump spells the floats JSON has no number for as text; reading them back keeps a
// dumped table a source, and the checks decide where such a value may stand.
void SourceFieldReader::Real(const FieldInfo& field, float& v) {
  // The type has to be known before a way of reading is picked, so the JSON value is looked up
  // directly instead of through the reader.
  auto it = record_.find(field.name);
  // A missing key also goes the ordinary way, where the field's required flag decides what
  // happens.
  if (it == record_.end() || !it->is_string()) {
    v = r_.Real(field.name, field.required);
    return;
  }
  const std::string text = r_.String(field.name, field.required);
  if (std::optional<float> special = RealByName(text)) {
    v = *special;
    return;
  }
  // Text that RealByName does not know is a fault, and the field gets 0 so that the record is
  // still in a defined state.
  r_.Error(field.name, Cat("\"", field.name, "\" must be a number"));
  v = 0;
}

// Fills in everything but the value: the record's place and the line of each key that was written.
// Row::LineOf falls back to the record's line for keys that are not in this map.
template <class R>
Row<R> StartRow(const SourceFile& file, size_t index, const RecordReader& reader) {
  Row<R> row;
  row.place = {file.Name(), reader.Line()};
  const nlohmann::json& record = file.Root()[index];
  // Iterator keys exist for JSON objects only; asking for one on an array would throw.
  if (record.is_object())
    for (auto it = record.begin(); it != record.end(); ++it) row.lines[it.key()] = reader.LineOf(it.key());
  return row;
}

bool ExpectArray(const SourceFile& file, Diagnostics& diagnostics) {
  if (file.Root().is_array()) return true;
  diagnostics.Error(file.Name(), 1, "expected a JSON array of records");
  return false;
}

// R has to offer Fields(visitor). The unknown-key pass must come after Fields, when the reader has
// been asked for the record's fields.
template <class R>
std::vector<Row<R>> ReadRecords(const SourceFile& file, Diagnostics& diagnostics) {
  std::vector<Row<R>> rows;
  if (!ExpectArray(file, diagnostics)) return rows;
  for (size_t i = 0; i < file.Root().size(); ++i) {
    RecordReader r(file, i, diagnostics);
    if (!r.IsObject()) continue;
    Row<R> row = StartRow<R>(file, i, r);
    SourceFieldReader fields(r, file.Root()[i]);
    row.value.Fields(fields);
    r.FinishUnknownKeys();
    // The row is kept even when some of its fields were faulted, so later checks can still report
    // on the rest.
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace

std::vector<Row<TrackEntity>> ReadTracks(const SourceFile& file, Diagnostics& diagnostics) {
  return ReadRecords<TrackEntity>(file, diagnostics);
}

std::vector<Row<TrackHintsEntity>> ReadHints(const SourceFile& file, Diagnostics& diagnostics) {
  return ReadRecords<TrackHintsEntity>(file, diagnostics);
}

std::vector<Row<VehicleEntity>> ReadVehicles(const SourceFile& file, Diagnostics& diagnostics) {
  return ReadRecords<VehicleEntity>(file, diagnostics);
}

namespace {

// Ties a language's key in the source to its name in dumps and messages and to the member that
// holds the text.
struct LanguageColumn {
  const char* key;
  const char* name;
  std::string LocaleEntry::*field;
};

// The order here is the order of the columns in a dump and of the missing-text faults within a
// row.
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
    // Speaks up for a key that is present but empty; a missing one is left to the required read
    // above.
    if (r.Has("key") && row.value.Key.empty()) r.Error("key", "a text needs a non-empty \"key\"");
    for (const LanguageColumn& column : kLanguages) {
      // Read as optional because the check below gives a better message, naming both text and
      // language. It is skipped when the row has no key to name.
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

// Holds a list to objects with exactly the given whole-number fields: a missing or mistyped field
// is reported at the entry's line, an extra one at its own line.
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

// Checks the whole object first and converts it last, so one run reports as many faults as
// possible. On failure the text and, for an object, the key lines are still returned, with valid
// left false.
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
  // The diagnostics may already hold faults from elsewhere, so success is judged by whether the
  // count grew.
  const size_t before = diagnostics.Errors().size();
  std::set<std::string, std::less<>> known;
  // Marks the key as known even when it is missing or has the wrong type, which keeps the
  // unknown-key pass below from reporting it again.
  auto need = [&](const char* key, bool integer) {
    known.insert(key);
    auto it = root.find(key);
    if (it == root.end()) {
      diagnostics.Error(file.Name(), 1, Cat("the constant \"", key, "\" is missing"));
      return;
    }
    // The value must fit 32 bits: 2147483647 passes, 2147483648 does not, and 3.0 fails because
    // JSON holds it as a real.
    bool ok = integer ? it->is_number_integer() && it->get<int64_t>() >= INT32_MIN && it->get<int64_t>() <= INT32_MAX
                      : it->is_number();
    if (!ok)
      diagnostics.Error(file.Name(), source.LineOf(key),
                        Cat("the constant \"", key, "\" must be ", (integer ? "a whole number" : "a number")));
  };
// The macro argument is turned into text, so a constant's name in the list is also its JSON key.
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
  // The three list checks look inside only when the value is an array; another type was reported
  // just above.
  if (auto it = root.find("ExtraVehicleList"); it != root.end() && it->is_array())
    for (size_t i = 0; i < it->size(); ++i)
      if (!(*it)[i].is_number_integer())
        diagnostics.Error(file.Name(), file.LineOf(ChildPointer("/ExtraVehicleList", i)), "\"ExtraVehicleList\" holds vehicle ids");
  if (auto it = root.find("CollectableSoftCurrencyRewardConditions"); it != root.end() && it->is_array())
    CheckObjectList(file, *it, "CollectableSoftCurrencyRewardConditions", {"value", "percent"}, diagnostics);
  if (auto it = root.find("DailyRewardSoftCurrency"); it != root.end() && it->is_array())
    CheckObjectList(file, *it, "DailyRewardSoftCurrency", {"day", "reward"}, diagnostics);
  // Runs once the known set is complete. Keys that start with an underscore pass, which leaves
  // room for notes in the source.
  for (auto it = root.begin(); it != root.end(); ++it)
    if (!known.count(it.key()) && !kIgnoredConstants.count(it.key()) && !it.key().starts_with("_"))
      diagnostics.Error(file.Name(), source.LineOf(it.key()), Cat("unknown constant \"", it.key(), "\""));
  if (diagnostics.Errors().size() != before) return source;
  // The conversion can still throw over something the checks did not cover; valid is set after it,
  // so a throw leaves it false.
  try {
    source.data = ConstantsData::FromJson(root);
    source.valid = true;
  } catch (const std::exception& e) {
    diagnostics.Error(file.Name(), 1, e.what());
  }
  return source;
}

nlohmann::ordered_json TrackJson(const TrackEntity& t) { return RecordJson(t); }

nlohmann::ordered_json HintJson(const TrackHintsEntity& h) { return RecordJson(h); }

nlohmann::ordered_json VehicleJson(const VehicleEntity& v) { return RecordJson(v); }

// The ordered JSON type keeps insertion order, so Key comes first and the languages follow as in
// kLanguages.
nlohmann::ordered_json TextJson(const LocaleEntry& e) {
  nlohmann::ordered_json j;
  j["Key"] = e.Key;
  for (const LanguageColumn& column : kLanguages) j[column.name] = e.*column.field;
  return j;
}

}  // namespace game::content
