/*
 * Keeps a tree of volume groups and turns their decibel settings into linear gains. Parameter
 * names lead to a group through FindParameter, SetFloat stores a clamped value there, and
 * ChainGain multiplies the gains up to the master when a playback's volume is worked out. Groups
 * are held by unique_ptr and parents must exist before their children, so group pointers stay
 * stable and the tree has no cycles.
 */
#include "engine/audio/AudioMixer.h"

#include <cmath>

#include "engine/core/Log.h"

namespace engine {

float AudioMixerGroup::Gain() const { return AudioMixer::DecibelsToGain(decibels_); }

// With Music at -20 dB and the master at -20 dB the result is 0.1 * 0.1 = 0.01. One silent group
// silences everything below it.
float AudioMixerGroup::ChainGain() const {
  float gain = 1.f;
  for (const AudioMixerGroup* g = this; g; g = g->parent_) gain *= g->Gain();
  return gain;
}

AudioMixer::AudioMixer() {
  groups_.push_back(std::unique_ptr<AudioMixerGroup>(new AudioMixerGroup("Master", nullptr, "MasterVolume")));
}

std::unique_ptr<AudioMixer> AudioMixer::CreateDefault() {
  auto mixer = std::make_unique<AudioMixer>();
  mixer->AddGroup("Music", "Master", "MusicVolume");
  mixer->AddGroup("Sounds", "Master", "SoundsVolume");
  return mixer;
}

float AudioMixer::DecibelsToGain(float decibels) {
  if (!(decibels > kMinDecibels)) return 0.f;  // NaN too
  if (decibels >= kMaxDecibels) return 1.f;
  return std::pow(10.f, decibels / 20.f);
}

float AudioMixer::GainToDecibels(float gain) {
  if (!(gain > 0.f)) return kMinDecibels;
  if (gain >= 1.f) return kMaxDecibels;
  // A gain of 0.5 gives about -6 dB; 0.00001 would give -100 dB and is held at -80.
  return std::fmax(kMinDecibels, 20.f * std::log10(gain));
}

AudioMixerGroup* AudioMixer::AddGroup(std::string name, std::string_view parent, std::string volumeParameter) {
  AudioMixerGroup* up = FindGroup(parent);
  if (!up) {
    Log::Warning("AudioMixer: group '" + name + "' names an unknown parent '" + std::string(parent) + "'");
    return nullptr;
  }
  if (name.empty() || FindGroup(name) || volumeParameter.empty() || FindParameter(volumeParameter)) {
    Log::Warning("AudioMixer: group '" + name + "' or its parameter '" + volumeParameter + "' is empty or taken");
    return nullptr;
  }
  groups_.push_back(
      std::unique_ptr<AudioMixerGroup>(new AudioMixerGroup(std::move(name), up, std::move(volumeParameter))));
  return groups_.back().get();
}

AudioMixerGroup* AudioMixer::FindGroup(std::string_view name) const {
  if (name.empty()) return groups_.front().get();
  for (auto& g : groups_)
    if (g->name_ == name) return g.get();
  return nullptr;
}

// Searches the groups' own parameters and then the aliases. AddGroup and ExposeParameter both
// check here, which keeps a name unique across the two lists.
AudioMixerGroup* AudioMixer::FindParameter(std::string_view parameter) const {
  for (auto& g : groups_)
    if (g->volumeParameter_ == parameter) return g.get();
  for (auto& [name, group] : aliases_)
    if (name == parameter) return group;
  return nullptr;
}

bool AudioMixer::ExposeParameter(std::string parameter, std::string_view group) {
  AudioMixerGroup* g = FindGroup(group);
  if (!g || parameter.empty() || FindParameter(parameter)) {
    Log::Warning("AudioMixer: cannot expose '" + parameter + "' for group '" + std::string(group) +
                 "': the group is unknown or the name empty or taken");
    return false;
  }
  aliases_.emplace_back(std::move(parameter), g);
  return true;
}

bool AudioMixer::SetFloat(std::string_view parameter, float decibels) {
  AudioMixerGroup* g = FindParameter(parameter);
  if (!g) {
    Log::Warning("AudioMixer: no exposed parameter '" + std::string(parameter) + "'");
    return false;
  }
  // Written so that NaN fails the comparison and falls to the minimum.
  g->decibels_ = decibels > kMinDecibels ? std::fmin(decibels, kMaxDecibels) : kMinDecibels;
  return true;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& decibels) const {
  const AudioMixerGroup* g = FindParameter(parameter);
  if (!g) return false;
  decibels = g->decibels_;
  return true;
}

}  // namespace engine
