#include "game/race/TrackRespawn.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/common/GameLog.h"
#include "game/profile/Player.h"
#include "game/race/BaseTrackStrategy.h"
#include "game/race/RaceLog.h"
#include "game/services/AnalyticsController.h"
#include "game/track_objects/StartPlayerPositionObject.h"
#include "game/track_objects/TrackCheckpoint.h"
#include "game/vehicle/PlayerController.h"
#include "game/vehicle/WheelController.h"

namespace game {

void TrackRespawn::Reset() {
  restartCheckpoint = nullptr;
  respawnAmount = respawnByCoinsAmount = respawnOfferAmount = 0;
}

void TrackRespawn::SaveCheckpoint(TrackCheckpoint* checkpoint) {
  restartCheckpoint = checkpoint;
  if (strategy) strategy->SaveCheckpointTrackTimer();
  const auto time = strategy ? strategy->GetTrackTime() : BaseTrackStrategy::TimeSpan::zero();
  RaceLog().Info("Checkpoint saved at " + RaceSeconds(time));
  AnalyticsController::TrackEvent("Track checkpoint was activated");
}

void TrackRespawn::CountRespawn(ETrackRespawnType respawnType, int trackId) {
  ++respawnAmount;
  if (respawnType == ETrackRespawnType::COINS) ++respawnByCoinsAmount;
  if (!TrackAssets::IsTutorialPackTrack(trackId))
    if (Player* player = Player::Current()) player->AddStatsRespawnTrack();
  RaceLog().Info(restartCheckpoint ? "Respawn at the checkpoint" : "Respawn at the start");
}

engine::Vector3 TrackRespawn::RespawnPosition(StartPlayerPositionObject* start) {
  if (restartCheckpoint) return restartCheckpoint->GetPosition();
  if (strategy) strategy->ResetCheckpoints();
  return start ? start->GetTransform()->position() : engine::Vector3{};
}

namespace {

// How far above a wheel the road search starts, and how far down it looks: a marker
// stands a little above the road, never metres.
constexpr float kSearchAbove = 1.5f;
constexpr float kSearchDepth = 4.f;

struct WheelRest {
  engine::Vector2 offset;  ///< of the wheel's centre from the car's origin, the car level
  float radius = 0.f;
  engine::Vector2 road;    ///< the road below the wheel
};

}  // namespace

// The marker's height is one value for every car, while wheels differ in size, and a
// level car on a slope holds one wheel in the air: such a car dropped and bounced.
void TrackRespawn::PlaceOnRoad(PlayerController& car) {
  engine::Rigidbody2D* body = car.gameObject()->GetComponent<engine::Rigidbody2D>();
  const engine::Vector2 origin = car.transform().position().XY();
  engine::QueryFilter2D filter;
  filter.tag = "Ground";
  filter.ignoreBody = body;
  std::vector<WheelRest> wheels;
  for (WheelController* wheel : car.gameObject()->GetComponentsInChildren<WheelController>()) {
    const auto* circle = wheel->gameObject()->GetComponent<engine::CircleCollider2D>();
    if (!circle) continue;
    // From the transforms: the physics shapes follow the reset car only at the next step.
    const engine::Vector3 scale = wheel->transform().lossyScale();
    const engine::Vector2 centre = wheel->transform().position().XY() + circle->offset();
    const float radius = circle->radius() * std::max(std::fabs(scale.x), std::fabs(scale.y));
    const engine::RaycastHit2D hit =
        engine::Physics2D::Raycast(centre + engine::Vector2{0.f, kSearchAbove}, {0.f, -1.f}, kSearchAbove + kSearchDepth, filter);
    if (!hit) return;
    wheels.push_back({centre - origin, radius, hit.point});
  }
  if (wheels.size() < 2) return;
  std::sort(wheels.begin(), wheels.end(), [](const WheelRest& a, const WheelRest& b) { return a.offset.x < b.offset.x; });
  const WheelRest &back = wheels.front(), &front = wheels.back();
  const float angle = std::atan2(front.road.y - back.road.y, front.road.x - back.road.x);
  const engine::Vector2 up{-std::sin(angle), std::cos(angle)};
  auto turned = [angle](engine::Vector2 v) {
    return engine::Vector2{v.x * std::cos(angle) - v.y * std::sin(angle), v.x * std::sin(angle) + v.y * std::cos(angle)};
  };
  engine::Vector2 rest, offsets;
  for (const WheelRest& w : wheels) {
    rest = rest + w.road + up * w.radius;
    offsets = offsets + turned(w.offset);
  }
  const float n = static_cast<float>(wheels.size());
  const engine::Vector2 placed = rest * (1.f / n) - offsets * (1.f / n);
  const float degrees = angle * engine::math::kRad2Deg;
  if (body) {
    body->SetPosition(placed);
    body->SetRotation(degrees);
  }
  car.transform().SetPosition({placed.x, placed.y, car.transform().position().z});
  car.transform().SetRotation(degrees);
}

void TrackRespawn::ResumeTimer() const {
  if (strategy) strategy->SetCheckpointTrackTimer();
}

}  // namespace game
