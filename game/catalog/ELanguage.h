// The game's languages: the value is what the language setting stores and what the
// localisation table's columns follow.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace game {

enum class ELanguage : int32_t { RUSSIAN = 0, ENGLISH = 1, SPANISH = 2, ITALIAN = 3, GERMAN = 4, FRENCH = 5 };

inline constexpr int32_t LANGUAGE_COUNT = 6;

/// "RUSSIAN" … "FRENCH"; "UNKNOWN" for a value outside the list.
constexpr std::string_view LanguageName(ELanguage language) {
  switch (language) {
    case ELanguage::RUSSIAN: return "RUSSIAN";
    case ELanguage::ENGLISH: return "ENGLISH";
    case ELanguage::SPANISH: return "SPANISH";
    case ELanguage::ITALIAN: return "ITALIAN";
    case ELanguage::GERMAN: return "GERMAN";
    case ELanguage::FRENCH: return "FRENCH";
  }
  return "UNKNOWN";
}

inline std::optional<ELanguage> ParseLanguageName(std::string_view name) {
  for (int32_t i = 0; i < LANGUAGE_COUNT; ++i)
    if (LanguageName(static_cast<ELanguage>(i)) == name) return static_cast<ELanguage>(i);
  return std::nullopt;
}

}  // namespace game
