// A reader of replay files made for their size: one pass over the text straight into the
// records, with no document tree in between (a 3-minute visit is some 700 kB of JSON).
// It accepts any JSON: spacing, key order, unknown keys and nested values are skipped,
// missing keys keep their defaults. Not thread-safe per instance; no clock.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "game/replay/ReplayRecords.h"

namespace game::Replay {

class ReplayJsonReader {
 public:
  explicit ReplayJsonReader(std::string_view text) : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()) {}

  /// @throws std::runtime_error naming the fault and its offset in the text.
  Trajectories Read();

 private:
  /// Deeper nesting than this in skipped values is refused rather than risking the stack.
  static constexpr int kMaxDepth = 256;

  [[noreturn]] void Fail(const std::string& what) const;
  void SkipSpace();
  bool Consume(char c);
  void Expect(char c);
  bool AtNull();
  /// A string's text with its escapes decoded.
  std::string String();
  void SkipValue(int depth);
  void SkipNumber();
  void Literal(std::string_view word);
  /// An integer value into `out` (null keeps it); a fraction, exponent or other kind throws.
  template <class T>
  void Integer(const std::string& key, T& out);
  /// Calls onKey(key) for each member of an object; the callback reads the value.
  template <class OnKey>
  void Object(const char* what, OnKey&& onKey);
  template <class OnElement>
  void Array(const std::string& key, OnElement&& onElement);
  void Sample(VehicleTransform& sample);
  void CurveRecord(Curve& curve);

  const char* begin_;
  const char* p_;
  const char* end_;
};

}  // namespace game::Replay
