// The game's two mixer groups, "Music" and "Sounds", muted and unmuted through their
// exposed attenuation parameters as the Music and Sound settings say. A persistent
// component of the start scene; the mixer's parameters are the only place the mute
// state lives. Also the one way every sound-playing component sets up its source and
// plays a preset. Main thread; no clock of its own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Component.h"

namespace engine {
class AudioMixer;
class AudioMixerGroup;
class AudioSource;
}  // namespace engine

namespace game {

class SoundPreset;

class GlobalAudioController : public engine::Component {
 public:
  enum class EAudioGroups : int32_t { MUSIC = 0, SOUNDS = 1 };

  static constexpr float MinAttenuation = -80.f;
  static constexpr float MaxAttenuation = 0.f;
  static constexpr const char* MusicAttenuationParameterName = "MusicAttenuation";
  static constexpr const char* SoundsAttenuationParameterName = "SoundsAttenuation";
  static constexpr const char* MusicGroupName = "Music";
  static constexpr const char* SoundsGroupName = "Sounds";
  /// Windows and music sources play at this priority.
  static constexpr int WindowSoundPriority = 2;

  static inline GlobalAudioController* instance = nullptr;

  /// The mixer the groups belong to; the engine's own unless SetAudioMixer changed it.
  engine::AudioMixer* audioMixer = nullptr;

  void Awake() override;
  void OnDestroy() override;

  /// Uses `mixer` (null: none), exposing its groups' attenuation parameters and looking
  /// the groups up again.
  void SetAudioMixer(engine::AudioMixer* mixer);

  /// False without a controller.
  static bool IsMusicMuted();
  static void IsMusicMuted(bool mute);
  static bool AreSoundsMuted();
  static void AreSoundsMuted(bool mute);
  /// The groups found by name at start-up, for routing sources; null without them.
  static engine::AudioMixerGroup* MusicAudioMixerGroup();
  static engine::AudioMixerGroup* SoundsAudioMixerGroup();

  /// True only when the mixer reports the group's parameter at exactly MinAttenuation.
  bool IsAudioGroupMuted(EAudioGroups group) const;
  /// Sets the group's parameter to MinAttenuation or MaxAttenuation; true when the mixer
  /// took it. Throws std::invalid_argument for a value outside EAudioGroups.
  bool ChangeAudioGroupAttenuation(EAudioGroups group, bool mute);
  static std::string GetAudioGroupAttenuationParameterName(EAudioGroups group);
  engine::AudioMixerGroup* GetAudioMixerGroup(std::string_view name) const;

  /// Routes `source` to the sounds group, 2D, with the given priority and loop flag.
  static void SetupSoundsAudioSource(engine::AudioSource* source, int priority, bool loop);
  /// Routes `source` to the music group at the window priority, not looping.
  static void SetupMusicAudioSource(engine::AudioSource* source);
  /// The one-shot pattern: unless sounds are muted, draws a clip of `preset` onto
  /// `source` and plays it. Seconds of the clip at pitch 1, 0 when nothing played.
  static float PlaySound(engine::AudioSource* source, const SoundPreset* preset);
  /// The same for music, skipped while music is muted.
  static float PlayMusic(engine::AudioSource* source, const SoundPreset* preset);

 private:
  void ApplySettings();
  void OnMusicSettingChanged(bool enabled);
  void OnSoundSettingChanged(bool enabled);
  static float Play(engine::AudioSource* source, const SoundPreset* preset, bool muted);

  engine::AudioMixerGroup* musicGroup_ = nullptr;
  engine::AudioMixerGroup* soundsGroup_ = nullptr;
  bool subscribed_ = false;
};

}  // namespace game
