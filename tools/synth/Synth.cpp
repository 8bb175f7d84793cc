/*
 * Turns a JSON sound recipe into 16-bit mono WAV bytes in four steps. ParseRecipe checks the JSON
 * and throws a runtime_error naming the offending place, Render mixes the layers for one variant,
 * and ToPcm16 and EncodeWav convert the result. Inside Render, RenderLayer makes each layer in a
 * buffer of its own, shapes it and adds it to the shared mix. Random values are hashes of a seed
 * and an index, with no generator state, so the same recipe and variant give the same samples.
 * Layers that fill a whole loop take a separate path, marked "full", that keeps their end joined
 * to their start.
 */
#include "tools/synth/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <stdexcept>

namespace synth {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// ---- parsing ------------------------------------------------------------------------

[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw std::runtime_error(where + ": " + what); }

// An absent key yields the fallback, but a key that is present with another type, null included,
// throws.
double Number(const nlohmann::json& j, const char* key, double fallback, const std::string& where) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  if (!it->is_number()) Fail(where, std::string("\"") + key + "\" must be a number");
  double v = it->get<double>();
  if (!std::isfinite(v)) Fail(where, std::string("\"") + key + "\" must be finite");
  return v;
}

// An absent key and an empty array both come back empty. Callers give that a meaning: no harmonics
// means the fundamental alone, and an empty pattern is refused for pulses.
std::vector<double> Numbers(const nlohmann::json& j, const char* key, const std::string& where) {
  std::vector<double> out;
  auto it = j.find(key);
  if (it == j.end()) return out;
  if (!it->is_array()) Fail(where, std::string("\"") + key + "\" must be an array of numbers");
  for (const auto& v : *it) {
    if (!v.is_number()) Fail(where, std::string("\"") + key + "\" must be an array of numbers");
    out.push_back(v.get<double>());
  }
  return out;
}

// Unknown keys throw here as they do at the other levels, so a misspelt "depht" is reported
// instead of quietly leaving the depth at 0.
Lfo ParseLfo(const nlohmann::json& j, const char* key, const std::string& where) {
  Lfo lfo;
  auto it = j.find(key);
  if (it == j.end()) return lfo;
  std::string here = where + "." + key;
  if (!it->is_object()) Fail(here, "expected {\"rate\": Hz, \"depth\": amount}");
  for (auto k = it->begin(); k != it->end(); ++k)
    if (k.key() != "rate" && k.key() != "depth") Fail(here, "unknown key \"" + k.key() + "\"");
  lfo.rate = Number(*it, "rate", 0.0, here);
  lfo.depth = Number(*it, "depth", 0.0, here);
  if (lfo.rate < 0 || lfo.depth < 0) Fail(here, "rate and depth cannot be negative");
  return lfo;
}

// Has to hold every key that ParseLayer reads, or recipes using that key are refused. "comment" is
// accepted and never read.
const std::set<std::string>& LayerKeys() {
  static const std::set<std::string> keys = {
      "wave", "freq", "freqEnd", "harmonics", "start", "length", "gain", "attack", "release", "decay",
      "lowpass", "highpass", "bandpass", "q", "tremolo", "vibrato", "rate", "pattern", "jitter", "ring",
      "ringDecay", "noise", "notes", "count", "pitchJitter", "gainJitter", "event", "comment"};
  return keys;
}

// Reads all fields first and checks ranges and combinations at the end, because several rules
// depend on the wave kind. Fields a kind does not use are accepted and left without effect. It
// calls itself for a scatter layer's event.
Layer ParseLayer(const nlohmann::json& j, const std::string& where) {
  if (!j.is_object()) Fail(where, "a layer is an object");
  for (auto k = j.begin(); k != j.end(); ++k)
    if (!LayerKeys().count(k.key())) Fail(where, "unknown key \"" + k.key() + "\"");
  Layer l;
  auto wave = j.find("wave");
  if (wave == j.end() || !wave->is_string()) Fail(where, "\"wave\" must name the layer's kind");
  static const std::pair<const char*, Layer::Wave> kWaves[] = {
      {"sine", Layer::Wave::Sine},     {"triangle", Layer::Wave::Triangle}, {"square", Layer::Wave::Square},
      {"saw", Layer::Wave::Saw},       {"noise", Layer::Wave::Noise},       {"pulses", Layer::Wave::Pulses},
      {"notes", Layer::Wave::Notes},   {"scatter", Layer::Wave::Scatter}};
  bool known = false;
  for (auto& [name, w] : kWaves)
    if (*wave == name) l.wave = w, known = true;
  if (!known) Fail(where, "unknown wave \"" + wave->get<std::string>() + "\"");
  l.freq = Number(j, "freq", l.freq, where);
  l.freqEnd = Number(j, "freqEnd", l.freqEnd, where);
  l.harmonics = Numbers(j, "harmonics", where);
  l.start = Number(j, "start", l.start, where);
  // A negative length means "up to the end of the sound", which RenderLayer works out once the
  // total is known. A length of zero renders nothing.
  l.length = Number(j, "length", l.length, where);
  l.gain = Number(j, "gain", l.gain, where);
  l.attack = Number(j, "attack", l.attack, where);
  l.release = Number(j, "release", l.release, where);
  l.decay = Number(j, "decay", l.decay, where);
  l.lowpass = Number(j, "lowpass", l.lowpass, where);
  l.highpass = Number(j, "highpass", l.highpass, where);
  l.bandpass = Number(j, "bandpass", l.bandpass, where);
  l.q = Number(j, "q", l.q, where);
  l.tremolo = ParseLfo(j, "tremolo", where);
  l.vibrato = ParseLfo(j, "vibrato", where);
  l.rate = Number(j, "rate", l.rate, where);
  // Read only when present, so the pattern that Layer starts with survives. Numbers returns an
  // empty vector for an absent key and would wipe it.
  if (j.contains("pattern")) l.pattern = Numbers(j, "pattern", where);
  l.jitter = Number(j, "jitter", l.jitter, where);
  l.ring = Number(j, "ring", l.ring, where);
  l.ringDecay = Number(j, "ringDecay", l.ringDecay, where);
  l.noise = Number(j, "noise", l.noise, where);
  // The cast drops the fraction, so 2.9 becomes 2, and 0.5 becomes 0, which the scatter check
  // below refuses.
  l.count = static_cast<int>(Number(j, "count", 0, where));
  l.pitchJitter = Number(j, "pitchJitter", 0, where);
  l.gainJitter = Number(j, "gainJitter", 0, where);
  if (auto n = j.find("notes"); n != j.end()) {
    if (!n->is_array()) Fail(where, "\"notes\" must be an array of [start, duration, midi]");
    for (const auto& note : *n) {
      if (!note.is_array() || note.size() != 3 || !note[0].is_number() || !note[1].is_number() || !note[2].is_number())
        Fail(where, "each note is [start seconds, duration seconds, MIDI number]");
      l.notes.push_back({note[0].get<double>(), note[1].get<double>(), note[2].get<double>()});
    }
  }
  // The vector holds no event or exactly one. The longer location string makes errors in the
  // nested layer point at "layers[2].event" and not at its parent.
  if (auto e = j.find("event"); e != j.end()) l.event.push_back(ParseLayer(*e, where + ".event"));

  // A freqEnd of 0 is allowed and means no sweep; Phase::At takes its fixed-frequency branch then.
  if (l.freq <= 0 || l.freqEnd < 0) Fail(where, "frequencies must be positive");
  if (l.start < 0) Fail(where, "\"start\" cannot be negative");
  if (l.attack < 0 || l.release < 0 || l.decay < 0) Fail(where, "envelope times cannot be negative");
  if (l.q <= 0) Fail(where, "\"q\" must be positive");
  if (l.wave == Layer::Wave::Pulses && (l.rate <= 0 || l.ringDecay <= 0 || l.pattern.empty()))
    Fail(where, "pulses need a positive \"rate\", \"ringDecay\" and a non-empty \"pattern\"");
  if (l.wave == Layer::Wave::Notes && l.notes.empty()) Fail(where, "a notes layer needs \"notes\"");
  if (l.wave == Layer::Wave::Scatter && (l.count < 1 || l.event.empty()))
    Fail(where, "a scatter layer needs a \"count\" of at least 1 and an \"event\" layer");
  // Scatter subtracts the event's length from its own to choose start times, so the "to the end"
  // form of a negative length cannot be used for an event.
  if (l.wave == Layer::Wave::Scatter && l.event[0].length <= 0) Fail(where, "a scattered event needs a \"length\"");
  return l;
}

// A sound's output path stays below Sounds/: no absolute paths, no way up.
void CheckOutPath(const std::string& out, const std::string& where) {
  // The character check below refuses every dot as well, so the path carries no extension:
  // "engine/idle" passes and "engine/idle.wav" does not.
  if (out.empty() || out.front() == '/' || out.find('\\') != std::string::npos || out.find("..") != std::string::npos)
    Fail(where, "\"out\" must be a relative path below Sounds/ without \"..\": \"" + out + "\"");
  for (char c : out)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '_' || c == '-'))
      Fail(where, "\"out\" may use letters, digits, '/', '_' and '-' only: \"" + out + "\"");
}

// ---- rendering ----------------------------------------------------------------------

uint64_t Mix64(uint64_t x) {
  // The SplitMix64 step. Each operation can be undone, so different inputs never give the same
  // output, and neighbouring indices come out unrelated.
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}
// Mixing b first makes the order of the arguments matter, so a seed and an index do not cancel or
// swap. Every draw depends only on its own pair, so adding a draw in one place does not shift the
// others.
uint64_t Hash(uint64_t a, uint64_t b) { return Mix64(a ^ Mix64(b)); }
/// Uniform in [0, 1).
double Unit(uint64_t h) { return static_cast<double>(h >> 11) * (1.0 / 9007199254740992.0); }
// Noise in [-1, 1) that can be read at any index in any order.
double White(uint64_t seed, int64_t i) { return Unit(Hash(seed, static_cast<uint64_t>(i))) * 2.0 - 1.0; }

// Describes the buffer being rendered into. Render makes one for the whole sound; Scatter makes
// another for its events, where total is the scatter layer's length and loop tells whether that
// layer fills the loop.
struct Context {
  int rate;
  bool loop;
  int64_t total;  // samples of the whole sound
};

/// A frequency with a whole number of cycles in `samples`, so a loop closes on itself.
double Snap(double freq, int64_t samples, int rate) {
  // For 24000 samples at 48000 Hz, 100.6 Hz makes 50.3 cycles, which rounds to 50 and gives 100
  // Hz. The minimum of one cycle keeps very low frequencies from becoming 0, by which Pulses would
  // divide.
  double cycles = std::max(1.0, std::round(freq * static_cast<double>(samples) / rate));
  return cycles * rate / static_cast<double>(samples);
}

// 2-sample polynomial band-limited step, which keeps square and saw edges from aliasing.
double PolyBlep(double t, double dt) {
  // Here t is the phase in [0, 1) and dt the phase step per sample, so only the samples next to
  // the wrap are changed. The result tends to 1 just before the wrap and is -1 at it; subtracted
  // from a saw, that brings both sides of the jump to 0.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

// A second-order filter whose state lives with its coefficients, so each signal needs its own
// instance. The default coefficients pass the input through unchanged.
struct Biquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  static Biquad Make(const char* kind, double freq, double q, int rate) {
    Biquad f;
    // The cutoff is held just below half the sample rate, at 10804.5 Hz for a rate of 22050. At
    // exactly half, the sine is 0 and the filter would ring without dying away; beyond it, alpha
    // turns negative and the output grows.
    double w = kTwoPi * std::min(freq, rate * 0.49) / rate, cw = std::cos(w), alpha = std::sin(w) / (2.0 * q);
    double a0 = 1 + alpha;
    std::string k = kind;
    if (k == "lowpass") f.b0 = f.b2 = (1 - cw) / 2 / a0, f.b1 = (1 - cw) / a0;
    if (k == "highpass") f.b0 = f.b2 = (1 + cw) / 2 / a0, f.b1 = -(1 + cw) / a0;
    if (k == "bandpass") f.b0 = alpha / a0, f.b1 = 0, f.b2 = -alpha / a0;
    f.a1 = -2 * cw / a0;
    f.a2 = (1 - alpha) / a0;
    return f;
  }
  double Step(double x) {
    double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    // The older value must be moved before the newer one is overwritten, or both delays would hold
    // the same sample.
    x2 = x1, x1 = x, y2 = y1, y1 = y;
    return y;
  }
};

// Runs the enabled filters in series on t in place, all with the layer's one q. A cutoff of 0 or
// less leaves that filter out.
void Filter(std::vector<double>& t, const Layer& l, int rate, bool circular) {
  std::vector<Biquad> chain;
  if (l.highpass > 0) chain.push_back(Biquad::Make("highpass", l.highpass, l.q, rate));
  if (l.lowpass > 0) chain.push_back(Biquad::Make("lowpass", l.lowpass, l.q, rate));
  if (l.bandpass > 0) chain.push_back(Biquad::Make("bandpass", l.bandpass, l.q, rate));
  if (chain.empty()) return;
  // A loop is filtered twice round: the second pass starts from the state the end left,
  // so the filtered loop closes as smoothly as the input does.
  if (circular)
    for (double x : t)
      for (Biquad& f : chain) x = f.Step(x);
  // The pass above copies each sample and so only brings the filter state up to date; this one
  // takes references and writes the result.
  for (double& x : t)
    for (Biquad& f : chain) x = f.Step(x);
}

void RenderLayer(const Layer& l, const Context& ctx, double pitch, uint64_t seed, double offsetSeconds,
                 std::vector<double>& target);

// Cycles (not radians) of an oscillator at sample i, with its sweep and vibrato.
struct Phase {
  // Frequencies are in Hz and seconds is the time the sweep from f0 to f1 takes. vibIndex is in
  // radians, so At divides it by two pi before adding it to the cycles.
  double f0, f1, seconds, vibRate, vibIndex;
  double At(int64_t i, int rate, double& instFreq) const {
    double t = static_cast<double>(i) / rate, cycles;
    if (f1 > 0 && f1 != f0 && seconds > 0) {
      // The sweep is exponential: from 400 to 100 Hz it passes 200 Hz halfway. The cycles are the
      // integral of that frequency; multiplying the current frequency by t would give a wrong
      // pitch. Equal ends take the other branch, since k would be 0 and is a divisor.
      double r = f1 / f0, k = std::log(r) / seconds;
      instFreq = f0 * std::exp(k * t);
      cycles = f0 * (std::exp(k * t) - 1.0) / k;
    } else {
      instFreq = f0;
      cycles = f0 * t;
    }
    if (vibIndex > 0) cycles += vibIndex * std::sin(kTwoPi * vibRate * t) / kTwoPi;
    return cycles;
  }
};

// Fills t with the bare waveform for sine, triangle, square and saw. A sweep spans the whole
// buffer, whatever its length. With full set, the pitch is moved slightly to fit the loop.
void Oscillator(const Layer& l, const Context& ctx, double pitch, bool full, std::vector<double>& t) {
  const int64_t n = static_cast<int64_t>(t.size());
  Phase ph{l.freq * pitch, l.freqEnd * pitch, static_cast<double>(n) / ctx.rate, l.vibrato.rate, 0.0};
  if (full) {
    ph.f0 = Snap(ph.f0, n, ctx.rate);
    // A rate of 0 must stay 0, as Snap would raise it to one whole cycle and switch the vibrato
    // on.
    if (ph.vibRate > 0) ph.vibRate = Snap(ph.vibRate, n, ctx.rate);
  }
  if (ph.vibRate > 0) ph.vibIndex = l.vibrato.depth * ph.f0 / ph.vibRate * kTwoPi;
  // Entry k is the strength of the multiple k + 1, so {1, 0.5} adds the octave at half strength.
  // Only the sine uses the list here.
  std::vector<double> harmonics = l.harmonics.empty() ? std::vector<double>{1.0} : l.harmonics;
  const double nyquist = ctx.rate * 0.5;
  for (int64_t i = 0; i < n; ++i) {
    double f = 0.0;
    double cycles = ph.At(i, ctx.rate, f);
    // Dropping whole cycles does not change the harmonics, since they are whole multiples. Capping
    // dt at 0.5 keeps the two correction ranges of PolyBlep from overlapping.
    double frac = cycles - std::floor(cycles), dt = std::min(0.5, f / ctx.rate), v = 0.0;
    switch (l.wave) {
      case Layer::Wave::Sine:
        for (size_t k = 0; k < harmonics.size(); ++k)
          if (f * static_cast<double>(k + 1) < nyquist) v += harmonics[k] * std::sin(kTwoPi * static_cast<double>(k + 1) * frac);
        break;
      case Layer::Wave::Triangle: v = 4.0 * std::fabs(frac - 0.5) - 1.0; break;
      case Layer::Wave::Square: {
        v = frac < 0.5 ? 1.0 : -1.0;
        // The wave rises at phase 0 and falls at phase 0.5, so the second correction is taken half
        // a cycle later with the opposite sign.
        v += PolyBlep(frac, dt);
        double g = frac + 0.5;
        v -= PolyBlep(g - std::floor(g), dt);
        break;
      }
      // Only the saw gets here, because RenderLayer sends noise, pulses, notes and scatter
      // elsewhere.
      default: v = 2.0 * frac - 1.0 - PolyBlep(frac, dt); break;  // saw
    }
    t[static_cast<size_t>(i)] = v;
  }
}

// Adds a row of decaying bursts to t, each a mix of a ringing tone and noise. Pitch scales both
// the burst rate and the ring frequency.
void Pulses(const Layer& l, const Context& ctx, double pitch, uint64_t seed, bool full, std::vector<double>& t) {
  const int64_t n = static_cast<int64_t>(t.size());
  double rate = l.rate * pitch;
  if (full) rate = Snap(rate, n, ctx.rate);
  // Only whole periods count, so 2.5 periods give 2 bursts. The small addition stops a snapped 12
  // that computes as 11.9999999999 from losing its last burst and leaving a gap at the loop's
  // seam.
  const int64_t bursts = static_cast<int64_t>(std::floor(static_cast<double>(n) / ctx.rate * rate + 1e-9));
  const double tau = l.ringDecay * ctx.rate;
  const int64_t burstLength = static_cast<int64_t>(std::ceil(tau * 9.3));  // to e^-9.3 ≈ 1e-4
  for (int64_t k = 0; k < bursts; ++k) {
    // Each position is computed from k, so rounding does not pile up: at 44100 Hz and 13 bursts a
    // second, burst 3 starts at 10177, while adding a rounded 3392 three times would give 10176.
    int64_t at = static_cast<int64_t>(std::llround(static_cast<double>(k) * ctx.rate / rate));
    // The pattern repeats over the bursts and jitter varies each one both ways: with pattern {1,
    // 0.5} and jitter 0.1, burst 1 lies between 0.45 and 0.55.
    double amp = l.pattern[static_cast<size_t>(k) % l.pattern.size()] *
                 (1.0 + l.jitter * (2.0 * Unit(Hash(seed, static_cast<uint64_t>(k))) - 1.0));
    // The constant separates the seeds for the noise from the draws for the jitter, which use the
    // same index k.
    uint64_t burstSeed = Hash(seed ^ 0x5bd1e995ull, static_cast<uint64_t>(k));
    for (int64_t m = 0; m < burstLength; ++m) {
      int64_t i = at + m;
      if (i >= n) {
        if (!full) break;
        i %= n;  // the last bursts ring on into the loop's start
      }
      // The ramp over the first 8 samples starts each burst from 0, so that its noise part does
      // not begin with a click.
      double env = std::exp(-static_cast<double>(m) / tau) * std::min(1.0, static_cast<double>(m) / 8.0);
      double tone = std::sin(kTwoPi * l.ring * pitch * static_cast<double>(m) / ctx.rate);
      t[static_cast<size_t>(i)] += amp * env * ((1.0 - l.noise) * tone + l.noise * White(burstSeed, m));
    }
  }
}

// Each note gets its own attack, decay and release here, which is why RenderLayer skips Envelope
// for this kind. Notes that overlap add up, and one that runs past the buffer is cut.
void Notes(const Layer& l, const Context& ctx, double pitch, std::vector<double>& t) {
  const int64_t n = static_cast<int64_t>(t.size());
  std::vector<double> harmonics = l.harmonics.empty() ? std::vector<double>{1.0} : l.harmonics;
  for (const auto& note : l.notes) {
    // MIDI note 69 is 440 Hz and 12 semitones double the frequency, so note 81 gives 880 Hz before
    // the variant's pitch is applied.
    double freq = 440.0 * std::pow(2.0, (note[2] - 69.0) / 12.0) * pitch;
    int64_t from = std::llround(note[0] * ctx.rate), held = std::llround(note[1] * ctx.rate);
    // The release follows the held time, so a note sounds for duration plus release. An attack of
    // at least one sample avoids a division by zero.
    int64_t tail = std::llround(l.release * ctx.rate), attack = std::max<int64_t>(1, std::llround(l.attack * ctx.rate));
    for (int64_t m = 0; m < held + tail && from + m < n; ++m) {
      double env = std::min(1.0, static_cast<double>(m) / static_cast<double>(attack));
      if (l.decay > 0) env *= std::exp(-static_cast<double>(m) / (l.decay * ctx.rate));
      // The release scales whatever level attack and decay have reached, so a note let go during
      // its attack fades without a jump.
      if (m >= held) env *= 1.0 - static_cast<double>(m - held) / static_cast<double>(std::max<int64_t>(1, tail));
      double v = 0.0, ph = freq * static_cast<double>(m) / ctx.rate;
      for (size_t k = 0; k < harmonics.size(); ++k)
        if (freq * static_cast<double>(k + 1) < ctx.rate * 0.5) v += harmonics[k] * std::sin(kTwoPi * static_cast<double>(k + 1) * ph);
      t[static_cast<size_t>(from + m)] += env * v;
    }
  }
}

// Renders the event layer count times, each with its own time, pitch, seed and gain, and adds the
// copies. The scatter layer's own filter, envelope and tremolo then act on the sum in RenderLayer.
void Scatter(const Layer& l, const Context& ctx, double pitch, uint64_t seed, bool full, std::vector<double>& t) {
  const double seconds = static_cast<double>(t.size()) / ctx.rate;
  const Layer& event = l.event[0];
  // Passing full as the loop flag lets events wrap round the end only when this layer is itself
  // periodic; otherwise they are cut there.
  Context inner{ctx.rate, full, static_cast<int64_t>(t.size())};
  for (int j = 0; j < l.count; ++j) {
    // One hash per event feeds its draws: h itself sets the time, and Hash with 1, 2 and 3 gives
    // pitch, seed and gain. A new draw needs a number of its own, or it would move in step with
    // another.
    uint64_t h = Hash(seed, static_cast<uint64_t>(j) + 1);
    // Outside a loop, events start early enough to end inside the layer.
    double span = full ? seconds : std::max(0.0, seconds - event.length - event.start);
    double at = Unit(h) * span;
    double p = pitch * (1.0 + l.pitchJitter * (2.0 * Unit(Hash(h, 1)) - 1.0));
    std::vector<double> one(t.size(), 0.0);
    RenderLayer(event, inner, p, Hash(h, 2), at, one);
    // Unlike the pitch jitter, this only lowers: 0.3 gives gains above 0.7 and up to 1.
    double g = 1.0 - l.gainJitter * Unit(Hash(h, 3));
    for (size_t i = 0; i < t.size(); ++i) t[i] += g * one[i];
  }
}

// Attack and release are multiplied, so they may overlap in a short layer. With a release set, the
// last sample is exactly 0; a time of 0 leaves that part out.
void Envelope(const Layer& l, int rate, std::vector<double>& t) {
  const int64_t n = static_cast<int64_t>(t.size());
  const double attack = l.attack * rate, release = l.release * rate, decay = l.decay * rate;
  for (int64_t i = 0; i < n; ++i) {
    double env = 1.0;
    if (attack > 0 && i < attack) env *= static_cast<double>(i) / attack;
    if (release > 0 && n - 1 - i < release) env *= static_cast<double>(n - 1 - i) / release;
    if (decay > 0) env *= std::exp(-static_cast<double>(i) / decay);
    t[static_cast<size_t>(i)] *= env;
  }
}

// Only ever lowers the level: a depth of 0.4 swings it between 0.6 and 1, starting at 0.8.
void Tremolo(const Lfo& lfo, int rate, bool full, std::vector<double>& t) {
  if (lfo.rate <= 0 || lfo.depth <= 0) return;
  const int64_t n = static_cast<int64_t>(t.size());
  double r = full ? Snap(lfo.rate, n, rate) : lfo.rate;
  for (int64_t i = 0; i < n; ++i)
    t[static_cast<size_t>(i)] *= 1.0 - lfo.depth * (0.5 + 0.5 * std::sin(kTwoPi * r * static_cast<double>(i) / rate));
}

// Makes one layer in a buffer of its own, then filters, fades and modulates it, and adds it to
// target. Scatter calls back into it for events, with offsetSeconds added to the event's own
// start.
void RenderLayer(const Layer& l, const Context& ctx, double pitch, uint64_t seed, double offsetSeconds,
                 std::vector<double>& target) {
  const int64_t start = std::llround((l.start + offsetSeconds) * ctx.rate);
  const int64_t length = l.length < 0 ? ctx.total - start : std::llround(l.length * ctx.rate);
  if (length <= 0) return;
  // A layer that fills a whole loop is made periodic; shorter ones wrap round its end.
  const bool full = ctx.loop && start == 0 && length == ctx.total;
  std::vector<double> t(static_cast<size_t>(length), 0.0);
  switch (l.wave) {
    case Layer::Wave::Noise:
      // The variant's pitch has no effect on noise; variants of such a layer differ through their
      // seed.
      for (int64_t i = 0; i < length; ++i) t[static_cast<size_t>(i)] = White(seed, i);
      break;
    case Layer::Wave::Pulses: Pulses(l, ctx, pitch, seed, full, t); break;
    case Layer::Wave::Notes: Notes(l, ctx, pitch, t); break;
    case Layer::Wave::Scatter: Scatter(l, ctx, pitch, seed, full, t); break;
    default: Oscillator(l, ctx, pitch, full, t); break;
  }
  // Filtering comes before the envelope, so that the release also fades what the filter makes of
  // the signal.
  Filter(t, l, ctx.rate, full);
  // Fading the ends of a full layer would leave a dip at the loop's seam, so its attack, release
  // and decay are ignored.
  if (!full && l.wave != Layer::Wave::Notes) Envelope(l, ctx.rate, t);
  Tremolo(l.tremolo, ctx.rate, full, t);
  const int64_t n = static_cast<int64_t>(target.size());
  for (int64_t i = 0; i < length; ++i) {
    int64_t at = start + i;
    // A one-shot drops what lies past its end. The remainder also handles a layer longer than the
    // loop, which then wraps several times.
    if (at >= n) {
      if (!ctx.loop) break;
      at %= n;
    }
    target[static_cast<size_t>(at)] += l.gain * t[static_cast<size_t>(i)];
  }
}

}  // namespace

// Throws on the first problem, so a returned recipe has at least one layer and one variant.
Recipe ParseRecipe(const nlohmann::json& j, const std::string& source) {
  if (!j.is_object()) Fail(source, "a recipe is a JSON object");
  static const std::set<std::string> keys = {"out", "rate", "length", "loop", "peak", "layers", "variants", "comment"};
  for (auto k = j.begin(); k != j.end(); ++k)
    if (!keys.count(k.key())) Fail(source, "unknown key \"" + k.key() + "\"");
  Recipe r;
  r.source = source;
  r.rate = static_cast<int>(Number(j, "rate", r.rate, source));
  r.length = Number(j, "length", r.length, source);
  r.peak = Number(j, "peak", r.peak, source);
  if (auto loop = j.find("loop"); loop != j.end()) {
    if (!loop->is_boolean()) Fail(source, "\"loop\" must be true or false");
    r.loop = loop->get<bool>();
  }
  if (r.rate < 8000 || r.rate > 96000) Fail(source, "\"rate\" must be between 8000 and 96000");
  // Together with the rate limit this bounds a sound to 60 * 96000 = 5,760,000 samples, so its
  // byte count fits the 32-bit WAV sizes.
  if (r.length <= 0 || r.length > 60) Fail(source, "\"length\" must be between 0 and 60 seconds");
  if (r.peak <= 0 || r.peak > 1) Fail(source, "\"peak\" must be in (0, 1]");
  auto layers = j.find("layers");
  if (layers == j.end() || !layers->is_array() || layers->empty()) Fail(source, "\"layers\" must be a non-empty array");
  for (size_t i = 0; i < layers->size(); ++i) {
    std::string where = source + ": layers[" + std::to_string(i) + "]";
    Layer l = ParseLayer((*layers)[i], where);
    // A sweep ends at another frequency than it began with, so the ends could not join. This is
    // checked here because ParseLayer does not know whether the sound loops.
    if (r.loop && l.freqEnd > 0 && l.start == 0 && l.length < 0) Fail(where, "a layer that fills a loop cannot sweep");
    r.layers.push_back(std::move(l));
  }
  auto out = j.find("out");
  if (out == j.end() || !out->is_string()) Fail(source, "\"out\" must name the clip below Sounds/");
  std::string base = out->get<std::string>();
  CheckOutPath(base, source);
  auto variants = j.find("variants");
  if (variants == j.end()) {
    // Without variants the clip keeps the bare name; listed variants are numbered from 1, so "hit"
    // becomes "hit1" and "hit2".
    r.variants.push_back(Variant{base, 1.0, 1.0, 1});
  } else {
    if (!variants->is_array() || variants->empty()) Fail(source, "\"variants\" must be a non-empty array");
    for (size_t i = 0; i < variants->size(); ++i) {
      const auto& v = (*variants)[i];
      std::string where = source + ": variants[" + std::to_string(i) + "]";
      if (!v.is_object()) Fail(where, "a variant is {\"pitch\", \"gain\", \"seed\"}");
      for (auto k = v.begin(); k != v.end(); ++k)
        if (k.key() != "pitch" && k.key() != "gain" && k.key() != "seed") Fail(where, "unknown key \"" + k.key() + "\"");
      // The default seed is the position counted from 1, so variants that give no seed still
      // differ in their random parts.
      Variant var{base + std::to_string(i + 1), Number(v, "pitch", 1.0, where), Number(v, "gain", 1.0, where),
                  static_cast<uint64_t>(Number(v, "seed", static_cast<double>(i + 1), where))};
      if (var.pitch <= 0 || var.gain <= 0 || var.gain > 1) Fail(where, "pitch must be positive and gain in (0, 1]");
      r.variants.push_back(var);
    }
  }
  return r;
}

// Mixes in double precision and scales once at the end, so the layers may add up to more than 1 on
// the way.
std::vector<float> Render(const Recipe& recipe, const Variant& variant) {
  const int64_t n = std::max<int64_t>(1, std::llround(recipe.length * recipe.rate));
  std::vector<double> mix(static_cast<size_t>(n), 0.0);
  Context ctx{recipe.rate, recipe.loop, n};
  // The seed depends on the layer's position, so reordering or inserting layers changes the random
  // parts of those that move.
  for (size_t i = 0; i < recipe.layers.size(); ++i)
    RenderLayer(recipe.layers[i], ctx, variant.pitch, Hash(variant.seed, i + 1), 0.0, mix);
  if (recipe.loop) {
    // Decaying bursts leave a small offset; a loop drops it (a constant keeps it periodic).
    double mean = 0.0;
    for (double x : mix) mean += x;
    mean /= static_cast<double>(n);
    for (double& x : mix) x -= mean;
  } else {
    // A one-shot ends at silence whatever its layers do.
    const int64_t fade = std::min<int64_t>(n, recipe.rate / 200);
    // Counts back from the end, so the very last sample is multiplied by 0. The fade lasts 5 ms,
    // or 220 samples at 44100 Hz.
    for (int64_t i = 0; i < fade; ++i) mix[static_cast<size_t>(n - 1 - i)] *= static_cast<double>(i) / fade;
  }
  double peak = 0.0;
  for (double x : mix) peak = std::max(peak, std::fabs(x));
  // The loudest sample lands on peak times gain, so layer gains set only the balance between
  // layers. A mix peaking at 2.5 with peak 0.8 and gain 0.5 is scaled by 0.16 and peaks at 0.4. A
  // silent mix stays silent instead of dividing by zero.
  const double scale = peak > 0 ? recipe.peak * variant.gain / peak : 0.0;
  std::vector<float> out(mix.size());
  for (size_t i = 0; i < mix.size(); ++i) out[i] = static_cast<float>(mix[i] * scale);
  return out;
}

// Scaling by 32767 keeps both signs symmetric: 1 becomes 32767 and -1 becomes -32767. Values
// outside that range are clamped, since they would wrap round in 16 bits.
std::vector<int16_t> ToPcm16(const std::vector<float>& samples) {
  std::vector<int16_t> pcm(samples.size());
  for (size_t i = 0; i < samples.size(); ++i)
    pcm[i] = static_cast<int16_t>(std::lround(std::clamp(samples[i], -1.f, 1.f) * 32767.f));
  return pcm;
}

// The three helpers write through one shared cursor, so the order of the calls is the layout of
// the file.
std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int rate) {
  const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
  // Allocated at its final size, with no growth later: a further header field would need both this
  // 44 and the 36 below raised.
  std::vector<uint8_t> b(44 + static_cast<size_t>(data));
  size_t at = 0;
  // Writes the lowest byte first by shifting, so the result does not depend on the byte order of
  // the machine.
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at++] = static_cast<uint8_t>(v >> (8 * i));
  };
  auto u16 = [&](uint16_t v) {
    b[at++] = static_cast<uint8_t>(v);
    b[at++] = static_cast<uint8_t>(v >> 8);
  };
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) b[at++] = static_cast<uint8_t>(t[i]);
  };
  tag("RIFF");
  // The size of everything after these first 8 bytes: 1000 samples make 2000 data bytes, a file of
  // 2044 and a value of 2036 here.
  u32(36 + data);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(static_cast<uint32_t>(rate));
  u32(static_cast<uint32_t>(rate) * 2);
  u16(2);
  u16(16);
  tag("data");
  u32(data);
  for (int16_t s : samples) u16(static_cast<uint16_t>(s));
  return b;
}

}  // namespace synth
