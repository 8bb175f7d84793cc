// How much air each car of the roster needs for its flips: the real template with its
// catalogue tuning and the game's constants, in empty sky (no ground to touch), ticked
// at the fixed step. Two figures per flip count, both from the moment the wheels leave:
//   held — the turn pedal held from take-off until the car has turned that many full
//          turns (the rotate delay included), the figure a player's air time is read against;
//   landed — the autopilot's plan for that many turns (push, then the pedal against the
//          spin until it stops, with its landing margin), what `--bot-flips` asks of a jump.
// Simulated seconds, not wall time. Prints a Markdown table (or `--csv`).
//   ridgeline_air_time [--csv] [--resources DIR]
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "bench/RunningRace.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/bot/TrackAutopilot.h"
#include "game/catalog/RecordFields.h"
#include "game/catalog/VehicleAssets.h"
#include "game/common/GlobalConstantsController.h"
#include "game/vehicle/PlayerController.h"
#include "game/vehicle/TrackState.h"

namespace {

using namespace engine;

constexpr float kStep = 0.02f;
constexpr int kMaxTurns = 3;
constexpr float kGiveUp = 8.f;  // seconds: a car slower than this has no figure
constexpr float kAutopilotHorizon = 4.f;  // how far ahead the autopilot follows a flight

using OpenSky = bench::RunningRace;  // a race in progress and nothing else, so the pedals act

struct Figures {
  float spinAccel = 0.f, topSpin = 0.f, drag = 0.f;
  float held[kMaxTurns] = {};
  float landed[kMaxTurns] = {};
};

std::string TypeName(game::EVehicleType type) {
  for (const auto& [value, name] : game::VehicleTypeNames())
    if (value == static_cast<int32_t>(type)) return name;
  return "?";
}

// The car's spin as the autopilot models it, from the body as set up.
game::AutopilotView SpinView(const game::PlayerController& car) {
  game::AutopilotView view;
  const Rigidbody2D& body = *car.vehicleRigidbody;
  view.maxSpin = car.MaxAngularVelocity();
  view.spinAccel = body.inertia() > 0.f ? car.Torque() / body.inertia() * math::kRad2Deg : 0.f;
  view.spinDrag = body.angularDrag();
  return view;
}

// Holds the gas (a back flip) from take-off and notes when each full turn is done.
void HoldFromTakeOff(Engine& engine, game::PlayerController& car, Figures& out) {
  car.ResetPlayer({0.f, 5000.f, 0.f});
  car.OnStartLevel();
  car.OnPressedDownRight();
  car.UpdateGroundedCollisionByWheels();  // no wheel touches: the take-off starts now
  float turned = 0.f, last = car.transform().rotation(), t = 0.f;
  int done = 0;
  while (done < kMaxTurns && t < kGiveUp) {
    engine.Frame(kStep);
    t += kStep;
    const float now = car.transform().rotation();
    turned += math::WrapDegrees(now - last + 180.f) - 180.f;
    last = now;
    while (done < kMaxTurns && turned >= 360.f * (done + 1)) out.held[done++] = t;
  }
  car.OnReleasedUpRight();
}

Figures Measure(Engine& engine, const game::VehicleEntity& entity) {
  Figures out;
  const Template* prefab = Resources::LoadTemplate(entity.TemplateName);
  if (!prefab) return out;
  GameObject* root = Instantiate(*prefab, Vector3{0.f, 5000.f, 0.f}, 0.f);
  auto* car = root->GetComponent<game::PlayerController>();
  if (!car || !car->vehicleRigidbody) return out;
  car->SetupPlayer(&entity, nullptr, nullptr);
  const game::AutopilotView view = SpinView(*car);
  out.spinAccel = view.spinAccel;
  out.topSpin = view.maxSpin;
  out.drag = view.spinDrag;
  const float delay = game::GlobalConstantsController::Constants().VehicleRotateDelay;
  for (int n = 1; n <= kMaxTurns; ++n) {
    const float turn = game::AutopilotBrain::TurnSeconds({game::FlightPlan::Kind::Back, n}, view);
    // The autopilot's model gives up past its look-ahead: no figure.
    out.landed[n - 1] = turn < kAutopilotHorizon ? delay + turn : 0.f;
  }
  HoldFromTakeOff(engine, *car, out);
  Destroy(root);
  engine.Frame(kStep);
  return out;
}

void Print(const game::VehicleEntity& e, const Figures& f, bool csv) {
  auto cell = [](float s) {
    char text[16];
    if (s <= 0.f) return std::string("-");
    std::snprintf(text, sizeof text, "%.2f", s);
    return std::string(text);
  };
  if (csv) {
    std::printf("%d,%s,%.0f,%.0f,%.2f", e.Id, TypeName(e.Type).c_str(), f.spinAccel, f.topSpin, f.drag);
    for (float s : f.held) std::printf(",%s", cell(s).c_str());
    for (float s : f.landed) std::printf(",%s", cell(s).c_str());
    std::printf("\n");
    return;
  }
  std::printf("| %2d | %-10s | %5.0f | %4.0f | %4.1f |", e.Id, TypeName(e.Type).c_str(), f.spinAccel,
              f.topSpin, f.drag);
  for (float s : f.held) std::printf(" %4s |", cell(s).c_str());
  for (float s : f.landed) std::printf(" %4s |", cell(s).c_str());
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  bool csv = false;
  std::string resources = RIDGELINE_RESOURCES;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--csv")) csv = true;
    else if (!std::strcmp(argv[i], "--resources") && i + 1 < argc) resources = argv[++i];
    else {
      std::fprintf(stderr, "usage: %s [--csv] [--resources DIR]\n", argv[0]);
      return 2;
    }
  }
  Log::SetStdout(false);
  if (!Resources::SetRoot(resources)) {
    std::fprintf(stderr, "no resources folder at %s\n", resources.c_str());
    return 1;
  }
  Engine engine;
  OpenSky sky;
  GameObject::Create("Constants")->AddComponent<game::GlobalConstantsController>();
  game::GlobalConstantsController::Load();
  game::TrackState::SetCurrent(&sky);
  game::VehicleAssets::SetGraphicsPreparation({});
  game::VehicleAssets::Load();
  if (csv) {
    std::printf("id,type,spin_accel,top_spin,drag,held1,held2,held3,landed1,landed2,landed3\n");
  } else {
    std::printf("| car | type | push °/s² | top °/s | drag | 1 held | 2 held | 3 held | 1 landed | 2 landed | 3 landed |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|\n");
  }
  for (const game::VehicleEntity* e : game::VehicleAssets::GetVehiclesEntityList()) Print(*e, Measure(engine, *e), csv);
  game::TrackState::ClearCurrent(&sky);
  return 0;
}
