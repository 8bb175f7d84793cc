// The car's engine loop: its clip by body type (a variant of the type's sound preset,
// else the template's or the type's own clip), faded in and out by volume steps that
// follow the loop's full volume, muted between portals; its pitch rises with the driven
// wheels' speed over one octave. It drives the looping source the car made for it and
// owns nothing else. Fades and the pitch glide advance once per frame (UpdateFade).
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
  /// The note at standstill and at top speed, as multiples of the loop's own pitch: one
  /// octave, climbed in equal musical steps for equal steps of speed.
  static constexpr float ENGINE_PITCH_IDLE = 0.8f;
  static constexpr float ENGINE_PITCH_TOP = 1.6f;
  /// Largest pitch change per frame, so a sudden stop or a bump glides instead of jumping.
  static constexpr float ENGINE_PITCH_STEP = 0.02f;

  /// The multiple of the loop's pitch for the wheels at `speed` of `topSpeed` (clamped).
  static float PitchForSpeed(float speed, float topSpeed);

  /// The looping source to play on; null leaves the engine silent.
  void Attach(engine::AudioSource* source) { engineAudioSource = source; }
  /// Loads the loop of `type`; without sound presets the template's clip (or the type's)
  /// at `templateVolume`. Leaves the loop silent, ready to fade in.
  void Setup(EVehicleType type, const engine::ResourcePath& templateClip, float templateVolume);
  /// Fades the loop in (starting it if it is not playing) or out to a pause; does nothing
  /// while the Sound setting mutes the car.
  void Play(bool play);
  /// The driven wheels turn at `speed` (world units a second) of the car's `topSpeed`; the
  /// note glides there from the next UpdateFade on.
  void FollowWheels(float speed, float topSpeed);
  /// One step of the running fade and of the pitch glide.
  void UpdateFade();
  void Mute(bool muted);
  /// Stops the loop and any fade.
  void Stop();
  /// Silent and audible again, at the standstill note, as a freshly placed car is.
  void Reset();

  engine::AudioSource* Source() const { return engineAudioSource; }
  /// The loop's full volume, where a fade in stops.
  float DefaultVolume() const { return defaultEngineVolume; }
  float StartingStep() const { return engineSoundStartingStep; }
  float EndingStep() const { return engineSoundEndingStep; }
  bool IsStarting() const { return isEngineSoundStarting; }
  bool IsEnding() const { return isEngineSoundEnding; }
  /// The pitch the loop plays at for a standstill (its own pitch times the idle multiple).
  float IdlePitch() const { return basePitch * ENGINE_PITCH_IDLE; }
  /// The pitch the glide is heading for.
  float TargetPitch() const { return targetPitch; }

 private:
  void ChooseFadeSteps();
  void GlidePitch();

  engine::AudioSource* engineAudioSource = nullptr;
  float defaultEngineVolume = 0.f;
  float engineSoundStartingStep = ENGINE_SOUND_STARTING_DEFAULT_STEP;
  float engineSoundEndingStep = ENGINE_SOUND_ENDING_DEFAULT_STEP;
  bool isEngineSoundStarting = false;
  bool isEngineSoundEnding = false;
  /// The pitch the variant was loaded at (the preset draws one per car).
  float basePitch = 1.f;
  float targetPitch = ENGINE_PITCH_IDLE;
};

}  // namespace game
