// Sound presets: a named set of clip variants of which one is drawn at random, with a
// random pitch and volume, each time a sound plays; modifiers scale the draw, and the
// ambience preset adds its fade period. Presets are components on the catalogue's
// objects (WindowsSounds); clips are loaded by resource path on first use and owned by
// the clip cache. No clock.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace game {

class SoundPresetModifier;

/// One clip of a preset and the ranges its pitch and volume are drawn from.
struct SoundVariant {
  /// The clip's resource ("Sounds/UI/ButtonTap1").
  engine::ResourcePath Clip;
  float MinPitch = 1.f;
  float MaxPitch = 1.f;
  float MinVolume = 1.f;
  float MaxVolume = 1.f;
  /// Kept for content editors that fold variants away; playback ignores it.
  bool IsExpanded = true;

  void Fields(engine::FieldVisitor& v);
  /// The decoded clip; null when the path is empty, missing or unreadable.
  const engine::AudioClip* LoadClip() const;
};

class SoundPreset : public engine::Component {
 public:
  std::vector<SoundVariant> Variants;

  void Fields(engine::FieldVisitor& v) override;

  /// Draws a variant with the shared random generator, puts its clip on `audioSource`
  /// with a drawn pitch and volume, then scales both by each modifier in order. False,
  /// leaving the source alone, without a source, variants or the drawn clip.
  bool SetRandomClip(engine::AudioSource* audioSource, const std::vector<SoundPresetModifier*>& modifiers) const;
};

class SoundPresetModifier : public engine::Component {
 public:
  float MinPitch = 1.f;
  float MaxPitch = 1.f;
  float MinVolume = 1.f;
  float MaxVolume = 1.f;
  float MinPeriod = 1.f;
  float MaxPeriod = 1.f;

  void Fields(engine::FieldVisitor& v) override;
  /// Scales the source's pitch and volume by draws from this modifier's ranges; false
  /// without a source.
  bool Apply(engine::AudioSource* audioSource) const;
};

/// A looping ambience; its delays are kept for content, playback reads the fade period.
class AmbientPreset : public SoundPreset {
 public:
  float minDelay = 1.f;
  float maxDelay = 2.f;
  float fadePeriod = 1.5f;

  void Fields(engine::FieldVisitor& v) override;
  float MinDelay() const { return minDelay; }
  float MaxDelay() const { return maxDelay; }
  float FadePeriod() const { return fadePeriod; }
};

}  // namespace game
