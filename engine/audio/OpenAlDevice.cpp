// The OpenAL Soft backend: one device and context, a pool of sources used as voices and
// one buffer per clip, made when the clip first plays.
#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <unordered_map>

#include "engine/audio/AudioClip.h"
#include "engine/audio/internal/AudioDevice.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// A voice number indexes both sources_ and playing_, which CreateVoices sizes alike. Voices
// playing the same clip share its buffer, which stays until ForgetClip or the destructor. Buffers
// are keyed by the clip's address, so ForgetClip has to run before a clip dies: a new clip at the
// same address would otherwise play the old sound.
class OpenAlDevice final : public AudioDevice {
 public:
  OpenAlDevice(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {}
  ~OpenAlDevice() override;

  bool CreateVoices(int count);
  std::string Name() const override;
  bool IsAudible() const override { return true; }
  int VoiceCount() const override { return static_cast<int>(sources_.size()); }
  void Start(int voice, const AudioClip& clip, double offset, const VoiceSettings& settings) override;
  void Apply(int voice, const VoiceSettings& settings) override;
  void Stop(int voice) override;
  void ForgetClip(const AudioClip& clip) override;

 private:
  // Another engine (tests nest them) may have made its own context current since.
  void MakeCurrent() const {
    if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
  }
  ALuint BufferFor(const AudioClip& clip);
  void Detach(size_t voice);

  ALCdevice* device_;
  ALCcontext* context_;
  std::vector<ALuint> sources_;
  // The clip each voice was last started with, which is how ForgetClip finds its users; a voice
  // that ran out by itself keeps its entry.
  std::vector<const AudioClip*> playing_;
  std::unordered_map<const AudioClip*, ALuint> buffers_;
};

// alGetError hands over the recorded error and clears it, so a failure is logged under the first
// check after it, whichever call raised it.
bool CheckAl(const char* what) {
  ALenum error = alGetError();
  if (error == AL_NO_ERROR) return true;
  const ALchar* text = alGetString(error);
  Log::Error(std::string("OpenAL: ") + what + ": " + (text ? text : std::to_string(error)));
  return false;
}

// Sources go before buffers, because OpenAL refuses to delete a buffer still attached to a source.
// The context must stop being current before it is destroyed, and the device is closed last.
OpenAlDevice::~OpenAlDevice() {
  MakeCurrent();
  for (ALuint s : sources_) alSourceStop(s);
  if (!sources_.empty()) alDeleteSources(static_cast<ALsizei>(sources_.size()), sources_.data());
  for (auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(context_);
  alcCloseDevice(device_);
}

// Settles for fewer voices than asked for: with 32 wanted and 16 granted it returns true and
// VoiceCount() is 16. Ending up with none returns false.
bool OpenAlDevice::CreateVoices(int count) {
  MakeCurrent();
  // Clears an error left from earlier, which would otherwise end the loop below at its first
  // source.
  alGetError();
  // Sounds sit on the listener: a side-view game pans nothing and attenuates by distance nothing.
  alDistanceModel(AL_NONE);
  alListener3f(AL_POSITION, 0.f, 0.f, 0.f);
  alListener3f(AL_VELOCITY, 0.f, 0.f, 0.f);
  for (int i = 0; i < count; ++i) {
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) break;  // the device has fewer sources than asked for
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.f, 0.f, 0.f);
    sources_.push_back(source);
  }
  playing_.assign(sources_.size(), nullptr);
  return !sources_.empty();
}

std::string OpenAlDevice::Name() const {
  const ALCchar* name = alcGetString(device_, ALC_DEVICE_SPECIFIER);
  return name ? name : "OpenAL";
}

// Returns 0 on failure and caches nothing then, so the next Start of the clip tries again.
ALuint OpenAlDevice::BufferFor(const AudioClip& clip) {
  if (auto it = buffers_.find(&clip); it != buffers_.end()) return it->second;
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  if (!CheckAl("creating a buffer")) return 0;
  const ALenum format = clip.channels() == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
  alBufferData(buffer, format, clip.data().data(), static_cast<ALsizei>(clip.data().size() * sizeof(int16_t)),
               clip.frequency());
  if (!CheckAl(("loading " + clip.name()).c_str())) {
    alDeleteBuffers(1, &buffer);
    return 0;
  }
  buffers_.emplace(&clip, buffer);
  return buffer;
}

void OpenAlDevice::Detach(size_t voice) {
  // The stop has to come first: OpenAL rejects a buffer change on a playing source.
  alSourceStop(sources_[voice]);
  alSourcei(sources_[voice], AL_BUFFER, 0);
  playing_[voice] = nullptr;
}

void OpenAlDevice::Start(int voice, const AudioClip& clip, double offset, const VoiceSettings& settings) {
  MakeCurrent();
  const auto v = static_cast<size_t>(voice);
  // Done before the buffer is known to be good, so a clip that fails to load leaves the voice
  // silent, not playing its old clip.
  Detach(v);
  const ALuint buffer = BufferFor(clip);
  if (!buffer) return;
  const ALuint source = sources_[v];
  alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
  Apply(voice, settings);
  // An offset past the last sample is an error in OpenAL, not a silent end.
  const double last = static_cast<double>(clip.samples() - 1) / clip.frequency();
  // For 44100 samples at 44100 Hz, last is 44099/44100 s, so an offset of 1.5 starts at the final
  // sample.
  alSourcef(source, AL_SEC_OFFSET, static_cast<ALfloat>(std::clamp(offset, 0.0, last)));
  alSourcePlay(source);
  if (CheckAl(("playing " + clip.name()).c_str())) playing_[v] = &clip;
}

void OpenAlDevice::Apply(int voice, const VoiceSettings& settings) {
  MakeCurrent();
  const ALuint source = sources_[static_cast<size_t>(voice)];
  alSourcef(source, AL_GAIN, settings.gain);
  alSourcef(source, AL_PITCH, settings.pitch);
  alSourcei(source, AL_LOOPING, settings.loop ? AL_TRUE : AL_FALSE);
  CheckAl("updating a voice");
}

void OpenAlDevice::Stop(int voice) {
  MakeCurrent();
  Detach(static_cast<size_t>(voice));
}

void OpenAlDevice::ForgetClip(const AudioClip& clip) {
  auto it = buffers_.find(&clip);
  if (it == buffers_.end()) return;
  MakeCurrent();
  // Every voice holding the buffer must let go of it before the delete below can succeed.
  for (size_t v = 0; v < playing_.size(); ++v)
    if (playing_[v] == &clip) Detach(v);
  alDeleteBuffers(1, &it->second);
  CheckAl("deleting a buffer");
  buffers_.erase(it);
}

}  // namespace

std::unique_ptr<AudioDevice> OpenOpenAlDevice(int voiceCount, std::string& error) {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    error = "no OpenAL device could be opened";
    return nullptr;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context || !alcMakeContextCurrent(context)) {
    error = "the OpenAL device gave no context";
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    return nullptr;
  }
  // From here the object owns device and context, so the failure below leaves their release to its
  // destructor, while the failures above release them by hand.
  auto al = std::make_unique<OpenAlDevice>(device, context);
  if (!al->CreateVoices(voiceCount)) {
    error = "the OpenAL device has no sources";
    return nullptr;
  }
  return al;
}

}  // namespace engine
