#include "game/vehicle/VehicleEngineSound.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "game/vehicle/VehicleSounds.h"

namespace game {

void VehicleEngineSound::Setup(EVehicleType type, const engine::ResourcePath& templateClip, float templateVolume) {
  if (!engineAudioSource) return;
  float volume = templateVolume;
  if (!VehicleSounds::LoadEngine(*engineAudioSource, VehicleSounds::EnginePreset(type), volume)) {
    // No presets yet: the template's loop, or the body type's. A missing clip leaves the
    // engine silent instead of warning at every pedal press.
    volume = templateVolume;
    engine::ResourcePath path = templateClip;
    if (path.empty()) path.path = VehicleSounds::EngineClipPath(type);
    engineAudioSource->clipPath = path;
    engineAudioSource->clip = engine::AudioClip::Load(path.path);
  }
  defaultEngineVolume = volume;
  ChooseFadeSteps();
  engineAudioSource->volume = 0.f;
}

// A louder loop fades by bigger steps, so every car takes about as long to come up.
void VehicleEngineSound::ChooseFadeSteps() {
  if (defaultEngineVolume >= 0.66f) {
    engineSoundStartingStep = 0.03f;
    engineSoundEndingStep = 0.015f;
  } else if (defaultEngineVolume >= 0.33f) {
    engineSoundStartingStep = 0.02f;
    engineSoundEndingStep = 0.01f;
  } else {
    engineSoundStartingStep = ENGINE_SOUND_STARTING_DEFAULT_STEP;
    engineSoundEndingStep = ENGINE_SOUND_ENDING_DEFAULT_STEP;
  }
}

void VehicleEngineSound::Play(bool play) {
  if (VehicleSounds::AreSoundsMuted() || !engineAudioSource) return;
  isEngineSoundStarting = play;
  isEngineSoundEnding = !play;
  if (play && !engineAudioSource->isPlaying() && engineAudioSource->clip && engineAudioSource->isActiveAndEnabled())
    engineAudioSource->Play();
}

void VehicleEngineSound::UpdateFade() {
  if (!engineAudioSource || engineAudioSource->mute) return;
  if (isEngineSoundStarting) {
    engineAudioSource->volume = std::min(defaultEngineVolume, engineAudioSource->volume + engineSoundStartingStep);
    if (engineAudioSource->volume >= defaultEngineVolume) isEngineSoundStarting = false;
  } else if (isEngineSoundEnding) {
    engineAudioSource->volume = std::max(0.f, engineAudioSource->volume - engineSoundEndingStep);
    if (engineAudioSource->volume <= 0.f) {
      isEngineSoundEnding = false;
      if (engineAudioSource->isActiveAndEnabled()) engineAudioSource->Pause();
    }
  }
}

void VehicleEngineSound::Mute(bool muted) {
  if (engineAudioSource) engineAudioSource->mute = muted;
}

void VehicleEngineSound::Stop() {
  if (engineAudioSource) engineAudioSource->Stop();
  isEngineSoundStarting = isEngineSoundEnding = false;
}

void VehicleEngineSound::Reset() {
  if (!engineAudioSource) return;
  engineAudioSource->volume = 0.f;
  engineAudioSource->mute = false;
}

}  // namespace game
