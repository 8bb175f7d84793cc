/*
 * Draws a random variant of a preset onto an audio source, with a random pitch and volume from the
 * variant's ranges. SetRandomClip only prepares the source; the caller starts it. Pitch and volume
 * are assigned from the variant and then multiplied by each modifier, so modifiers stack within
 * one draw but do not build up over repeated draws.
 */
#include "game/audio/SoundPreset.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/Random.h"

namespace game {

RIDGELINE_COMPONENT(SoundPreset);
RIDGELINE_COMPONENT(SoundPresetModifier);
RIDGELINE_COMPONENT(AmbientPreset);

void SoundVariant::Fields(engine::FieldVisitor& v) {
  v("Clip", Clip);
  v("MinPitch", MinPitch);
  v("MaxPitch", MaxPitch);
  v("MinVolume", MinVolume);
  v("MaxVolume", MaxVolume);
  v("IsExpanded", IsExpanded);
}

const engine::AudioClip* SoundVariant::LoadClip() const {
  return Clip.empty() ? nullptr : engine::AudioClip::Load(Clip.path);
}

void SoundPreset::Fields(engine::FieldVisitor& v) { v("Variants", Variants); }

bool SoundPreset::SetRandomClip(engine::AudioSource* audioSource,
                                const std::vector<SoundPresetModifier*>& modifiers) const {
  if (!audioSource || Variants.empty()) return false;
  // Relies on the integer Range leaving out its upper bound: with three variants the index must be
  // 0, 1 or 2.
  const SoundVariant& variant = Variants[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(Variants.size())))];
  const engine::AudioClip* clip = variant.LoadClip();
  // Nothing has been written yet, so a failed draw leaves the source as it was; the other variants
  // are not tried.
  if (!clip) return false;
  // The path goes with the clip, so an Instantiate of the source carries the drawn sound.
  audioSource->clipPath = variant.Clip;
  audioSource->clip = clip;
  audioSource->pitch = engine::Random::Range(variant.MinPitch, variant.MaxPitch);
  audioSource->volume = engine::Random::Range(variant.MinVolume, variant.MaxVolume);
  for (const SoundPresetModifier* modifier : modifiers)
    if (modifier) modifier->Apply(audioSource);
  return true;
}

void SoundPresetModifier::Fields(engine::FieldVisitor& v) {
  v("MinPitch", MinPitch);
  v("MaxPitch", MaxPitch);
  v("MinVolume", MinVolume);
  v("MaxVolume", MaxVolume);
  v("MinPeriod", MinPeriod);
  v("MaxPeriod", MaxPeriod);
}

bool SoundPresetModifier::Apply(engine::AudioSource* audioSource) const {
  if (!audioSource) return false;
  // Scales what the source already has: a pitch of 1.2 with a factor of 0.5 becomes 0.6.
  audioSource->pitch *= engine::Random::Range(MinPitch, MaxPitch);
  audioSource->volume *= engine::Random::Range(MinVolume, MaxVolume);
  return true;
}

void AmbientPreset::Fields(engine::FieldVisitor& v) {
  // Without this call Variants would not be visited for an ambient preset.
  SoundPreset::Fields(v);
  v("minDelay", minDelay);
  v("maxDelay", maxDelay);
  v("fadePeriod", fadePeriod);
}

}  // namespace game
