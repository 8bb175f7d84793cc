#include "game/vehicle/VehicleEngineSound.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "game/vehicle/VehicleSounds.h"

namespace game {

void VehicleEngineSound::Setup(EVehicleType type, const engine::ResourcePath& templateClip, float templateVolume) {
  if (!engineAudioSource) return;
  float volume = templateVolume;
  engineAudioSource->pitch = 1.f;  // a preset draws its own; the template's loop plays as made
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
  basePitch = engineAudioSource->pitch > 0.f ? engineAudioSource->pitch : 1.f;
  engineAudioSource->volume = 0.f;
  targetPitch = IdlePitch();
  engineAudioSource->pitch = targetPitch;
}

// Exponential in speed, so each equal gain of speed raises the note by the same interval.
float VehicleEngineSound::PitchForSpeed(float speed, float topSpeed) {
  const float ratio = topSpeed > 0.f ? std::clamp(std::fabs(speed) / topSpeed, 0.f, 1.f) : 0.f;
  return ENGINE_PITCH_IDLE * std::pow(ENGINE_PITCH_TOP / ENGINE_PITCH_IDLE, ratio);
}

void VehicleEngineSound::FollowWheels(float speed, float topSpeed) {
  targetPitch = basePitch * PitchForSpeed(speed, topSpeed);
}

void VehicleEngineSound::GlidePitch() {
  float& pitch = engineAudioSource->pitch;
  pitch += std::clamp(targetPitch - pitch, -ENGINE_PITCH_STEP * basePitch, ENGINE_PITCH_STEP * basePitch);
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
  GlidePitch();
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
  targetPitch = IdlePitch();
  engineAudioSource->pitch = targetPitch;
}

}  // namespace game
