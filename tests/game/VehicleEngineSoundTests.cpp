// The engine loop's fades, stepped by hand once per frame: up to the loop's own volume
// and no further, down to silence, held while muted, and not started while the Sound
// setting mutes the car.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/vehicle/VehicleEngineSound.h"
#include "game/vehicle/VehicleSounds.h"

namespace {

using game::VehicleEngineSound;
using game::VehicleSounds;

class VehicleEngineSoundTest : public ::testing::TestWithParam<float> {
 protected:
  void SetUp() override {
    const float volume = GetParam();
    VehicleSounds::SetEngineLoader([volume](engine::AudioSource&, const std::string&, float& v) {
      v = volume;
      return true;
    });
    source = engine::GameObject::Create("Engine")->AddComponent<engine::AudioSource>();
    sound.Attach(source);
    sound.Setup(game::EVehicleType::CAR, {}, 0.6f);
  }
  void TearDown() override {
    VehicleSounds::SetEngineLoader(nullptr);
    VehicleSounds::SetMutedQuery(nullptr);
  }

  // Frames until the fade ends; fails if the volume ever leaves [0, full] or goes the
  // wrong way.
  int FadeFrames(bool in) {
    int frames = 0;
    float last = source->volume;
    while ((in ? sound.IsStarting() : sound.IsEnding()) && frames < 1000) {
      sound.UpdateFade();
      ++frames;
      EXPECT_GE(source->volume, 0.f);
      EXPECT_LE(source->volume, sound.DefaultVolume());
      EXPECT_TRUE(in ? source->volume > last : source->volume < last) << "frame " << frames;
      last = source->volume;
    }
    return frames;
  }

  engine::Engine engine;
  engine::AudioSource* source = nullptr;
  VehicleEngineSound sound;
};

TEST_P(VehicleEngineSoundTest, FadesInToItsOwnVolumeAndOutToSilence) {
  const float full = GetParam();
  ASSERT_FLOAT_EQ(sound.DefaultVolume(), full);
  ASSERT_EQ(source->volume, 0.f);
  sound.Play(true);
  const int in = FadeFrames(true);
  EXPECT_EQ(source->volume, full);
  EXPECT_NEAR(in, std::ceil(full / sound.StartingStep()), 1.0);
  sound.UpdateFade();
  EXPECT_EQ(source->volume, full) << "a finished fade stays";
  sound.Play(false);
  const int out = FadeFrames(false);
  EXPECT_EQ(source->volume, 0.f);
  EXPECT_NEAR(out, std::ceil(full / sound.EndingStep()), 1.0);
}

TEST_P(VehicleEngineSoundTest, AMutedLoopHoldsItsFadeAndAMutedCarStartsNone) {
  sound.Play(true);
  sound.UpdateFade();
  const float partway = source->volume;
  sound.Mute(true);
  for (int i = 0; i < 10; ++i) sound.UpdateFade();
  EXPECT_EQ(source->volume, partway);
  sound.Mute(false);
  sound.UpdateFade();
  EXPECT_GT(source->volume, partway);

  sound.Stop();
  sound.Reset();
  VehicleSounds::SetMutedQuery([] { return true; });
  sound.Play(true);
  EXPECT_FALSE(sound.IsStarting());
  sound.UpdateFade();
  EXPECT_EQ(source->volume, 0.f);
}

INSTANTIATE_TEST_SUITE_P(Volumes, VehicleEngineSoundTest, ::testing::Values(0.8f, 0.5f, 0.2f));

}  // namespace
