#include "game/replay/VehicleTracker.h"

#include <algorithm>
#include <exception>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "game/catalog/VehicleAssets.h"
#include "game/common/GlobalConstantsController.h"
#include "game/race/goals/TrackRace.h"
#include "game/replay/ReplayStorage.h"
#include "game/vehicle/PlayerController.h"

namespace game::Replay {

RIDGELINE_COMPONENT(VehicleTracker);

void VehicleTracker::Awake() {
  instance = this;
  TrackRecorderLink::SetCurrent(this);
}

void VehicleTracker::OnDestroy() {
  TrackRecorderLink::ClearCurrent(this);
  if (instance == this) instance = nullptr;
}

void VehicleTracker::Init(const std::string& LevelName, engine::Transform* vehicle, int Id) {
  // A visit that was never closed (its scene left another way) ends here without a save.
  if (needTracking) {
    Unsubscribe();
    DestroyGhosts();
    replays.reset();
  }
  levelName = LevelName;
  car = vehicle ? vehicle->gameObject() : nullptr;
  carController = vehicle ? vehicle->gameObject()->GetComponent<PlayerController>() : nullptr;
  vehicleId = Id;
  BeginVisit();
}

void VehicleTracker::BeginVisit() {
  trackFinished = false;
  isPause = false;
  awaitingClock = false;
  if (levelName == UNTRACKED_LEVEL) {
    needTracking = false;
    return;
  }
  prevFinishTime = -1;
  needTracking = true;
  trackingTrajectories = Trajectories{};
  Subscribe();
  currentTrajectory = Curve{};
  InitializeReplays(ReplayStorage::Load(levelName));
}

void VehicleTracker::Restart() {
  if (!needTracking) {
    // The finish closed (and saved) the visit; a faster run after it must be able to
    // replace it, so the restart opens a new visit on the same car.
    if (trackFinished && Car()) {
      BeginVisit();
      AwaitClock();
    }
    return;
  }
  // An attempt left without a death (a restart from the pause): its clock starts again,
  // so its samples so far end here rather than run backwards in time.
  if (!currentTrajectory.item.empty()) {
    trackingTrajectories.curves.push_back(std::move(currentTrajectory));
    currentTrajectory = Curve{};
  }
  isPause = false;
  AwaitClock();
  ResetGhosts();
}

void VehicleTracker::OnRespawn() {
  isPause = false;
  AwaitClock();
}

void VehicleTracker::AwaitClock() {
  awaitingClock = true;
  stoppedClock = TrackRace::GetTrackTimeTicks();
}

void VehicleTracker::Subscribe() {
  ITrackRace* race = TrackRace::Current();
  if (!race) return;
  playerDeadEvent = &race->OnPlayerDead();
  pausedEvent = &race->OnTrackPaused();
  finishedEvent = &race->OnTrackFinished();
  beforeLobbyEvent = &race->OnActBeforeMoveToLobby();
  respawnEvent = &race->OnTrackRespawn();
  playerDeadEvent->Add(this, &VehicleTracker::OnVehicleDie);
  pausedEvent->Add(this, &VehicleTracker::OnPause);
  finishedEvent->Add(this, &VehicleTracker::OnFinished);
  beforeLobbyEvent->Add(this, &VehicleTracker::OnEndTracking);
  respawnEvent->Add(this, &VehicleTracker::OnRespawn);
}

void VehicleTracker::Unsubscribe() {
  if (playerDeadEvent) playerDeadEvent->RemoveAll(this);
  if (pausedEvent) pausedEvent->RemoveAll(this);
  if (finishedEvent) finishedEvent->RemoveAll(this);
  if (beforeLobbyEvent) beforeLobbyEvent->RemoveAll(this);
  if (respawnEvent) respawnEvent->RemoveAll(this);
  playerDeadEvent = nullptr;
  pausedEvent = nullptr;
  finishedEvent = nullptr;
  beforeLobbyEvent = nullptr;
  respawnEvent = nullptr;
}

// A car is recorded while its controller lives, any other object while it lasts.
engine::Transform* VehicleTracker::Car() const {
  if (carController.Expired()) return nullptr;
  engine::GameObject* go = car.Get();
  return go ? &go->transform() : nullptr;
}

namespace {

bool HasPictures(const engine::GameObject& object) {
  if (object.GetComponent<engine::SpriteRenderer>()) return true;
  for (const auto& child : object.transform().children())
    if (HasPictures(*child)) return true;
  return false;
}

// Copies the object tree's pictures only: no bodies, colliders, sounds, effects or
// behaviours reach the ghost, so it cannot touch the race.
engine::GameObject* MirrorPictures(const engine::GameObject& source, engine::Transform* parent, float alpha) {
  engine::GameObject* copy = engine::GameObject::Create(source.name(), parent);
  copy->transform().SetLocalPosition(source.transform().localPosition());
  copy->transform().SetLocalRotation(source.transform().localRotation());
  copy->transform().SetLocalScale(source.transform().localScale());
  for (const engine::SpriteRenderer* sprite : source.GetComponents<engine::SpriteRenderer>()) {
    auto* ghost = copy->AddComponent<engine::SpriteRenderer>();
    ghost->spritePath = sprite->spritePath;
    ghost->rect = sprite->rect;
    ghost->pivot = sprite->pivot;
    ghost->pixelsPerUnit = sprite->pixelsPerUnit;
    ghost->color = sprite->color;
    ghost->color.a = alpha;
    ghost->flipX = sprite->flipX;
    ghost->flipY = sprite->flipY;
    ghost->sortingLayerName = sprite->sortingLayerName;
    // Just behind the player's car, whose pictures share the layer.
    ghost->sortingOrder = sprite->sortingOrder - 10;
    ghost->materialPath = sprite->materialPath;
    ghost->SetEnabled(sprite->enabled());
  }
  for (const auto& child : source.transform().children())
    if (HasPictures(*child)) MirrorPictures(*child, &copy->transform(), alpha);
  if (!source.activeSelf()) copy->SetActive(false);
  return copy;
}

}  // namespace

engine::GameObject* VehicleTracker::CreateGhost(int vehicleId, engine::Transform* parent) {
  const VehicleEntity* entity = VehicleAssets::GetVehicleEntity(vehicleId);
  const engine::Template* prefab = entity ? engine::Resources::LoadTemplate(entity->TemplateName) : nullptr;
  if (!prefab) {
    engine::Log::Warning("No ghost for vehicle " + std::to_string(vehicleId) + ": its template is missing");
    return nullptr;
  }
  // Built under an inactive holder, so none of the car's behaviours wakes up.
  engine::GameObject* holder = engine::GameObject::Create("GhostSource", parent);
  holder->SetActive(false);
  engine::GameObject* ghost = nullptr;
  try {
    engine::GameObject* source = engine::Instantiate(*prefab, &holder->transform());
    ghost = MirrorPictures(*source, parent, VEHICLE_ALPHA);
    ghost->SetName("Ghost_" + std::to_string(vehicleId));
    float scale = GlobalConstantsController::Constants().VehicleTrackScale;
    if (scale <= 0.f) scale = 1.f;
    ghost->transform().SetLocalScale({scale, scale, 1.f});
    ghost->SetActive(false);
  } catch (const std::exception& e) {
    engine::Log::Error("No ghost for vehicle " + std::to_string(vehicleId) + ": " + e.what());
  }
  engine::Destroy(holder);
  return ghost;
}

void VehicleTracker::InitializeReplays(std::optional<Trajectories> stored) {
  if (!stored) return;
  prevFinishTime = stored->finishTime;
  replays.emplace();
  if (stored->curves.empty()) return;
  engine::GameObject* first = CreateGhost(stored->vehicleId, &transform());
  if (!first) return;
  // Attempts are stored in the order they ended, the finishing one last: the newest ones
  // are the ghosts worth drawing when there are more than a frame can afford.
  const size_t count = std::min(stored->curves.size(), MAX_GHOSTS);
  const size_t from = stored->curves.size() - count;
  replays->reserve(count);
  replays->emplace_back(std::move(stored->curves[from]), &first->transform());
  for (size_t i = from + 1; i < stored->curves.size(); ++i) {
    engine::GameObject* clone = engine::Instantiate(*first, &transform());
    clone->SetActive(false);
    replays->emplace_back(std::move(stored->curves[i]), &clone->transform());
  }
  std::string line = "Replay: " + std::to_string(replays->size()) + " ghosts on " + levelName;
  if (from > 0) line += " (the newest of " + std::to_string(stored->curves.size()) + " attempts)";
  engine::Log::Info(line);
}

void VehicleTracker::ResetGhosts() {
  if (replays)
    for (VehicleReplay& ghost : *replays) ghost.Reset();
}

void VehicleTracker::FixedUpdate() {
  const engine::Transform* at = Car();
  if (!needTracking || isPause || !at) return;
  const engine::Vector3 p = at->position();
  // Not placed yet: the car is still where its template put it.
  if (p.x * p.x + p.y * p.y + p.z * p.z < 1e-10f) return;
  const int64_t time = TrackRace::GetTrackTimeTicks();
  if (replays)
    for (VehicleReplay& ghost : *replays) ghost.Update(time);
  if (awaitingClock) {
    if (time == stoppedClock) return;
    awaitingClock = false;
  }
  if (time == 0) return;
  RecordSample(time, *at);
}

void VehicleTracker::RecordSample(int64_t time, const engine::Transform& at) {
  const EPositionType type = currentTrajectory.item.empty() ? EPositionType::Start : EPositionType::Moving;
  currentTrajectory.item.push_back(VehicleTransform::From(type, time, at.position(), at.rotationQuaternion()));
}

void VehicleTracker::OnVehicleDie() {
  trackingTrajectories.curves.push_back(std::move(currentTrajectory));
  currentTrajectory = Curve{};
  isPause = true;
  ResetGhosts();
}

void VehicleTracker::OnFinished() {
  trackFinished = true;
  trackingTrajectories.finishTime = TrackRace::GetTrackTimeTicks();
  if (!currentTrajectory.item.empty()) currentTrajectory.item.back().type = EPositionType::End;
  trackingTrajectories.curves.push_back(std::move(currentTrajectory));
  currentTrajectory = Curve{};
  OnEndTracking();
}

void VehicleTracker::DestroyGhosts() {
  if (!replays) return;
  for (VehicleReplay& ghost : *replays)
    if (ghost.Vehicle()) engine::Destroy(ghost.Vehicle()->gameObject());
}

void VehicleTracker::OnEndTracking() {
  if (!needTracking) return;
  engine::Log::Info("End Track");
  Unsubscribe();
  DestroyGhosts();
  replays.reset();
  // The visit is over: nothing more is recorded until the next Init.
  needTracking = false;
  if (trackFinished && (prevFinishTime < 0 || trackingTrajectories.finishTime < prevFinishTime)) {
    trackingTrajectories.vehicleId = vehicleId;
    if (ReplayStorage::Save(levelName, trackingTrajectories)) {
      prevFinishTime = trackingTrajectories.finishTime;
      engine::Log::Info("Replay: saved " + levelName + " with " + std::to_string(trackingTrajectories.curves.size()) +
                        " attempts");
    }
  }
}

}  // namespace game::Replay
