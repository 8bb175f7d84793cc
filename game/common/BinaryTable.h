// The binary table encoding every data table of the game uses ("Data/TracksData",
// "Data/VehiclesData", "Data/Localization", the binary settings file): int32, float32,
// bool and length-prefixed UTF-8 strings, little-endian, with no header or padding.
// The reader views bytes it does not own; the writer owns the bytes it builds (the
// content compiler and tests use it). No clock; main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace game {

/// Any failure to read a binary table.
class BinaryTableError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A read needed more bytes than the data has left.
class EndOfDataError : public BinaryTableError {
 public:
  using BinaryTableError::BinaryTableError;
};

/// The bytes cannot be a table: a length prefix longer than 5 bytes or above 2^31 - 1.
class MalformedDataError : public BinaryTableError {
 public:
  using BinaryTableError::BinaryTableError;
};

class BinaryTableReader {
 public:
  /// Reads `data`, which must outlive the reader; `source` names it in error messages.
  explicit BinaryTableReader(std::span<const uint8_t> data, std::string source = {});
  BinaryTableReader(const BinaryTableReader&) = delete;
  BinaryTableReader& operator=(const BinaryTableReader&) = delete;

  // Every read either succeeds and advances, or throws and leaves Position() where it was.
  // @throws EndOfDataError when the data ends first; MalformedDataError for a bad length prefix.
  int32_t ReadInt32();
  float ReadSingle();
  /// 0 is false, any other byte true.
  bool ReadBoolean();
  /// A 7-bit-group length, then that many bytes of UTF-8 (returned as they are, unchecked).
  std::string ReadString();
  /// An unsigned number in 7-bit groups, low group first, high bit set when a byte follows.
  int32_t Read7BitEncodedInt();

  size_t Position() const { return position_; }
  size_t Size() const { return data_.size(); }
  size_t Remaining() const { return data_.size() - position_; }

  /// Lets go of the data; any later read throws std::logic_error.
  void Close();
  bool IsClosed() const { return closed_; }

 private:
  /// The next `count` bytes, advancing past them, or throws naming `what`.
  std::span<const uint8_t> Take(size_t count, std::string_view what);
  [[noreturn]] void ThrowEndOfData(std::string_view what, size_t offset, size_t needed) const;
  void CheckOpen() const;
  /// The message with the source in front, when there is one.
  std::string Named(std::string message) const;

  std::span<const uint8_t> data_;
  std::string source_;
  size_t position_ = 0;
  bool closed_ = false;
};

class BinaryTableWriter {
 public:
  void WriteInt32(int32_t value);
  void WriteSingle(float value);
  /// Writes 1 for true, 0 for false.
  void WriteBoolean(bool value);
  /// @throws std::length_error when the text is longer than 2^31 - 1 bytes.
  void WriteString(std::string_view text);
  /// @throws std::invalid_argument for a negative value, which the reader would reject.
  void Write7BitEncodedInt(int32_t value);

  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  std::vector<uint8_t> TakeBytes() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace game
