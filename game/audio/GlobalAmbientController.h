// The one ambience player of the game: loops the lobby's or a track's ambience on its own
// source and fades it out when the scene's ambient controller lets go. Persistent (start
// scene). Fades run on unscaled time, so an ambience left behind a paused race still
// fades out instead of holding the next scene's ambience back for ever.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class AudioSource;
}

namespace game {

class SoundPreset;

class GlobalAmbientController : public engine::Component {
 public:
  /// At or below this volume a fade counts as finished and the ambience stops.
  static constexpr float FadeEndVolume = 0.001f;

  static inline GlobalAmbientController* instance = nullptr;
  /// Raised when the ambience stops: stopped, faded out or run out by itself.
  static inline engine::Event<> onAmbientStop;

  /// The looping source; found or added on the object when not set.
  engine::AudioSource* ambientAudioSource = nullptr;

  void Fields(engine::FieldVisitor& v) override;
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  static bool IsAmbientPlaying() { return instance && instance->isAmbientPlaying; }
  /// The source's volume when the controller was created; 1 without a controller.
  static float GetDefaultVolume() { return instance ? instance->defaultVolume : 1.f; }
  /// Starts `preset` unless an ambience is playing or fading, or no clip can be drawn.
  static void PlayAmbient(const SoundPreset* preset);
  static void StopAmbient();
  /// Fades the playing ambience to silence over `fadePeriod` seconds, then stops it.
  static void StartAmbientFade(float fadePeriod);

  bool isFading() const { return isFading_; }

 private:
  void Play(const SoundPreset* preset);
  void Stop();
  void StartFade(float period);
  void StepFade();

  bool isAmbientPlaying = false;
  float defaultVolume = 1.f;
  float volumeBeforeFade = 0.f;
  double fadeStartTime = 0.0;
  float fadePeriod = 0.f;
  bool isFading_ = false;
};

}  // namespace game
