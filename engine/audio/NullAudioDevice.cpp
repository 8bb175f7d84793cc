/*
 * Records voice commands in a table and makes no sound; a voice number outside the table throws
 * std::out_of_range through at().
 */
#include "engine/audio/internal/AudioDevice.h"

#include <algorithm>

namespace engine {

NullAudioDevice::NullAudioDevice(int voiceCount) : voices_(static_cast<size_t>(std::max(0, voiceCount))) {}

void NullAudioDevice::Start(int voice, const AudioClip& clip, double offset, const VoiceSettings& settings) {
  Voice& v = voices_.at(static_cast<size_t>(voice));
  v.clip = &clip;
  v.startOffset = offset;
  v.settings = settings;
  ++v.starts;
}

void NullAudioDevice::Apply(int voice, const VoiceSettings& settings) {
  voices_.at(static_cast<size_t>(voice)).settings = settings;
}

// Only the clip is cleared, so the last offset, settings and start count stay readable after a
// stop.
void NullAudioDevice::Stop(int voice) { voices_.at(static_cast<size_t>(voice)).clip = nullptr; }

void NullAudioDevice::ForgetClip(const AudioClip& clip) {
  for (Voice& v : voices_)
    if (v.clip == &clip) v.clip = nullptr;
}

}  // namespace engine
