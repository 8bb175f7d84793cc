// Composite text formats, as the game's localised strings are written: "{0}", "{1,5}"
// (right-aligned in 5 characters), "{1,-5}" (left-aligned), "{0:00}" (at least two
// integer digits), "{0:0.00}" (two decimals), "{0:D3}", "{0:F1}", and "{{" / "}}" for
// literal braces. A placeholder without an argument, or a stray brace, is a FormatError.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace engine {

class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using FormatArg = std::variant<int64_t, double, std::string>;

/// Throws FormatError naming the format and the offending place.
std::string FormatComposite(std::string_view format, std::span<const FormatArg> args);

template <class T>
FormatArg ToFormatArg(T&& value) {
  using V = std::decay_t<T>;
  if constexpr (std::is_same_v<V, bool>) return FormatArg(std::string(value ? "True" : "False"));
  else if constexpr (std::is_integral_v<V> || std::is_enum_v<V>) return FormatArg(static_cast<int64_t>(value));
  else if constexpr (std::is_floating_point_v<V>) return FormatArg(static_cast<double>(value));
  else return FormatArg(std::string(std::string_view(value)));
}

template <class... A>
std::string Format(std::string_view format, A&&... args) {
  const FormatArg list[] = {ToFormatArg(std::forward<A>(args))..., FormatArg(int64_t{0})};
  return FormatComposite(format, std::span<const FormatArg>(list, sizeof...(A)));
}

}  // namespace engine
