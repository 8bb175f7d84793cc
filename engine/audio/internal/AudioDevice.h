// Audio backends, driven voice by voice by the AudioSystem: the OpenAL Soft device and
// its null twin for headless runs or machines without sound. A voice plays one clip from
// an offset; which playback owns which voice is the system's choice. Devices keep no
// clock that game logic reads: playback time is the AudioSystem's, on unscaled time.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip;

/// What a voice is told each frame it plays.
struct VoiceSettings {
  float gain = 1.f;   ///< linear, 0..1, the mixer already applied
  float pitch = 1.f;  ///< playback rate, ≥ 0
  bool loop = false;
};

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  /// "null", or the OpenAL device's name.
  virtual std::string Name() const = 0;
  /// False for the null device.
  virtual bool IsAudible() const = 0;
  virtual int VoiceCount() const = 0;
  /// Plays `clip` on `voice` from `offset` seconds, replacing what it played.
  virtual void Start(int voice, const AudioClip& clip, double offset, const VoiceSettings& settings) = 0;
  virtual void Apply(int voice, const VoiceSettings& settings) = 0;
  virtual void Stop(int voice) = 0;
  /// Drops what the device keeps for `clip` (its buffer); voices playing it stop.
  virtual void ForgetClip(const AudioClip& clip) = 0;
};

/// Plays nothing and remembers what each voice was told, so headless runs and tests see
/// the same voice traffic a real device gets.
class NullAudioDevice final : public AudioDevice {
 public:
  struct Voice {
    const AudioClip* clip = nullptr;  ///< null when idle
    double startOffset = 0.0;         ///< where the last Start began, in seconds
    VoiceSettings settings;
    int starts = 0;
  };

  explicit NullAudioDevice(int voiceCount);

  std::string Name() const override { return "null"; }
  bool IsAudible() const override { return false; }
  int VoiceCount() const override { return static_cast<int>(voices_.size()); }
  void Start(int voice, const AudioClip& clip, double offset, const VoiceSettings& settings) override;
  void Apply(int voice, const VoiceSettings& settings) override;
  void Stop(int voice) override;
  void ForgetClip(const AudioClip& clip) override;

  const Voice& voice(int index) const { return voices_.at(static_cast<size_t>(index)); }

 private:
  std::vector<Voice> voices_;
};

/// Opens the default OpenAL Soft device, whose backend ALSOFT_DRIVERS and the alsoft
/// config choose (the "wave" backend records to a file), with up to `voiceCount` sources.
/// Null, with `error` set, when no device or context can be had.
std::unique_ptr<AudioDevice> OpenOpenAlDevice(int voiceCount, std::string& error);

}  // namespace engine
