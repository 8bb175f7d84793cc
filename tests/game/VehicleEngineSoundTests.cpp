// The engine loop's fades, stepped by hand once per frame: up to the loop's own volume
// and no further, down to silence, held while muted, and not started while the Sound
// setting mutes the car; and its note, which follows a driven car's wheels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/vehicle/VehicleEngineSound.h"
#include "game/vehicle/VehicleSounds.h"
#include "tests/game/VehicleTestKit.h"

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

// The note follows the driven wheels: it starts low at a standstill, climbs as the car
// gets up to speed, by no more than an octave, and falls back when the car stops.
TEST(VehicleEnginePitchTest, ThePitchFollowsTheWheelsFromStandstillToTopSpeed) {
  vehicle_test::World w;
  vehicle_test::MakeGround(0.f);
  vehicle_test::TestCar car = vehicle_test::MakeCar({0.f, 0.36f});
  engine::AudioSource* engineSource = vehicle_test::SoundSource(car.player, 0);
  ASSERT_NE(engineSource, nullptr);
  w.Seconds(0.5);
  car.player->OnStartLevel();
  const float standstill = engineSource->pitch;
  car.player->OnPressedDownRight();
  float highest = standstill, last = standstill;
  bool everFell = false;
  for (int i = 0; i < 250; ++i) {  // 5 s: up to top speed
    w.Steps(1);
    everFell = everFell || engineSource->pitch < last - 0.05f;
    last = engineSource->pitch;
    highest = std::max(highest, last);
  }
  ASSERT_GT(car.player->VehicleVelocity().Magnitude(), 0.9f * car.player->MaxSpeed());
  EXPECT_FALSE(everFell) << "the note only climbs while the car speeds up";
  EXPECT_GT(highest, 1.8f * standstill) << "close to an octave up at top speed";
  EXPECT_LE(highest, 2.f * standstill + 1e-4f) << "no more than an octave";
  car.player->OnReleasedUpRight();
  car.player->OnPressedDownLeft();
  w.Seconds(4.0);
  EXPECT_NEAR(engineSource->pitch, standstill, 0.02f) << "back down once the car has stopped";
}

}  // namespace
