// The readable form of the game's data tables: the names of their enumerations, the
// records read from content/data sources (each with the place it came from), and the
// JSON form of a compiled record that `ridgeline-content dump` prints. One schema for
// both directions keeps the source files and the dumps in the same words. Offline only.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/catalog/LocalizedAssets.h"
#include "game/catalog/TrackAssets.h"
#include "game/catalog/VehicleAssets.h"
#include "game/common/GlobalConstantsController.h"
#include "tools/content/SourceFile.h"

namespace game::content {

/// The name of `value`, or its number as text when it has none.
nlohmann::ordered_json EnumJson(const EnumNames& names, int32_t value);
std::string EnumText(const EnumNames& names, int32_t value);

/// The vehicle field whose name carries a Cyrillic capital Es (U+0421).
inline constexpr const char* kUnlockConditionField = "Unlock\u0421ondition";

/// A place in a source file.
struct Place {
  std::string file;
  int line = 0;
};

/// One record read from a source, with the line of each key it gave.
template <class R>
struct Row {
  R value;
  Place place;
  std::map<std::string, int, std::less<>> lines;

  /// The line of `key`, or of the record when the key was not written.
  int LineOf(std::string_view key) const {
    auto it = lines.find(key);
    return it != lines.end() ? it->second : place.line;
  }
};

/// The constants source: the JSON object as written, the record it gives and key lines.
struct ConstantsSource {
  Place place;
  std::string text;
  ConstantsData data;
  std::map<std::string, int, std::less<>> lines;
  bool valid = false;

  int LineOf(std::string_view key) const {
    auto it = lines.find(key);
    return it != lines.end() ? it->second : 1;
  }
};

// Readers of the source arrays; every fault goes to `diagnostics` with its line, and the
// records that could be read are returned so that later checks still run.
std::vector<Row<TrackEntity>> ReadTracks(const SourceFile& file, Diagnostics& diagnostics);
std::vector<Row<TrackHintsEntity>> ReadHints(const SourceFile& file, Diagnostics& diagnostics);
std::vector<Row<VehicleEntity>> ReadVehicles(const SourceFile& file, Diagnostics& diagnostics);
/// Localisation rows {"key", "ru", "en", "es", "it", "de", "fr"}; an empty language is a fault.
std::vector<Row<LocaleEntry>> ReadTexts(const SourceFile& file, Diagnostics& diagnostics);
ConstantsSource ReadConstants(const SourceFile& file, Diagnostics& diagnostics);

// The JSON form of compiled records: the table's field names in table order, enumerations
// by name, reals in their shortest exact form (NaN and the infinities as "NaN",
// "Infinity", "-Infinity", which the readers take back).
nlohmann::ordered_json TrackJson(const TrackEntity& t);
nlohmann::ordered_json HintJson(const TrackHintsEntity& h);
nlohmann::ordered_json VehicleJson(const VehicleEntity& v);
nlohmann::ordered_json TextJson(const LocaleEntry& e);

}  // namespace game::content
