// The audio controllers: mute through the mixer's attenuation parameters and the
// settings, presets drawing variants within their ranges, the one-shot rule, the
// ambience player's start, fade and stop, the per-scene ambient controller, the sound
// catalogue and the catalogue the game ships. The engine is ticked by hand at 1/60 s.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Random.h"
#include "game/audio/AmbientController.h"
#include "game/audio/GlobalAmbientController.h"
#include "game/audio/GlobalAudioController.h"
#include "game/audio/SoundPreset.h"
#include "game/audio/WindowsSounds.h"
#include "game/profile/GlobalSettingsController.h"
#include "game/ui/AbstractWindow.h"
#include "game/ui/WindowSoundPlayer.h"
#include "tools/synth/Synth.h"

namespace fs = std::filesystem;

namespace game {

// The smallest concrete window: it adds nothing, so a test exercises the sound handling it
// inherits from AbstractWindow.
class AuTestWindow : public AbstractWindow {};
RIDGELINE_COMPONENT(AuTestWindow);

namespace {

using Groups = GlobalAudioController::EAudioGroups;
// A fixed step makes durations countable in frames: 30 frames are half a second.
constexpr double kFrame = 1.0 / 60.0;

// A sine of `seconds` at 44.1 kHz as a WAV file.
void WriteTone(const fs::path& file, double seconds, double freq) {
  // The sample count is the duration times the rate, so 0.5 s gives 22050 samples. The peak of
  // 8000 stays well inside the 16-bit range.
  std::vector<int16_t> pcm(static_cast<size_t>(seconds * 44100));
  for (size_t i = 0; i < pcm.size(); ++i)
    pcm[i] = static_cast<int16_t>(8000 * std::sin(2 * 3.14159265358979 * freq * static_cast<double>(i) / 44100));
  auto bytes = synth::EncodeWav(pcm, 44100);
  // An output stream does not create missing directories, so they are made first.
  fs::create_directories(file.parent_path());
  // The stream is a temporary and closes at the end of this statement, so the file is complete
  // before a test loads it.
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

// Builds one variant of a preset. The clip is a path below the resource root without its
// extension, so "Sounds/Tone" stands for res/Sounds/Tone.wav. Equal minimum and maximum values
// take the chance out of the draw.
SoundVariant Variant(const char* clip, float minPitch, float maxPitch, float minVolume, float maxVolume) {
  SoundVariant v;
  v.Clip.path = clip;
  v.MinPitch = minPitch;
  v.MaxPitch = maxPitch;
  v.MinVolume = minVolume;
  v.MaxVolume = maxVolume;
  return v;
}

// Gives a test its own resource tree with three generated tones, fresh preferences and an engine
// with the audio system installed. Time moves only when a test calls Frames().
class AudioControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name and the process id together keep directories apart when tests run side by
    // side.
    dir_ = fs::temp_directory_path() /
           ("ridgeline-audio-" + std::to_string(::getpid()) + "-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    // The three clips differ in length, 0.5, 0.25 and 1 second, so a test can tell from a returned
    // duration which one was played.
    WriteTone(dir_ / "res/Sounds/Tone.wav", 0.5, 440);
    WriteTone(dir_ / "res/Sounds/ToneB.wav", 0.25, 660);
    WriteTone(dir_ / "res/Sounds/Loop.wav", 1.0, 220);
    engine::Resources::SetRoot(dir_ / "res");
    // Clips are cached by path and the tests use the same paths, so without this a test could get
    // a clip that came from an earlier directory.
    engine::AudioClip::ClearCache();
    engine::Prefs::Open(dir_ / "prefs.json");
    engine::Prefs::DeleteAll();
    GlobalSettingsController::ResetForTests();
    // A fixed seed makes the random draws the same from run to run.
    engine::Random::Seed(7);
    engine_ = std::make_unique<engine::Engine>();
    // The system is installed on this engine, so the engine has to exist first, and mixer() works
    // only from here on.
    engine::AudioSystem::Install(*engine_, false);
    engine_->Frame(kFrame);
  }
  void TearDown() override {
    // The engine goes before the clip cache is emptied, because its audio sources point at cached
    // clips.
    engine_.reset();
    engine::AudioClip::ClearCache();
    GlobalSettingsController::ResetForTests();
    engine::Prefs::Close();
    fs::remove_all(dir_);
  }

  // The mixer is fetched anew on each call, since it belongs to the audio system of the current
  // engine.
  engine::AudioMixer& mixer() { return engine::AudioSystem::Current()->mixer(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_->Frame(kFrame);
  }
  // The static calls of GlobalAudioController work through the instance made here, so tests that
  // do not use the returned pointer still need it.
  GlobalAudioController* MakeAudioController() {
    return engine::GameObject::Create("Audio")->AddComponent<GlobalAudioController>();
  }
  engine::AudioSource* MakeSource(const char* name = "Source") {
    auto* s = engine::GameObject::Create(name)->AddComponent<engine::AudioSource>();
    // With this off, a playing source proves that the call under test started it.
    s->playOnAwake = false;
    return s;
  }
  // Creates a preset of the given type on an object of its own; the engine owns it, so tests do
  // not delete it.
  template <class P = SoundPreset>
  P* MakePreset(std::vector<SoundVariant> variants) {
    auto* p = engine::GameObject::Create("Preset")->AddComponent<P>();
    p->Variants = std::move(variants);
    return p;
  }
  GlobalAmbientController* MakeAmbientPlayer() {
    auto* go = engine::GameObject::Create("Ambient");
    // The source is added before the controller, which finds it on the same object and offers it
    // as ambientAudioSource.
    go->AddComponent<engine::AudioSource>()->playOnAwake = false;
    return go->AddComponent<GlobalAmbientController>();
  }

  fs::path dir_;
  std::unique_ptr<engine::Engine> engine_;
};

// ---- mixer groups and settings ------------------------------------------------------

TEST_F(AudioControlTest, AttenuationOfEachGroupIsMinus80WhenMutedAnd0Otherwise) {
  GlobalAudioController* audio = MakeAudioController();
  struct Case {
    Groups group;
    bool mute;
    const char* parameter;
    const char* otherParameter;
    const char* groupName;
    float decibels;
  } cases[] = {{Groups::MUSIC, true, "MusicAttenuation", "SoundsAttenuation", "Music", -80.f},
               {Groups::MUSIC, false, "MusicAttenuation", "SoundsAttenuation", "Music", 0.f},
               {Groups::SOUNDS, true, "SoundsAttenuation", "MusicAttenuation", "Sounds", -80.f},
               {Groups::SOUNDS, false, "SoundsAttenuation", "MusicAttenuation", "Sounds", 0.f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameter + std::string(c.mute ? " muted" : " unmuted"));
    // The parameter under test starts at -40, which is neither of the expected answers, so a call
    // that did nothing would fail. The other one starts at 0 to show that it is left alone.
    mixer().SetFloat(c.otherParameter, 0.f);
    mixer().SetFloat(c.parameter, -40.f);
    EXPECT_TRUE(audio->ChangeAudioGroupAttenuation(c.group, c.mute));
    // The value 1 is none of the levels expected here, so a read that left the variable untouched
    // would show.
    float value = 1.f, other = 1.f;
    ASSERT_TRUE(mixer().GetFloat(c.parameter, value));
    EXPECT_EQ(value, c.decibels);
    EXPECT_EQ(mixer().FindGroup(c.groupName)->volumeDecibels(), c.decibels);  // the group itself follows
    ASSERT_TRUE(mixer().GetFloat(c.otherParameter, other));
    EXPECT_EQ(other, 0.f);
    EXPECT_EQ(audio->IsAudioGroupMuted(c.group), c.mute);
    EXPECT_EQ(GlobalAudioController::GetAudioGroupAttenuationParameterName(c.group), c.parameter);
  }
  EXPECT_EQ(GlobalAudioController::MusicAudioMixerGroup(), mixer().FindGroup("Music"));
  EXPECT_EQ(GlobalAudioController::SoundsAudioMixerGroup(), mixer().FindGroup("Sounds"));
  EXPECT_EQ(audio->GetAudioMixerGroup("Sounds"), mixer().FindGroup("Sounds"));
  // An unknown group name gives null and does not throw, unlike the unknown enum values tested
  // further down.
  EXPECT_EQ(audio->GetAudioMixerGroup("Horn"), nullptr);
}

TEST_F(AudioControlTest, AGroupReadsBackAsMutedOnlyAtExactlyMinus80) {
  MakeAudioController();
  struct Case {
    float set;
    bool muted;
  } cases[] = {{-80.f, true},  {-79.99f, false}, {0.f, false}, {-20.f, false},
               {-200.f, true},  // the mixer clamps to its floor, which is the muted level
               {std::numeric_limits<float>::quiet_NaN(), true}};
  // The value that is not a number must read back as muted as well, so a broken level ends in
  // silence and not in an undefined one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    mixer().SetFloat("SoundsAttenuation", c.set);
    mixer().SetFloat("MusicAttenuation", c.set);
    EXPECT_EQ(GlobalAudioController::AreSoundsMuted(), c.muted);
    EXPECT_EQ(GlobalAudioController::IsMusicMuted(), c.muted);
  }
}

TEST_F(AudioControlTest, TheSettingsMuteTheGroupsOnceLoadedAndOnEveryChange) {
  // The preferences hold 0 for music and 1 for sound, so after the load music must be muted and
  // sound must not. The settings say "on" while the controller asks "muted", so the sense is
  // reversed on the way.
  engine::Prefs::SetInt("QVT_SETTINGS_Music", 0);
  engine::Prefs::SetInt("QVT_SETTINGS_Sound", 1);
  // The controller exists before the settings load here; the next test has the opposite order, and
  // both must end in the same state.
  GlobalAudioController* audio = MakeAudioController();
  EXPECT_FALSE(GlobalAudioController::IsMusicMuted()) << "nothing applies before the settings load";
  GlobalSettingsController::Load();
  EXPECT_TRUE(GlobalAudioController::IsMusicMuted());
  EXPECT_FALSE(GlobalAudioController::AreSoundsMuted());

  GlobalSettingsHolder& settings = GlobalSettingsController::Current();
  settings.Music.ChangeValue(true);
  EXPECT_FALSE(GlobalAudioController::IsMusicMuted());
  settings.Sound.ChangeValue(false);
  float sounds = 0.f;
  mixer().GetFloat("SoundsAttenuation", sounds);
  EXPECT_EQ(sounds, -80.f);

  // Gone: no more following, and the class-wide reads answer false.
  engine::Destroy(audio->gameObject());
  // The destruction takes effect during a frame, and with it the controller stops listening to the
  // settings.
  Frames(1);
  settings.Sound.ChangeValue(true);
  mixer().GetFloat("SoundsAttenuation", sounds);
  // Sound was just switched on again, yet the mixer stays at -80 because no controller is left to
  // pass the change on.
  EXPECT_EQ(sounds, -80.f);
  // The answer is false although the mixer still stands at -80: without an instance the call does
  // not look at the mixer.
  EXPECT_FALSE(GlobalAudioController::AreSoundsMuted());
  EXPECT_EQ(GlobalAudioController::SoundsAudioMixerGroup(), nullptr);
}

TEST_F(AudioControlTest, AControllerMadeAfterTheLoadAppliesTheSettingsAtOnce) {
  GlobalSettingsController::Load();
  // This change happens before there is a controller to hear it, so the one made next has to read
  // the current values itself.
  GlobalSettingsController::Current().Sound.ChangeValue(false);
  MakeAudioController();
  EXPECT_TRUE(GlobalAudioController::AreSoundsMuted());
  // The preferences were emptied in SetUp, so music has its default value, which is on.
  EXPECT_FALSE(GlobalAudioController::IsMusicMuted());
}

TEST_F(AudioControlTest, WithoutAMixerNothingHappensAndUnknownGroupsAreRejected) {
  GlobalAudioController* audio = MakeAudioController();
  audio->SetAudioMixer(nullptr);
  EXPECT_FALSE(audio->ChangeAudioGroupAttenuation(Groups::MUSIC, true));
  EXPECT_FALSE(audio->IsAudioGroupMuted(Groups::MUSIC));
  EXPECT_EQ(GlobalAudioController::MusicAudioMixerGroup(), nullptr);
  // The group is checked even when there is no mixer: 2 lies just past the two known groups and
  // throws, where a valid group would have given false.
  EXPECT_THROW(audio->ChangeAudioGroupAttenuation(static_cast<Groups>(2), true), std::invalid_argument);
  EXPECT_THROW(GlobalAudioController::GetAudioGroupAttenuationParameterName(static_cast<Groups>(-1)),
               std::invalid_argument);
  engine::Destroy(audio->gameObject());
  Frames(1);
  // The overload with an argument sets the state, the one without reads it.
  GlobalAudioController::IsMusicMuted(true);  // no controller: nothing to do, nothing breaks
  EXPECT_FALSE(GlobalAudioController::IsMusicMuted());
}

// ---- presets ------------------------------------------------------------------------

TEST_F(AudioControlTest, AFixedVariantAlwaysPlaysItsClipAtItsPitchAndVolume) {
  // Minimum and maximum are equal, so each of the fifty draws must give the same pitch and volume.
  SoundPreset* preset = MakePreset({Variant("Sounds/Tone", 1.f, 1.f, 0.5f, 0.5f)});
  engine::AudioSource* source = MakeSource();
  for (int i = 0; i < 50; ++i) {
    ASSERT_TRUE(preset->SetRandomClip(source, {}));
    // Load returns the same cached object for a path, which is why comparing pointers is enough
    // here and in the tests below.
    EXPECT_EQ(source->clip, engine::AudioClip::Load("Sounds/Tone"));
    EXPECT_EQ(source->pitch, 1.f);
    EXPECT_EQ(source->volume, 0.5f);
  }
}

TEST_F(AudioControlTest, ARandomVariantIsDrawnWithPitchAndVolumeInsideItsOwnRanges) {
  // The ranges of the two variants do not overlap, neither in pitch nor in volume. A draw that
  // took the clip from one and the numbers from the other would fall outside the range it is
  // checked against.
  SoundPreset* preset = MakePreset({Variant("Sounds/Tone", 0.9f, 1.1f, 0.2f, 0.4f),
                                    Variant("Sounds/ToneB", 1.5f, 2.0f, 0.7f, 0.9f)});
  const engine::AudioClip* tone = engine::AudioClip::Load("Sounds/Tone");
  engine::AudioSource* source = MakeSource();
  int drawn[2] = {0, 0};
  float lowest = 10.f, highest = 0.f;
  for (int i = 0; i < 400; ++i) {
    ASSERT_TRUE(preset->SetRandomClip(source, {}));
    // The drawn variant is not reported, so it is worked out from the clip on the source.
    const SoundVariant& v = preset->Variants[source->clip == tone ? 0 : 1];
    ++drawn[source->clip == tone ? 0 : 1];
    EXPECT_GE(source->pitch, v.MinPitch);
    EXPECT_LE(source->pitch, v.MaxPitch);
    EXPECT_GE(source->volume, v.MinVolume);
    EXPECT_LE(source->volume, v.MaxVolume);
    if (source->clip == tone) lowest = std::min(lowest, source->pitch), highest = std::max(highest, source->pitch);
  }
  // An even choice gives about 200 of 400 draws to each variant with a spread of about 10, so 120
  // leaves wide room for chance and still catches a choice that favours one variant.
  EXPECT_GT(drawn[0], 120);
  EXPECT_GT(drawn[1], 120);
  // The first variant runs from 0.9 to 1.1, so the limits 0.92 and 1.08 ask for a draw in the
  // lowest and the highest tenth of the range. About 200 draws make missing either of them very
  // unlikely.
  EXPECT_LT(lowest, 0.92f) << "draws spread over the range";
  EXPECT_GT(highest, 1.08f);
}

// A modifier multiplies what the preset has put on the source, and several are applied one after
// the other.
TEST_F(AudioControlTest, ModifiersScaleTheDrawInOrder) {
  SoundPreset* preset = MakePreset({Variant("Sounds/Tone", 1.f, 1.f, 0.5f, 0.5f)});
  auto* go = engine::GameObject::Create("Modifiers");
  auto* twice = go->AddComponent<SoundPresetModifier>();
  twice->MinPitch = twice->MaxPitch = 2.f;
  twice->MinVolume = twice->MaxVolume = 0.5f;
  auto* drift = go->AddComponent<SoundPresetModifier>();
  drift->MinPitch = 0.9f, drift->MaxPitch = 1.1f;
  engine::AudioSource* source = MakeSource();
  // Pitch is 1 x 2 = 2 and volume is 0.5 x 0.5 = 0.25.
  ASSERT_TRUE(preset->SetRandomClip(source, {twice}));
  EXPECT_FLOAT_EQ(source->pitch, 2.f);
  EXPECT_FLOAT_EQ(source->volume, 0.25f);
  // The second draw starts again from the variant and not from the pitch of 2 left on the source;
  // otherwise the result would be near 4. With the drift it lies between 2 x 0.9 = 1.8 and 2 x 1.1
  // = 2.2.
  ASSERT_TRUE(preset->SetRandomClip(source, {twice, drift}));
  EXPECT_GE(source->pitch, 1.8f);
  EXPECT_LE(source->pitch, 2.2f);
  EXPECT_FALSE(twice->Apply(nullptr));
}

TEST_F(AudioControlTest, APresetWithoutSourceVariantsOrClipSetsNothing) {
  // One source serves the four cases, because none of them may change it: a trace left by one
  // would show in the next.
  engine::AudioSource* source = MakeSource();
  struct Case {
    const char* what;
    std::vector<SoundVariant> variants;
    bool withSource;
  } cases[] = {{"no source", {Variant("Sounds/Tone", 1, 1, 0.5f, 0.5f)}, false},
               {"no variants", {}, true},
               {"a variant without a clip", {Variant("", 1, 1, 0.5f, 0.5f)}, true},
               {"a missing clip", {Variant("Sounds/Nowhere", 1, 1, 0.5f, 0.5f)}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SoundPreset* preset = MakePreset(c.variants);
    EXPECT_FALSE(preset->SetRandomClip(c.withSource ? source : nullptr, {}));
    EXPECT_EQ(source->clip, nullptr);
    // A source starts at volume 1 and the variants ask for 0.5, so a volume set before the missing
    // clip was noticed would show here.
    EXPECT_EQ(source->volume, 1.f);
  }
}

// ---- playing one-shots and music ----------------------------------------------------

TEST_F(AudioControlTest, OneShotsAndMusicPlayOnlyWhileTheirGroupIsAudible) {
  // Muting stops a sound before it starts: the call returns 0 seconds and leaves the source as it
  // was. Each kind looks at its own group, so muted music does not hold back a sound, nor the
  // reverse.
  GlobalAudioController* audio = MakeAudioController();
  SoundPreset* preset = MakePreset({Variant("Sounds/Tone", 1, 1, 0.5f, 0.5f)});
  struct Case {
    bool musicMuted, soundsMuted, music;
    bool plays;
  } cases[] = {{false, false, false, true}, {false, true, false, false}, {true, false, false, true},
               {false, false, true, true},  {true, false, true, false},  {false, true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.music ? "music" : "sound") + (c.musicMuted ? ", music muted" : "") +
                 (c.soundsMuted ? ", sounds muted" : ""));
    audio->ChangeAudioGroupAttenuation(Groups::MUSIC, c.musicMuted);
    audio->ChangeAudioGroupAttenuation(Groups::SOUNDS, c.soundsMuted);
    // A new source for each case, since the check for an empty clip would fail on one that had
    // already played.
    engine::AudioSource* source = MakeSource();
    float seconds = c.music ? GlobalAudioController::PlayMusic(source, preset)
                            : GlobalAudioController::PlaySound(source, preset);
    EXPECT_EQ(source->isPlaying(), c.plays);
    // The return value is the length of the drawn clip, 0.5 s for this tone at pitch 1.
    EXPECT_FLOAT_EQ(seconds, c.plays ? 0.5f : 0.f);
    // Muted: not even prepared, so no clip was drawn onto the source.
    EXPECT_EQ(source->clip != nullptr, c.plays);
  }
  EXPECT_EQ(GlobalAudioController::PlaySound(MakeSource(), nullptr), 0.f);
  EXPECT_EQ(GlobalAudioController::PlaySound(nullptr, preset), 0.f);
}

TEST_F(AudioControlTest, SourcesAreRoutedToTheirGroups) {
  MakeAudioController();
  engine::AudioSource* engineLoop = MakeSource("Engine");
  engine::AudioSource* music = MakeSource("Music");
  // The arguments after the source are its priority and whether it loops. The music call below
  // leaves both out and gets priority 2 and no looping.
  GlobalAudioController::SetupSoundsAudioSource(engineLoop, 2, true);
  GlobalAudioController::SetupMusicAudioSource(music);
  EXPECT_EQ(engineLoop->outputGroup, "Sounds");
  EXPECT_EQ(engineLoop->priority, 2);
  EXPECT_TRUE(engineLoop->loop);
  EXPECT_EQ(music->outputGroup, "Music");
  EXPECT_EQ(music->priority, 2);
  EXPECT_FALSE(music->loop);
  // The group is muted through the mixer and not through the controller, to show that the routing
  // alone silences a source that is playing.
  mixer().SetFloat("SoundsAttenuation", -80.f);
  engineLoop->clip = engine::AudioClip::Load("Sounds/Loop");
  engineLoop->Play();
  EXPECT_EQ(engine::AudioSystem::Current()->EffectiveGain(*engineLoop), 0.f);
}

TEST_F(AudioControlTest, WindowsPlayTheCataloguesPresetsOnTheirOwnSource) {
  // Window sounds go through the same play rule as the others, so an audio controller has to
  // exist.
  MakeAudioController();
  auto* catalogue = engine::GameObject::Create("Catalogue")->AddComponent<WindowsSounds>();
  catalogue->buttonTap = MakePreset({Variant("Sounds/ToneB", 1, 1, 0.7f, 0.7f)});
  auto* window = engine::GameObject::Create("Window")->AddComponent<AuTestWindow>();
  // The result 0.25 is the length of ToneB in seconds. The window has a source of its own at this
  // point, although the test gave it none.
  EXPECT_FLOAT_EQ(window->PlayWindowSound(WindowSoundPlayer::BUTTON_TAP), 0.25f);
  EXPECT_TRUE(window->audioSource->isPlaying());
  EXPECT_EQ(window->audioSource->outputGroup, "Sounds");
  // The catalogue holds just the button tap, so opening a window finds no preset and plays
  // nothing.
  EXPECT_EQ(window->PlayWindowSound(WindowSoundPlayer::WINDOW_OPEN), 0.f) << "a preset the catalogue lacks";
  GlobalAudioController::AreSoundsMuted(true);
  EXPECT_EQ(window->PlayWindowSound(WindowSoundPlayer::BUTTON_TAP), 0.f);
}

// ---- ambience -----------------------------------------------------------------------

TEST_F(AudioControlTest, AFadeFrom08ReachesHalfWayAtHalfThePeriodAndStopsAt0001) {
  GlobalAmbientController* player = MakeAmbientPlayer();
  auto* preset = MakePreset<AmbientPreset>({Variant("Sounds/Loop", 1, 1, 0.8f, 0.8f)});
  int stops = 0;
  // The event is static and outlives the test while the callback refers to a local counter, so it
  // is registered under this fixture and removed at the end.
  GlobalAmbientController::onAmbientStop.Add(this, [&] { ++stops; });
  GlobalAmbientController::PlayAmbient(preset);
  ASSERT_TRUE(GlobalAmbientController::IsAmbientPlaying());
  engine::AudioSource* source = player->ambientAudioSource;
  EXPECT_TRUE(source->loop);
  EXPECT_FLOAT_EQ(source->volume, 0.8f);

  GlobalAmbientController::StartAmbientFade(1.5f);
  // 45 frames are half of the 1.5 s period, so half of 0.8 must be left.
  Frames(45);  // 0.75 s
  EXPECT_NEAR(source->volume, 0.4f, 1e-3f);
  EXPECT_TRUE(source->isPlaying());
  float last = source->volume;
  int frames = 45;
  // The limit of 200 frames ends the loop if the fade does not stop; the expected end is near
  // frame 90.
  while (source->isPlaying() && frames < 200) {
    // Keeps the volume from before the latest frame, so that afterwards the last audible step can
    // be shown to lie above the threshold.
    last = source->volume;
    Frames(1);
    ++frames;
    if (source->isPlaying()) {
      EXPECT_GT(source->volume, 0.001f) << "still playing although faded out";
    }
  }
  EXPECT_FALSE(source->isPlaying());
  EXPECT_LE(source->volume, 0.001f);
  EXPECT_GT(last, 0.001f);
  // Two frames of leeway cover rounding and the frame in which the stop is noticed.
  EXPECT_NEAR(frames * kFrame, 1.5, 2 * kFrame);
  EXPECT_FALSE(GlobalAmbientController::IsAmbientPlaying());
  EXPECT_FALSE(player->isFading());
  EXPECT_EQ(stops, 1);
  GlobalAmbientController::onAmbientStop.RemoveAll(this);
}

TEST_F(AudioControlTest, AStartWhileAnAmbiencePlaysOrFadesDoesNothing) {
  GlobalAmbientController* player = MakeAmbientPlayer();
  auto* lobby = MakePreset<AmbientPreset>({Variant("Sounds/Loop", 1, 1, 0.8f, 0.8f)});
  auto* track = MakePreset<AmbientPreset>({Variant("Sounds/Tone", 1, 1, 0.6f, 0.6f)});
  const engine::AudioClip* loop = engine::AudioClip::Load("Sounds/Loop");
  GlobalAmbientController::PlayAmbient(lobby);
  Frames(10);
  // The second start is ignored and not queued: clip and volume stay those of the first.
  GlobalAmbientController::PlayAmbient(track);
  EXPECT_EQ(player->ambientAudioSource->clip, loop);
  EXPECT_FLOAT_EQ(player->ambientAudioSource->volume, 0.8f);

  GlobalAmbientController::StartAmbientFade(0.5f);
  // Five of the thirty frames that the fade takes, so the ambience is still sounding and a new
  // start is refused as before.
  Frames(5);
  GlobalAmbientController::PlayAmbient(track);
  EXPECT_EQ(player->ambientAudioSource->clip, loop);
  EXPECT_TRUE(player->isFading());

  // With the five frames above this makes 45, well past the end of the half-second fade.
  Frames(40);
  ASSERT_FALSE(GlobalAmbientController::IsAmbientPlaying());
  GlobalAmbientController::PlayAmbient(track);  // stopped: a new one may start
  EXPECT_EQ(player->ambientAudioSource->clip, engine::AudioClip::Load("Sounds/Tone"));
  EXPECT_FLOAT_EQ(player->ambientAudioSource->volume, 0.6f);
  EXPECT_TRUE(GlobalAmbientController::IsAmbientPlaying());
}

TEST_F(AudioControlTest, AFadeRunsOnRealTimeWhileTheGameIsPaused) {
  MakeAmbientPlayer();
  GlobalAmbientController::PlayAmbient(MakePreset<AmbientPreset>({Variant("Sounds/Loop", 1, 1, 0.8f, 0.8f)}));
  // With the time scale at 0 the game clock stands still, so the fade can only finish if it counts
  // unscaled time.
  engine::Time::SetTimeScale(0.f);
  GlobalAmbientController::StartAmbientFade(0.5f);
  // 40 frames are 0.67 s of real time, more than the half second the fade needs.
  Frames(40);
  // The scale is put back before the check, so that a failure does not leave time standing still.
  engine::Time::SetTimeScale(1.f);
  EXPECT_FALSE(GlobalAmbientController::IsAmbientPlaying()) << "a paused race must not keep its ambience";
}

TEST_F(AudioControlTest, AnAmbienceThatRunsOutByItselfReportsItsStop) {
  GlobalAmbientController* player = MakeAmbientPlayer();
  // PlayAmbient must leave this setting alone, or the clip would loop and not run out.
  player->ambientAudioSource->loop = false;  // a scene may set up its source so
  int stops = 0;
  GlobalAmbientController::onAmbientStop.Add(this, [&] { ++stops; });
  GlobalAmbientController::PlayAmbient(MakePreset<AmbientPreset>({Variant("Sounds/ToneB", 1, 1, 1, 1)}));
  // 10 frames are 0.17 s, still inside the 0.25 s clip; the next ten bring it to 0.33 s.
  Frames(10);
  EXPECT_TRUE(GlobalAmbientController::IsAmbientPlaying());
  Frames(10);  // past 0.25 s
  EXPECT_FALSE(GlobalAmbientController::IsAmbientPlaying());
  EXPECT_EQ(stops, 1);
  // The player has to remember that the stop was reported, or it would report it again on each
  // later frame.
  Frames(5);
  EXPECT_EQ(stops, 1);
  GlobalAmbientController::onAmbientStop.RemoveAll(this);
}

TEST_F(AudioControlTest, WithoutAPlayerTheAmbienceCallsDoNothing) {
  EXPECT_FALSE(GlobalAmbientController::IsAmbientPlaying());
  // Without a player the default volume is 1, so a caller that scales by it changes nothing.
  EXPECT_EQ(GlobalAmbientController::GetDefaultVolume(), 1.f);
  GlobalAmbientController::PlayAmbient(MakePreset<AmbientPreset>({Variant("Sounds/Loop", 1, 1, 1, 1)}));
  GlobalAmbientController::StartAmbientFade(1.f);
  GlobalAmbientController::StopAmbient();
  auto* go = engine::GameObject::Create("Ambient");
  // The volume is set before the controller is added, because the controller takes its default
  // from the source it finds.
  go->AddComponent<engine::AudioSource>()->volume = 0.6f;
  go->AddComponent<GlobalAmbientController>();
  EXPECT_FLOAT_EQ(GlobalAmbientController::GetDefaultVolume(), 0.6f);
}

// The ambience player outlives the scenes and the per-scene controllers feed it: a leaving scene
// starts the fade, and the next one waits for the stop before its own preset begins.
TEST_F(AudioControlTest, ASceneAmbienceFadesOutWithItsSceneAndTheNextOneFollowsTheFade) {
  GlobalAmbientController* player = MakeAmbientPlayer();
  auto* lobby = MakePreset<AmbientPreset>({Variant("Sounds/Loop", 1, 1, 0.8f, 0.8f)});
  // The preset carries its own fade period, and the scene's end below uses it; half a second is 30
  // frames.
  lobby->fadePeriod = 0.5f;
  auto* track = MakePreset<AmbientPreset>({Variant("Sounds/Tone", 1, 1, 0.6f, 0.6f)});
  auto* lobbyScene = engine::GameObject::Create("Lobby")->AddComponent<AmbientController>();
  lobbyScene->PlayAmbient();
  EXPECT_FALSE(GlobalAmbientController::IsAmbientPlaying()) << "no preset, nothing to play";
  lobbyScene->SetAmbientPreset(lobby);
  lobbyScene->PlayAmbient();
  EXPECT_TRUE(GlobalAmbientController::IsAmbientPlaying());

  engine::Destroy(lobbyScene->gameObject());
  // The frame carries out the destruction. The player is a separate object, so it stays and starts
  // to fade.
  Frames(1);
  EXPECT_TRUE(player->isFading());
  EXPECT_EQ(AmbientController::instance, nullptr);

  auto* trackScene = engine::GameObject::Create("Track")->AddComponent<AmbientController>();
  trackScene->SetAmbientPreset(track);
  // A direct call to the player would be dropped during the fade, as an earlier test shows; the
  // scene's controller keeps the request and waits.
  trackScene->PlayAmbient();
  EXPECT_TRUE(trackScene->isWaitingForStop());
  EXPECT_EQ(player->ambientAudioSource->clip, engine::AudioClip::Load("Sounds/Loop"));
  // 40 frames are past the end of the fade, so the stop has been reported and the waiting preset
  // started without another call.
  Frames(40);
  EXPECT_FALSE(trackScene->isWaitingForStop());
  EXPECT_EQ(player->ambientAudioSource->clip, engine::AudioClip::Load("Sounds/Tone"));
  EXPECT_TRUE(GlobalAmbientController::IsAmbientPlaying());
}

// ---- the catalogue ------------------------------------------------------------------

TEST_F(AudioControlTest, TheCatalogueAnswersByNameAndVehicleTypeAndNullWithoutAnInstance) {
  // The accessors are static and must answer null before a catalogue exists.
  EXPECT_EQ(WindowsSounds::ButtonTap(), nullptr);
  EXPECT_EQ(WindowsSounds::LobbyAmbient(), nullptr);
  EXPECT_EQ(WindowsSounds::VehicleEngine(EVehicleType::HUGE_CAR), nullptr);
  auto* catalogue = engine::GameObject::Create("Catalogue")->AddComponent<WindowsSounds>();
  // Seven separate presets, so that comparing pointers shows exactly which field was returned.
  SoundPreset* engines[7];
  for (SoundPreset*& p : engines) p = MakePreset({Variant("Sounds/Loop", 1, 1, 1, 1)});
  catalogue->vehicleEngineCar = engines[0];
  catalogue->vehicleEngineSmallCar = engines[1];
  catalogue->vehicleEngineBigCar = engines[2];
  catalogue->vehicleEngineHugeCar = engines[3];
  catalogue->vehicleEngineRacingCar = engines[4];
  catalogue->vehicleEngineSportCar = engines[5];
  catalogue->vehicleEngineMuscleCar = engines[6];
  struct Case {
    int type;
    int preset;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 0}, {-1, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(WindowsSounds::VehicleEngine(static_cast<EVehicleType>(c.type)), engines[c.preset]) << c.type;
  // Find goes by the accessor's name with a capital first letter, not by the spelling of the
  // field.
  EXPECT_EQ(WindowsSounds::Find("VehicleEngineHugeCar"), engines[3]);
  EXPECT_EQ(WindowsSounds::Find("Horn"), nullptr);
}

// Every accessor of the shipped catalogue has a preset, and every variant's clip exists.
TEST_F(AudioControlTest, TheShippedCatalogueHasClipsForEverySound) {
  engine::Resources::SetRoot(RIDGELINE_RESOURCES);
  // The shipped clips may share paths with the generated ones, so the cache is emptied after the
  // root has changed.
  engine::AudioClip::ClearCache();
  const engine::Template* prefab = engine::Resources::LoadTemplate("Prefabs/Audio/GlobalAudio");
  ASSERT_NE(prefab, nullptr);
  // The instances checked next are set by the components of this prefab as they wake up.
  engine::Instantiate(*prefab);
  ASSERT_NE(WindowsSounds::instance, nullptr);
  ASSERT_NE(GlobalAudioController::instance, nullptr);
  ASSERT_NE(GlobalAmbientController::instance, nullptr);
  // The list is kept by hand: a sound added to the catalogue has to be added here as well to be
  // covered.
  const char* names[] = {"LobbyAmbient", "TrackAmbient", "WindowOpen", "WindowClose", "ButtonTap",
                         "PickupSoftCurrency", "PickupCollectableObject", "TrackFinished", "TrackFinishLine",
                         "EntranceIntoPortal", "TrackActiveCheckpoint", "TrafficLightStartDrive", "BridgeLifting",
                         "VehicleEngineCar", "VehicleEngineSmallCar", "VehicleEngineBigCar", "VehicleEngineHugeCar",
                         "VehicleEngineRacingCar", "VehicleEngineSportCar", "VehicleEngineMuscleCar", "VehicleCrash",
                         "VehicleLanding", "VehicleSlowDown", "VehicleSlowDownShort", "StartCar"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    SoundPreset* preset = WindowsSounds::Find(name);
    ASSERT_NE(preset, nullptr);
    ASSERT_FALSE(preset->Variants.empty());
    for (const SoundVariant& v : preset->Variants) {
      const engine::AudioClip* clip = v.LoadClip();
      ASSERT_NE(clip, nullptr) << v.Clip.path;
      // The lower limit rejects a clip that loads but is empty or cut short.
      EXPECT_GT(clip->length(), 0.05);
      // The draw needs ordered ranges, and a volume above 1 would be louder than the recorded
      // clip.
      EXPECT_LE(v.MinPitch, v.MaxPitch);
      EXPECT_LE(v.MinVolume, v.MaxVolume);
      EXPECT_LE(v.MaxVolume, 1.f);
    }
  }
  // These clips are looked up directly by vehicle type, apart from the presets, so their files
  // need a check of their own.
  for (const char* type : {"CAR", "SMALL_CAR", "BIG_CAR", "HUGE_CAR", "RACING_CAR", "SPORT_CAR", "MUSCLE_CAR"})
    EXPECT_NE(engine::AudioClip::Load(std::string("Sounds/Engine/") + type), nullptr) << type;
  EXPECT_NE(WindowsSounds::LobbyAmbient()->FadePeriod(), 0.f);
  // The ambience runs through the Music group, so the player's music switch silences it too.
  EXPECT_EQ(GlobalAmbientController::instance->ambientAudioSource->outputGroup, "Music");
}

}  // namespace
}  // namespace game
