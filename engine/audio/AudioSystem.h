// The audio service: owns the device (OpenAL Soft, or the null twin), the mixer and every
// playback, and hands device voices to playing sources by priority. Its clock is the
// engine's unscaled time: positions advance by real seconds × pitch whether a device plays
// or not, so headless runs behave as heard ones. Updates in the pre-render slot.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

class AudioClip;
class AudioDevice;
class AudioMixer;
class AudioSource;
struct VoiceSettings;

/// One clip playing for a source: its main clip or a one-shot. Owned by the AudioSystem.
struct AudioPlayback {
  AudioSource* source = nullptr;
  const AudioClip* clip = nullptr;
  float volumeScale = 1.f;
  bool oneShot = false;
  bool paused = false;
  double position = 0.0;  ///< seconds into the clip at `clock`
  double clock = 0.0;     ///< unscaled time `position` was taken at
  uint64_t order = 0;     ///< start order; among equal priorities the earlier keeps its voice
  int voice = -1;
};

class AudioSystem : public Subsystem {
 public:
  static constexpr int kDefaultVoiceCount = 32;

  /// Adds the audio system to `engine` with the OpenAL Soft device when `useDevice` and
  /// one opens, else with the null device (a warning, once per process, when a device was
  /// wanted). An engine that has one already gets its device reopened; playback goes on.
  static AudioSystem& Install(Engine& engine, bool useDevice, int voiceCount = kDefaultVoiceCount);
  /// The current engine's audio system, installed with the null device on first use when
  /// missing. Null without an engine.
  static AudioSystem* Current();

  ~AudioSystem() override;

  AudioMixer& mixer() { return *mixer_; }
  AudioDevice& device() { return *device_; }
  /// Brings playback up to the engine's unscaled time, ends finished clips, hands voices
  /// out by priority and pushes gains and pitches to the device. Runs every frame.
  void Update();
  int VoicesInUse() const;
  /// The gain `source` is heard at: volume (0 when muted) × its mixer group chain.
  float EffectiveGain(const AudioSource& source) const;

  /// Stops the playbacks of `clip` in every audio system and lets sources drop it.
  static void ForgetClip(const AudioClip& clip);

 private:
  friend class AudioSource;
  struct PrivateTag {};

 public:
  AudioSystem(PrivateTag, Engine& engine);

 private:
  void OpenDevice(bool useDevice, int voiceCount);
  double Now() const;
  float PitchOf(const AudioPlayback& p) const;
  bool Loops(const AudioPlayback& p) const;
  /// Where `p` is at `now`; `ended` tells a non-looping clip ran out.
  double Project(const AudioPlayback& p, double now, bool& ended) const;
  void Commit(AudioPlayback& p, double now, bool& ended);
  VoiceSettings SettingsOf(const AudioPlayback& p) const;
  void AssignVoices();
  void ReleaseVoice(AudioPlayback& p);
  void RemoveIf(const std::function<bool(const AudioPlayback&)>& doomed);

  // For AudioSource.
  void Register(AudioSource& source);
  void Unregister(AudioSource& source);
  AudioPlayback* StartPlayback(AudioSource& source, const AudioClip& clip, bool oneShot, float volumeScale);
  void StopAll(AudioSource& source);
  void SetPaused(AudioSource& source, bool paused);
  bool IsPlaying(const AudioPlayback& p) const;
  double PositionOf(const AudioPlayback& p) const;
  void Seek(AudioPlayback& p, double seconds);

  Engine& engine_;
  int hook_ = 0;
  std::vector<AudioPlayback*> wantedScratch_;
  std::vector<char> busyScratch_;
  std::unique_ptr<AudioDevice> device_;
  std::unique_ptr<AudioMixer> mixer_;
  std::vector<std::unique_ptr<AudioPlayback>> playbacks_;
  std::vector<AudioSource*> sources_;
  uint64_t nextOrder_ = 1;
  AudioSystem* nextLive_ = nullptr;  // every live system, for clips that go away
};

}  // namespace engine
