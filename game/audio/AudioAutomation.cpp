// Automation commands of the audio controllers, so scripts can hear the game the way its
// screens and tracks play it:
//   ambient play lobby|track   start the catalogue's ambience as the lobby or a track does
//   ambient fade               fade the playing ambience out with its preset's period
//   sound NAME                 play catalogue preset NAME ("ButtonTap") as a one-shot
//   setting music|sound on|off change the player's setting, as the settings window does
// and the dump target `audio` (mute state, attenuations, ambience). Each action logs.
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/automation/Automation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/audio/GlobalAmbientController.h"
#include "game/audio/GlobalAudioController.h"
#include "game/audio/SoundPreset.h"
#include "game/audio/WindowsSounds.h"
#include "game/profile/GlobalSettingsController.h"

namespace game {
namespace {

const AmbientPreset* g_lastAmbient = nullptr;
int g_stopListener = 0;  // owner key of the stop log

// One-shots of the scripts play on their own source beside the catalogue.
engine::AudioSource* ScriptSource() {
  if (!WindowsSounds::instance) return nullptr;
  engine::GameObject* host = WindowsSounds::instance->gameObject();
  for (const auto& child : host->transform().children())
    if (child->name() == "AutomationSound") return child->GetComponent<engine::AudioSource>();
  engine::GameObject* go = engine::GameObject::Create("AutomationSound", &host->transform());
  auto* source = go->AddComponent<engine::AudioSource>();
  GlobalAudioController::SetupSoundsAudioSource(source, 4, false);
  return source;
}

using Args = std::vector<std::string>;
using Result = engine::Automation::Result;

std::optional<std::string> ValidateAmbient(const Args& a) {
  if ((a.size() == 2 && a[0] == "play" && (a[1] == "lobby" || a[1] == "track")) || (a.size() == 1 && a[0] == "fade"))
    return std::nullopt;
  return std::string("usage: ambient play lobby|track  |  ambient fade");
}

Result RunAmbient(const engine::AutomationCommand& c, int) {
  if (!GlobalAmbientController::instance) return Result::Fail("there is no ambience player in the scene");
  if (c.args[0] == "fade") {
    GlobalAmbientController::StartAmbientFade(g_lastAmbient ? g_lastAmbient->FadePeriod() : 1.5f);
    engine::Log::Info("Ambient: fading");
    return Result::Ok();
  }
  const bool lobby = c.args[1] == "lobby";
  const AmbientPreset* preset = lobby ? WindowsSounds::LobbyAmbient() : WindowsSounds::TrackAmbient();
  const char* name = lobby ? "LobbyAmbient" : "TrackAmbient";
  static bool listening = false;
  if (!listening) {
    GlobalAmbientController::onAmbientStop.Add(&g_stopListener, [] { engine::Log::Info("Ambient: stopped"); });
    listening = true;
  }
  const bool wasPlaying = GlobalAmbientController::IsAmbientPlaying();
  GlobalAmbientController::PlayAmbient(preset);
  if (!wasPlaying && GlobalAmbientController::IsAmbientPlaying()) {
    g_lastAmbient = preset;
    engine::Log::Info(std::string("Ambient: ") + name + " playing");
  } else {
    engine::Log::Info(std::string("Ambient: ") + name + " not started");
  }
  return Result::Ok();
}

std::optional<std::string> ValidateSound(const Args& a) {
  if (a.size() == 1) return std::nullopt;
  return std::string("usage: sound PRESET (a catalogue name such as ButtonTap)");
}

Result RunSound(const engine::AutomationCommand& c, int) {
  if (!WindowsSounds::instance) return Result::Fail("there is no sound catalogue in the scene");
  const SoundPreset* preset = WindowsSounds::Find(c.args[0]);
  if (!preset) return Result::Fail("the catalogue has no preset named " + c.args[0]);
  const float seconds = GlobalAudioController::PlaySound(ScriptSource(), preset);
  if (seconds > 0.f)
    engine::Log::Info("Sound: " + c.args[0] + " played for " + std::to_string(seconds) + " s");
  else
    engine::Log::Info("Sound: " + c.args[0] + " not played");
  return Result::Ok();
}

std::optional<std::string> ValidateSetting(const Args& a) {
  if (a.size() == 2 && (a[0] == "music" || a[0] == "sound") && (a[1] == "on" || a[1] == "off")) return std::nullopt;
  return std::string("usage: setting music|sound on|off");
}

Result RunSetting(const engine::AutomationCommand& c, int) {
  // The start-up sequence loads the settings; a bare start scene has not yet.
  if (!GlobalSettingsController::IsLoaded()) GlobalSettingsController::Load();
  GlobalSettingsHolder& settings = GlobalSettingsController::Current();
  (c.args[0] == "music" ? settings.Music : settings.Sound).ChangeValue(c.args[1] == "on");
  engine::Log::Info("Setting: " + c.args[0] + " " + c.args[1]);
  return Result::Ok();
}

nlohmann::json DumpAudio() {
  nlohmann::json j;
  j["musicMuted"] = GlobalAudioController::IsMusicMuted();
  j["soundsMuted"] = GlobalAudioController::AreSoundsMuted();
  j["ambientPlaying"] = GlobalAmbientController::IsAmbientPlaying();
  j["ambientFading"] = GlobalAmbientController::instance && GlobalAmbientController::instance->isFading();
  if (GlobalAmbientController::instance && GlobalAmbientController::instance->ambientAudioSource)
    j["ambientVolume"] = GlobalAmbientController::instance->ambientAudioSource->volume;
  if (GlobalAudioController::instance && GlobalAudioController::instance->audioMixer) {
    float music = 0.f, sounds = 0.f;
    GlobalAudioController::instance->audioMixer->GetFloat(GlobalAudioController::MusicAttenuationParameterName, music);
    GlobalAudioController::instance->audioMixer->GetFloat(GlobalAudioController::SoundsAttenuationParameterName, sounds);
    j["musicAttenuation"] = music;
    j["soundsAttenuation"] = sounds;
  }
  return j;
}

const bool kRegistered = [] {
  engine::Automation::RegisterCommand("ambient", ValidateAmbient, RunAmbient);
  engine::Automation::RegisterCommand("sound", ValidateSound, RunSound);
  engine::Automation::RegisterCommand("setting", ValidateSetting, RunSetting);
  engine::Automation::RegisterDump("audio", DumpAudio);
  return true;
}();

}  // namespace
}  // namespace game
