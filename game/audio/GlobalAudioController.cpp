/*
 * Mutes and unmutes the music and sounds groups by writing one of two attenuation values to mixer
 * parameters, and prepares and plays sources for other components. Awake sets up the mixer first,
 * then registers a callback that copies the loaded settings into it and follows their later
 * changes. Mute queries read the parameter back from the mixer, and PlaySound and PlayMusic make
 * such a query before a clip is drawn, so a mute from a setting and one from the static setters
 * hold back new sounds alike.
 */
#include "game/audio/GlobalAudioController.h"

#include <stdexcept>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "game/audio/SoundPreset.h"
#include "game/profile/GlobalSettingsController.h"

namespace game {

RIDGELINE_COMPONENT(GlobalAudioController);

void GlobalAudioController::Awake() {
  instance = this;
  engine::GameObject* root = gameObject();
  while (root->transform().parent()) root = root->transform().parent()->gameObject();
  engine::DontDestroyOnLoad(root);
  engine::AudioSystem* system = engine::AudioSystem::Current();
  SetAudioMixer(system ? &system->mixer() : nullptr);
  // The callback may outlive this controller when the settings never load; it asks for
  // the instance of the moment instead of holding this one.
  GlobalSettingsController::RunAfterLoad([] {
    // The subscribed_ test keeps one instance from applying the settings and adding its listeners
    // twice.
    if (instance && !instance->subscribed_) instance->ApplySettings();
  });
}

void GlobalAudioController::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void GlobalAudioController::SetAudioMixer(engine::AudioMixer* mixer) {
  audioMixer = mixer;
  // Cleared before the null check, so no pointer into the previous mixer is kept when the new one
  // is null.
  musicGroup_ = soundsGroup_ = nullptr;
  if (!audioMixer) return;
  musicGroup_ = audioMixer->FindGroup(MusicGroupName);
  soundsGroup_ = audioMixer->FindGroup(SoundsGroupName);
  // The engine's mixer names its parameters its own way; ours are exposed beside them.
  float unused = 0.f;
  // GetFloat serves only as a test that the parameter exists, so a mixer that already has it is
  // not asked to expose it again.
  if (musicGroup_ && !audioMixer->GetFloat(MusicAttenuationParameterName, unused))
    audioMixer->ExposeParameter(MusicAttenuationParameterName, MusicGroupName);
  if (soundsGroup_ && !audioMixer->GetFloat(SoundsAttenuationParameterName, unused))
    audioMixer->ExposeParameter(SoundsAttenuationParameterName, SoundsGroupName);
}

void GlobalAudioController::ApplySettings() {
  GlobalSettingsHolder& settings = GlobalSettingsController::Current();
  // The values already loaded are applied by hand; the listeners added below are for later
  // changes.
  OnMusicSettingChanged(settings.Music.value);
  OnSoundSettingChanged(settings.Sound.value);
  settings.Music.onValueChanged.Add(this, &GlobalAudioController::OnMusicSettingChanged);
  settings.Sound.onValueChanged.Add(this, &GlobalAudioController::OnSoundSettingChanged);
  subscribed_ = true;
}

// A setting is "enabled", so the group is muted when it is false.
void GlobalAudioController::OnMusicSettingChanged(bool enabled) { ChangeAudioGroupAttenuation(EAudioGroups::MUSIC, !enabled); }
void GlobalAudioController::OnSoundSettingChanged(bool enabled) { ChangeAudioGroupAttenuation(EAudioGroups::SOUNDS, !enabled); }

bool GlobalAudioController::IsMusicMuted() { return instance && instance->IsAudioGroupMuted(EAudioGroups::MUSIC); }
// Changes the mixer only: the player's Music setting keeps its value, and the next change of that
// setting overwrites this mute.
void GlobalAudioController::IsMusicMuted(bool mute) {
  if (instance) instance->ChangeAudioGroupAttenuation(EAudioGroups::MUSIC, mute);
}
bool GlobalAudioController::AreSoundsMuted() { return instance && instance->IsAudioGroupMuted(EAudioGroups::SOUNDS); }
void GlobalAudioController::AreSoundsMuted(bool mute) {
  if (instance) instance->ChangeAudioGroupAttenuation(EAudioGroups::SOUNDS, mute);
}

engine::AudioMixerGroup* GlobalAudioController::MusicAudioMixerGroup() { return instance ? instance->musicGroup_ : nullptr; }
engine::AudioMixerGroup* GlobalAudioController::SoundsAudioMixerGroup() { return instance ? instance->soundsGroup_ : nullptr; }

bool GlobalAudioController::IsAudioGroupMuted(EAudioGroups group) const {
  if (!audioMixer) return false;
  float value = 0.f;
  // The exact comparison relies on the mixer handing back unchanged the constant that muting
  // wrote. A parameter at -79 counts as not muted, and so does one the mixer cannot report.
  return audioMixer->GetFloat(GetAudioGroupAttenuationParameterName(group), value) && value == MinAttenuation;
}

bool GlobalAudioController::ChangeAudioGroupAttenuation(EAudioGroups group, bool mute) {
  const std::string parameter = GetAudioGroupAttenuationParameterName(group);  // rejects other values first
  if (!audioMixer) return false;
  return audioMixer->SetFloat(parameter, mute ? MinAttenuation : MaxAttenuation);
}

std::string GlobalAudioController::GetAudioGroupAttenuationParameterName(EAudioGroups group) {
  switch (group) {
    case EAudioGroups::MUSIC: return MusicAttenuationParameterName;
    case EAudioGroups::SOUNDS: return SoundsAttenuationParameterName;
  }
  // An enum class can hold any value of its int32_t base, so a 7 cast to EAudioGroups matches no
  // case and ends here.
  throw std::invalid_argument("audio group " + std::to_string(static_cast<int32_t>(group)) + " is not supported");
}

engine::AudioMixerGroup* GlobalAudioController::GetAudioMixerGroup(std::string_view name) const {
  return audioMixer && !name.empty() ? audioMixer->FindGroup(name) : nullptr;
}

void GlobalAudioController::SetupSoundsAudioSource(engine::AudioSource* source, int priority, bool loop) {
  if (!source) return;
  // Sources carry their group by name; without a controller they still go to "Sounds".
  engine::AudioMixerGroup* group = SoundsAudioMixerGroup();
  source->outputGroup = group ? group->name() : SoundsGroupName;
  source->priority = priority;
  source->loop = loop;
  source->playOnAwake = false;  // the engine is 2D: nothing to set for spatial blend
}

void GlobalAudioController::SetupMusicAudioSource(engine::AudioSource* source) {
  if (!source) return;
  engine::AudioMixerGroup* group = MusicAudioMixerGroup();
  // As with sounds, a missing controller or group still leaves the source routed by the plain
  // group name.
  source->outputGroup = group ? group->name() : MusicGroupName;
  source->priority = WindowSoundPriority;
  source->loop = false;
  source->playOnAwake = false;
}

float GlobalAudioController::Play(engine::AudioSource* source, const SoundPreset* preset, bool muted) {
  // Muted sounds are not even prepared: no clip is drawn, the source keeps what it had.
  if (muted || !preset || !source) return 0.f;
  if (!preset->SetRandomClip(source, {})) return 0.f;
  source->Play();
  // The drawn pitch is left out: a 3 s clip reports 3 whether it was drawn at pitch 1 or 1.5.
  return source->clip ? static_cast<float>(source->clip->length()) : 0.f;
}

float GlobalAudioController::PlaySound(engine::AudioSource* source, const SoundPreset* preset) {
  return Play(source, preset, AreSoundsMuted());
}

float GlobalAudioController::PlayMusic(engine::AudioSource* source, const SoundPreset* preset) {
  return Play(source, preset, IsMusicMuted());
}

}  // namespace game
