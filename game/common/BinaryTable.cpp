/*
 * Decodes and encodes tables of little-endian numbers, bools and length-prefixed strings. The
 * fixed-width reads and string bodies go through Take, which checks that the reader is open and
 * that enough bytes remain before it moves position_. Length prefixes are walked byte by byte and
 * move position_ only once accepted. The writer mirrors each format by appending to bytes_, so
 * fields must be read back in the order they were written.
 */
#include "game/common/BinaryTable.h"

#include <bit>
#include <limits>
#include <utility>

namespace game {
namespace {

// Five groups carry 35 bits, enough for any int32 length; a sixth byte is never valid.
constexpr int MAX_LENGTH_PREFIX_BYTES = 5;

// Each byte is widened to unsigned before shifting, so a top byte of 0x80 or more never shifts
// into a signed int's sign bit. Bytes 01 02 00 00 give 1 + 2 * 256 = 513. Needs four bytes in the
// span.
uint32_t LittleEndian32(std::span<const uint8_t> b) {
  return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
         static_cast<uint32_t>(b[3]) << 24;
}

}  // namespace

BinaryTableReader::BinaryTableReader(std::span<const uint8_t> data, std::string source)
    : data_(data), source_(std::move(source)) {}

// The position goes back to 0 together with the data, otherwise Remaining() would subtract it from
// a size of 0 and wrap to a huge count.
void BinaryTableReader::Close() {
  data_ = {};
  position_ = 0;
  closed_ = true;
}

std::string BinaryTableReader::Named(std::string message) const {
  return source_.empty() ? message : source_ + ": " + message;
}

// Throws a logic_error, which is not a BinaryTableError, so a handler for bad data does not
// swallow a misuse of the reader.
void BinaryTableReader::CheckOpen() const {
  if (closed_) throw std::logic_error("binary table reader used after Close");
}

void BinaryTableReader::ThrowEndOfData(std::string_view what, size_t offset, size_t needed) const {
  throw EndOfDataError(Named("end of data reading " + std::string(what) + " at offset " + std::to_string(offset) +
                             ": needs " + std::to_string(needed) + " bytes, the data is " +
                             std::to_string(data_.size()) + " bytes"));
}

std::span<const uint8_t> BinaryTableReader::Take(size_t count, std::string_view what) {
  CheckOpen();
  // Compared against what is left, never by adding to the position, so no count can wrap.
  if (count > Remaining()) ThrowEndOfData(what, position_, count);
  std::span<const uint8_t> bytes = data_.subspan(position_, count);
  position_ += count;
  return bytes;
}

int32_t BinaryTableReader::ReadInt32() {
  return static_cast<int32_t>(LittleEndian32(Take(4, "int32")));
}

float BinaryTableReader::ReadSingle() {
  return std::bit_cast<float>(LittleEndian32(Take(4, "float32")));
}

bool BinaryTableReader::ReadBoolean() { return Take(1, "bool")[0] != 0; }

// Bytes AC 02 decode as 0x2C + (2 << 7) = 44 + 256 = 300.
int32_t BinaryTableReader::Read7BitEncodedInt() {
  CheckOpen();
  const size_t start = position_;
  // 64 bits wide because the fifth group is shifted by 28 and can reach bit 34; in 32 bits those
  // high bits would be lost and an oversized length could pass the range check.
  uint64_t value = 0;
  for (int i = 0;; ++i) {
    // Tested before the end of data, so five bytes that all ask for another are reported as
    // malformed even when nothing follows them.
    if (i == MAX_LENGTH_PREFIX_BYTES)
      throw MalformedDataError(Named("length prefix at offset " + std::to_string(start) + " is longer than " +
                                     std::to_string(MAX_LENGTH_PREFIX_BYTES) + " bytes"));
    if (start + i >= data_.size()) ThrowEndOfData("length prefix", start, static_cast<size_t>(i) + 1);
    const uint8_t byte = data_[start + i];
    value |= static_cast<uint64_t>(byte & 0x7F) << (7 * i);
    if ((byte & 0x80) == 0) {
      if (value > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
        throw MalformedDataError(Named("length prefix at offset " + std::to_string(start) + " is " +
                                       std::to_string(value) + ", above 2147483647"));
      position_ = start + i + 1;
      return static_cast<int32_t>(value);
    }
  }
}

// The prefix is never negative, so the cast to size_t keeps its value. A length of 0 gives an
// empty string and still consumes the prefix byte.
std::string BinaryTableReader::ReadString() {
  const size_t start = position_;
  const auto length = static_cast<size_t>(Read7BitEncodedInt());
  if (length > Remaining()) {
    // Report from the prefix, so the position stays at the string a caller failed to read.
    const size_t afterPrefix = position_;
    position_ = start;
    ThrowEndOfData("string of " + std::to_string(length) + " bytes", afterPrefix, length);
  }
  std::span<const uint8_t> bytes = Take(length, "string");
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Shifts the unsigned bit pattern out low byte first: -2 is written as FE FF FF FF.
void BinaryTableWriter::WriteInt32(int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) bytes_.push_back(static_cast<uint8_t>(bits >> shift));
}

void BinaryTableWriter::WriteSingle(float value) { WriteInt32(std::bit_cast<int32_t>(value)); }

void BinaryTableWriter::WriteBoolean(bool value) { bytes_.push_back(value ? 1 : 0); }

// The length is checked before anything is appended, so a throw here leaves the bytes already
// built unchanged.
void BinaryTableWriter::WriteString(std::string_view text) {
  if (text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    throw std::length_error("binary table string of " + std::to_string(text.size()) + " bytes is too long");
  Write7BitEncodedInt(static_cast<int32_t>(text.size()));
  bytes_.insert(bytes_.end(), text.begin(), text.end());
}

// 300 is at least 0x80, so its low byte with the high bit set, AC, goes out first; 300 >> 7 = 2
// then ends the number as 02. Zero still writes one byte, and the largest int32 takes five, the
// most the reader accepts.
void BinaryTableWriter::Write7BitEncodedInt(int32_t value) {
  if (value < 0) throw std::invalid_argument("7-bit encoded length " + std::to_string(value) + " is negative");
  auto rest = static_cast<uint32_t>(value);
  while (rest >= 0x80) {
    bytes_.push_back(static_cast<uint8_t>(rest | 0x80));
    rest >>= 7;
  }
  bytes_.push_back(static_cast<uint8_t>(rest));
}

}  // namespace game
