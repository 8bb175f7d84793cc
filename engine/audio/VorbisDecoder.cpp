#include "engine/audio/internal/VorbisDecoder.h"

#include <algorithm>
#include <array>
#include <climits>
#include <memory>

#include "engine/core/Prefab.h"

// Debian ships stb_vorbis as a header that carries its implementation unless
// STB_VORBIS_HEADER_ONLY is defined: this file is the one that compiles it.
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb/stb_vorbis.h>
// The implementation leaves one-letter macros behind.
#undef L
#undef C
#undef R

namespace engine::detail {
namespace {

constexpr size_t kFirstArena = size_t{256} << 10;
constexpr size_t kLargestArena = size_t{32} << 20;

[[noreturn]] void Fail(const std::string& name, const std::string& why) { throw ContentError(name + ": " + why); }

uint32_t OggCrc(std::span<const uint8_t> page) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t r = i << 24;
      for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
      t[i] = r;
    }
    return t;
  }();
  uint32_t crc = 0;
  for (size_t i = 0; i < page.size(); ++i) {
    uint8_t b = (i >= 22 && i < 26) ? 0 : page[i];  // the checksum field counts as zero
    crc = (crc << 8) ^ table[((crc >> 24) ^ b) & 0xff];
  }
  return crc;
}

uint32_t ReadU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// stb_vorbis trusts the container more than a download cut short deserves; every page
// is checked whole before it sees any of them. Returns the bytes up to the final page.
size_t CheckPages(std::span<const uint8_t> bytes, const std::string& name) {
  size_t pos = 0;
  while (true) {
    const size_t left = bytes.size() - pos;
    if (left < 27 || bytes[pos] != 'O' || bytes[pos + 1] != 'g' || bytes[pos + 2] != 'g' || bytes[pos + 3] != 'S') {
      if (pos == 0) Fail(name, "not an Ogg stream");
      if (left == 0) Fail(name, "truncated: the Ogg stream ends without its final page");
      Fail(name, "damaged Ogg page at byte " + std::to_string(pos));
    }
    const size_t segments = bytes[pos + 26];
    if (left < 27 + segments) Fail(name, "truncated: the Ogg page at byte " + std::to_string(pos) + " is cut short");
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) body += bytes[pos + 27 + i];
    const size_t pageSize = 27 + segments + body;
    if (left < pageSize) Fail(name, "truncated: the Ogg page at byte " + std::to_string(pos) + " is cut short");
    auto page = bytes.subspan(pos, pageSize);
    if (OggCrc(page) != ReadU32(&page[22]))
      Fail(name, "damaged Ogg page at byte " + std::to_string(pos) + " (checksum mismatch)");
    pos += pageSize;
    if (page[5] & 0x04) return pos;  // end of stream; anything after it is not ours to play
  }
}

std::string ErrorText(int error) {
  switch (error) {
    case VORBIS_outofmem: return "out of memory";
    case VORBIS_feature_not_supported: return "uses floor type 0, which is not supported";
    case VORBIS_too_many_channels: return "too many channels";
    case VORBIS_unexpected_eof: return "truncated";
    case VORBIS_invalid_setup: return "invalid Vorbis setup header";
    case VORBIS_invalid_stream: return "invalid Vorbis stream";
    case VORBIS_invalid_first_page: return "invalid first page";
    case VORBIS_bad_packet_type: return "not a Vorbis stream";
    case VORBIS_ogg_skeleton_not_supported: return "Ogg skeleton streams are not supported";
    default: return "stb_vorbis error " + std::to_string(error);
  }
}

struct VorbisCloser {
  void operator()(stb_vorbis* v) const { stb_vorbis_close(v); }
};

}  // namespace

DecodedPcm DecodeVorbis(std::span<const uint8_t> bytes, const std::string& name) {
  const size_t used = CheckPages(bytes, name);
  if (used > static_cast<size_t>(INT_MAX)) Fail(name, "too large");
  // stb_vorbis leaks its scratch memory when a damaged setup header makes it give up, so
  // it works in a buffer of ours instead of the heap, grown while it asks for more.
  std::vector<char> arena;
  std::unique_ptr<stb_vorbis, VorbisCloser> vorbis;
  int error = VORBIS_outofmem;
  for (size_t size = kFirstArena; !vorbis && error == VORBIS_outofmem && size <= kLargestArena; size *= 2) {
    arena.assign(size, 0);
    const stb_vorbis_alloc alloc{arena.data(), static_cast<int>(size)};
    vorbis.reset(stb_vorbis_open_memory(bytes.data(), static_cast<int>(used), &error, &alloc));
  }
  if (!vorbis) Fail(name, "cannot be decoded as Ogg Vorbis: " + ErrorText(error));

  const stb_vorbis_info info = stb_vorbis_get_info(vorbis.get());
  if (info.channels < 1 || info.channels > 2)
    Fail(name, "has " + std::to_string(info.channels) + " channels; only mono and stereo are supported");
  DecodedPcm out;
  out.channels = info.channels;
  out.frequency = static_cast<int>(info.sample_rate);
  const unsigned expected = stb_vorbis_stream_length_in_samples(vorbis.get());
  out.samples.reserve(std::min<size_t>(expected, size_t{1} << 26) * static_cast<size_t>(info.channels));

  std::array<short, 4096> chunk;
  while (true) {
    const int frames = stb_vorbis_get_samples_short_interleaved(vorbis.get(), info.channels, chunk.data(),
                                                                static_cast<int>(chunk.size()));
    if (frames <= 0) break;
    out.samples.insert(out.samples.end(), chunk.begin(), chunk.begin() + frames * info.channels);
  }
  return out;
}

}  // namespace engine::detail
