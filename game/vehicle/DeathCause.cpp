#include "game/vehicle/DeathCause.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "game/vehicle/PlayerController.h"
#include "game/vehicle/TrackState.h"

namespace game {

namespace {

// The lowest point of the car's solid shapes (body and wheels), in world space.
float LowestPoint(const PlayerController& car) {
  float low = car.transform().position().y;
  for (const engine::Collider2D* c : car.gameObject()->GetComponentsInChildren<engine::Collider2D>())
    if (!c->isTrigger()) low = std::min(low, c->bounds().min.y);
  return low;
}

// A trap that belongs to a track object (a saw, a windmill's blades) rather than to the
// terrain: some object on its path up answers the car's triggers.
bool IsTrackObjectTrap(const engine::GameObject& trap) {
  return trap.GetComponentInParent<ITrackObjectActions>() != nullptr;
}

}  // namespace

std::string DeathCauseOf(const PlayerController& car, const engine::Collider2D& by) {
  const engine::GameObject& other = *by.gameObject();
  if (other.CompareTag("DeathGround")) return "pit";
  if (!other.CompareTag("Trap")) return "roof";
  if (IsTrackObjectTrap(other)) return "hazard";
  // A cliff's trap lies below the rim: a car that reaches it has gone over the edge, so
  // some part of it is lower than the trap's top. One that touches it from higher up
  // was still on the road.
  return LowestPoint(car) < by.bounds().max.y ? "cliff" : "rim";
}

void LogDeath(const PlayerController& car, const engine::Collider2D& by, const char* cause) {
  if (TrackState::IsTrackFinished() || TrackState::IsPlayerCrossFinishLine()) return;
  const engine::Vector3 p = car.transform().position();
  const std::string word = cause ? cause : DeathCauseOf(car, by);
  char where[64];
  std::snprintf(where, sizeof where, " at %.2f %.2f by ", p.x, p.y);
  engine::Log::Info("Car died: cause=" + word + where + by.gameObject()->name());
}

}  // namespace game
