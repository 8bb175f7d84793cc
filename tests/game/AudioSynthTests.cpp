// ridgeline-synth: looping recipes close without a click, rendering is deterministic,
// clips peak where the recipe says (never clipping), WAV output decodes back to the same
// samples, and malformed or unsafe recipes are refused with the file and the place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "tools/synth/Synth.h"

namespace fs = std::filesystem;

namespace {

// Goes two directory levels up from the test data path, then into content/sounds, so these tests
// read the game's real recipes and an edit to one can change their results. RIDGELINE_TEST_DATA
// must have no trailing slash, since the first parent_path() would strip just that.
const fs::path kRecipes = fs::path(RIDGELINE_TEST_DATA).parent_path().parent_path() / "content/sounds";

synth::Recipe Load(const fs::path& file) {
  std::ifstream in(file);
  // The last two arguments make bad JSON throw and let recipe files contain comments. A file that
  // can't be opened reads as empty input and throws as well.
  return synth::ParseRecipe(nlohmann::json::parse(in, nullptr, true, true), file.string());
}

// Strict JSON without comments; the fixed name "test.json" is what the expected messages below
// look for.
synth::Recipe FromText(const std::string& text) { return synth::ParseRecipe(nlohmann::json::parse(text), "test.json"); }

// How much larger the step from the last sample back to the first is than the largest
// step near the ends of the clip; a loop plays without a click when this is at most 1.
double WrapJump(const std::vector<int16_t>& x) {
  // Clips need at least 512 samples: the indices are unsigned, so on a shorter one n - 2 - i would
  // wrap round and read out of bounds.
  const size_t n = x.size(), span = 512;
  // Starting at 1 avoids dividing by zero on a silent clip and tolerates a wrap step of one sample
  // unit.
  double largest = 1.0;
  for (size_t i = 0; i + 1 < span; ++i) {
    largest = std::max(largest, std::fabs(static_cast<double>(x[i + 1]) - x[i]));
    largest = std::max(largest, std::fabs(static_cast<double>(x[n - 1 - i]) - x[n - 2 - i]));
  }
  return std::fabs(static_cast<double>(x[0]) - x[n - 1]) / largest;
}

std::vector<fs::path> LoopingRecipes() {
  std::vector<fs::path> out;
  for (const auto& e : fs::recursive_directory_iterator(kRecipes))
    if (e.path().extension() == ".json" && Load(e.path()).loop) out.push_back(e.path());
  // Directory iteration has no specified order; sorting keeps the order of test output stable.
  std::sort(out.begin(), out.end());
  return out;
}

TEST(AudioSynthTest, EveryEngineLoopExistsLoopsAndClosesWithoutAClick) {
  for (const char* type : {"CAR", "SMALL_CAR", "BIG_CAR", "HUGE_CAR", "RACING_CAR", "SPORT_CAR", "MUSCLE_CAR"}) {
    SCOPED_TRACE(type);
    synth::Recipe r = Load(kRecipes / "Engine" / (std::string(type) + ".json"));
    EXPECT_TRUE(r.loop);
    ASSERT_EQ(r.variants.size(), 1u);
    EXPECT_EQ(r.variants[0].out, std::string("Engine/") + type);
  }
  std::vector<fs::path> loops = LoopingRecipes();
  // Also keeps the loop below from passing on an empty list. Further looping recipes may be added
  // freely.
  ASSERT_GE(loops.size(), 9u);  // seven engines and two ambiences
  for (const fs::path& file : loops) {
    SCOPED_TRACE(file.string());
    synth::Recipe r = Load(file);
    for (const synth::Variant& v : r.variants) {
      std::vector<int16_t> pcm = synth::ToPcm16(synth::Render(r, v));
      EXPECT_LE(WrapJump(pcm), 1.0);
      // The slope runs on too: the step into the start matches the steps around it.
      const size_t n = pcm.size();
      // Three consecutive steps: the one before the seam, the one across it and the one after. For
      // samples 10, 20 | 20, 30 they are 10, 0 and 10, a bend of 10 even though the jump itself is
      // 0.
      double into = static_cast<double>(pcm[0]) - pcm[n - 1], before = static_cast<double>(pcm[n - 1]) - pcm[n - 2],
             after = static_cast<double>(pcm[1]) - pcm[0];
      double bend = std::max(std::fabs(into - before), std::fabs(after - into));
      double largestBend = 1.0;
      // Starts at 1 because i = 0 would read pcm[-1] and pcm[n]; neither end's measurement crosses
      // the seam.
      for (size_t i = 1; i + 1 < 512; ++i) {
        // The second difference equals the change between two neighbouring steps, the same
        // quantity as bend, so the two compare directly.
        largestBend = std::max(largestBend, std::fabs(2.0 * pcm[i] - pcm[i - 1] - pcm[i + 1]));
        largestBend = std::max(largestBend, std::fabs(2.0 * pcm[n - 1 - i] - pcm[n - i] - pcm[n - 2 - i]));
      }
      EXPECT_LE(bend, largestBend);
    }
  }
}

// The click measure itself: a 441.3 Hz tone cut to 0.1 s ends mid-cycle and clicks when
// looped; the same tone in a looping recipe is snapped to whole cycles and does not.
TEST(AudioSynthTest, ALoopSnapsItsTonesToWholeCyclesSoTheClickMeasureStaysQuiet) {
  // 0.1 s at 44100 Hz. The tone makes 44.13 cycles, so the last sample is near 13700 while the
  // first is 0; with steps of at most about 1260, WrapJump gives roughly 11.
  std::vector<int16_t> cut(4410);
  for (size_t i = 0; i < cut.size(); ++i)
    cut[i] = static_cast<int16_t>(20000 * std::sin(2 * 3.14159265358979 * 441.3 * static_cast<double>(i) / 44100));
  synth::Recipe r = FromText(R"({"out": "T", "length": 0.1, "loop": true,
                                 "layers": [{"wave": "sine", "freq": 441.3}]})");
  std::vector<int16_t> looped = synth::ToPcm16(synth::Render(r, r.variants[0]));
  struct Case {
    const char* what;
    const std::vector<int16_t>* samples;
    bool clicks;
  } cases[] = {{"cut mid-cycle", &cut, true}, {"looping recipe", &looped, false}};
  // Checks both directions, so a measure that never reported a click would fail here too.
  for (const Case& c : cases) EXPECT_EQ(WrapJump(*c.samples) > 1.0, c.clicks) << c.what;
}

TEST(AudioSynthTest, TheSameRecipeGivesTheSameBytesAndAnotherSeedOthers) {
  for (const char* file : {"Engine/MUSCLE_CAR.json", "Ambient/Lobby.json", "Vehicle/Crash.json"}) {
    SCOPED_TRACE(file);
    // Parsed twice on purpose: parsing has to be repeatable as well as rendering.
    synth::Recipe a = Load(kRecipes / file), b = Load(kRecipes / file);
    auto bytes = [](const synth::Recipe& r, const synth::Variant& v) {
      return synth::EncodeWav(synth::ToPcm16(synth::Render(r, v)), r.rate);
    };
    EXPECT_EQ(bytes(a, a.variants[0]), bytes(b, b.variants[0]));
    synth::Variant other = a.variants[0];
    // Just the seed differs from the first variant, so any change in the bytes comes from it. A
    // recipe listed here must therefore use its seed audibly.
    other.seed += 100;
    EXPECT_NE(bytes(a, a.variants[0]), bytes(a, other));
  }
}

TEST(AudioSynthTest, ClipsPeakAtTheRecipesLevelAndDecodeBackToTheSameSamples) {
  synth::Recipe r = Load(kRecipes / "Vehicle/Crash.json");
  for (const synth::Variant& v : r.variants) {
    SCOPED_TRACE(v.out);
    std::vector<int16_t> pcm = synth::ToPcm16(synth::Render(r, v));
    int peak = 0;
    for (int16_t s : pcm) peak = std::max(peak, std::abs(static_cast<int>(s)));
    // The level is the recipe's peak times the variant's gain at 16-bit full scale: 0.8 and 0.5
    // would give about 13107. The tolerance of one unit absorbs rounding.
    EXPECT_NEAR(peak, r.peak * v.gain * 32767, 1.0);
    // Full scale itself fails, so peak times gain has to stay below 1.
    EXPECT_LT(peak, 32767);
    EXPECT_EQ(pcm.back(), 0) << "a one-shot ends at silence";
    auto wav = synth::EncodeWav(pcm, r.rate);
    auto clip = engine::AudioClip::Decode(wav, v.out);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frequency(), r.rate);
    EXPECT_EQ(clip->data(), pcm);
  }
}

TEST(AudioSynthTest, VariantsAreNumberedAndEveryRecipeOfTheGameParses) {
  synth::Recipe taps = Load(kRecipes / "UI/ButtonTap.json");
  // Fatal on mismatch, because the lines below index up to variants[2]. Numbers in the names start
  // at 1, so index 2 is ButtonTap3.
  ASSERT_EQ(taps.variants.size(), 3u);
  EXPECT_EQ(taps.variants[0].out, "UI/ButtonTap1");
  EXPECT_EQ(taps.variants[2].out, "UI/ButtonTap3");
  for (const auto& e : fs::recursive_directory_iterator(kRecipes))
    if (e.path().extension() == ".json") {
      // A recipe that throws is reported with its path and the walk goes on, so one run lists
      // every broken file.
      EXPECT_NO_THROW(Load(e.path())) << e.path();
    }
}

TEST(AudioSynthTest, MalformedAndUnsafeRecipesAreRefusedNamingThePlace) {
  struct Case {
    const char* recipe;
    // Matched as a substring of the error, so the wording around it may change. Cases that include
    // a place such as layers[0] also pin where the error is reported.
    const char* message;
  } cases[] = {
      {R"({"out": "A", "layers": [{"wave": "sine", "frq": 3}]})", "test.json: layers[0]: unknown key \"frq\""},
      {R"({"out": "A", "layers": [{"wave": "kazoo"}]})", "unknown wave \"kazoo\""},
      {R"({"out": "A", "layers": []})", "\"layers\" must be a non-empty array"},
      {R"({"out": "../../etc/A", "layers": [{"wave": "sine"}]})", "without \"..\""},
      {R"({"out": "/tmp/A", "layers": [{"wave": "sine"}]})", "relative path"},
      {R"({"out": "A b", "layers": [{"wave": "sine"}]})", "letters, digits"},
      {R"({"layers": [{"wave": "sine"}]})", "\"out\" must name the clip"},
      {R"({"out": "A", "loop": true, "layers": [{"wave": "sine", "freq": 100, "freqEnd": 200}]})", "cannot sweep"},
      {R"({"out": "A", "layers": [{"wave": "pulses", "rate": 0}]})", "pulses need a positive"},
      {R"({"out": "A", "layers": [{"wave": "scatter", "count": 2, "event": {"wave": "sine"}}]})",
       "layers[0]: a scattered event needs a \"length\""},
      {R"({"out": "A", "layers": [{"wave": "sine", "tremolo": {"rate": 2, "speed": 1}}]})", "layers[0].tremolo"},
      {R"({"out": "A", "length": 0, "layers": [{"wave": "sine"}]})", "\"length\" must be between"},
      {R"({"out": "A", "variants": [{"pitch": -1}], "layers": [{"wave": "sine"}]})", "variants[0]"},
      {R"({"out": "A", "layers": [{"wave": "notes", "notes": [[0, 1]]}]})", "each note is"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recipe);
    try {
      FromText(c.recipe);
      // Reached when the recipe parsed without throwing; the failure is recorded and the remaining
      // cases still run.
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
