// Determinism: the physics sandbox played headless twice with the same seed and the same
// pedal presses ends in exactly the same state.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/Random.h"
#include "engine/platform/Runner.h"

using namespace engine;

namespace {

// Plays one scene twice from the same seed, 600 frames of 1/60 s each time, and compares the two
// end states as text. Each run builds its own engine, but Random and Input are reached through
// static calls, so they are seeded and reset before the engine exists. State that leaks from the
// first run into the second would show up as a difference.
struct Outcome {
  std::string state;  // every object's dump: positions, rotations and all declared fields
  float carX = 0.f;
};

Outcome PlaySandbox(uint64_t seed) {
  Random::Seed(seed);
  Input::Reset();
  Input::SetButtonTouch("gas", {0.75f, 0.5f}, 1001);
  Engine engine;
  InstallSubsystems(engine, nullptr, false);
  engine.scenes().LoadSceneNow("SandboxPhysics");
  for (int frame = 0; frame < 600; ++frame) {
    // Queued before Frame, so the pedal goes down at frame 30 and up at frame 400.
    if (frame == 30) Input::QueueButton("gas", true);
    if (frame == 400) Input::QueueButton("gas", false);
    engine.Frame(1.0 / 60.0);
  }
  Outcome out;
  for (auto& root : engine.scenes().activeScene()->roots()) out.state += DumpObject(*root).dump();
  // Without a Car, carX stays 0 and |0 - 2| = 2 fails the final check.
  if (GameObject* car = engine.scenes().activeScene()->Find("Car")) out.carX = car->transform().position().x;
  Input::Reset();
  return out;
}

TEST(DeterminismTest, TheSandboxPlaysTheSameTwiceWithOneSeed) {
  ASSERT_TRUE(Resources::SetRoot(RIDGELINE_RESOURCES)) << "build the resources first";
  const Outcome first = PlaySandbox(7);
  const Outcome second = PlaySandbox(7);
  ASSERT_FALSE(first.state.empty());
  EXPECT_EQ(std::hash<std::string>{}(first.state), std::hash<std::string>{}(second.state));
  EXPECT_TRUE(first.state == second.state);
  EXPECT_GT(std::abs(first.carX - 2.f), 5.f) << "the gas pedal should have moved the car from its start";
}

}  // namespace
