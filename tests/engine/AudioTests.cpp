// Audio: decoding WAV and Ogg Vorbis (and refusing broken files without crashing), the
// mixer's decibel rules and group chains, playback timing on the null device, voice
// stealing by priority, and the OpenAL Soft path through its own null backend. Engines
// are ticked by hand at 1/60 s.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/internal/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

using Bytes = std::vector<uint8_t>;
// The step handed to Engine::Frame. Thirty frames make half a second and sixty make one second,
// which is how the frame counts in the tests below turn into clip positions.
constexpr double kFrame = 1.0 / 60.0;

// ---------------------------------------------------------------------------------------
// Helpers

class AuLogCapture {
 public:
  // The listener keeps a pointer to this object and copies each text, because the view it receives
  // need not outlive the call.
  AuLogCapture() : id_(Log::AddListener([this](LogLevel level, std::string_view text) {
                     lines.push_back({level, std::string(text)});
                   })) {}
  // Without this the log would go on calling a listener whose object is gone.
  ~AuLogCapture() { Log::RemoveListener(id_); }
  // A copy would remove the same listener id a second time, while the listener itself still wrote
  // into the first object.
  AuLogCapture(const AuLogCapture&) = delete;
  AuLogCapture& operator=(const AuLogCapture&) = delete;

  // An empty text is found in every string, so leaving it out counts all lines of the level.
  int Count(LogLevel level, std::string_view text = {}) const {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const Line& l) {
      return l.level == level && l.text.find(text) != std::string::npos;
    }));
  }

 private:
  struct Line {
    LogLevel level;
    std::string text;
  };
  // Declared before `id_` so that it already exists when the initialiser of `id_` registers the
  // listener, which may append to it.
  std::vector<Line> lines;
  int id_;
};

// Appends the low 16 bits, low byte first, and drops the rest: 0xFFFE becomes FE FF.
void Put16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(Bytes& b, uint32_t v) {
  Put16(b, v & 0xffff);
  Put16(b, v >> 16);
}
// Copies exactly four characters and no terminator, so shorter tags need their padding written
// out, as in "fmt " with its space.
void PutTag(Bytes& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

// The test cases fill this by position, as in {1, 16, 2, 44100, true}; changing the field order
// would silently change what they build.
struct WavLayout {
  uint16_t tag = 1;  // 1 integer PCM, 3 float
  int bits = 16;
  int channels = 1;
  int frequency = 8000;
  bool extensible = false;  // WAVE_FORMAT_EXTENSIBLE header naming `tag` in its GUID
  bool oddChunkFirst = false;  // an odd-sized chunk (with its pad byte) before 'fmt '
};

// Encodes each value so that a correct decoder gives it back (8-bit keeps the top byte);
// the low bytes of 24- and 32-bit samples hold noise a decoder must drop, not round.
void PutSample(Bytes& b, int16_t value, const WavLayout& w) {
  // Keeps the two's complement bits, so negative values can be split into bytes: -1000 is 0xFC18
  // and is written as 18 FC.
  const auto u = static_cast<uint16_t>(value);
  switch (w.bits) {
    // WAV stores 8-bit samples unsigned around 128. A value of 1000 has the top byte 3, is written
    // as 131, and decodes to 3 * 256 = 768.
    case 8: b.push_back(static_cast<uint8_t>((value >> 8) + 128)); return;
    case 16: Put16(b, u); return;
    case 24:
      b.push_back(0xAB);
      Put16(b, u);
      return;
    default: break;
  }
  // Only 32-bit samples get this far, and the tag decides between integer and float. For integers
  // the value sits in the upper half, above the noise.
  if (w.tag == 1) {
    Put16(b, 0xABCD);
    Put16(b, u);
    return;
  }
  // Dividing by 32767 maps the values ±32767 to exactly ±1.
  float f = static_cast<float>(value) / 32767.f;
  uint32_t raw;
  std::memcpy(&raw, &f, sizeof raw);
  Put32(b, raw);
}

// Builds the two chunk bodies first, so their sizes are known when the headers are written. With a
// plain 16-byte format body the encoding lies at byte 20, channels at 22, rate at 24, block size
// at 32, the 'data' chunk at 36 and the samples at 44. The broken-file cases patch these offsets,
// so a change in the layout means changing them too.
Bytes MakeWav(const WavLayout& w, const std::vector<int16_t>& samples) {
  Bytes fmt;
  // An extensible header has its own marker here, and the real encoding moves into the extension,
  // where the decoder has to look for it.
  Put16(fmt, w.extensible ? 0xFFFE : w.tag);
  Put16(fmt, static_cast<uint32_t>(w.channels));
  Put32(fmt, static_cast<uint32_t>(w.frequency));
  // Bytes for one sample of every channel: 24-bit stereo gives 2 * 24 / 8 = 6, and at 48000 Hz a
  // byte rate of 288000.
  const int block = w.channels * w.bits / 8;
  Put32(fmt, static_cast<uint32_t>(w.frequency * block));
  Put16(fmt, static_cast<uint32_t>(block));
  Put16(fmt, static_cast<uint32_t>(w.bits));
  if (w.extensible) {
    // Counts the extension bytes that follow: 2 for the valid bits, 4 for the speaker mask, 2 for
    // the tag and 14 for the rest of the GUID. The format body grows from 16 to 40 bytes.
    Put16(fmt, 22);
    Put16(fmt, static_cast<uint32_t>(w.bits));
    Put32(fmt, w.channels == 1 ? 0x4 : 0x3);
    Put16(fmt, w.tag);
    const uint8_t guidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    fmt.insert(fmt.end(), guidTail, guidTail + 14);
  }
  Bytes data;
  for (int16_t s : samples) PutSample(data, s, w);

  Bytes out;
  PutTag(out, "RIFF");
  Put32(out, 0);  // patched below
  PutTag(out, "WAVE");
  if (w.oddChunkFirst) {
    PutTag(out, "LIST");
    // The stated size leaves out the pad byte. A reader that skips only three bytes lands on the
    // pad and misses the 'fmt ' tag after it.
    Put32(out, 3);
    out.insert(out.end(), {'a', 'b', 'c', 0});  // three bytes and the pad
  }
  PutTag(out, "fmt ");
  Put32(out, static_cast<uint32_t>(fmt.size()));
  out.insert(out.end(), fmt.begin(), fmt.end());
  PutTag(out, "data");
  Put32(out, static_cast<uint32_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  // The RIFF size excludes its own tag and size field. Sixty-four 16-bit mono samples make a file
  // of 44 + 128 = 172 bytes, so 164 is stored.
  const auto riff = static_cast<uint32_t>(out.size() - 8);
  std::memcpy(&out[4], &riff, 4);  // little-endian host
  return out;
}

// A file that cannot be opened gives empty bytes, not an exception, so callers have to check for
// that themselves.
Bytes ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Bytes ToneOgg() { return ReadFile(fs::path(RIDGELINE_TEST_DATA) / "audio" / "tone.ogg"); }

// A clip of `seconds` at 1 kHz mono; timing tests need no particular sound.
std::unique_ptr<AudioClip> Silence(double seconds, std::string name = "silence") {
  // The length is cut down to whole samples: 0.25 seconds gives 250 of them.
  return AudioClip::FromSamples(std::move(name), std::vector<int16_t>(static_cast<size_t>(seconds * 1000), 0), 1,
                                1000);
}

// The Ogg page checksum, so a test can damage Vorbis data behind valid pages.
uint32_t OggCrc(const uint8_t* page, size_t size) {
  uint32_t crc = 0;
  for (size_t i = 0; i < size; ++i) {
    // Bytes 22 to 25 hold the checksum itself and count as zero, so the result is the same
    // whatever is stored there.
    crc ^= static_cast<uint32_t>(i >= 22 && i < 26 ? 0 : page[i]) << 24;
    // Shifts out one bit at a time from the top, mixing in the polynomial whenever the bit that
    // leaves is set.
    for (int k = 0; k < 8; ++k) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04c11db7u : crc << 1;
  }
  return crc;
}

// Offsets are from the start of the file, and `size` covers the header, the segment table and the
// body.
struct OggPage {
  size_t at, size, bodyAt;
};

// A page is a 27-byte header, a table of segment lengths, then the body whose size is their sum.
// With segments of 255 and 10 bytes the page takes 27 + 2 + 265 = 294 bytes and its body starts 29
// bytes in.
std::vector<OggPage> OggPages(const Bytes& ogg) {
  std::vector<OggPage> pages;
  // The step happens at the end of the body. A page is at least 27 bytes, so the walk always moves
  // forward and ends.
  for (size_t pos = 0; pos + 27 <= ogg.size();) {
    const size_t segments = ogg[pos + 26];
    size_t size = 27 + segments;
    // The second condition keeps the read inside the file when the segment table itself is cut
    // off.
    for (size_t i = 0; i < segments && pos + 27 + i < ogg.size(); ++i) size += ogg[pos + 27 + i];
    // A page that runs past the end stops the walk and is left out. The subtraction cannot wrap,
    // since the loop condition keeps `pos` below the file size.
    if (size > ogg.size() - pos) break;
    pages.push_back({pos, size, pos + 27 + segments});
    pos += size;
  }
  return pages;
}

// Works on its own copy and puts a matching checksum into each complete page, so damage made
// beforehand is no longer caught by the page check and reaches the Vorbis decoder.
Bytes WithOggChecksums(Bytes ogg) {
  for (const OggPage& p : OggPages(ogg)) {
    const uint32_t crc = OggCrc(&ogg[p.at], p.size);
    std::memcpy(&ogg[p.at + 22], &crc, 4);
  }
  return ogg;
}

// ---------------------------------------------------------------------------------------
// WAV decoding

struct WavCase {
  const char* label;
  WavLayout layout;
};

// googletest finds this by argument lookup and prints the label instead of the raw bytes of the
// case.
void PrintTo(const WavCase& c, std::ostream* os) { *os << c.label; }

class AudioWavFormatTest : public testing::TestWithParam<WavCase> {};

TEST_P(AudioWavFormatTest, DecodesEverySampleAndTheFormat) {
  const WavLayout& w = GetParam().layout;
  // Eight values, so they divide evenly into one or two channels. They include both extremes, and
  // several have a low byte that 8-bit storage loses.
  const std::vector<int16_t> values = {0, 1000, -1000, 32767, -32767, 12345, -20000, 256};
  const Bytes bytes = MakeWav(w, values);
  auto clip = AudioClip::Decode(bytes, "test.wav");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->channels(), w.channels);
  EXPECT_EQ(clip->frequency(), w.frequency);
  // Samples are counted per channel: the eight values make four samples in stereo.
  EXPECT_EQ(clip->samples(), static_cast<int64_t>(values.size()) / w.channels);
  EXPECT_DOUBLE_EQ(clip->length(), static_cast<double>(values.size() / w.channels) / w.frequency);
  ASSERT_EQ(clip->data().size(), values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    // The shift rounds down for negative values too: in 8 bits 12345 comes back as 12288 and
    // -20000 as -20224.
    const int16_t expected = w.bits == 8 ? static_cast<int16_t>((values[i] >> 8) * 256) : values[i];
    EXPECT_EQ(clip->data()[i], expected) << "sample " << i;
  }
}

// The last two flags are positional, so the final case has to spell out `false` for the extensible
// header to reach the odd chunk. The extensible cases come in both encodings, because a decoder
// that ignored the inner tag could still get one of them right.
INSTANTIATE_TEST_SUITE_P(
    AudioFormats, AudioWavFormatTest,
    testing::Values(WavCase{"pcm8 mono", {1, 8, 1, 11025}}, WavCase{"pcm16 mono", {1, 16, 1, 8000}},
                    WavCase{"pcm16 stereo", {1, 16, 2, 44100}}, WavCase{"pcm24 stereo", {1, 24, 2, 48000}},
                    WavCase{"pcm32 mono", {1, 32, 1, 22050}}, WavCase{"float32 stereo", {3, 32, 2, 44100}},
                    WavCase{"extensible pcm16", {1, 16, 2, 44100, true}},
                    WavCase{"extensible float32", {3, 32, 1, 16000, true}},
                    WavCase{"odd chunk before fmt", {1, 16, 1, 8000, false, true}}));

TEST(AudioClipTest, FloatWavIsClampedAndNaNIsSilent) {
  Bytes bytes = MakeWav({3, 32, 1, 8000}, {0, 0, 0});
  const float values[3] = {2.5f, -7.f, std::numeric_limits<float>::quiet_NaN()};
  // Three mono 32-bit samples fill the last 12 bytes of the file. They are overwritten directly
  // because MakeWav takes 16-bit values and cannot produce anything beyond full scale or NaN.
  std::memcpy(&bytes[bytes.size() - 12], values, 12);
  auto clip = AudioClip::Decode(bytes, "loud.wav");
  // The negative limit is -32767, not -32768, so both directions clamp to the same magnitude.
  EXPECT_EQ(clip->data(), (std::vector<int16_t>{32767, -32767, 0}));
}

struct BrokenCase {
  const char* label;
  Bytes bytes;
  const char* reason;  // a piece of the message
};

// Overwrites bytes of a copy without changing its length, so `at` plus the size of `with` must lie
// inside the file.
Bytes Patched(Bytes b, size_t at, std::vector<uint8_t> with) {
  std::copy(with.begin(), with.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
  return b;
}

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.label; }

class AudioBrokenFileTest : public testing::TestWithParam<BrokenCase> {};

TEST_P(AudioBrokenFileTest, ThrowsNamingTheFileAndTheFault) {
  try {
    AudioClip::Decode(GetParam().bytes, "Sounds/Broken.wav");
    // Reached only when the decoder returns normally. An exception of another type passes the
    // catch below and fails the test as well.
    FAIL() << "decoded a broken file";
  } catch (const ContentError& e) {
    const std::string message = e.what();
    // Searching backwards from position 0 can match only at the very start, so the message has to
    // begin with the file name.
    EXPECT_EQ(message.rfind("Sounds/Broken.wav: ", 0), 0u) << message;
    EXPECT_NE(message.find(GetParam().reason), std::string::npos) << message;
  }
}

const Bytes kGoodWav = MakeWav({1, 16, 1, 8000}, std::vector<int16_t>(64, 100));  // fmt at 12, data at 36
// Read before any test runs. If the file is missing this is empty, which the truncation test
// reports.
const Bytes kGoodOgg = ToneOgg();

// Most cases spoil one field of a valid file, so that the fault named is the one meant. Renaming
// 'fmt ' leaves a well-formed chunk the reader can skip, and cutting 10 bytes leaves a 'data'
// chunk that promises 128 bytes but holds 118. The damaged Ogg page keeps its old checksum, while
// the case without Vorbis gets new ones: its changed byte is the first letter of "vorbis" in the
// opening packet, which only the decoder looks at.
INSTANTIATE_TEST_SUITE_P(
    AudioFiles, AudioBrokenFileTest,
    testing::Values(
        BrokenCase{"empty", {}, "is empty"},
        BrokenCase{"garbage", Bytes{'h', 'e', 'l', 'l', 'o', ',', ' ', 'w', 'o', 'r', 'l', 'd', '!'},
                   "not a WAV or Ogg"},
        BrokenCase{"riff but not wave", Patched(kGoodWav, 8, {'A', 'V', 'I', ' '}), "not a RIFF/WAVE"},
        BrokenCase{"data cut short", Bytes(kGoodWav.begin(), kGoodWav.end() - 10), "'data' chunk at byte 36"},
        BrokenCase{"huge chunk size", Patched(kGoodWav, 16, {0xff, 0xff, 0xff, 0xff}), "truncated"},
        BrokenCase{"no data chunk", Bytes(kGoodWav.begin(), kGoodWav.begin() + 36), "no 'data' chunk"},
        BrokenCase{"no fmt chunk", Patched(kGoodWav, 12, {'f', 'a', 'k', 'e'}), "no 'fmt ' chunk"},
        BrokenCase{"adpcm", Patched(kGoodWav, 20, {2, 0}), "unsupported WAV encoding"},
        BrokenCase{"six channels", Patched(kGoodWav, 22, {6, 0}), "6 channels"},
        BrokenCase{"zero rate", Patched(kGoodWav, 24, {0, 0, 0, 0}), "sample rate"},
        BrokenCase{"wrong block size", Patched(kGoodWav, 32, {3, 0}), "block size"},
        BrokenCase{"empty data", MakeWav({1, 16, 1, 8000}, {}), "no samples"},
        BrokenCase{"ogg cut short", Bytes(kGoodOgg.begin(), kGoodOgg.end() - 100), "truncated"},
        BrokenCase{"ogg page damaged", Patched(kGoodOgg, 200, {0x00, 0x11, 0x22}), "checksum"},
        BrokenCase{"ogg without vorbis", WithOggChecksums(Patched(kGoodOgg, 29, {'x'})),
                   "cannot be decoded as Ogg Vorbis"}));

// Every prefix of a valid file is a download cut short somewhere: each must be refused
// cleanly (the sanitizers watch the reads).
TEST(AudioClipTest, EveryTruncationOfAValidFileIsRefused) {
  // With an empty file the loop below would have no prefixes to try and would pass without testing
  // Ogg at all.
  ASSERT_FALSE(kGoodOgg.empty()) << "tests/data/audio/tone.ogg is missing";
  for (const Bytes* file : {&kGoodWav, &kGoodOgg}) {
    // Stops one byte short of the full length, since the whole file is valid and must not be
    // refused.
    for (size_t cut = 0; cut < file->size(); ++cut) {
      std::span<const uint8_t> prefix(file->data(), cut);
      EXPECT_THROW(AudioClip::Decode(prefix, "cut"), ContentError) << "prefix of " << cut << " bytes";
    }
  }
}

// Damage behind valid page checksums reaches stb_vorbis itself: it may refuse the stream or
// decode noise, but it must stay inside its buffers.
TEST(AudioClipTest, DamagedVorbisPacketsNeverCrash) {
  int damagedCount = 0;
  for (const OggPage& page : OggPages(kGoodOgg)) {
    // Starts at the body so the page headers stay intact, and changes one byte in every 23, each
    // in a fresh copy, to keep the number of decodes moderate.
    for (size_t at = page.bodyAt; at < page.at + page.size; at += 23) {
      Bytes damaged = kGoodOgg;
      // XOR with a nonzero value always changes the byte, whatever it was.
      damaged[at] ^= 0x5A;
      damaged = WithOggChecksums(std::move(damaged));
      ++damagedCount;
      // Both a clip and a ContentError are acceptable; an exception of another type still fails
      // the test.
      try {
        auto clip = AudioClip::Decode(damaged, "damaged.ogg");
        EXPECT_LE(clip->channels(), 2);
      } catch (const ContentError&) {
      }
    }
  }
  // Shows that the loops really ran: if no pages were found, nothing above would have been
  // checked.
  EXPECT_GT(damagedCount, 100);
}

// ---------------------------------------------------------------------------------------
// Ogg Vorbis decoding (tests/data/audio/tone.ogg, made by make_tone_ogg.py beside it)

TEST(AudioClipTest, DecodesOggVorbisWithItsChannelsApart) {
  auto clip = AudioClip::Decode(kGoodOgg, "tone.ogg");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->frequency(), 22050);
  EXPECT_EQ(clip->samples(), 11025);
  EXPECT_NEAR(clip->length(), 0.5, 1e-9);

  // Sums of squares, for the RMS level of each channel. The samples are interleaved, left at even
  // and right at odd positions, so swapped or mixed channels show up in the levels.
  double left = 0, right = 0;
  int crossings = 0;
  const auto& d = clip->data();
  for (int64_t i = 0; i < clip->samples(); ++i) {
    const double l = d[static_cast<size_t>(2 * i)], r = d[static_cast<size_t>(2 * i + 1)];
    left += l * l;
    right += r * r;
    // Counts sign changes between neighbouring left samples. A sine changes sign twice in each
    // cycle, so 440 Hz over half a second, 220 cycles, gives about 440.
    if (i > 0 && (d[static_cast<size_t>(2 * i - 2)] < 0) != (l < 0)) ++crossings;
  }
  const double n = static_cast<double>(clip->samples());
  // The expected level is about 11585, and the tolerance leaves roughly ten percent for lossy
  // coding.
  EXPECT_NEAR(std::sqrt(left / n), 0.5 / std::sqrt(2.0) * 32767, 1200);  // a sine at half amplitude
  // The right channel has to stay below about one percent of full scale, so it may not carry the
  // tone.
  EXPECT_LT(std::sqrt(right / n), 300);
  EXPECT_NEAR(crossings, 440, 8);  // 440 Hz for half a second
}

// ---------------------------------------------------------------------------------------
// Loading by resource path

class AudioResourceTest : public testing::Test {
 protected:
  // The directory name carries the process id, so test processes running side by side do not share
  // files. Anything left there by an earlier process with the same id is removed first.
  void SetUp() override {
    previousRoot = Resources::Root();
    dir = fs::temp_directory_path() / ("ridgeline-audio-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "Sounds");
    Write("Sounds/Beep.wav", MakeWav({1, 16, 1, 8000}, std::vector<int16_t>(800, 500)));
    Write("Sounds/Tone.ogg", kGoodOgg);
    Write("Sounds/Broken.wav", Bytes(kGoodWav.begin(), kGoodWav.end() - 7));
    Write("Sounds/Zero.ogg", {});
    ASSERT_TRUE(Resources::SetRoot(dir));
    // Clips loaded before the root changed must not answer for the same paths here.
    AudioClip::ClearCache();
  }
  // Clears the cache again so no clip from this directory lasts into later tests, and restores the
  // root before the directory goes.
  void TearDown() override {
    AudioClip::ClearCache();
    Resources::SetRoot(previousRoot);
    fs::remove_all(dir);
  }
  // The stream is a temporary and closes at the end of the statement, so the file is complete on
  // return. It creates no directories: only "Sounds" exists.
  void Write(const std::string& relative, const Bytes& content) {
    std::ofstream(dir / relative, std::ios::binary).write(reinterpret_cast<const char*>(content.data()),
                                                          static_cast<std::streamsize>(content.size()));
  }

  fs::path previousRoot;
  fs::path dir;
};

// Paths are given without an extension, and both kinds of file are found. Getting the same pointer
// on the second load shows that the clip came from the cache.
TEST_F(AudioResourceTest, LoadsEachKindOnceAndCachesIt) {
  AuLogCapture log;
  const AudioClip* beep = AudioClip::Load("Sounds/Beep");
  const AudioClip* tone = AudioClip::Load("Sounds/Tone");
  ASSERT_NE(beep, nullptr);
  ASSERT_NE(tone, nullptr);
  EXPECT_DOUBLE_EQ(beep->length(), 0.1);
  EXPECT_EQ(tone->channels(), 2);
  EXPECT_EQ(beep->name(), "Sounds/Beep.wav");
  EXPECT_EQ(AudioClip::Load("Sounds/Beep"), beep);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// The second load of the broken file gives null again but adds no second error, so a failure is
// remembered as well as a success.
TEST_F(AudioResourceTest, MissingIsNullAndQuietBrokenIsNullAndReportedOnce) {
  AuLogCapture log;
  EXPECT_EQ(AudioClip::Load("Sounds/Nothing"), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  EXPECT_EQ(AudioClip::Load("Sounds/Broken"), nullptr);
  EXPECT_EQ(AudioClip::Load("Sounds/Broken"), nullptr);
  EXPECT_EQ(AudioClip::Load("Sounds/Zero"), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error, "Sounds/Broken.wav: truncated"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "Sounds/Zero.ogg: is empty"), 1);
}

// ---------------------------------------------------------------------------------------
// Mixer

struct DecibelCase {
  float decibels;
  float gain;
};

TEST(AudioMixerTest, DecibelsToGain) {
  // Above 0 dB is clamped: groups only attenuate, so a source at volume 1 is as loud as it gets.
  const DecibelCase cases[] = {{0.f, 1.f},     {-6.0206f, 0.5f}, {-20.f, 0.1f}, {-40.f, 0.01f},
                               {-79.9f, 1.0116e-4f}, {-80.f, 0.f},   {-100.f, 0.f}, {6.f, 1.f},
                               {std::numeric_limits<float>::quiet_NaN(), 0.f}};
  // The tolerance is relative, because the gains span several powers of ten. The small fixed part
  // leaves room where the expected gain is zero.
  for (const auto& c : cases)
    EXPECT_NEAR(AudioMixer::DecibelsToGain(c.decibels), c.gain, c.gain * 1e-4f + 1e-7f) << c.decibels << " dB";
}

// Results stay between -80 and 0 dB. A gain of 1e-6 would be -120 dB and stops at the floor, a
// gain of 3 stops at 0 dB, and -1, which has no logarithm, also gives the floor.
TEST(AudioMixerTest, GainToDecibelsInvertsTheCurve) {
  const DecibelCase cases[] = {{0.f, 1.f}, {-6.0206f, 0.5f}, {-20.f, 0.1f}, {-80.f, 0.f}, {-80.f, -1.f}, {0.f, 3.f},
                               {-80.f, 1e-6f}};
  for (const auto& c : cases) EXPECT_NEAR(AudioMixer::GainToDecibels(c.gain), c.decibels, 1e-3f) << c.gain;
}

TEST(AudioMixerTest, ParametersAreClampedAndUnknownNamesRefused) {
  AuLogCapture log;
  auto mixer = AudioMixer::CreateDefault();
  float db = 123.f;
  const struct {
    const char* parameter;
    float set;
    float got;
  } cases[] = {{"MasterVolume", -6.f, -6.f},
               {"MusicVolume", 6.f, 0.f},
               {"SoundsVolume", -100.f, -80.f},
               {"SoundsVolume", std::numeric_limits<float>::quiet_NaN(), -80.f}};
  for (const auto& c : cases) {
    EXPECT_TRUE(mixer->SetFloat(c.parameter, c.set));
    ASSERT_TRUE(mixer->GetFloat(c.parameter, db));
    EXPECT_FLOAT_EQ(db, c.got) << c.parameter << " set to " << c.set;
  }
  // A marker no parameter can hold: finding it unchanged below shows that a refused read leaves
  // the output alone.
  db = 123.f;
  EXPECT_FALSE(mixer->SetFloat("EngineVolume", -3.f));
  EXPECT_FALSE(mixer->GetFloat("EngineVolume", db));
  EXPECT_EQ(db, 123.f);
  // Setting and reading the unknown name are both refused, but together they log one warning.
  EXPECT_EQ(log.Count(LogLevel::Warning, "EngineVolume"), 1);
}

TEST(AudioMixerTest, GroupsFormATreeUnderMaster) {
  AuLogCapture log;
  auto mixer = AudioMixer::CreateDefault();
  AudioMixerGroup* engineGroup = mixer->AddGroup("Engine", "Sounds", "EngineVolume");
  ASSERT_NE(engineGroup, nullptr);
  EXPECT_EQ(engineGroup->parent(), mixer->FindGroup("Sounds"));
  EXPECT_EQ(mixer->FindGroup("Sounds")->parent(), &mixer->master());
  EXPECT_EQ(mixer->FindGroup(""), &mixer->master());
  EXPECT_EQ(mixer->AddGroup("Engine", "Master", "Other"), nullptr);      // name taken
  EXPECT_EQ(mixer->AddGroup("Horn", "Master", "MusicVolume"), nullptr);  // parameter taken
  EXPECT_EQ(mixer->AddGroup("Horn", "Nowhere", "HornVolume"), nullptr);
  // One warning for each refused group above: a taken name, a taken parameter and an unknown
  // parent.
  EXPECT_EQ(log.Count(LogLevel::Warning), 3);

  mixer->SetFloat("MasterVolume", -6.0206f);
  mixer->SetFloat("SoundsVolume", -20.f);
  mixer->SetFloat("EngineVolume", -6.0206f);
  // Gains multiply from the group up to the master: 0.5 * 0.1 * 0.5 = 0.025.
  EXPECT_NEAR(engineGroup->ChainGain(), 0.5f * 0.1f * 0.5f, 1e-5f);
  EXPECT_NEAR(mixer->FindGroup("Sounds")->ChainGain(), 0.05f, 1e-5f);
  EXPECT_NEAR(mixer->FindGroup("Music")->ChainGain(), 0.5f, 1e-5f);  // a sibling's setting does not reach it
  mixer->SetFloat("MasterVolume", -80.f);
  EXPECT_EQ(engineGroup->ChainGain(), 0.f);
}

// ---------------------------------------------------------------------------------------
// Sources on the null device

class AudioSourceTest : public testing::Test {
 protected:
  AudioSource* MakeSource(const AudioClip* clip, int priority = 128, std::string name = "Source") {
    auto* s = GameObject::Create(std::move(name))->AddComponent<AudioSource>();
    s->clip = clip;
    s->priority = priority;
    return s;
  }
  // A cast to a reference throws on a different device type, so a wrong device fails the test
  // instead of giving a null pointer.
  NullAudioDevice& Device() { return dynamic_cast<NullAudioDevice&>(audio.device()); }
  // Voices are matched by clip, so sources that play at the same time need a clip each; with a
  // shared one this returns the first voice that plays it.
  const NullAudioDevice::Voice& VoiceOf(const AudioSource* s) {
    for (int v = 0; v < Device().VoiceCount(); ++v)
      if (Device().voice(v).clip == s->clip && s->hasVoice()) return Device().voice(v);
    throw std::runtime_error("no voice plays the source's clip");
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(kFrame);
  }

  // The order of these members matters: `audio` is set up from `engine`, and `second` is destroyed
  // before the engine whose sources point to it.
  Engine engine;
  AudioSystem& audio = AudioSystem::Install(engine, false, 8);
  std::unique_ptr<AudioClip> second = Silence(1.0);
};

struct TimingCase {
  const char* label;
  float pitch;
  bool loop;
  float timeScale;
  int frames;
  bool playing;
  double time;
};

void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.label; }

// Takes only the parameter interface, because TestWithParam would bring in a second testing::Test
// base beside the fixture's.
class AudioTimingTest : public AudioSourceTest, public testing::WithParamInterface<TimingCase> {};

TEST_P(AudioTimingTest, PositionFollowsUnscaledTimeAndPitch) {
  const TimingCase& c = GetParam();
  Time::SetTimeScale(c.timeScale);
  AudioSource* s = MakeSource(second.get());
  s->pitch = c.pitch;
  s->loop = c.loop;
  s->Play();
  Frames(c.frames);
  EXPECT_EQ(s->isPlaying(), c.playing);
  EXPECT_NEAR(s->time(), c.time, 1e-6);
  EXPECT_EQ(s->hasVoice(), c.playing);
  EXPECT_EQ(audio.VoicesInUse(), c.playing ? 1 : 0);
}

// Position is frames / 60 * pitch, wrapped by the clip's one second when looping: 75 frames at
// double pitch give 2.5, which wraps to 0.5. A sound that has ended reads 0, and a negative pitch
// stays at 0 while still counting as playing.
INSTANTIATE_TEST_SUITE_P(
    AudioCases, AudioTimingTest,
    testing::Values(TimingCase{"half way", 1.f, false, 1.f, 30, true, 0.5},
                    TimingCase{"one frame short of the end", 1.f, false, 1.f, 59, true, 59.0 / 60},
                    TimingCase{"at its length", 1.f, false, 1.f, 60, false, 0.0},
                    TimingCase{"loop wraps", 1.f, true, 1.f, 90, true, 0.5},
                    TimingCase{"double pitch ends early", 2.f, false, 1.f, 30, false, 0.0},
                    TimingCase{"half pitch", 0.5f, false, 1.f, 90, true, 0.75},
                    TimingCase{"double pitch loop", 2.f, true, 1.f, 75, true, 0.5},
                    TimingCase{"negative pitch holds", -1.f, false, 1.f, 90, true, 0.0},
                    TimingCase{"game paused, sound goes on", 1.f, false, 0.f, 30, true, 0.5}));

// Runs an action from Update on one frame, where game code calls the audio API.
class AuOnFrame : public Component {
 public:
  int64_t frame = 0;
  std::function<void()> action;
  void Update() override {
    if (Time::frameCount() == frame) action();
  }
};

// Frames count from 1, so an action for frame 1 runs inside the first Frame call. Whatever the
// action captures by reference has to live until then.
void OnFrame(AudioSource* s, int64_t frame, std::function<void()> action) {
  auto* c = s->gameObject()->AddComponent<AuOnFrame>();
  c->frame = frame;
  c->action = std::move(action);
}

// The frame's delta was spent before its Update, so a Play there starts at that frame.
TEST_F(AudioSourceTest, PlayDuringAFrameStartsAtThatFrame) {
  AudioSource* s = MakeSource(second.get());
  OnFrame(s, 1, [s] { s->Play(); });
  double seenInUpdate = -1;
  // Thirty deltas have passed since the Play in frame 1. The system last updated in frame 30, so
  // time() has to add the stretch since then to reach 0.5.
  OnFrame(s, 31, [&] { seenInUpdate = s->time(); });  // before the system's update of that frame
  Frames(1);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(s->time(), 0.0);
  Frames(30);
  EXPECT_NEAR(seenInUpdate, 0.5, 1e-6);
  EXPECT_NEAR(s->time(), 0.5, 1e-6);
  Frames(30);
  EXPECT_FALSE(s->isPlaying());
}

// Paused from Update, between two of the system's updates: the time since the last one counts.
TEST_F(AudioSourceTest, PauseKeepsThePositionAndResumesThere) {
  AudioSource* s = MakeSource(second.get());
  s->Play();
  OnFrame(s, 30, [s] { s->Pause(); });
  Frames(30);
  EXPECT_FALSE(s->isPlaying());
  Frames(120);
  EXPECT_NEAR(s->time(), 0.5, 1e-6);
  EXPECT_FALSE(s->hasVoice());  // a paused sound holds no voice
  s->UnPause();
  Frames(1);
  // The voice starts during the first frame after the resume, when that frame's delta already
  // counts, so it begins one frame past the paused position.
  EXPECT_NEAR(VoiceOf(s).startOffset, 0.5 + kFrame, 1e-6);
  // Fifteen frames since the resume add a quarter second to the half already played; fifteen more
  // reach the end of the clip.
  Frames(14);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.75, 1e-6);
  Frames(15);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, PlayRestartsStopEndsSetTimeSeeks) {
  AudioSource* s = MakeSource(second.get());
  s->Play();
  Frames(30);
  s->Play();
  EXPECT_EQ(s->time(), 0.0);
  Frames(6);
  s->SetTime(0.8);
  Frames(6);
  EXPECT_NEAR(s->time(), 0.9, 1e-6);
  // startOffset is where the voice began, not where it is now, so it stays at 0.8 while time() has
  // moved on to 0.9.
  EXPECT_NEAR(VoiceOf(s).startOffset, 0.8, 1e-6);
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->time(), 0.0);
  Frames(1);
  EXPECT_EQ(audio.VoicesInUse(), 0);
}

TEST_F(AudioSourceTest, OneShotsPlayBesideTheMainClipAndStopWithIt) {
  auto blip = Silence(0.25, "blip");
  AudioSource* s = MakeSource(second.get());
  s->volume = 0.8f;
  s->PlayOneShot(blip.get(), 0.5f);
  // isPlaying speaks only for the main clip, so a one-shot alone leaves it false.
  EXPECT_FALSE(s->isPlaying());
  Frames(1);
  ASSERT_EQ(audio.VoicesInUse(), 1);
  // The source's volume and the one-shot's own scale multiply: 0.8 * 0.5 = 0.4.
  EXPECT_FLOAT_EQ(Device().voice(0).settings.gain, 0.4f);
  Frames(15);
  EXPECT_EQ(audio.VoicesInUse(), 0);  // a quarter second has passed

  s->Play();
  s->PlayOneShot(blip.get());
  s->PlayOneShot(blip.get());
  Frames(1);
  // The main clip and two overlapping copies of the same blip each take a voice.
  EXPECT_EQ(audio.VoicesInUse(), 3);
  s->Stop();
  Frames(1);
  EXPECT_EQ(audio.VoicesInUse(), 0);
}

TEST_F(AudioSourceTest, GainsReachTheVoicesThroughTheGroupChain) {
  AuLogCapture log;
  audio.mixer().SetFloat("MasterVolume", -6.0206f);
  audio.mixer().SetFloat("SoundsVolume", -20.f);
  // The expected gain is the clamped volume times the group's gain times the master's 0.5. An
  // empty or unknown group name leaves only the master in the chain.
  const struct {
    const char* group;
    float volume;
    bool mute;
    float gain;
  } cases[] = {{"Sounds", 0.8f, false, 0.8f * 0.5f * 0.1f},
               {"Music", 0.8f, false, 0.8f * 0.5f},
               {"", 1.f, false, 0.5f},
               {"Sounds", 2.f, false, 0.05f},  // volume is clamped to 1
               {"Sounds", 1.f, true, 0.f},
               {"NoSuchGroup", 1.f, false, 0.5f}};
  std::vector<AudioSource*> sources;
  std::vector<std::unique_ptr<AudioClip>> clips;
  for (const auto& c : cases) {
    // Each source gets its own clip so that VoiceOf can tell the voices apart.
    clips.push_back(Silence(1.0));
    AudioSource* s = MakeSource(clips.back().get());
    s->outputGroup = c.group;
    s->volume = c.volume;
    s->mute = c.mute;
    s->Play();
    sources.push_back(s);
  }
  Frames(1);
  for (size_t i = 0; i < sources.size(); ++i) {
    EXPECT_NEAR(audio.EffectiveGain(*sources[i]), cases[i].gain, 1e-5f) << i;
    EXPECT_NEAR(VoiceOf(sources[i]).settings.gain, cases[i].gain, 1e-5f) << i;
  }
  EXPECT_EQ(log.Count(LogLevel::Warning, "no mixer group 'NoSuchGroup'"), 1);

  audio.mixer().SetFloat("MasterVolume", -80.f);  // a change reaches playing voices next frame
  Frames(1);
  EXPECT_EQ(VoiceOf(sources[0]).settings.gain, 0.f);
}

TEST_F(AudioSourceTest, DisablingStopsAndReEnablingPlaysOnAwakeAgain) {
  AudioSource* s = MakeSource(second.get());
  s->Play();
  Frames(30);
  s->gameObject()->SetActive(false);
  EXPECT_FALSE(s->isPlaying());
  Frames(1);
  EXPECT_EQ(audio.VoicesInUse(), 0);
  // The default playOnAwake starts the clip again from the beginning; the old position does not
  // survive disabling.
  s->gameObject()->SetActive(true);  // playOnAwake
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(s->time(), 0.0);
  // With the flag off, switching the component off and on leaves it silent.
  s->playOnAwake = false;
  s->SetEnabled(false);
  s->SetEnabled(true);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, DestroyingASourceOrAClipFreesTheirVoices) {
  auto doomedClip = Silence(1.0);
  AudioSource* a = MakeSource(second.get());
  AudioSource* b = MakeSource(doomedClip.get());
  a->Play();
  b->Play();
  Frames(1);
  ASSERT_EQ(audio.VoicesInUse(), 2);
  doomedClip.reset();  // while it plays
  // The source holds a plain pointer, so a clip that is destroyed has to clear it, or the next
  // update would read freed memory.
  EXPECT_EQ(b->clip, nullptr);
  EXPECT_FALSE(b->isPlaying());
  Destroy(a->gameObject());
  Frames(1);
  EXPECT_EQ(audio.VoicesInUse(), 0);
  // The device must have let go of the clip pointers too, not just the system's count of voices.
  for (int v = 0; v < Device().VoiceCount(); ++v) EXPECT_EQ(Device().voice(v).clip, nullptr);
}

TEST_F(AudioSourceTest, PlaysItsClipByResourcePathAndWarnsWhenThereIsNone) {
  AuLogCapture log;
  AudioSource* s = MakeSource(nullptr);
  // With no clip set, Play falls back to this path.
  s->clipPath.path = "Sounds/NotThere";
  s->Play();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(log.Count(LogLevel::Warning, "sound 'Sounds/NotThere' is missing"), 1);
  s->SetEnabled(false);
  // A valid clip is set, so the warning below can come only from the source being disabled.
  s->clip = second.get();
  s->Play();
  EXPECT_EQ(log.Count(LogLevel::Warning, "refused, the source is disabled"), 1);
}

TEST(AudioSystemTest, ComponentsInABareEngineGetANullSystem) {
  Engine engine;
  EXPECT_EQ(engine.GetSubsystem<AudioSystem>(), nullptr);
  auto clip = Silence(1.0);
  // Adding the component is what creates the audio system; nothing has installed one before.
  auto* s = GameObject::Create("Bare")->AddComponent<AudioSource>();
  AudioSystem* audio = engine.GetSubsystem<AudioSystem>();
  ASSERT_NE(audio, nullptr);
  EXPECT_EQ(AudioSystem::Current(), audio);
  EXPECT_FALSE(audio->device().IsAudible());
  s->clip = clip.get();
  s->Play();
  engine.Frame(kFrame);
  EXPECT_TRUE(s->hasVoice());

  // The system is reopened in place, so the pointer taken above stays valid and the position goes
  // on across the change.
  AudioSystem::Install(engine, false, 2);  // reopening keeps the playback, on new voices
  EXPECT_EQ(audio->device().VoiceCount(), 2);
  EXPECT_FALSE(s->hasVoice());
  engine.Frame(kFrame);
  EXPECT_TRUE(s->hasVoice());
  EXPECT_NEAR(s->time(), 2 * kFrame, 1e-9);
}

// ---------------------------------------------------------------------------------------
// Voices by priority

class AudioVoiceTest : public AudioSourceTest {
 protected:
  // Reopens the fixture's system with three voices instead of eight, few enough for the sources to
  // compete; the `audio` reference still holds.
  void SetUp() override { AudioSystem::Install(engine, false, 3); }
  // The clips are held by pointer, so they stay where they are when the vector grows and the
  // sources' raw pointers remain valid.
  std::vector<std::unique_ptr<AudioClip>> clips;
  AudioSource* Start(int priority) {
    // Two seconds outlast the frames these tests run, so no voice comes free just because a clip
    // has ended.
    clips.push_back(Silence(2.0, "p" + std::to_string(priority)));
    AudioSource* s = MakeSource(clips.back().get(), priority);
    s->Play();
    return s;
  }
};

TEST_F(AudioVoiceTest, TheMostImportantSourcesAreHeardAndTheRestPlayOnUnheard) {
  const int priorities[] = {128, 10, 200, 0, 50};
  std::vector<AudioSource*> s;
  for (int p : priorities) s.push_back(Start(p));
  Frames(1);
  // Lower numbers matter more: 0, 10 and 50 get the three voices, while 128 and 200 keep playing
  // without one.
  const bool heard[] = {false, true, false, true, true};
  for (size_t i = 0; i < s.size(); ++i) {
    EXPECT_EQ(s[i]->hasVoice(), heard[i]) << "priority " << priorities[i];
    EXPECT_TRUE(s[i]->isPlaying());
  }
  EXPECT_EQ(audio.VoicesInUse(), 3);

  AudioSource* urgent = Start(5);  // takes the voice of the least important heard one
  Frames(1);
  EXPECT_TRUE(urgent->hasVoice());
  EXPECT_FALSE(s[4]->hasVoice());
  EXPECT_TRUE(s[1]->hasVoice() && s[3]->hasVoice());

  Frames(28);
  s[3]->Stop();  // a voice comes free: the next in line picks up where it has got to
  Frames(1);
  ASSERT_TRUE(s[4]->hasVoice());
  // The source started at 0 and has lived through 1 + 1 + 28 + 1 frames, part of them unheard.
  // Priority 50 comes before 128, so it takes the free voice.
  EXPECT_NEAR(VoiceOf(s[4]).startOffset, 31 * kFrame, 1e-6);
  EXPECT_NEAR(s[4]->time(), 31 * kFrame, 1e-6);
  EXPECT_FALSE(s[0]->hasVoice());
}

TEST_F(AudioVoiceTest, AmongEqualPrioritiesTheEarlierKeepsItsVoice) {
  AudioSource* a = Start(100);
  AudioSource* b = Start(100);
  AudioSource* c = Start(100);
  AudioSource* d = Start(100);
  Frames(1);
  EXPECT_TRUE(a->hasVoice() && b->hasVoice() && c->hasVoice());
  EXPECT_FALSE(d->hasVoice());
  b->Play();  // restarting makes it the newest
  Frames(1);
  EXPECT_TRUE(d->hasVoice());
  EXPECT_FALSE(b->hasVoice());
  // Each voice counts its starts, so an unchanged sum over ten frames shows that nothing was
  // handed back and forth.
  const int starts = Device().voice(0).starts + Device().voice(1).starts + Device().voice(2).starts;
  Frames(10);
  EXPECT_EQ(Device().voice(0).starts + Device().voice(1).starts + Device().voice(2).starts, starts)
      << "voices flap between sources of equal priority";
}

TEST_F(AudioVoiceTest, OneShotsCompeteWithTheirSourcesPriority) {
  AudioSource* low = Start(200);
  AudioSource* high = Start(1);
  auto blip = Silence(1.0, "blip");
  high->PlayOneShot(blip.get());
  high->PlayOneShot(blip.get());
  Frames(1);
  EXPECT_TRUE(high->hasVoice());
  EXPECT_FALSE(low->hasVoice());
  // The main clip and two one-shots, all at priority 1, fill the three voices and leave none for
  // the source at 200.
  EXPECT_EQ(audio.VoicesInUse(), 3);
}

// ---------------------------------------------------------------------------------------
// The OpenAL Soft device, on OpenAL Soft's own silent backend

// OpenAL Soft reads its driver list once per process, so this must run before any other
// use of the device in this process; no other test here opens one.
bool UseOpenAlNullBackend() {
  // A function-local static sets the variable on the first call only; later calls return the same
  // result.
  static const bool set = setenv("ALSOFT_DRIVERS", "null", 1) == 0;
  return set;
}

TEST(AudioOpenAlTest, PlaysStealsAndSeeksWithoutOpenAlErrors) {
  ASSERT_TRUE(UseOpenAlNullBackend());
  AuLogCapture log;
  Engine engine;
  AudioSystem& audio = AudioSystem::Install(engine, true, 4);
  if (!audio.device().IsAudible()) GTEST_SKIP() << "this OpenAL Soft has no null backend";
  EXPECT_EQ(audio.device().VoiceCount(), 4);

  auto mono = Silence(0.999);  // an odd sample count: a mono clip sent as stereo is refused
  auto stereo = AudioClip::Decode(kGoodOgg, "tone.ogg");
  std::vector<AudioSource*> sources;
  // Six sources compete for four voices, so 0 to 3 are heard first. Even ones are mono and odd
  // ones stereo. All but the first loop, because the stereo clip lasts only half a second and
  // would otherwise end within the 30 frames below.
  for (int i = 0; i < 6; ++i) {
    auto* s = GameObject::Create("S" + std::to_string(i))->AddComponent<AudioSource>();
    s->clip = i % 2 ? stereo.get() : mono.get();
    s->priority = i;
    s->loop = i > 0;
    s->Play();
    sources.push_back(s);
  }
  for (int i = 0; i < 30; ++i) engine.Frame(kFrame);
  EXPECT_EQ(audio.VoicesInUse(), 4);
  EXPECT_FALSE(sources[4]->hasVoice());
  sources[0]->SetTime(5.0);  // past the end: over at once, and no offset OpenAL refuses
  sources[1]->Pause();
  sources[2]->pitch = 1.5f;
  sources[3]->volume = 0.f;
  engine.Frame(kFrame);
  EXPECT_FALSE(sources[0]->isPlaying());
  // Source 0 has ended and source 1 is paused, which frees two voices for the two that were
  // waiting.
  EXPECT_TRUE(sources[4]->hasVoice() && sources[5]->hasVoice());
  stereo.reset();  // its buffer goes while voices use it
  engine.Frame(kFrame);
  // Sources 1, 3 and 5 lost their clip and source 0 is over, so only 2 and 4 still hold voices.
  EXPECT_EQ(audio.VoicesInUse(), 2);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// Runs in a fresh process: the driver list must be read with no backend in it.
TEST(AudioOpenAlTest, NoDeviceFallsBackToNullWithOneWarning) {
  // This style runs the test binary anew for the child, so it does not inherit OpenAL state from
  // tests that ran earlier.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child reports through its exit code: 0 when all holds, 2 for an audible device or a wrong
  // voice count, 3 for a wrong number of warnings. It leaves through _Exit, which skips the static
  // destructors.
  EXPECT_EXIT(
      {
        setenv("ALSOFT_DRIVERS", "no-such-backend", 1);
        int code = 0;
        {
          AuLogCapture log;
          for (int i = 0; i < 2; ++i) {
            // Two engines run one after the other under a single capture, so the one warning
            // expected is per process, not per engine.
            Engine engine;
            AudioSystem& audio = AudioSystem::Install(engine, true, 5);
            if (audio.device().IsAudible() || audio.device().VoiceCount() != 5) code = 2;
          }
          if (log.Count(LogLevel::Warning, "sounds play silently") != 1) code = 3;
        }
        std::_Exit(code);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
