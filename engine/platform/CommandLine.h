// Command-line flags: the engine and the game each register theirs (name, whether it
// takes a value, help text); Parse checks argv against the table and `--help` lists it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class CommandLine {
 public:
  /// `valueName` empty: a switch. Registering a name twice keeps the first.
  static void AddFlag(std::string name, std::string valueName, std::string help);
  /// Returns an error message for an unknown flag or a missing value. "-h" is "--help".
  static std::optional<std::string> Parse(int argc, const char* const* argv);
  static bool Has(std::string_view name);
  static std::string Get(std::string_view name, std::string_view fallback = "");
  /// Integer or number values; an error message when the text is not one.
  static std::optional<std::string> GetInt(std::string_view name, long long& out);
  static std::optional<std::string> GetNumber(std::string_view name, double& out);
  /// A number of 0 or more (a count or a duration); an error message otherwise.
  static std::optional<std::string> GetNonNegative(std::string_view name, double& out);
  static std::string Help(std::string_view program);
  static void Clear();
};

}  // namespace engine
