// Ogg Vorbis decoding for AudioClip, kept apart so stb_vorbis and its macros stay in one
// source file. Engine-internal; game code loads sounds through AudioClip.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine::detail {

struct DecodedPcm {
  std::vector<int16_t> samples;  ///< interleaved
  int channels = 0;
  int frequency = 0;
};

/// Checks the Ogg pages (bounds, checksums, a final page) and decodes the first Vorbis
/// stream. Throws ContentError naming `name`.
DecodedPcm DecodeVorbis(std::span<const uint8_t> bytes, const std::string& name);

}  // namespace engine::detail
