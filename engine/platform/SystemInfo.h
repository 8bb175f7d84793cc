// What the game asks of the device: the player's language and opening web links in the
// system browser. Headless runs only log and record the links. Class-level API, main
// thread only; works before SDL is initialised.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SystemInfo {
 public:
  /// Two-letter lower-case ISO 639-1 code ("en", "ru"): the override, else the system's
  /// preferred locales, else LC_ALL / LC_MESSAGES / LANG, else "en".
  static std::string Language();
  /// Forces Language() (the `--language` flag); "pt-BR" and "RU" are accepted, empty clears.
  static void SetLanguageOverride(std::string code);
  /// The two-letter code at the start of a locale name or tag ("pt_BR.UTF-8" → "pt");
  /// empty for "C", "POSIX" and anything without one.
  static std::string LanguageCodeOf(std::string_view localeName);

  /// Only http:// and https:// addresses without spaces or control characters pass, so
  /// outside input cannot become another kind of launch.
  static bool IsOpenableURL(std::string_view url);
  /// Opens the address in the browser (headless: logs "Open URL: <url>" and records it).
  /// False, with a warning, when the address is refused or could not be opened.
  static bool OpenURL(std::string_view url);

  static void SetHeadless(bool headless);
  static bool IsHeadless();
  /// Addresses opened while headless, oldest first.
  static const std::vector<std::string>& OpenedURLs();
  static void ClearOpenedURLs();
};

}  // namespace engine
