// Unicode-aware, culture-independent upper- and lower-casing (Cyrillic included).
#pragma once

#include <string>
#include <string_view>

namespace game {

std::string ToUpperInvariant(std::string_view utf8);
std::string ToLowerInvariant(std::string_view utf8);

}  // namespace game
