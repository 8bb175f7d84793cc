/*
 * Connects a component's life cycle and playback calls to the AudioSystem that does the work.
 * Awake registers the source, which sets system_; disabling stops its sounds and destruction
 * unregisters it. Play and PlayOneShot both add a playback to the system, but only the main one is
 * remembered in main_. The system clears main_ when that playback goes away, so a non-null main_
 * implies a valid system_.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

RIDGELINE_COMPONENT(AudioSource);

// OnDestroy unregisters; this covers a source torn down by any other way.
AudioSource::~AudioSource() {
  if (system_) system_->Unregister(*this);
}

void AudioSource::Fields(FieldVisitor& v) {
  v("clip", clipPath);
  v("volume", volume);
  v("pitch", pitch);
  v("loop", loop);
  v("priority", priority);
  v("mute", mute);
  v("playOnAwake", playOnAwake);
  v("output", outputGroup);
}

void AudioSource::Awake() {
  // Without a current engine there is no system to register with; system_ stays null and CanPlay
  // refuses later.
  if (AudioSystem* system = AudioSystem::Current()) system->Register(*this);
  // Decoding here keeps the first Play from stalling a frame.
  if (!clip && !clipPath.empty()) clip = AudioClip::Load(clipPath.path);
}

void AudioSource::OnEnable() {
  if (playOnAwake && (clip || !clipPath.empty())) Play();
}

void AudioSource::OnDisable() {
  if (system_) system_->StopAll(*this);
}

void AudioSource::OnDestroy() {
  if (system_) system_->Unregister(*this);
}

bool AudioSource::CanPlay(const char* what) const {
  if (system_ && isActiveAndEnabled()) return true;
  Log::Warning(std::string("AudioSource on '") + gameObject()->Path() + "': " + what +
               " refused, the source is disabled");
  return false;
}

const AudioClip* AudioSource::ResolveClip() {
  // Also reloads a clip that ForgetClip cleared, for instance after ClearCache, provided clipPath
  // is set.
  if (!clip && !clipPath.empty()) clip = AudioClip::Load(clipPath.path);
  if (!clip) {
    const std::string why =
        clipPath.empty() ? std::string("no clip to play") : "sound '" + clipPath.path + "' is missing or unreadable";
    Log::Warning("AudioSource on '" + gameObject()->Path() + "': " + why);
  }
  return clip;
}

void AudioSource::Play() {
  if (!CanPlay("Play")) return;
  const AudioClip* c = ResolveClip();
  if (!c) return;
  // Only the old main playback is removed, so one-shots keep sounding. RemoveIf nulls main_ on the
  // match, after which no other playback can equal it.
  if (main_) system_->RemoveIf([this](const AudioPlayback& p) { return &p == main_; });
  main_ = system_->StartPlayback(*this, *c, false, 1.f);
}

void AudioSource::Pause() {
  if (system_) system_->SetPaused(*this, true);
}

void AudioSource::UnPause() {
  if (system_) system_->SetPaused(*this, false);
}

void AudioSource::Stop() {
  if (system_) system_->StopAll(*this);
}

void AudioSource::PlayOneShot(const AudioClip* oneShot, float volumeScale) {
  if (!CanPlay("PlayOneShot")) return;
  if (!oneShot) {
    Log::Warning("AudioSource on '" + gameObject()->Path() + "': PlayOneShot without a clip");
    return;
  }
  system_->StartPlayback(*this, *oneShot, true, volumeScale);
}

bool AudioSource::isPlaying() const { return main_ && system_->IsPlaying(*main_); }

double AudioSource::time() const { return main_ ? system_->PositionOf(*main_) : 0.0; }

void AudioSource::SetTime(double seconds) {
  if (main_) system_->Seek(*main_, seconds);
}

bool AudioSource::hasVoice() const { return main_ && main_->voice >= 0; }

}  // namespace engine
