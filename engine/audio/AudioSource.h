// AudioSource: a component that plays clips through the AudioSystem — one main clip
// (Play/Pause/Stop, isPlaying, time) and any number of fire-and-forget one-shots, all
// routed to one mixer group. Playback runs on unscaled time, so it goes on while the
// game's timeScale is 0; a frame's changes to volume or pitch reach the voice that frame.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace engine {

class AudioClip;
class AudioSystem;
struct AudioPlayback;

class AudioSource : public Component {
 public:
  static constexpr int kHighestPriority = 0;
  static constexpr int kLowestPriority = 256;

  /// The resource behind `clip` ("Sounds/Engine"), loaded on Awake or the first Play.
  ResourcePath clipPath;
  /// The main clip. Set directly for clips made in code; Instantiate does not copy it,
  /// only `clipPath`.
  const AudioClip* clip = nullptr;
  float volume = 1.f;  ///< 0..1
  float pitch = 1.f;   ///< playback rate; negative counts as 0
  bool loop = false;
  /// 0 is the most important; when voices run out, the highest numbers play unheard.
  int priority = 128;
  bool mute = false;
  /// Plays the main clip each time the source is enabled, the first time included.
  bool playOnAwake = true;
  /// The mixer group's name; empty for the master.
  std::string outputGroup;

  ~AudioSource() override;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  /// Plays the main clip from its start, restarting it when it plays already.
  void Play();
  /// Pauses the main clip and the one-shots, keeping their positions.
  void Pause();
  void UnPause();
  /// Stops the main clip and the one-shots.
  void Stop();
  /// Plays `oneShot` once over whatever the source plays, at volume × `volumeScale`; it
  /// does not count towards isPlaying.
  void PlayOneShot(const AudioClip* oneShot, float volumeScale = 1.f);

  /// The main clip plays (not paused, not at its end).
  bool isPlaying() const;
  /// Seconds into the main clip; 0 when it does not play.
  double time() const;
  /// Moves the main clip's position (wrapped for a looping clip); ignored when it does not play.
  void SetTime(double seconds);
  /// The main clip holds a device voice; false while it plays unheard for want of one.
  bool hasVoice() const;

 private:
  friend class AudioSystem;

  bool CanPlay(const char* what) const;
  const AudioClip* ResolveClip();

  AudioSystem* system_ = nullptr;
  AudioPlayback* main_ = nullptr;
  mutable bool warnedGroup_ = false;  // an unknown group is reported once per source
};

}  // namespace engine
