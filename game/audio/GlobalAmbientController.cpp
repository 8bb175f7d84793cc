/*
 * Plays one looping ambience at a time on a single source. The static calls forward to the current
 * instance and do nothing without one; Update then advances a running fade and notices a clip that
 * ended on its own. Both Stop and Update clear the playing and fading flags before raising
 * onAmbientStop, because a listener may start the next ambience from inside the event and Play
 * refuses while the playing flag is set.
 */
#include "game/audio/GlobalAmbientController.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/audio/GlobalAudioController.h"
#include "game/audio/SoundPreset.h"

namespace game {

RIDGELINE_COMPONENT(GlobalAmbientController);

void GlobalAmbientController::Fields(engine::FieldVisitor& v) { v("ambientAudioSource", ambientAudioSource); }

void GlobalAmbientController::Awake() {
  instance = this;
  engine::GameObject* root = gameObject();
  while (root->transform().parent()) root = root->transform().parent()->gameObject();
  engine::DontDestroyOnLoad(root);
  if (!ambientAudioSource) ambientAudioSource = gameObject()->GetComponent<engine::AudioSource>();
  if (!ambientAudioSource) {
    ambientAudioSource = gameObject()->AddComponent<engine::AudioSource>();
    // Only an added source is routed here; one that was set or found keeps its own group.
    ambientAudioSource->outputGroup = GlobalAudioController::MusicGroupName;
  }
  ambientAudioSource->loop = true;
  ambientAudioSource->playOnAwake = false;
  defaultVolume = ambientAudioSource->volume;
}

void GlobalAmbientController::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void GlobalAmbientController::PlayAmbient(const SoundPreset* preset) {
  if (instance) instance->Play(preset);
}

void GlobalAmbientController::StopAmbient() {
  if (instance) instance->Stop();
}

void GlobalAmbientController::StartAmbientFade(float period) {
  if (instance) instance->StartFade(period);
}

void GlobalAmbientController::Play(const SoundPreset* preset) {
  if (!preset || isAmbientPlaying || !ambientAudioSource || ambientAudioSource->isPlaying()) return;
  // The draw also sets a new volume, so the near-zero level left by a finished fade does not carry
  // over.
  if (!preset->SetRandomClip(ambientAudioSource, {})) return;
  ambientAudioSource->Play();
  isFading_ = false;
  isAmbientPlaying = true;
}

void GlobalAmbientController::Stop() {
  if (!ambientAudioSource || !ambientAudioSource->isPlaying()) return;
  ambientAudioSource->Stop();
  isFading_ = false;
  isAmbientPlaying = false;
  onAmbientStop.Raise();
}

void GlobalAmbientController::StartFade(float period) {
  if (!isAmbientPlaying || isFading_ || !ambientAudioSource || !ambientAudioSource->isPlaying()) return;
  // The fade is measured from this volume. The guard above ignores a second request, so a running
  // fade keeps its start and period.
  volumeBeforeFade = ambientAudioSource->volume;
  fadeStartTime = engine::Time::unscaledTime();
  fadePeriod = period;
  isFading_ = true;
}

void GlobalAmbientController::Update() {
  if (!ambientAudioSource) return;
  if (ambientAudioSource->isPlaying()) {
    if (isFading_) StepFade();
    return;
  }
  if (isAmbientPlaying) {  // it ran out by itself (a clip that does not loop)
    isAmbientPlaying = false;
    isFading_ = false;
    onAmbientStop.Raise();
  }
}

void GlobalAmbientController::StepFade() {
  // A zero or negative period fades out at once instead of dividing by it.
  const double elapsed = engine::Time::unscaledTime() - fadeStartTime;
  const float progress = fadePeriod > 0.f ? std::clamp(static_cast<float>(elapsed / fadePeriod), 0.f, 1.f) : 1.f;
  // Linear from the starting volume: a fade from 0.8 over 2 s stands at 0.6 after 0.5 s.
  ambientAudioSource->volume = volumeBeforeFade * (1.f - progress);
  if (ambientAudioSource->volume <= FadeEndVolume) Stop();
}

}  // namespace game
