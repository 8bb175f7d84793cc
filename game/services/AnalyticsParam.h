// The values every analytics call carries: an event parameter (a name and the text form of
// its value) and a multi-level event's nested map. Plain values; no clock.
#pragma once

#include <concepts>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace game {

/// One event parameter: a name and the text form of its value.
struct AnalyticsParam {
  std::string Name;
  std::string Value;

  AnalyticsParam(std::string name, std::string value) : Name(std::move(name)), Value(std::move(value)) {}
  AnalyticsParam(std::string name, const char* value) : Name(std::move(name)), Value(value) {}
  /// Integers as decimal digits.
  template <std::integral T>
  AnalyticsParam(std::string name, T value) : Name(std::move(name)), Value(std::to_string(value)) {}
};

using AnalyticsParams = std::vector<AnalyticsParam>;
/// A multi-level event's body: string keys to nested maps, or null for a key without value.
using AnalyticsMap = nlohmann::ordered_json;

}  // namespace game
