/*
 * Answers which language the player uses, and checks and opens web addresses. The language is
 * worked out afresh on each call, trying the override, then SDL, then the environment, and
 * LanguageCodeOf reduces the result from each source to two letters. OpenURL runs the address
 * check first, then either records the address or passes it to SDL, depending on the headless
 * flag. The override, the flag and the recorded addresses share one static state with no lock.
 */
#include "engine/platform/SystemInfo.h"

#include <SDL.h>

#include <cstdlib>
#include <utility>

#include "engine/core/Log.h"

namespace engine {
namespace {

struct SystemInfoState {
  std::string languageOverride;
  bool headless = false;
  std::vector<std::string> openedURLs;
};

SystemInfoState& State() {
  static SystemInfoState state;
  return state;
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char ToLowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Only `text` is folded to lower case, so `prefix` must already be lower case or it can never
// match.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (ToLowerAscii(text[i]) != prefix[i]) return false;
  return true;
}

std::string FromSdlLocales() {
  SDL_Locale* locales = SDL_GetPreferredLocales();
  if (locales == nullptr) return {};
  std::string code;
  for (const SDL_Locale* l = locales; l->language != nullptr && code.empty(); ++l)
    code = SystemInfo::LanguageCodeOf(l->language);
  // The language strings belong to this SDL allocation, so `code` has to hold its own copy before
  // the free.
  SDL_free(locales);
  return code;
}

// An empty variable counts as unset and the search moves on. With LC_ALL=C and LANG=ru_RU.UTF-8
// the result is empty, because LC_ALL decides, and Language() then returns "en".
std::string FromEnvironment() {
  // POSIX precedence: LC_ALL overrides LC_MESSAGES, which overrides LANG.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') continue;
    // The first variable set decides, even when it names no language ("C").
    return SystemInfo::LanguageCodeOf(value);
  }
  return {};
}

// Control characters in a refused address must not break the log line apart.
std::string Printable(std::string_view text) {
  std::string out;
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    out += (u < 0x20 || u == 0x7f) ? '?' : c;
  }
  return out;
}

}  // namespace

std::string SystemInfo::Language() {
  if (!State().languageOverride.empty()) return State().languageOverride;
  if (std::string code = FromSdlLocales(); !code.empty()) return code;
  if (std::string code = FromEnvironment(); !code.empty()) return code;
  return "en";
}

void SystemInfo::SetLanguageOverride(std::string code) {
  std::string normalised = LanguageCodeOf(code);
  if (!code.empty() && normalised.empty())
    Log::Warning("Language override \"" + Printable(code) + "\" is not a language code; using the system language");
  // A rejected code is stored as empty, so it also clears an earlier override.
  State().languageOverride = std::move(normalised);
}

std::string SystemInfo::LanguageCodeOf(std::string_view localeName) {
  if (localeName.size() < 2 || !IsAsciiLetter(localeName[0]) || !IsAsciiLetter(localeName[1]))
    return {};
  // A third character must be a separator, otherwise the first two letters are just the start of a
  // longer word: "en-GB" gives "en", but "eng" gives nothing.
  if (localeName.size() > 2) {
    const char next = localeName[2];
    if (next != '_' && next != '-' && next != '.' && next != '@') return {};
  }
  return {ToLowerAscii(localeName[0]), ToLowerAscii(localeName[1])};
}

bool SystemInfo::IsOpenableURL(std::string_view url) {
  size_t schemeLength = 0;
  if (StartsWithNoCase(url, "https://")) schemeLength = 8;
  else if (StartsWithNoCase(url, "http://")) schemeLength = 7;
  else return false;
  // An address needs a host: "https://" or "https:///path" would reach the opener's guesswork.
  if (url.size() == schemeLength || url[schemeLength] == '/') return false;
  for (char c : url) {
    // Where char is signed, UTF-8 bytes from 0x80 up would be negative and fail the test below;
    // the cast lets them through.
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return false;
  }
  return true;
}

bool SystemInfo::OpenURL(std::string_view url) {
  if (!IsOpenableURL(url)) {
    Log::Warning("Refused to open \"" + Printable(url) +
                 "\": not an http:// or https:// address without spaces");
    return false;
  }
  SystemInfoState& s = State();
  // This comes after the address check, so headless runs refuse the same addresses as windowed
  // ones.
  if (s.headless) {
    Log::Info("Open URL: " + std::string(url));
    s.openedURLs.emplace_back(url);
    return true;
  }
  // SDL needs a terminated string, which a string_view does not promise. A zero result means the
  // request was handed over, not that a page loaded.
  if (SDL_OpenURL(std::string(url).c_str()) != 0) {
    Log::Warning("Could not open " + std::string(url) + ": " + SDL_GetError());
    return false;
  }
  return true;
}

void SystemInfo::SetHeadless(bool headless) { State().headless = headless; }
bool SystemInfo::IsHeadless() { return State().headless; }
const std::vector<std::string>& SystemInfo::OpenedURLs() { return State().openedURLs; }
void SystemInfo::ClearOpenedURLs() { State().openedURLs.clear(); }

}  // namespace engine
