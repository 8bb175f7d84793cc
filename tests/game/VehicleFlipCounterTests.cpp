// The flip counter fed angles as the fixed step would: whole turns either way, turns
// across 0 degrees, turns that reverse, the excess dropped after a count, and a reset or
// a new start in the middle of a turn.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/vehicle/VehicleFlipCounter.h"

namespace {

using game::VehicleFlipCounter;

float Wrap(float degrees) {
  const float w = std::fmod(degrees, 360.f);
  return w < 0.f ? w + 360.f : w;
}

// Turns from `angle` by each segment's degrees (negative: clockwise) in steps of 10 degrees,
// feeding the counter the wrapped angle after every step.
float Turn(VehicleFlipCounter& counter, float angle, const std::vector<float>& segments) {
  for (float segment : segments) {
    const float step = segment < 0.f ? -10.f : 10.f;
    for (int i = 0, n = static_cast<int>(std::lround(std::fabs(segment) / 10.f)); i < n; ++i) {
      angle += step;
      counter.Track(Wrap(angle));
    }
  }
  return angle;
}

struct TurnCase {
  const char* name;
  float start;
  std::vector<float> segments;
  int forward, back;
  float left;  // the net turn not yet counted
};

class VehicleFlipCounterTest : public ::testing::TestWithParam<TurnCase> {};

TEST_P(VehicleFlipCounterTest, CountsWholeTurnsPastThreeQuarters) {
  const TurnCase& c = GetParam();
  VehicleFlipCounter counter;
  counter.Start(Wrap(c.start));
  Turn(counter, c.start, c.segments);
  EXPECT_EQ(counter.ForwardCountRotation(), c.forward);
  EXPECT_EQ(counter.BackCountRotation(), c.back);
  EXPECT_NEAR(counter.RotationAngle(), c.left, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Turns, VehicleFlipCounterTest,
    ::testing::Values(TurnCase{"cw270NotYet", 0.f, {-270.f}, 0, 0, -270.f},
                      TurnCase{"cw280", 0.f, {-280.f}, 1, 0, 0.f},
                      TurnCase{"ccw280", 0.f, {280.f}, 0, 1, 0.f},
                      TurnCase{"cw280AcrossZero", 100.f, {-280.f}, 1, 0, 0.f},
                      TurnCase{"ccw280AcrossZero", 300.f, {280.f}, 0, 1, 0.f},
                      TurnCase{"cw540DropsTheExcess", 0.f, {-540.f}, 1, 0, -260.f},
                      TurnCase{"cw720", 0.f, {-720.f}, 2, 0, -160.f},
                      TurnCase{"rockingAcrossZero", 20.f, {-40.f, 40.f, -40.f, 40.f, -40.f}, 0, 0, -40.f},
                      TurnCase{"forwardThenBack", 0.f, {-300.f, 300.f}, 1, 1, 0.f},
                      TurnCase{"backAndForthNoFlip", 0.f, {-200.f, 200.f, -200.f}, 0, 0, -200.f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VehicleFlipCounterTest, AResetKeepsFollowingTheCarAndAStartRebases) {
  VehicleFlipCounter counter;
  counter.Start(0.f);
  float angle = Turn(counter, 0.f, {-300.f});
  ASSERT_EQ(counter.ForwardCountRotation(), 1);
  counter.Reset();
  EXPECT_EQ(counter.ForwardCountRotation(), 0);
  EXPECT_EQ(counter.RotationAngle(), 0.f);
  counter.Track(Wrap(angle - 10.f));
  EXPECT_NEAR(counter.RotationAngle(), -10.f, 1e-3f) << "the turn goes on from the last angle seen";
  counter.Start(200.f);
  counter.Track(190.f);
  EXPECT_NEAR(counter.RotationAngle(), -10.f, 1e-3f) << "a start counts from its own angle";
}

}  // namespace
