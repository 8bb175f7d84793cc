// The car's engine loop: its clip by body type (a variant of the type's sound preset,
// else the template's or the type's own clip), faded in and out by volume steps that
// follow the loop's full volume, muted between portals. It drives the looping source the
// car made for it and owns nothing else. Fades advance once per frame (UpdateFade).
#pragma once

#include "engine/core/Fields.h"
#include "game/catalog/VehicleAssets.h"

namespace engine {
class AudioSource;
}

namespace game {

class VehicleEngineSound {
 public:
  static constexpr float ENGINE_SOUND_STARTING_DEFAULT_STEP = 0.01f;
  static constexpr float ENGINE_SOUND_ENDING_DEFAULT_STEP = 0.005f;

  /// The looping source to play on; null leaves the engine silent.
  void Attach(engine::AudioSource* source) { engineAudioSource = source; }
  /// Loads the loop of `type`; without sound presets the template's clip (or the type's)
  /// at `templateVolume`. Leaves the loop silent, ready to fade in.
  void Setup(EVehicleType type, const engine::ResourcePath& templateClip, float templateVolume);
  /// Fades the loop in (starting it if it is not playing) or out to a pause; does nothing
  /// while the Sound setting mutes the car.
  void Play(bool play);
  /// One step of the running fade.
  void UpdateFade();
  void Mute(bool muted);
  /// Stops the loop and any fade.
  void Stop();
  /// Silent and audible again, as a freshly placed car is.
  void Reset();

  engine::AudioSource* Source() const { return engineAudioSource; }
  /// The loop's full volume, where a fade in stops.
  float DefaultVolume() const { return defaultEngineVolume; }
  float StartingStep() const { return engineSoundStartingStep; }
  float EndingStep() const { return engineSoundEndingStep; }
  bool IsStarting() const { return isEngineSoundStarting; }
  bool IsEnding() const { return isEngineSoundEnding; }

 private:
  void ChooseFadeSteps();

  engine::AudioSource* engineAudioSource = nullptr;
  float defaultEngineVolume = 0.f;
  float engineSoundStartingStep = ENGINE_SOUND_STARTING_DEFAULT_STEP;
  float engineSoundEndingStep = ENGINE_SOUND_ENDING_DEFAULT_STEP;
  bool isEngineSoundStarting = false;
  bool isEngineSoundEnding = false;
};

}  // namespace game
