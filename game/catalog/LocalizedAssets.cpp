/*
 * Loads the localisation table and answers text lookups from it. LoadFrom builds a map of entries
 * by key and swaps it into the shared `table`; Load wraps it for the resource file and then hands
 * the lookup to TextServices. Lookups load the table on demand, pick the column of the requested
 * language and fall back to the key itself, so callers get something to show even without a table.
 * FormatLocale adds arguments on top of the lookup.
 */
#include "game/catalog/LocalizedAssets.h"

#include <stdexcept>

#include "game/common/FileUtils.h"
#include "game/common/GameLog.h"
#include "game/common/TextServices.h"

namespace game {
namespace {

GameLog& Logger() { return GameLog::GetLogger<LocalizedAssets>(); }

}  // namespace

// Reads into a local map, so a throw halfway leaves `table` and `loaded` as they were. The order
// of the strings must match Write.
void LocalizedAssets::LoadFrom(BinaryTableReader& reader) {
  std::map<std::string, LocaleEntry, std::less<>> fresh;
  int32_t count = reader.ReadInt32();
  if (count < 0) throw std::runtime_error("Data/Localization: negative record count " + std::to_string(count));
  for (int32_t i = 0; i < count; ++i) {
    LocaleEntry e;
    e.Key = reader.ReadString();
    e.Russian = reader.ReadString();
    e.English = reader.ReadString();
    e.Spanish = reader.ReadString();
    e.Italian = reader.ReadString();
    e.German = reader.ReadString();
    e.French = reader.ReadString();
    // Copied because `e` is moved into the map on the next line, while the error message still
    // needs the key.
    std::string key = e.Key;
    if (!fresh.emplace(key, std::move(e)).second)
      throw std::runtime_error("Data/Localization: the key \"" + key + "\" appears twice");
  }
  table = std::move(fresh);
  loaded = true;
  Logger().Debug("[Localization] successfully loaded.");
}

void LocalizedAssets::Load() {
  table.clear();
  loaded = false;
  FileUtils::LoadBinariesFromResources("Data/Localization", [](BinaryTableReader& reader) { LoadFrom(reader); });
  // Reached only when the load did not throw.
  TextServices::SetTextSource([](std::string_view key) { return GetLocaleByKey(key); });
}

void LocalizedAssets::Unload() {
  table.clear();
  loaded = false;
}

std::string LocalizedAssets::GetLocaleByKeyRaw(std::string_view key, ELanguage language) {
  if (!loaded) {
    try {
      Load();
    } catch (const std::exception& e) {
      Logger().Error(e.what());
    }
  }
  // The map's transparent comparator lets a string_view be searched without building a string. A
  // missing key is returned before the language is looked at, so it never gets the suffix below.
  auto it = table.find(key);
  if (it == table.end()) return std::string(key);
  const LocaleEntry& e = it->second;
  switch (language) {
    case ELanguage::RUSSIAN: return e.Russian;
    case ELanguage::ENGLISH: return e.English;
    case ELanguage::SPANISH: return e.Spanish;
    case ELanguage::ITALIAN: return e.Italian;
    case ELanguage::GERMAN: return e.German;
    case ELanguage::FRENCH: return e.French;
  }
  return std::string(key) + "_UNSUPPORTED_LANGUAGE";
}

std::string LocalizedAssets::GetLocaleByKey(std::string_view key) {
  return GetLocaleByKeyRaw(key, languageSource ? languageSource() : ELanguage::ENGLISH);
}

// Only a FormatError is caught here, and the plain key then replaces the whole text.
std::string LocalizedAssets::FormatLocale(std::string_view key, std::span<const engine::FormatArg> args) {
  try {
    return engine::FormatComposite(GetLocaleByKey(key), args);
  } catch (const engine::FormatError& e) {
    Logger().Error(e.what());
    return std::string(key);
  }
}

void LocalizedAssets::Write(const std::vector<LocaleEntry>& entries, BinaryTableWriter& writer) {
  writer.WriteInt32(static_cast<int32_t>(entries.size()));
  for (const LocaleEntry& e : entries)
    for (const std::string* s : {&e.Key, &e.Russian, &e.English, &e.Spanish, &e.Italian, &e.German, &e.French})
      writer.WriteString(*s);
}

}  // namespace game
