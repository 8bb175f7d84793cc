// ridgeline-synth's core: turns a sound recipe (JSON, content/sounds/) into 16-bit PCM.
// A recipe is a list of layers (oscillators, noise, pulse trains, notes, scattered
// events) with envelopes and filters; a looping recipe is rendered circularly, with
// every full-length layer snapped to a whole number of cycles, so its end runs into its
// start without a click. Rendering is deterministic: the same recipe gives the same
// bytes. No clock, no engine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace synth {

/// One output of a recipe: a variant's path below Sounds/ and its pitch, gain and seed.
struct Variant {
  std::string out;
  double pitch = 1.0;
  double gain = 1.0;
  uint64_t seed = 1;
};

/// A slow sine that scales amplitude (tremolo) or bends pitch (vibrato, as phase modulation).
struct Lfo {
  double rate = 0.0;   ///< Hz
  double depth = 0.0;  ///< tremolo: 0..1 of the amplitude; vibrato: fraction of the frequency
};

struct Layer {
  enum class Wave { Sine, Triangle, Square, Saw, Noise, Pulses, Notes, Scatter };
  Wave wave = Wave::Sine;
  double freq = 440.0;     ///< Hz
  double freqEnd = 0.0;    ///< Hz; > 0 sweeps exponentially from freq over the layer
  std::vector<double> harmonics;  ///< sine, notes: amplitude of each multiple of freq
  double start = 0.0;      ///< seconds into the sound
  double length = -1.0;    ///< seconds; < 0 runs to the sound's end
  double gain = 1.0;
  double attack = 0.002;   ///< linear rise, seconds
  double release = 0.002;  ///< linear fall at the layer's end, seconds
  double decay = 0.0;      ///< exponential time constant, seconds; 0 for none
  double lowpass = 0.0, highpass = 0.0, bandpass = 0.0;  ///< Hz; 0 for none
  double q = 0.707;
  Lfo tremolo, vibrato;
  // Pulses: a train of decaying bursts, the shape of an engine's firing.
  double rate = 30.0;       ///< bursts per second
  std::vector<double> pattern{1.0};  ///< the bursts' amplitudes, cycled
  double jitter = 0.0;      ///< random amplitude change of each burst, 0..1
  double ring = 120.0;      ///< Hz of each burst's ringing tone
  double ringDecay = 0.01;  ///< seconds
  double noise = 0.3;       ///< share of noise in a burst, 0..1
  // Notes: [start s, duration s, MIDI note] played with the harmonics and envelope.
  std::vector<std::vector<double>> notes;
  // Scatter: `count` copies of `event` at random times, pitches and gains.
  int count = 0;
  double pitchJitter = 0.0, gainJitter = 0.0;
  std::vector<Layer> event;  ///< zero or one layer
};

struct Recipe {
  std::string source;  ///< the file, for messages
  int rate = 44100;
  double length = 1.0;  ///< seconds
  bool loop = false;
  double peak = 0.8;  ///< the loudest sample, as a fraction of full scale
  std::vector<Layer> layers;
  std::vector<Variant> variants;
};

/// Reads a recipe; throws std::runtime_error naming `source` and the place of a fault.
Recipe ParseRecipe(const nlohmann::json& json, const std::string& source);
/// Renders one variant as mono samples in [-1, 1], normalised to the recipe's peak.
std::vector<float> Render(const Recipe& recipe, const Variant& variant);
/// 16-bit PCM, rounded to nearest.
std::vector<int16_t> ToPcm16(const std::vector<float>& samples);
/// A mono 16-bit PCM WAV file.
std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int rate);

}  // namespace synth
