/*
 * Turns WAV or Ogg Vorbis bytes, or ready samples, into 16-bit clips and keeps the ones loaded by
 * path. Load looks in the cache, fetches the asset and hands it to Decode, which picks a decoder
 * by the first four bytes; both decoders end in FromSamples, where channel count, rate and sample
 * count are checked. Faults travel as ContentError up to Load, which logs them and caches a null.
 * Destroying a clip notifies the audio systems, since they hold raw pointers to it.
 */
#include "engine/audio/AudioClip.h"

#include <cmath>
#include <cstring>
#include <map>
#include <optional>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/internal/VorbisDecoder.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"

namespace engine {
namespace {

constexpr int kMaxFrequency = 384000;

[[noreturn]] void Fail(const std::string& name, const std::string& why) { throw ContentError(name + ": " + why); }

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
// The bytes are widened to unsigned before shifting, because p[3] << 24 on a plain int could reach
// the sign bit.
uint32_t U32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
bool Tag(const uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

struct WavFormat {
  uint16_t tag = 0;
  int channels = 0;
  int frequency = 0;
  int blockAlign = 0;
  int bits = 0;
};

constexpr uint16_t kWavePcm = 1;
constexpr uint16_t kWaveFloat = 3;
constexpr uint16_t kWaveExtensible = 0xFFFE;

WavFormat ReadFormat(std::span<const uint8_t> chunk, size_t at, const std::string& name) {
  if (chunk.size() < 16) Fail(name, "the 'fmt ' chunk at byte " + std::to_string(at) + " is too short");
  WavFormat f;
  f.tag = U16(&chunk[0]);
  f.channels = U16(&chunk[2]);
  // Capped at one above the limit before the cast, so a huge rate such as 0xFFFFFFFF cannot turn
  // negative and CheckFormat still rejects it.
  f.frequency = static_cast<int>(std::min<uint32_t>(U32(&chunk[4]), kMaxFrequency + 1));
  f.blockAlign = U16(&chunk[12]);
  f.bits = U16(&chunk[14]);
  // The extensible header names the real format in the first two bytes of its sub-format GUID.
  if (f.tag == kWaveExtensible && chunk.size() >= 26) f.tag = U16(&chunk[24]);
  return f;
}

// DecodeWav relies on these checks: bits come in whole bytes and blockAlign is at least 1, so its
// divisions and sample strides hold. 16-bit stereo, for example, must have a blockAlign of 2 * 16
// / 8 = 4.
void CheckFormat(const WavFormat& f, const std::string& name) {
  const bool integer = f.tag == kWavePcm && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
  const bool floating = f.tag == kWaveFloat && f.bits == 32;
  if (!integer && !floating)
    Fail(name, "unsupported WAV encoding (format " + std::to_string(f.tag) + ", " + std::to_string(f.bits) +
                   " bits); use 8/16/24/32-bit PCM or 32-bit float");
  if (f.channels < 1 || f.channels > 2)
    Fail(name, "has " + std::to_string(f.channels) + " channels; only mono and stereo are supported");
  if (f.frequency < 1 || f.frequency > kMaxFrequency) Fail(name, "has an unusable sample rate");
  if (f.blockAlign != f.channels * f.bits / 8) Fail(name, "has a block size that does not match its format");
}

// Wider integers keep their top 16 bits, without rounding. 8-bit WAV samples are unsigned around
// 128, so 0 gives -32768, 128 gives 0 and 255 gives 32512. Floats are clamped first, so 1.0 gives
// 32767 and -1.0 gives -32767.
int16_t ConvertSample(const uint8_t* p, const WavFormat& f) {
  switch (f.bits) {
    case 8: return static_cast<int16_t>((p[0] - 128) * 256);
    case 16: return static_cast<int16_t>(U16(p));
    case 24: return static_cast<int16_t>(U16(p + 1));  // the top 16 bits
    default: break;
  }
  if (f.tag == kWavePcm) return static_cast<int16_t>(U16(p + 2));
  float x;
  uint32_t raw = U32(p);
  std::memcpy(&x, &raw, sizeof x);
  if (!(x == x)) return 0;  // NaN
  x = std::fmin(1.f, std::fmax(-1.f, x));
  return static_cast<int16_t>(std::lround(x * 32767.f));
}

std::vector<int16_t> DecodeWav(std::span<const uint8_t> bytes, const std::string& name, int& channels,
                               int& frequency) {
  if (bytes.size() < 12 || !Tag(&bytes[0], "RIFF") || !Tag(&bytes[8], "WAVE")) Fail(name, "not a RIFF/WAVE file");
  std::optional<WavFormat> format;
  std::span<const uint8_t> data;
  bool haveData = false;
  // Writers often get the RIFF size wrong, so the chunks are walked to the end of the bytes.
  size_t pos = 12;
  // pos stays within bytes.size() here, so the unsigned subtraction cannot wrap. Fewer than 8
  // trailing bytes cannot hold a chunk header and are ignored. The format is only checked after
  // the walk, so 'data' may come before 'fmt '; if a chunk repeats, the last one counts.
  while (bytes.size() - pos >= 8) {
    const uint8_t* header = &bytes[pos];
    const size_t size = U32(header + 4);
    if (size > bytes.size() - pos - 8)
      Fail(name, "truncated: the '" + std::string(reinterpret_cast<const char*>(header), 4) + "' chunk at byte " +
                     std::to_string(pos) + " declares " + std::to_string(size) + " bytes, " +
                     std::to_string(bytes.size() - pos - 8) + " remain");
    auto body = bytes.subspan(pos + 8, size);
    if (Tag(header, "fmt ")) format = ReadFormat(body, pos, name);
    if (Tag(header, "data")) {
      data = body;
      haveData = true;
    }
    // Chunks are padded to an even length that the size field leaves out: a 5-byte body moves pos
    // by 8 + 5 + 1 = 14.
    pos += 8 + size + (size & 1);
    if (pos > bytes.size()) break;  // a missing pad byte after the last chunk is harmless
  }
  if (!format) Fail(name, "has no 'fmt ' chunk");
  CheckFormat(*format, name);
  if (!haveData) Fail(name, "has no 'data' chunk");

  // With 10 data bytes and a blockAlign of 4 this gives 2 frames, and the last 2 bytes are unused.
  const size_t frames = data.size() / static_cast<size_t>(format->blockAlign);  // a partial last frame is dropped
  const size_t bytesPerSample = static_cast<size_t>(format->bits / 8);
  std::vector<int16_t> out(frames * static_cast<size_t>(format->channels));
  for (size_t i = 0; i < out.size(); ++i) out[i] = ConvertSample(&data[i * bytesPerSample], *format);
  channels = format->channels;
  frequency = format->frequency;
  return out;
}

bool StartsWith(std::span<const uint8_t> bytes, const char* tag) {
  return bytes.size() >= 4 && std::memcmp(bytes.data(), tag, 4) == 0;
}

// Failed loads are cached as null too, so a broken file is reported once, not on every Play.
std::map<std::string, std::unique_ptr<AudioClip>, std::less<>>& Cache() {
  // The transparent std::less<> lets Load search with a string_view without building a string
  // first.
  static std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> cache;
  return cache;
}

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<int16_t> data, int channels, int frequency)
    : name_(std::move(name)), data_(std::move(data)), channels_(channels), frequency_(frequency) {}

AudioClip::~AudioClip() { AudioSystem::ForgetClip(*this); }

std::unique_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<int16_t> samples, int channels,
                                                  int frequency) {
  if (channels < 1 || channels > 2)
    Fail(name, "has " + std::to_string(channels) + " channels; only mono and stereo are supported");
  if (frequency < 1 || frequency > kMaxFrequency) Fail(name, "has an unusable sample rate");
  // A stereo clip loses an unpaired last sample, so 5 samples become 4. A single one leaves
  // nothing, which is why the empty check comes after.
  if (samples.size() % static_cast<size_t>(channels)) samples.resize(samples.size() - 1);
  // A clip therefore always has a length above zero, which AudioSystem needs when it wraps looping
  // positions with fmod.
  if (samples.empty()) Fail(name, "has no samples");
  return std::unique_ptr<AudioClip>(new AudioClip(std::move(name), std::move(samples), channels, frequency));
}

std::unique_ptr<AudioClip> AudioClip::Decode(std::span<const uint8_t> bytes, std::string name) {
  if (StartsWith(bytes, "RIFF")) {
    int channels = 0, frequency = 0;
    std::vector<int16_t> pcm = DecodeWav(bytes, name, channels, frequency);
    return FromSamples(std::move(name), std::move(pcm), channels, frequency);
  }
  if (StartsWith(bytes, "OggS")) {
    detail::DecodedPcm pcm = detail::DecodeVorbis(bytes, name);
    return FromSamples(std::move(name), std::move(pcm.samples), pcm.channels, pcm.frequency);
  }
  Fail(name, bytes.empty() ? "is empty" : "not a WAV or Ogg Vorbis file");
}

const AudioClip* AudioClip::Load(std::string_view path) {
  auto& cache = Cache();
  if (auto it = cache.find(path); it != cache.end()) return it->second.get();
  Resources::Asset asset = Resources::LoadAsset(path, ResourceKind::Sound);
  // A missing resource is not cached, so a later call looks for it again.
  if (asset.empty() && !Resources::Exists(path, ResourceKind::Sound)) return nullptr;
  std::unique_ptr<AudioClip> clip;
  try {
    clip = Decode(asset.bytes, Resources::SourceName(path, ResourceKind::Sound));
  } catch (const ContentError& e) {
    Log::Error(std::string("AudioClip: ") + e.what());
  }
  // The map owns the clip through a unique_ptr, so the returned pointer stays good as entries are
  // added, until ClearCache.
  return cache.emplace(std::string(path), std::move(clip)).first->second.get();
}

void AudioClip::ClearCache() {
  // Moved out first: a clip's destructor reaches back into the audio systems.
  auto doomed = std::move(Cache());
  // A moved-from map is valid but its contents are unspecified, so it is emptied explicitly before
  // the old clips are destroyed.
  Cache().clear();
  doomed.clear();
}

}  // namespace engine
