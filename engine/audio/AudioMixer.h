// The mixer: a tree of named groups under "Master", each with a volume in decibels that
// an exposed parameter drives (SetFloat("MusicVolume", -80) silences music). Mixers are
// defined in code; CreateDefault builds the game's Master → Music, Sounds. Owned by the
// AudioSystem; values apply to playing voices at its next per-frame update.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class AudioMixerGroup {
 public:
  const std::string& name() const { return name_; }
  /// Null for the master group.
  AudioMixerGroup* parent() const { return parent_; }
  /// The exposed parameter that drives this group's volume.
  const std::string& volumeParameter() const { return volumeParameter_; }
  float volumeDecibels() const { return decibels_; }
  /// This group's own linear gain.
  float Gain() const;
  /// The product of the gains from this group up to the master.
  float ChainGain() const;

 private:
  friend class AudioMixer;
  AudioMixerGroup(std::string name, AudioMixerGroup* parent, std::string volumeParameter)
      : name_(std::move(name)), parent_(parent), volumeParameter_(std::move(volumeParameter)) {}

  std::string name_;
  AudioMixerGroup* parent_;
  std::string volumeParameter_;
  float decibels_ = 0.f;
};

class AudioMixer {
 public:
  /// Attenuation runs from this (silent) to 0 dB (full); groups never amplify.
  static constexpr float kMinDecibels = -80.f;
  static constexpr float kMaxDecibels = 0.f;

  /// A mixer with the master group alone, driven by "MasterVolume".
  AudioMixer();
  /// Master ("MasterVolume") → Music ("MusicVolume"), Sounds ("SoundsVolume").
  static std::unique_ptr<AudioMixer> CreateDefault();

  /// 10^(dB/20), with −80 dB and below giving 0 and anything above 0 dB giving 1.
  static float DecibelsToGain(float decibels);
  /// The inverse for volume sliders: 0 (and below) gives −80 dB, 1 and above 0 dB.
  static float GainToDecibels(float gain);

  /// Adds a group under `parent` (a group's name; empty for the master). Returns null,
  /// with a warning, when the name or the parameter is taken or the parent is unknown.
  AudioMixerGroup* AddGroup(std::string name, std::string_view parent, std::string volumeParameter);
  /// Null when there is no such group; an empty name is the master.
  AudioMixerGroup* FindGroup(std::string_view name) const;
  AudioMixerGroup& master() const { return *groups_.front(); }
  const std::vector<std::unique_ptr<AudioMixerGroup>>& groups() const { return groups_; }

  /// Sets an exposed parameter, clamped to [−80, 0] dB (NaN counts as −80). False, with a
  /// warning, for an unknown name.
  bool SetFloat(std::string_view parameter, float decibels);
  /// False, leaving `decibels` as it was, for an unknown name.
  bool GetFloat(std::string_view parameter, float& decibels) const;
  /// Exposes `group`'s volume under one more parameter name, so a game can drive the
  /// groups by the names it chose. False, with a warning, for an unknown group or a taken name.
  bool ExposeParameter(std::string parameter, std::string_view group);

 private:
  AudioMixerGroup* FindParameter(std::string_view parameter) const;

  std::vector<std::unique_ptr<AudioMixerGroup>> groups_;
  std::vector<std::pair<std::string, AudioMixerGroup*>> aliases_;
};

}  // namespace engine
