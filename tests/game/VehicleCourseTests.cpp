// Every car of the catalogue, headless, through the drive sandbox's course on the real
// terrain with the plain pedal policy of DriveSandboxPilot: it must reach the finish
// alive, without a flip, in a sane time. Also keeps the cars apart: the small ones turn
// quicker in the air than the huge ones, and the racing cars are the fastest.
// COURSE_TRACE=X prints each run five times a second from x = X on, for tuning.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/catalog/VehicleAssets.h"
#include "game/vehicle/sandbox/DriveSandboxGround.h"
#include "game/vehicle/sandbox/DriveSandboxPilot.h"
#include "tests/game/VehicleTestKit.h"

using namespace vehicle_test;
using game::PlayerController;

namespace {

constexpr float kStartX = 0.f, kStartY = 0.65f, kFinishX = 530.f;
constexpr double kTimeLimit = 60.0;

struct CourseRun {
  bool finished = false;
  bool died = false;
  bool fellIntoPit = false;
  float x = 0.f, y = 0.f;
  double seconds = 0.0;
  float topSpeed = 0.f;
  int flips = 0;
};

class VehicleCourseTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(engine::Resources::SetRoot(RIDGELINE_RESOURCES)) << "build the resources first";
    game::VehicleAssets::SetGraphicsPreparation({});
    game::VehicleAssets::Load();
  }
  void TearDown() override { game::VehicleAssets::Unload(); }
};

CourseRun Drive(World& w, int vehicleId) {
  CourseRun run;
  const game::VehicleEntity* entity = game::VehicleAssets::GetVehicleEntity(vehicleId);
  if (!entity) return run;
  // The game's own vehicle constants, as the sandbox and the races load them.
  engine::GameObject::Create("Constants")->AddComponent<game::GlobalConstantsController>();
  game::GlobalConstantsController::Load();
  engine::GameObject::Create("Course")->AddComponent<game::DriveSandboxGround>();
  const engine::Template* prefab = engine::Resources::LoadTemplate(entity->TemplateName);
  if (!prefab) return run;
  auto* p = engine::Instantiate(*prefab, {kStartX, kStartY, 0.f}, 0.f)->GetComponent<PlayerController>();
  if (!p) return run;
  w.track.car = p;
  p->SetupPlayer(entity, nullptr, nullptr);
  p->ResetPlayer({kStartX, kStartY, 0.f});
  w.Seconds(1.0);
  p->OnStartLevel();
  p->onCrash.Add(&run, std::function<void()>([&run] { run.fellIntoPit = true; }));
  p->onForwardRotated.Add(&run, std::function<void(int)>([&run](int n) { run.flips += n; }));
  p->onBackRotated.Add(&run, std::function<void(int)>([&run](int n) { run.flips += n; }));

  const game::DriveSandboxPilot pilot(game::DriveSandboxGround::Road(), game::DriveSandboxGround::Pits());
  bool gas = false, brake = false;
  for (; run.seconds < kTimeLimit; run.seconds += kStep) {
    const game::DriveSandboxPilot::Pedals want = pilot.Decide(*p);
    // Like a thumb: let go of one pedal before pressing the other.
    if (gas && !want.gas) p->OnReleasedUpRight();
    if (brake && !want.brake) p->OnReleasedUpLeft();
    if (want.gas && !gas) p->OnPressedDownRight();
    if (want.brake && !brake) p->OnPressedDownLeft();
    gas = want.gas;
    brake = want.brake;
    w.Steps(1);
    const engine::Vector3 at = p->transform().position();
    run.x = at.x;
    run.y = at.y;
    if (std::getenv("COURSE_TRACE") && at.x > std::atof(std::getenv("COURSE_TRACE")) && static_cast<int>(run.seconds / kStep) % 5 == 0)
      std::printf("t %.2f x %.1f y %.1f a %.0f w %.0f v %.1f %s %s%s\n", run.seconds, at.x, at.y, engine::math::WrapDegrees(p->transform().rotation()), p->vehicleRigidbody->angularVelocity(), p->VehicleVelocity().Magnitude(), p->IsGrounded() ? "G" : "air", gas ? "gas" : "", brake ? "brake" : "");
    run.topSpeed = std::max(run.topSpeed, p->VehicleVelocity().Magnitude());
    if (!p->IsALive() || w.track.deaths > 0) {
      run.died = true;
      break;
    }
    if (at.x >= kFinishX) {
      run.finished = true;
      break;
    }
  }
  p->onCrash.RemoveAll(&run);
  p->onForwardRotated.RemoveAll(&run);
  p->onBackRotated.RemoveAll(&run);
  return run;
}

TEST_P(VehicleCourseTest, FinishesTheCourseWithThePlainPolicy) {
  World w;
  const CourseRun run = Drive(w, GetParam());
  const char* how = run.fellIntoPit ? "fell into a pit" : "wrecked on its roof";
  EXPECT_FALSE(run.died) << "vehicle " << GetParam() << " " << how << " at x " << run.x << " y " << run.y << " after "
                         << run.seconds << " s";
  EXPECT_TRUE(run.finished) << "vehicle " << GetParam() << " only reached x " << run.x << " in " << run.seconds << " s";
  EXPECT_EQ(run.flips, 0) << "the plain policy keeps every car level";
  EXPECT_LT(run.seconds, 50.0);
  std::printf("vehicle %d: finish in %.1f s, top speed %.1f\n", GetParam(), run.seconds, run.topSpeed);
}

// Straight from rest in the air, the gas held: the fastest spin a car reaches.
float AirSpin(World& w, int vehicleId) {
  const game::VehicleEntity* entity = game::VehicleAssets::GetVehicleEntity(vehicleId);
  const engine::Template* prefab = entity ? engine::Resources::LoadTemplate(entity->TemplateName) : nullptr;
  if (!prefab) return 0.f;
  auto* p = engine::Instantiate(*prefab, {0.f, 400.f, 0.f}, 0.f)->GetComponent<PlayerController>();
  p->SetupPlayer(entity, nullptr, nullptr);
  p->ResetPlayer({0.f, 400.f, 0.f});
  p->OnStartLevel();
  p->UpdateGroundedCollisionByWheels();  // no wheel on the ground: the take-off begins
  w.Seconds(1.0);                        // and is confirmed
  p->OnPressedDownRight();
  float fastest = 0.f;
  for (int i = 0; i < 40; ++i) {
    w.Steps(1);
    fastest = std::max(fastest, std::fabs(p->vehicleRigidbody->angularVelocity()));
  }
  return fastest;
}

class VehicleCharacterTest : public VehicleCourseTest {};

// Pairs of cars and what sets the first apart from the second.
struct Contrast {
  int first, second;
  const char* trait;
};

TEST_F(VehicleCharacterTest, TheBodyTypesFeelDifferent) {
  const Contrast quicker[] = {
      {8, 1, "the racing Hornet finishes before the plain Pebble"},
      {17, 4, "the legendary racing Thunder finishes before the sport Dart"},
      {9, 3, "the muscle Stallion finishes before the big Mule"},
  };
  for (const Contrast& c : quicker) {
    double a, b;
    {
      World w;
      a = Drive(w, c.first).seconds;
    }
    {
      World w;
      b = Drive(w, c.second).seconds;
    }
    EXPECT_LT(a, b - 0.5) << c.trait;
  }
  const Contrast nimbler[] = {
      {2, 3, "the small Sprout turns quicker in the air than the big Mule"},
      {2, 7, "the small Sprout turns quicker in the air than the huge Boulder"},
      {1, 7, "the plain Pebble turns quicker in the air than the huge Boulder"},
  };
  for (const Contrast& c : nimbler) {
    float a, b;
    {
      World w;
      a = AirSpin(w, c.first);
    }
    {
      World w;
      b = AirSpin(w, c.second);
    }
    EXPECT_GT(a, 1.2f * b) << c.trait;
  }
  // The huge cars push hardest: more force for their weight than a plain car's on a climb.
  const auto* huge = game::VehicleAssets::GetVehicleEntity(7);
  const auto* small = game::VehicleAssets::GetVehicleEntity(2);
  ASSERT_TRUE(huge && small);
  EXPECT_GT(huge->AccelerationForce, 2.f * small->AccelerationForce) << "the huge Boulder is the strong one";
  EXPECT_GT(huge->Mass, 2.f * small->Mass) << "and the heavy one";
}

INSTANTIATE_TEST_SUITE_P(Roster, VehicleCourseTest, ::testing::Range(1, 23),
                         [](const auto& info) { return "Vehicle_" + std::to_string(info.param); });

}  // namespace
