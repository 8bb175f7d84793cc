#include "game/vehicle/sandbox/DriveSandboxPilot.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/vehicle/PlayerController.h"

namespace game {

using engine::Vector2;

namespace {
// Seconds ahead of the car where the road's slope is read for a landing.
constexpr float kLandingLead = 0.3f;
}  // namespace

DriveSandboxPilot::DriveSandboxPilot(std::vector<Vector2> roadPoints, std::vector<TerrainPit> pits)
    : road(std::move(roadPoints)) {
  // A crest: the road climbs into it and falls away after it by more than a car's height.
  constexpr float kSpan = 3.f, kDropSpan = 8.f, kDrop = 0.8f;
  float lastCrest = -1e9f;
  for (const Vector2& p : road) {
    const bool lip = std::any_of(pits.begin(), pits.end(), [&](const TerrainPit& pit) {
      return p.x > pit.startX - 2.f * kSpan && p.x <= pit.endX;
    });
    if (lip) continue;
    const float before = HeightAt(p.x - kSpan), after = HeightAt(p.x + kSpan);
    if (p.y > before + 0.05f && p.y > after && HeightAt(p.x + kDropSpan) < p.y - kDrop && p.x - lastCrest > kSpan) {
      crests.push_back(p.x);
      lastCrest = p.x;
    }
  }
}

float DriveSandboxPilot::HeightAt(float x) const {
  auto it = std::lower_bound(road.begin(), road.end(), x, [](Vector2 p, float v) { return p.x < v; });
  if (it == road.begin()) return it->y;
  if (it == road.end()) return road.back().y;
  const Vector2 b = *it, a = *(it - 1);
  return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
}

DriveSandboxPilot::Pedals DriveSandboxPilot::Decide(const PlayerController& car) const {
  const engine::Vector3 p = car.transform().position();
  const float spin = car.vehicleRigidbody ? car.vehicleRigidbody->angularVelocity() : 0.f;
  return Decide({p.x, p.y}, car.VehicleVelocity(), car.transform().rotation(), spin, car.IsGrounded());
}

DriveSandboxPilot::Pedals DriveSandboxPilot::Decide(Vector2 position, Vector2 velocity, float angleDegrees,
                                                    float angularVelocity, bool grounded) const {
  Pedals out;
  float angle = engine::math::WrapDegrees(angleDegrees);
  if (angle > 180.f) angle -= 360.f;
  if (!grounded) {
    // Meet the road at its own slope a little ahead, counting where the spin will have
    // turned the car a quarter second from now, so it does not overshoot: a car that
    // turns as quickly as the tuned ones lands level on a downslope nose first.
    const float x = position.x + kLandingLead * velocity.x;
    const float slope = std::atan2(HeightAt(x + 1.f) - HeightAt(x - 1.f), 2.f) * engine::math::kRad2Deg;
    const float ahead = angle + 0.25f * angularVelocity - slope;
    if (ahead > levelTolerance) out.brake = true;        // nose up: turn it down
    else if (ahead < -levelTolerance) out.gas = true;    // nose down: lift it
    return out;
  }
  const float speed = velocity.Magnitude();
  if (speed > crestSpeed) {
    const float reach = std::max(speed * lookAheadSeconds, 2.f);
    for (float crest : crests)
      if (crest > position.x && crest < position.x + reach) {
        out.brake = true;
        return out;
      }
  }
  out.gas = true;
  return out;
}

}  // namespace game
