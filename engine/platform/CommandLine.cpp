/*
 * Holds two tables in one static: the flags in the order they were registered, and the values of
 * the last Parse as plain text. Registration has to come before Parse, which refuses names it does
 * not find; the typed getters convert the stored text anew on each call. Errors travel as message
 * text in an optional, and nullopt means success.
 */
#include "engine/platform/CommandLine.h"

#include <charconv>
#include <cstdlib>
#include <map>

namespace engine {
namespace {

struct Flag {
  std::string name;
  std::string valueName;
  std::string help;
};

struct State {
  std::vector<Flag> flags;
  std::map<std::string, std::string, std::less<>> values;
};

State& S() {
  static State s;
  return s;
}

// The pointer leads into the flags vector, so it must not be kept across an AddFlag.
const Flag* FindFlag(std::string_view name) {
  for (const Flag& f : S().flags)
    if (f.name == name) return &f;
  return nullptr;
}

}  // namespace

void CommandLine::AddFlag(std::string name, std::string valueName, std::string help) {
  if (FindFlag(name)) return;
  S().flags.push_back({std::move(name), std::move(valueName), std::move(help)});
}

std::optional<std::string> CommandLine::Parse(int argc, const char* const* argv) {
  // Values of an earlier run are dropped first. After an error, the flags read before it stay
  // stored.
  S().values.clear();
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "-h") arg = "--help";
    std::string value;
    bool inlineValue = false;
    // Splits at the first '=', so "--a=b=c" is flag "a" with the value "b=c".
    if (auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      value = std::string(arg.substr(eq + 1));
      arg = arg.substr(0, eq);
      inlineValue = true;
    }
    if (!arg.starts_with("--")) return "unexpected argument '" + std::string(arg) + "' (see --help)";
    std::string_view name = arg.substr(2);
    const Flag* flag = FindFlag(name);
    if (!flag) return "unknown flag '--" + std::string(name) + "' (see --help)";
    // The next argument is taken as the value whatever it looks like, even when it starts with
    // "--".
    if (!flag->valueName.empty() && !inlineValue) {
      if (i + 1 >= argc) return "--" + std::string(name) + " needs a value " + flag->valueName;
      value = argv[++i];
    } else if (flag->valueName.empty() && inlineValue) {
      return "--" + std::string(name) + " takes no value";
    }
    // A repeated flag keeps its last value. A switch stores an empty text, so ask Has rather than
    // Get.
    S().values[std::string(name)] = value;
  }
  return std::nullopt;
}

bool CommandLine::Has(std::string_view name) { return S().values.count(name) > 0; }

std::string CommandLine::Get(std::string_view name, std::string_view fallback) {
  auto it = S().values.find(name);
  return it == S().values.end() ? std::string(fallback) : it->second;
}

std::optional<std::string> CommandLine::GetInt(std::string_view name, long long& out) {
  std::string v = Get(name);
  // The whole text must be used up: "12x" is refused because parsing stops at the x, but `out`
  // already holds 12 by then.
  auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
  if (ec != std::errc() || ptr != v.data() + v.size() || v.empty())
    return "--" + std::string(name) + " expects an integer, got '" + v + "'";
  return std::nullopt;
}

std::optional<std::string> CommandLine::GetNumber(std::string_view name, double& out) {
  std::string v = Get(name);
  char* end = nullptr;
  // `out` is written before the check, so it changes on failure too.
  out = std::strtod(v.c_str(), &end);
  if (v.empty() || end != v.c_str() + v.size()) return "--" + std::string(name) + " expects a number, got '" + v + "'";
  return std::nullopt;
}

std::optional<std::string> CommandLine::GetNonNegative(std::string_view name, double& out) {
  if (auto error = GetNumber(name, out)) return error;
  // Written as a negated comparison so that NaN, which strtod accepts, is refused as well.
  if (!(out >= 0.0)) return "--" + std::string(name) + " must not be negative, got '" + Get(name) + "'";
  return std::nullopt;
}

std::string CommandLine::Help(std::string_view program) {
  std::string out = "Usage: " + std::string(program) + " [flags]\n\nFlags:\n";
  for (const Flag& f : S().flags) {
    std::string left = "  --" + f.name + (f.valueName.empty() ? "" : " " + f.valueName);
    // Help texts line up at column 28; a longer left part gets two spaces instead.
    if (left.size() < 28) left.resize(28, ' ');
    else left += "  ";
    out += left + f.help + "\n";
  }
  return out;
}

void CommandLine::Clear() { S().values.clear(); }

}  // namespace engine
