/*
 * Parses replay text in one forward pass, filling the records as their keys are met. Read walks
 * the outer object and hands each curve to CurveRecord, which hands each sample to Sample. Object
 * and Array handle the brackets and commas and call back at each value; the callback must consume
 * exactly that value, or the next comma check fails. The methods share the cursor p_, which moves
 * back only when Integer aims an error offset. A malformed text ends in Fail, whose exception
 * abandons the partly filled result.
 */
#include "game/replay/ReplayJsonReader.h"

#include <charconv>
#include <limits>
#include <stdexcept>

namespace game::Replay {

void ReplayJsonReader::Fail(const std::string& what) const {
  std::string message = what;
  // The offset counts bytes from 0 at the cursor, so a check made after stepping over a character
  // reports the place just behind it.
  message.append(" at offset ").append(std::to_string(p_ - begin_));
  throw std::runtime_error(message);
}

void ReplayJsonReader::SkipSpace() {
  while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
}

bool ReplayJsonReader::Consume(char c) {
  SkipSpace();
  if (p_ < end_ && *p_ == c) {
    ++p_;
    return true;
  }
  return false;
}

void ReplayJsonReader::Expect(char c) {
  if (Consume(c)) return;
  if (p_ >= end_) Fail(std::string("unexpected end of the text, expected '") + c + "'");
  Fail(std::string("expected '") + c + "'");
}

// Tests only the four letters, not what follows: "nullx" matches here and then fails at the x,
// where the caller's list expects a comma or a closing bracket. Without a match only the spaces
// are consumed, so the caller can go on to read the value.
bool ReplayJsonReader::AtNull() {
  SkipSpace();
  if (end_ - p_ >= 4 && std::string_view(p_, 4) == "null") {
    p_ += 4;
    return true;
  }
  return false;
}

void ReplayJsonReader::Literal(std::string_view word) {
  if (static_cast<size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word) Fail("invalid literal");
  p_ += word.size();
}

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Three forms are enough because the code point comes from four hex digits and cannot exceed
// 0xFFFF. For example 0xE9 takes the middle branch: 0xC0 | 3 gives 0xC3, then 0x80 | 0x29 gives
// 0xA9.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

std::string ReplayJsonReader::String() {
  SkipSpace();
  if (p_ >= end_ || *p_ != '"') Fail("expected a string");
  ++p_;
  std::string out;
  while (true) {
    if (p_ >= end_) Fail("unterminated string");
    const char c = *p_++;
    if (c == '"') return out;
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative there and
    // be refused as control characters.
    if (static_cast<unsigned char>(c) < 0x20) Fail("control character in a string");
    if (c != '\\') {
      out.push_back(c);
      continue;
    }
    if (p_ >= end_) Fail("unterminated string");
    const char e = *p_++;
    switch (e) {
      case '"': out.push_back('"'); break;
      case '\\': out.push_back('\\'); break;
      case '/': out.push_back('/'); break;
      case 'b': out.push_back('\b'); break;
      case 'f': out.push_back('\f'); break;
      case 'n': out.push_back('\n'); break;
      case 'r': out.push_back('\r'); break;
      case 't': out.push_back('\t'); break;
      case 'u': {
        if (end_ - p_ < 4) Fail("bad \\u escape");
        uint32_t cp = 0;
        for (int i = 0; i < 4; ++i) {
          const int d = HexDigit(*p_++);
          if (d < 0) Fail("bad \\u escape");
          // The first digit is the most significant: "00e9" runs through 0, 0, 14 and 14 * 16 + 9
          // = 233.
          cp = cp * 16 + static_cast<uint32_t>(d);
        }
        // Keys are ASCII; a surrogate half is kept as a replacement character.
        AppendUtf8(out, cp >= 0xD800 && cp <= 0xDFFF ? 0xFFFDu : cp);
        break;
      }
      default: Fail("bad escape in a string");
    }
  }
}

// Checks the shape without computing a value, and needs a digit in each part present: "-", "1."
// and "2e+" all fail. Leading zeros pass, so "007" is accepted.
void ReplayJsonReader::SkipNumber() {
  const char* start = p_;
  if (p_ < end_ && *p_ == '-') ++p_;
  const char* digits = p_;
  while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
  if (p_ == digits) Fail("invalid number");
  if (p_ < end_ && *p_ == '.') {
    ++p_;
    const char* fraction = p_;
    while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    if (p_ == fraction) Fail("invalid number");
  }
  if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
    ++p_;
    if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
    const char* exponent = p_;
    while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    if (p_ == exponent) Fail("invalid number");
  }
  if (p_ == start) Fail("invalid number");
}

// Recurses through Object and Array, one level deeper per container. The callers start at depth 1,
// so a value at depth 256 is still read and one at 257 throws. Skipped text is checked as it goes:
// a bad escape in an unknown key's string still fails the whole read.
void ReplayJsonReader::SkipValue(int depth) {
  if (depth > kMaxDepth) Fail("values nested too deeply");
  SkipSpace();
  if (p_ >= end_) Fail("unexpected end of the text");
  switch (*p_) {
    case '"': String(); return;
    case '{': Object("a value", [&](const std::string&) { SkipValue(depth + 1); }); return;
    case '[': Array("a value", [&] { SkipValue(depth + 1); }); return;
    case 't': Literal("true"); return;
    case 'f': Literal("false"); return;
    case 'n': Literal("null"); return;
    default: SkipNumber(); return;
  }
}

template <class T>
void ReplayJsonReader::Integer(const std::string& key, T& out) {
  if (AtNull()) return;
  // Taken after AtNull, which has already skipped the spaces, so the number's text starts at its
  // first character.
  const char* start = p_;
  if (p_ >= end_ || !(*p_ == '-' || (*p_ >= '0' && *p_ <= '9'))) Fail("\"" + key + "\" is not an integer");
  SkipNumber();
  const std::string_view number(start, static_cast<size_t>(p_ - start));
  if (number.find_first_of(".eE") != std::string_view::npos) {
    // Back to the number's start, so the offset in the message points at the value and not behind
    // it.
    p_ = start;
    Fail("\"" + key + "\" is not an integer");
  }
  int64_t value = 0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  // Two limits apply: from_chars reports what does not fit 64 bits, and the comparisons catch what
  // does not fit T. 2147483648 parses well but is refused for an int32_t field. `out` is written
  // only after both pass.
  if (result.ec != std::errc() || value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max()) {
    p_ = start;
    Fail("\"" + key + "\" is out of range");
  }
  out = static_cast<T>(value);
}

template <class OnKey>
void ReplayJsonReader::Object(const char* what, OnKey&& onKey) {
  SkipSpace();
  if (p_ >= end_ || *p_ != '{') Fail(std::string(what) + " is not an object");
  ++p_;
  // The empty object has to be handled before the loop, which demands a key on entry. For the same
  // reason a trailing comma as in {"x":1,} fails: String finds '}' where a key must start.
  if (Consume('}')) return;
  do {
    const std::string key = String();
    Expect(':');
    // A repeated key calls back again, so for a plain number the last value wins.
    onKey(key);
  } while (Consume(','));
  Expect('}');
}

template <class OnElement>
void ReplayJsonReader::Array(const std::string& key, OnElement&& onElement) {
  SkipSpace();
  if (p_ >= end_ || *p_ != '[') Fail("\"" + key + "\" is not an array");
  ++p_;
  if (Consume(']')) return;
  do {
    onElement();
  } while (Consume(','));
  Expect(']');
}

void ReplayJsonReader::Sample(VehicleTransform& sample) {
  Object("a sample", [&](const std::string& key) {
    if (key == "type") {
      // Read through a plain integer that starts from the current type, so a null leaves the type
      // as it was. A number outside the enumerators is stored too; Trajectories::FirstFault is
      // what rejects it.
      int32_t type = static_cast<int32_t>(sample.type);
      Integer(key, type);
      sample.type = static_cast<EPositionType>(type);
    } else if (key == "time") {
      Integer(key, sample.time);
    } else if (key == "x") {
      Integer(key, sample.x);
    } else if (key == "y") {
      Integer(key, sample.y);
    } else if (key == "rz") {
      Integer(key, sample.rz);
    } else if (key == "w") {
      Integer(key, sample.w);
    } else {
      SkipValue(1);
    }
  });
}

void ReplayJsonReader::CurveRecord(Curve& curve) {
  Object("a curve", [&](const std::string& key) {
    if (key != "item") return SkipValue(1);
    // Cleared before the null test, so a null means no samples and a repeated "item" replaces the
    // earlier list instead of adding to it.
    curve.item.clear();
    if (AtNull()) return;
    // The reference from emplace_back stays valid while Sample fills it, as the vector grows again
    // only for the next element.
    Array(key, [&] { Sample(curve.item.emplace_back()); });
  });
}

Trajectories ReplayJsonReader::Read() {
  Trajectories t;
  Object("the replay", [&](const std::string& key) {
    if (key == "vehicleId") {
      Integer(key, t.vehicleId);
    } else if (key == "finishTime") {
      Integer(key, t.finishTime);
    } else if (key == "curves") {
      t.curves.clear();
      if (AtNull()) return;
      Array(key, [&] { CurveRecord(t.curves.emplace_back()); });
    } else {
      SkipValue(1);
    }
  });
  SkipSpace();
  // Object stops at its closing brace, so without this a second value or stray text behind the
  // replay would go unnoticed.
  if (p_ != end_) Fail("text after the replay");
  return t;
}

}  // namespace game::Replay
