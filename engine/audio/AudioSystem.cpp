/*
 * Tracks every playing sound by the engine's unscaled clock and shares a limited number of device
 * voices among them. StartPlayback only adds an entry; the pre-render Update then advances
 * positions, drops finished sounds, hands out voices and sends the current settings to the device.
 * Because positions come from the clock and not the device, a sound without a voice keeps its
 * place and can become audible midway. Live systems form a linked list so that a dying clip can be
 * removed from all of them.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/internal/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// A plain pointer, not a container: clips cached in statics may go away after any
// container would have been destroyed at exit.
AudioSystem* g_liveSystems = nullptr;
// Shared by all systems, so a machine without a device gets one warning per process.
bool g_warnedNoDevice = false;

// Sums of 1/60 s frames must reach a clip's end when its length has passed.
constexpr double kEndEpsilon = 1e-6;

float Clamp01(float v) { return v > 0.f ? (v < 1.f ? v : 1.f) : 0.f; }

}  // namespace

AudioSystem::AudioSystem(PrivateTag, Engine& engine)
    : engine_(engine), mixer_(AudioMixer::CreateDefault()), nextLive_(g_liveSystems) {
  g_liveSystems = this;
  // Pre-render: after LateUpdate, so a frame's Play and volume changes are heard that frame.
  hook_ = engine_.AddHook(FrameSlot::PreRender, [this] { Update(); });
}

// The hook goes first because it captures this. Sources are detached so that their own destructors
// do not call back into a dead system, and voices are released while the device still exists.
AudioSystem::~AudioSystem() {
  engine_.RemoveHook(hook_);
  for (AudioSource* s : sources_) {
    s->system_ = nullptr;
    s->main_ = nullptr;
  }
  for (auto& p : playbacks_) ReleaseVoice(*p);
  playbacks_.clear();
  device_.reset();
  // Walks the links themselves and not the nodes, so unlinking the head needs no special case.
  for (AudioSystem** link = &g_liveSystems; *link; link = &(*link)->nextLive_)
    if (*link == this) {
      *link = nextLive_;
      break;
    }
}

// The subsystem is created once per engine, but each call reopens the device; existing playbacks
// carry on and get new voices at the next update.
AudioSystem& AudioSystem::Install(Engine& engine, bool useDevice, int voiceCount) {
  AudioSystem* system = engine.GetSubsystem<AudioSystem>();
  if (!system) system = engine.AddSubsystem(std::make_unique<AudioSystem>(PrivateTag{}, engine));
  system->OpenDevice(useDevice, voiceCount);
  return *system;
}

// An engine without an audio system gets one on the silent device, so sources can still register
// and keep time.
AudioSystem* AudioSystem::Current() {
  Engine* engine = Engine::Current();
  if (!engine) return nullptr;
  for (AudioSystem* s = g_liveSystems; s; s = s->nextLive_)
    if (&s->engine_ == engine) return s;
  return &Install(*engine, false);
}

void AudioSystem::OpenDevice(bool useDevice, int voiceCount) {
  for (auto& p : playbacks_) ReleaseVoice(*p);  // the next update hands the new voices out
  device_.reset();
  voiceCount = std::max(0, voiceCount);
  if (useDevice) {
    std::string error;
    device_ = OpenOpenAlDevice(voiceCount, error);
    if (device_) {
      Log::Info("Audio: playing on '" + device_->Name() + "' with " + std::to_string(device_->VoiceCount()) +
                " voices");
    } else if (!g_warnedNoDevice) {
      g_warnedNoDevice = true;
      Log::Warning("Audio: " + error + "; sounds play silently");
    }
  }
  if (!device_) device_ = std::make_unique<NullAudioDevice>(voiceCount);
}

double AudioSystem::Now() const { return engine_.time().unscaledTime; }

float AudioSystem::PitchOf(const AudioPlayback& p) const { return std::max(0.f, p.source->pitch); }

bool AudioSystem::Loops(const AudioPlayback& p) const { return !p.oneShot && p.source->loop; }

// Works out where a playback is now without changing it. From position 1.0 at clock 10.0, half a
// second at pitch 2 gives 2.0; in a 1.5 s clip that is the end, or 0.5 when looping. The current
// pitch is applied to the whole gap since the last commit.
double AudioSystem::Project(const AudioPlayback& p, double now, bool& ended) const {
  ended = false;
  if (p.paused) return p.position;
  const double length = p.clip->length();
  double position = p.position + std::max(0.0, now - p.clock) * PitchOf(p);
  if (Loops(p)) return std::fmod(position, length);
  if (position + kEndEpsilon >= length) {
    ended = true;
    return length;
  }
  return position;
}

// Position and clock must move together, or the elapsed time would be counted twice.
void AudioSystem::Commit(AudioPlayback& p, double now, bool& ended) {
  p.position = Project(p, now, ended);
  p.clock = now;
}

VoiceSettings AudioSystem::SettingsOf(const AudioPlayback& p) const {
  return {EffectiveGain(*p.source) * p.volumeScale, PitchOf(p), Loops(p)};
}

// A source at volume 0.5 in a group at -20 dB under a full master gets 0.5 * 0.1 = 0.05.
float AudioSystem::EffectiveGain(const AudioSource& source) const {
  if (source.mute) return 0.f;
  const AudioMixerGroup* group = mixer_->FindGroup(source.outputGroup);
  if (!group) {
    if (!source.warnedGroup_) {
      source.warnedGroup_ = true;
      Log::Warning("AudioSource on '" + source.gameObject()->Path() + "': no mixer group '" + source.outputGroup +
                   "', playing through the master");
    }
    group = &mixer_->master();
  }
  return Clamp01(source.volume) * group->ChainGain();
}

void AudioSystem::Update() {
  const double now = Now();
  bool ended = false;
  for (auto& p : playbacks_) {
    Commit(*p, now, ended);
    if (ended) p->clip = nullptr;  // marks it for removal below
  }
  // Runs before AssignVoices, so voices of finished sounds can go to waiting ones in the same
  // frame and no null clip reaches the device.
  RemoveIf([](const AudioPlayback& p) { return p.clip == nullptr; });
  AssignVoices();
  for (auto& p : playbacks_)
    if (p->voice >= 0) device_->Apply(p->voice, SettingsOf(*p));
}

// With two voices held by A and B, both of priority 128 and A the older, a new C of priority 0
// sorts as C, A, B. B loses its voice, A keeps its own and C starts on the one B left.
void AudioSystem::AssignVoices() {
  // Member scratch lists: a steady frame allocates nothing.
  std::vector<AudioPlayback*>& wanted = wantedScratch_;
  wanted.clear();
  for (auto& p : playbacks_)
    if (!p->paused) wanted.push_back(p.get());
  auto rank = [](const AudioPlayback* p) {
    return std::clamp(p->source->priority, AudioSource::kHighestPriority, AudioSource::kLowestPriority);
  };
  // On equal priority the older playback wins, so a newcomer does not cut off a sound already
  // heard.
  std::sort(wanted.begin(), wanted.end(), [&](const AudioPlayback* a, const AudioPlayback* b) {
    return rank(a) != rank(b) ? rank(a) < rank(b) : a->order < b->order;
  });
  const size_t heard = std::min(wanted.size(), static_cast<size_t>(device_->VoiceCount()));
  // Voices are taken from the least important first, so they are free for the rest.
  for (size_t i = heard; i < wanted.size(); ++i) ReleaseVoice(*wanted[i]);
  std::vector<char>& busy = busyScratch_;
  busy.assign(static_cast<size_t>(device_->VoiceCount()), 0);
  // Playbacks that stay audible keep their voice, so they are not restarted.
  for (size_t i = 0; i < heard; ++i)
    if (wanted[i]->voice >= 0) busy[static_cast<size_t>(wanted[i]->voice)] = 1;
  size_t free = 0;
  // At most VoiceCount playbacks are heard, so a free voice exists for each one lacking it and the
  // search stays in range.
  for (size_t i = 0; i < heard; ++i) {
    AudioPlayback& p = *wanted[i];
    if (p.voice >= 0) continue;
    while (busy[free]) ++free;
    busy[free] = 1;
    p.voice = static_cast<int>(free);
    device_->Start(p.voice, *p.clip, p.position, SettingsOf(p));
  }
}

void AudioSystem::ReleaseVoice(AudioPlayback& p) {
  if (p.voice < 0) return;
  if (device_) device_->Stop(p.voice);
  p.voice = -1;
}

// Releases the voice and clears the source's main_ before the playback is freed, so neither is
// left referring to it.
void AudioSystem::RemoveIf(const std::function<bool(const AudioPlayback&)>& doomed) {
  std::erase_if(playbacks_, [&](const std::unique_ptr<AudioPlayback>& p) {
    if (!doomed(*p)) return false;
    ReleaseVoice(*p);
    if (p->source->main_ == p.get()) p->source->main_ = nullptr;
    return true;
  });
}

int AudioSystem::VoicesInUse() const {
  return static_cast<int>(std::count_if(playbacks_.begin(), playbacks_.end(),
                                        [](const std::unique_ptr<AudioPlayback>& p) { return p->voice >= 0; }));
}

void AudioSystem::ForgetClip(const AudioClip& clip) {
  for (AudioSystem* s = g_liveSystems; s; s = s->nextLive_) {
    // Playbacks go first, which stops their voices before the device is told to forget the clip.
    s->RemoveIf([&](const AudioPlayback& p) { return p.clip == &clip; });
    for (AudioSource* source : s->sources_)
      if (source->clip == &clip) source->clip = nullptr;
    if (s->device_) s->device_->ForgetClip(clip);
  }
}

void AudioSystem::Register(AudioSource& source) {
  source.system_ = this;
  sources_.push_back(&source);
}

void AudioSystem::Unregister(AudioSource& source) {
  // Must come before system_ is cleared: it also nulls main_, which AudioSource uses only together
  // with system_.
  StopAll(source);
  std::erase(sources_, &source);
  source.system_ = nullptr;
}

AudioPlayback* AudioSystem::StartPlayback(AudioSource& source, const AudioClip& clip, bool oneShot,
                                          float volumeScale) {
  auto p = std::make_unique<AudioPlayback>();
  p->source = &source;
  p->clip = &clip;
  p->oneShot = oneShot;
  p->volumeScale = std::max(0.f, volumeScale);
  p->clock = Now();
  p->order = nextOrder_++;
  // The list holds pointers, so the returned address survives growth and stays valid until
  // RemoveIf drops the playback.
  playbacks_.push_back(std::move(p));
  return playbacks_.back().get();
}

void AudioSystem::StopAll(AudioSource& source) {
  RemoveIf([&](const AudioPlayback& p) { return p.source == &source; });
}

void AudioSystem::SetPaused(AudioSource& source, bool paused) {
  const double now = Now();
  for (auto& p : playbacks_) {
    if (p->source != &source || p->paused == paused) continue;
    bool ended = false;
    // Pausing stores the position reached. On resuming, Project returns that stored position while
    // the clock jumps to now, so a sound paused at 2.0 s continues from 2.0 s however long the
    // pause was.
    Commit(*p, now, ended);
    if (ended) continue;  // ran out before the pause; the next update ends it
    p->paused = paused;
    if (paused) ReleaseVoice(*p);  // a paused sound needs no voice; it competes again on UnPause
  }
}

bool AudioSystem::IsPlaying(const AudioPlayback& p) const {
  bool ended = false;
  Project(p, Now(), ended);
  return !p.paused && !ended;
}

// A sound past its end reports 0 even before the next update removes it; a paused one reports its
// held position.
double AudioSystem::PositionOf(const AudioPlayback& p) const {
  bool ended = false;
  const double position = Project(p, Now(), ended);
  return ended ? 0.0 : position;
}

void AudioSystem::Seek(AudioPlayback& p, double seconds) {
  const double length = p.clip->length();
  if (!(seconds > 0.0)) seconds = 0.0;
  // Seeking to 7 s in a 3 s clip lands at 1 s when looping, otherwise at 3 s, where the next
  // update ends it unless it is paused.
  p.position = Loops(p) ? std::fmod(seconds, length) : std::min(seconds, length);
  p.clock = Now();
  // The voice is restarted at the new position, since Apply passes only gain, pitch and looping.
  if (p.voice >= 0) device_->Start(p.voice, *p.clip, p.position, SettingsOf(p));
}

}  // namespace engine
