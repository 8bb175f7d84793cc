// The car joined to the sound catalogue: with VehicleHooks installed and the game's
// audio controllers in the scene, each body type's engine loop is a clip of its own
// preset, the start and crash one-shots come from theirs, and the Sound setting's mute
// keeps the one-shots from playing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "game/audio/GlobalAudioController.h"
#include "game/audio/SoundPreset.h"
#include "game/audio/WindowsSounds.h"
#include "game/catalog/VehicleAssets.h"
#include "game/vehicle/VehicleHooks.h"
#include "game/vehicle/VehicleSounds.h"
#include "tests/game/VehicleTestKit.h"

using namespace vehicle_test;
using game::PlayerController;

namespace {

// Compares clip pointers, so a match means the source holds the very object that a variant of the
// preset loads, not merely a similar sound. A null clip or an unknown preset gives false. A
// misspelt preset therefore fails a positive check, but it would satisfy a check that the clip is
// absent.
bool IsClipOf(const engine::AudioClip* clip, const char* preset) {
  const game::SoundPreset* found = game::WindowsSounds::Find(preset);
  if (!clip || !found) return false;
  for (const game::SoundVariant& v : found->Variants)
    if (v.LoadClip() == clip) return true;
  return false;
}

struct EngineCase {
  int vehicleId;
  const char* preset;
};

class VehicleHooksTest : public ::testing::Test {
 protected:
  // The resource root has to be set before the audio template can load, and instantiating that
  // template is what must fill WindowsSounds::instance. A failed ASSERT here also keeps the test
  // body from running.
  void SetUp() override {
    ASSERT_TRUE(engine::Resources::SetRoot(RIDGELINE_RESOURCES)) << "build the resources first";
    game::VehicleHooks::Install();
    const engine::Template* audio = engine::Resources::LoadTemplate("Prefabs/Audio/GlobalAudio");
    ASSERT_NE(audio, nullptr);
    engine::Instantiate(*audio);
    ASSERT_NE(game::WindowsSounds::instance, nullptr);
    game::VehicleAssets::Load();
  }
  void TearDown() override {
    // These hooks are static and outlive the fixture, so each is cleared here and a later test in
    // the same process does not start with them.
    game::VehicleAssets::Unload();
    game::VehicleAssets::SetGraphicsPreparation({});
    game::VehicleSounds::SetEngineLoader(nullptr);
    game::VehicleSounds::SetOneShotPlayer(nullptr);
    game::VehicleSounds::SetMutedQuery(nullptr);
  }

  // An unknown id is reported with EXPECT and returned as null, because ASSERT cannot be used in a
  // function that returns a value. Callers must check the result.
  PlayerController* Spawn(int id) {
    const game::VehicleEntity* entity = game::VehicleAssets::GetVehicleEntity(id);
    EXPECT_NE(entity, nullptr);
    if (!entity) return nullptr;
    auto* p = engine::Instantiate(*engine::Resources::LoadTemplate(entity->TemplateName), {0.f, 1.f, 0.f}, 0.f)
                  ->GetComponent<PlayerController>();
    p->SetupPlayer(entity, nullptr, nullptr);
    p->ResetPlayer({0.f, 1.f, 0.f});
    return p;
  }
  // As a member it exists before SetUp and is destroyed after TearDown, so it spans the life of
  // each spawned car.
  World world;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the fixture's.
class VehicleEngineLoopTest : public VehicleHooksTest, public ::testing::WithParamInterface<EngineCase> {};

TEST_P(VehicleEngineLoopTest, TheEngineLoopAndTheStartSoundComeFromTheSoundCatalogue) {
  PlayerController* p = Spawn(GetParam().vehicleId);
  ASSERT_NE(p, nullptr);
  const engine::AudioSource* loop = p->EngineSound().Source();
  ASSERT_NE(loop, nullptr);
  EXPECT_TRUE(IsClipOf(loop->clip, GetParam().preset)) << GetParam().preset;
  EXPECT_TRUE(loop->loop);
  EXPECT_GT(p->EngineSound().DefaultVolume(), 0.f) << "the variant's volume is the loop's full volume";
  ASSERT_NE(SoundSource(p, 1), nullptr);
  EXPECT_TRUE(IsClipOf(SoundSource(p, 1)->clip, game::VehicleSounds::START_CAR)) << "placed at the start";
}

TEST_F(VehicleHooksTest, TheCrashPlaysUnlessSoundsAreMuted) {
  // The pass with sounds on comes first and proves that the crash can be heard at all; without it
  // the muted pass could succeed for the wrong reason.
  for (const bool muted : {false, true}) {
    SCOPED_TRACE(muted ? "muted" : "sounds on");
    game::GlobalAudioController::AreSoundsMuted(muted);
    if (muted && !game::GlobalAudioController::AreSoundsMuted()) GTEST_SKIP() << "no mixer to mute in this run";
    PlayerController* p = Spawn(1);
    ASSERT_NE(p, nullptr);
    world.track.car = p;
    world.track.PlayerDied();
    ASSERT_NE(SoundSource(p, 1), nullptr);
    EXPECT_EQ(IsClipOf(SoundSource(p, 1)->clip, game::VehicleSounds::VEHICLE_CRASH), !muted);
    // Clears the crash so the muted pass starts on a track that has not crashed yet, with a new
    // car.
    world.track.crashed = false;
  }
  game::GlobalAudioController::AreSoundsMuted(false);
}

const EngineCase kEngines[] = {
    {1, "VehicleEngineCar"},       {2, "VehicleEngineSmallCar"},  {3, "VehicleEngineBigCar"},
    {7, "VehicleEngineHugeCar"},   {8, "VehicleEngineRacingCar"}, {4, "VehicleEngineSportCar"},
    {9, "VehicleEngineMuscleCar"},
};

// The preset doubles as the test's name, so each row needs a different preset made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(BodyTypes, VehicleEngineLoopTest, ::testing::ValuesIn(kEngines),
                         [](const auto& info) { return std::string(info.param.preset); });

}  // namespace
