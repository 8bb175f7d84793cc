// Sounds as the audio layer plays them: decoded 16-bit PCM, mono or stereo, from WAV
// (8/16/24/32-bit integer or 32-bit float PCM) or Ogg Vorbis bytes. Clips loaded by
// resource path are cached and owned by the cache; decoded or generated ones belong to
// the caller. No clock: decoding happens at once on the calling thread.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioClip {
 public:
  /// A clip from interleaved samples (left, right for stereo). Throws ContentError when
  /// the channel count, the rate or the sample count cannot make a clip.
  static std::unique_ptr<AudioClip> FromSamples(std::string name, std::vector<int16_t> samples, int channels,
                                                int frequency);
  /// Decodes WAV or Ogg Vorbis bytes, told apart by their first bytes. Throws ContentError
  /// naming `name` and the fault ("Sounds/Horn.wav: the 'data' chunk ... runs past the end").
  static std::unique_ptr<AudioClip> Decode(std::span<const uint8_t> bytes, std::string name);
  /// The sound resource at `path` ("Sounds/Engine"), decoded once and cached. Null when it
  /// is missing; null and an error in the log when it cannot be decoded.
  static const AudioClip* Load(std::string_view path);
  /// Frees every cached clip (after the resource root changes, say); sources holding one
  /// let go of it and reload it by path on their next Play.
  static void ClearCache();

  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  /// The resource file or the name given when decoding, for messages.
  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  /// Sample rate in Hz.
  int frequency() const { return frequency_; }
  /// Sample frames (one sample per channel each).
  int64_t samples() const { return static_cast<int64_t>(data_.size()) / channels_; }
  /// Seconds at pitch 1.
  double length() const { return static_cast<double>(samples()) / frequency_; }
  /// Interleaved 16-bit samples.
  const std::vector<int16_t>& data() const { return data_; }

 private:
  AudioClip(std::string name, std::vector<int16_t> data, int channels, int frequency);

  std::string name_;
  std::vector<int16_t> data_;
  int channels_;
  int frequency_;
};

}  // namespace engine
