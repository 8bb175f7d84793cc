/*
 * Expands composite format strings in one left-to-right pass. FormatComposite copies plain text,
 * turns doubled braces into single ones and splits a placeholder into index, width and pattern.
 * ApplyPattern turns the chosen argument into text, with Fixed doing the rounding and
 * PadIntegerDigits the leading zeros, and only then is the width applied. Errors go through Fail,
 * which throws, so a half-built string is never returned.
 */
#include "engine/core/TextFormat.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace engine {
namespace {

[[noreturn]] void Fail(std::string_view format, size_t at, const std::string& what) {
  throw FormatError("format \"" + std::string(format) + "\" at " + std::to_string(at) + ": " + what);
}

// Rounds half away from zero, as number formats do, to `decimals` places.
std::string Fixed(double v, int decimals) {
  // Rounding is done before printing because printf usually sends exact ties to the even digit:
  // 2.5 with 0 decimals gives "3" here, where "%.0f" alone would print "2".
  double scale = std::pow(10.0, decimals);
  double r = std::round(v * scale) / scale;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, r);
  std::string s = buf;
  // A small negative value can round to zero and keep its sign: -0.001 with 2 decimals prints as
  // "-0.00" and leaves as "0.00", while "-0.05" keeps its minus because of the 5.
  if (s == "-0" || s.rfind("-0.", 0) == 0) {
    bool allZero = s.find_first_not_of("-0.") == std::string::npos;
    if (allZero) s.erase(0, 1);  // no "-0.00"
  }
  return s;
}

// Counts the digits before the point, leaving out the sign, and inserts the missing zeros after
// the sign: with 2 digits "-5" becomes "-05" and "3.50" becomes "03.50". Longer numbers are not
// cut.
std::string PadIntegerDigits(std::string s, size_t minDigits) {
  bool negative = !s.empty() && s[0] == '-';
  size_t start = negative ? 1 : 0;
  size_t dot = s.find('.');
  size_t digits = (dot == std::string::npos ? s.size() : dot) - start;
  if (digits < minDigits) s.insert(start, minDigits - digits, '0');
  return s;
}

std::string ApplyPattern(const FormatArg& arg, std::string_view pattern, std::string_view format, size_t at) {
  // Text ignores its pattern, even one that would be an error for a number.
  if (const std::string* text = std::get_if<std::string>(&arg)) return *text;
  const bool isInt = std::holds_alternative<int64_t>(arg);
  const double value = isInt ? static_cast<double>(std::get<int64_t>(arg)) : std::get<double>(arg);
  if (pattern.empty()) {
    if (isInt) return std::to_string(std::get<int64_t>(arg));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", value);
    return buf;
  }
  // Gives -1 when nothing follows the letter, so the callers can apply their default: 1 digit for
  // D, 2 decimals for F. Trailing characters or a count above 30 throw.
  auto number = [&](std::string_view digits) {
    int n = 0;
    if (digits.empty()) return -1;
    auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (ec != std::errc() || p != digits.data() + digits.size() || n < 0 || n > 30) Fail(format, at, "bad format \"" + std::string(pattern) + "\"");
    return n;
  };
  const char kind = pattern[0];
  if (kind == 'D' || kind == 'd') {
    if (!isInt) Fail(format, at, "D needs an integer");
    int n = number(pattern.substr(1));
    return PadIntegerDigits(std::to_string(std::get<int64_t>(arg)), static_cast<size_t>(n < 0 ? 1 : n));
  }
  if (kind == 'F' || kind == 'f') {
    int n = number(pattern.substr(1));
    return Fixed(value, n < 0 ? 2 : n);
  }
  // Custom: zeros, an optional point and zeros: "00", "0.00", "000.0".
  size_t dot = pattern.find('.');
  std::string_view whole = pattern.substr(0, dot);
  std::string_view frac = dot == std::string_view::npos ? std::string_view() : pattern.substr(dot + 1);
  if (whole.find_first_not_of('0') != std::string_view::npos || frac.find_first_not_of('0') != std::string_view::npos ||
      (whole.empty() && frac.empty()))
    Fail(format, at, "unsupported format \"" + std::string(pattern) + "\"");
  // The zeros after the point set the decimals, those before it the minimum integer digits: 7.5
  // with "00.00" becomes "7.50", then "07.50".
  std::string s = Fixed(value, static_cast<int>(frac.size()));
  return PadIntegerDigits(std::move(s), whole.size());
}

}  // namespace

std::string FormatComposite(std::string_view format, std::span<const FormatArg> args) {
  std::string out;
  out.reserve(format.size() + 16);
  for (size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (c == '}') {
      if (i + 1 < format.size() && format[i + 1] == '}') {
        out += '}';
        ++i;
        continue;
      }
      Fail(format, i, "a '}' without its '{' (write '}}' for a brace)");
    }
    if (c != '{') {
      out += c;
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '{') {
      out += '{';
      ++i;
      continue;
    }
    size_t close = format.find('}', i);
    if (close == std::string_view::npos) Fail(format, i, "a '{' without its '}'");
    std::string_view body = format.substr(i + 1, close - i - 1);
    std::string_view pattern;
    // The pattern is split off before the comma is looked for, so a comma inside the pattern is
    // not taken for an alignment.
    if (size_t colon = body.find(':'); colon != std::string_view::npos) {
      pattern = body.substr(colon + 1);
      body = body.substr(0, colon);
    }
    int width = 0;
    if (size_t comma = body.find(','); comma != std::string_view::npos) {
      std::string_view w = body.substr(comma + 1);
      while (!w.empty() && w.front() == ' ') w.remove_prefix(1);
      auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), width);
      if (ec != std::errc() || p != w.data() + w.size()) Fail(format, i, "bad alignment \"" + std::string(w) + "\"");
      body = body.substr(0, comma);
    }
    while (!body.empty() && body.back() == ' ') body.remove_suffix(1);
    size_t index = 0;
    auto [p, ec] = std::from_chars(body.data(), body.data() + body.size(), index);
    // The index must use up the whole body, so "{}", "{x}" and "{-1}" all throw.
    if (body.empty() || ec != std::errc() || p != body.data() + body.size()) Fail(format, i, "bad placeholder \"{" + std::string(body) + "}\"");
    if (index >= args.size())
      Fail(format, i, "placeholder {" + std::to_string(index) + "} has no argument (" + std::to_string(args.size()) + " given)");
    std::string text = ApplyPattern(args[index], pattern, format, i);
    // Alignment counts characters, not bytes, so Cyrillic pads like Latin.
    size_t chars = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are not counted: a two-letter Cyrillic
    // word of 4 bytes counts 2 and gets 3 spaces at width 5.
    for (unsigned char ch : text) chars += (ch & 0xC0) != 0x80;
    size_t w = static_cast<size_t>(width < 0 ? -width : width);
    if (chars < w) {
      if (width > 0) text.insert(0, w - chars, ' ');
      else text.append(w - chars, ' ');
    }
    out += text;
    i = close;
  }
  return out;
}

}  // namespace engine
