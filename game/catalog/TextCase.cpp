#include "game/catalog/TextCase.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace game {
namespace {

template <class F>
std::string Convert(std::string_view utf8, F change) {
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  change(text);
  std::string out;
  text.toUTF8String(out);
  return out;
}

}  // namespace

// The root locale: no Turkish dotless i and the like, whatever the device's language.
std::string ToUpperInvariant(std::string_view utf8) {
  return Convert(utf8, [](icu::UnicodeString& t) { t.toUpper(icu::Locale::getRoot()); });
}

std::string ToLowerInvariant(std::string_view utf8) {
  return Convert(utf8, [](icu::UnicodeString& t) { t.toLower(icu::Locale::getRoot()); });
}

}  // namespace game
