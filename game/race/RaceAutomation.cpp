// The automation dump target "race": the race's state and the car's, for scripts and
// the track bot ("dump race" prints DUMP race {json}). No clock; read when asked.
#include <nlohmann/json.hpp>

#include "engine/automation/Automation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/race/TrackController.h"
#include "game/vehicle/PlayerController.h"

namespace game {
namespace {

// The keys are the same in every dump except "car", which is added only when there is a car, so a
// script must test for it before reading the position.
nlohmann::json DumpRace() {
  using T = TrackController;
  nlohmann::json j;
  j["exists"] = T::instance != nullptr;
  j["initialized"] = T::IsInitialized();
  j["started"] = T::IsTrackStarted();
  j["crossedFinishLine"] = T::IsPlayerCrossFinishLine();
  j["finished"] = T::IsTrackFinished();
  j["crashed"] = T::IsPlayerCrashed();
  j["paused"] = T::IsPaused();
  j["hintShowing"] = T::IsHintShowing();
  j["insidePortal"] = T::IsPlayerInsidePortal();
  // The plain millisecond count: a time logged as 12.345 s appears here as 12345.
  j["trackTimeMs"] = T::GetTrackTime().count();
  j["deaths"] = T::PlayerDeathAmount();
  j["restarts"] = T::PlayerRestartsAmount();
  j["respawns"] = T::PlayerRespawnAmount();
  j["hasRestartCheckpoint"] = T::HasRestartCheckpoint();
  j["collectedSoftCurrency"] = T::CollectedSoftCurrencyAmount();
  j["gas"] = T::IsGasHeld();
  j["brake"] = T::IsBrakeHeld();
  nlohmann::json markers = nlohmann::json::array();
  // A null marker still takes its place as 0, so the indexes match MarkersList: the start first,
  // the checkpoints after it, the finish last.
  for (const engine::Transform* m : T::MarkersList) markers.push_back(m ? m->position().x : 0.f);
  j["markersX"] = markers;
  if (const PlayerController* car = T::PlayerCar()) {
    const engine::Vector3 p = car->transform().position();
    const engine::Vector2 v = car->VehicleVelocity();
    j["car"] = {{"x", p.x}, {"y", p.y}, {"angle", car->transform().rotation()}, {"vx", v.x}, {"vy", v.y},
                {"grounded", car->IsGrounded()}, {"alive", car->IsALive()}, {"maxDistance", car->VehicleMaxDistance()}};
  }
  return j;
}

// The lambda runs during static initialization, which registers the target without a call from
// elsewhere. Nothing reads the constant itself.
[[maybe_unused]] const bool kRegistered = [] {
  engine::Automation::RegisterDump("race", DumpRace);
  return true;
}();

}  // namespace
}  // namespace game
