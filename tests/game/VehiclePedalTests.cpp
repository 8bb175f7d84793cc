// The pedals pressed and released on the ground and in the air: which pedal events the
// car raises, whether it keeps moving and whether its engine comes up, for each order of
// presses of the gas and the brake; and nothing at all once the pedals are locked.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "tests/game/VehicleTestKit.h"

using namespace vehicle_test;
using game::PlayerController;

namespace {

// The last value of each pedal event, and how many were raised.
struct PedalRecorder {
  bool gas = false, brake = false, turnBack = false, turnForward = false;
  int raised = 0;
  explicit PedalRecorder(PlayerController* p) {
    p->onGasPressed.Add(this, std::function<void(bool)>([this](bool on) { Note(gas, on); }));
    p->onBrakePressed.Add(this, std::function<void(bool)>([this](bool on) { Note(brake, on); }));
    p->onTurnBackPressed.Add(this, std::function<void(bool)>([this](bool on) { Note(turnBack, on); }));
    p->onTurnForwardPressed.Add(this, std::function<void(bool)>([this](bool on) { Note(turnForward, on); }));
  }
  void Note(bool& pedal, bool on) {
    pedal = on;
    ++raised;
  }
};

// "G"/"g": gas down/up, "B"/"b": brake down/up.
void Press(PlayerController* p, const std::string& presses) {
  for (char c : presses) {
    switch (c) {
      case 'G': p->OnPressedDownRight(); break;
      case 'g': p->OnReleasedUpRight(); break;
      case 'B': p->OnPressedDownLeft(); break;
      case 'b': p->OnReleasedUpLeft(); break;
      default: FAIL() << "unknown press " << c;
    }
  }
}

struct PedalCase {
  const char* name;
  bool grounded;
  const char* presses;
  bool gas, brake, turnBack, turnForward, move, engineUp;
};

class VehiclePedalTest : public ::testing::TestWithParam<PedalCase> {};

TEST_P(VehiclePedalTest, EachPressRaisesItsPedalAndMovesTheCar) {
  const PedalCase& c = GetParam();
  World w;
  TestCar car = MakeCar({0.f, 5.f}, FloatingEntity());
  if (c.grounded) {
    car.SetWheelsGrounded(true);
    w.Seconds(0.4);  // past the landing
  }
  PedalRecorder r(car.player);
  Press(car.player, c.presses);
  EXPECT_EQ(r.gas, c.gas);
  EXPECT_EQ(r.brake, c.brake);
  EXPECT_EQ(r.turnBack, c.turnBack);
  EXPECT_EQ(r.turnForward, c.turnForward);
  EXPECT_EQ(car.player->IsMove(), c.move);
  w.Steps(5);
  const engine::AudioSource* engineSource = car.player->EngineSound().Source();
  ASSERT_NE(engineSource, nullptr);
  EXPECT_EQ(engineSource->volume > 0.f, c.engineUp) << "volume " << engineSource->volume;
}

INSTANTIATE_TEST_SUITE_P(
    Presses, VehiclePedalTest,
    ::testing::Values(
        PedalCase{"groundGas", true, "G", true, false, false, false, true, true},
        PedalCase{"groundGasReleased", true, "Gg", false, false, false, false, false, false},
        PedalCase{"groundBrake", true, "B", false, true, false, false, true, false},
        PedalCase{"groundBrakeReleased", true, "Bb", false, false, false, false, false, false},
        // Releasing the brake with the gas held drives on.
        PedalCase{"groundGasThenBrakeReleased", true, "GBb", true, false, false, false, true, true},
        // Releasing the gas with the brake held leaves the brake on; a car at rest under the
        // brake then stops moving, and its engine with it.
        PedalCase{"groundBrakeThenGasReleased", true, "BGg", false, true, false, false, true, false},
        PedalCase{"groundBothReleased", true, "GBgb", false, false, false, false, false, false},
        PedalCase{"airGas", false, "G", false, false, true, false, true, false},
        PedalCase{"airBrake", false, "B", false, false, false, true, true, false},
        PedalCase{"airGasThenBrakeReleased", false, "GBb", false, false, true, false, true, false},
        PedalCase{"airBrakeThenGasReleased", false, "BGg", false, false, false, true, true, false},
        PedalCase{"airBothReleased", false, "BGbg", false, false, false, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct LockCase {
  const char* name;
  bool crossed, finished, dead;
};

class VehiclePedalLockTest : public ::testing::TestWithParam<LockCase> {};

TEST_P(VehiclePedalLockTest, LockedPedalsDoNothing) {
  const LockCase& c = GetParam();
  World w;
  TestCar car = MakeCar({0.f, 5.f}, FloatingEntity());
  car.SetWheelsGrounded(true);
  w.Seconds(0.4);
  w.track.crossed = c.crossed;
  w.track.finished = c.finished;
  if (c.dead) car.player->Die();
  PedalRecorder r(car.player);
  Press(car.player, "GB");
  EXPECT_EQ(r.raised, 0);
  EXPECT_FALSE(car.player->IsMove());
  Press(car.player, "bg");
  EXPECT_EQ(r.raised, 0);
}

INSTANTIATE_TEST_SUITE_P(Locks, VehiclePedalLockTest,
                         ::testing::Values(LockCase{"crossedTheFinish", true, false, false},
                                           LockCase{"trackFinished", false, true, false},
                                           LockCase{"dead", false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
