// The localisation table "Data/Localization": text keys to their texts in six languages,
// looked up in the language of the settings and formatted with arguments. Loaded once at
// start-up, read-only afterwards. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/TextFormat.h"
#include "game/catalog/ELanguage.h"
#include "game/common/BinaryTable.h"

namespace game {

struct LocaleEntry {
  std::string Key, Russian, English, Spanish, Italian, German, French;
};

class LocalizedAssets {
 public:
  /// Reads the table; a duplicate key or a damaged table throws (it ends the start-up).
  static void Load();
  /// Reads a table from `reader` (the content tools and tests use it directly).
  static void LoadFrom(BinaryTableReader& reader);
  static bool isLoaded() { return loaded; }
  static void Unload();

  /// The text in `language`; the key when it is missing; key + "_UNSUPPORTED_LANGUAGE"
  /// for a language value outside the list.
  static std::string GetLocaleByKeyRaw(std::string_view key, ELanguage language);
  /// In the settings' current language.
  static std::string GetLocaleByKey(std::string_view key);
  /// Where the settings' current language comes from; the settings install it at
  /// start-up of the program. English without one.
  static void SetLanguageSource(std::function<ELanguage()> source) { languageSource = std::move(source); }
  /// With arguments formatted in; a formatting fault is logged and the key returned.
  template <class... A>
  static std::string GetLocaleByKey(std::string_view key, A&&... args) {
    const engine::FormatArg list[] = {engine::ToFormatArg(std::forward<A>(args))...};
    return FormatLocale(key, list);
  }
  static std::string FormatLocale(std::string_view key, std::span<const engine::FormatArg> args);

  /// Writes a table in the same encoding (the content compiler).
  static void Write(const std::vector<LocaleEntry>& entries, BinaryTableWriter& writer);

 private:
  static inline std::map<std::string, LocaleEntry, std::less<>> table;
  static inline bool loaded = false;
  static inline std::function<ELanguage()> languageSource;
};

}  // namespace game
