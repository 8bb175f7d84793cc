/*
 * Turns the bytes of a binary table back into JSON text. DumpTable reads a record count and then
 * that many records of the given kind, throwing on a negative count, a repeated id or leftover
 * bytes, so a result stands for the whole input. FormatDump then lays the records out as text.
 */
#include "tools/content/TableDump.h"

#include <set>
#include <stdexcept>

#include "game/common/BinaryTable.h"
#include "tools/content/TableSchema.h"

namespace game::content {

std::optional<TableKind> TableKindByName(std::string_view name) {
  if (name == "tracks") return TableKind::Tracks;
  if (name == "hints") return TableKind::Hints;
  if (name == "vehicles") return TableKind::Vehicles;
  if (name == "localization") return TableKind::Localization;
  return std::nullopt;
}

namespace {

// The reader moves forward through the bytes, so the order of this list is the order of the
// strings in the table; changing it would put texts under the wrong language.
LocaleEntry ReadLocaleEntry(BinaryTableReader& reader) {
  LocaleEntry e;
  for (std::string* s : {&e.Key, &e.Russian, &e.English, &e.Spanish, &e.Italian, &e.German, &e.French})
    *s = reader.ReadString();
  return e;
}

}  // namespace

nlohmann::ordered_json DumpTable(std::span<const uint8_t> bytes, TableKind kind, const std::string& source) {
  BinaryTableReader reader(bytes, source);
  const int32_t count = reader.ReadInt32();
  if (count < 0) throw std::runtime_error(Cat(source, ": negative record count ", count));
  nlohmann::ordered_json records = nlohmann::ordered_json::array();
  std::set<std::string> seen;
  // One set is enough because a call reads a single kind of table, so ids of different kinds do
  // not meet in it.
  auto unique = [&](const std::string& what, const std::string& id, int32_t index) {
    if (!seen.insert(id).second)
      throw std::runtime_error(Cat(source, ": record ", index, ": the ", what, " ", id,
                               " appears twice, which the game refuses"));
  };
  for (int32_t i = 0; i < count; ++i) {
    switch (kind) {
      case TableKind::Tracks: {
        TrackEntity t = TrackEntity::Read(reader);
        unique("track id", std::to_string(t.Id), i);
        records.push_back(TrackJson(t));
        break;
      }
      case TableKind::Hints: {
        TrackHintsEntity h = TrackHintsEntity::Read(reader);
        unique("hint type", EnumText(TrackHintNames(), static_cast<int32_t>(h.Type)), i);
        records.push_back(HintJson(h));
        break;
      }
      case TableKind::Vehicles: {
        VehicleEntity v = VehicleEntity::Read(reader);
        unique("vehicle id", std::to_string(v.Id), i);
        records.push_back(VehicleJson(v));
        break;
      }
      case TableKind::Localization: {
        LocaleEntry e = ReadLocaleEntry(reader);
        unique("key", Cat("\"", e.Key, "\""), i);
        records.push_back(TextJson(e));
        break;
      }
    }
  }
  // Bytes left over mean that the count or the kind does not fit the data.
  if (reader.Remaining() != 0)
    throw std::runtime_error(Cat(source, ": ", reader.Remaining(), " bytes after the last of ",
                             std::to_string(count), " records"));
  return records;
}

// Puts each record on its own line; two records a and b give "[\n  a,\n  b\n]\n", and none give
// "[]\n".
std::string FormatDump(const nlohmann::ordered_json& records) {
  std::string out = "[";
  for (size_t i = 0; i < records.size(); ++i) {
    out += i ? ",\n  " : "\n  ";
    out += records[i].dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  }
  out += records.empty() ? "]\n" : "\n]\n";
  return out;
}

}  // namespace game::content
