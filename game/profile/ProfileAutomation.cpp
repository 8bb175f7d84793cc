// The `dump profile` automation target: what the player's profile holds now (coins,
// collectables, stars, the current car, the owned and waiting cars, every track record
// and the daily counter), so scripts can compare it before and after a step. An empty
// object without a profile.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/automation/Automation.h"
#include "game/profile/Player.h"

namespace game {
namespace {

nlohmann::json DumpProfile() {
  const Player* p = Player::Current();
  if (!p) return nlohmann::json::object();
  nlohmann::json tracks = nlohmann::json::object();
  for (const TrackData* t : p->GetTrackDataList()) {
    tracks[std::to_string(t->id)] = {{"completed", t->completed},
                                     {"stars", t->starsAmount},
                                     {"time", t->passingTime},
                                     {"goals", {t->firstGoal, t->secondGoal, t->thirdGoal}}};
  }
  return {{"coins", p->SoftCurrency()},
          {"collectables", p->CollectableObject()},
          {"stars", p->TrackStars()},
          {"vehicle", p->VehicleId()},
          {"owned", p->GetAvailableVehiclesIds()},
          {"waiting", p->GetUnlockedVehiclesIds()},
          {"tracks", tracks},
          {"daily", {{"day", p->DailyRewardData().dayAmount}, {"dayYear", p->DailyRewardData().dayYear}}}};
}

const bool kRegistered = [] {
  engine::Automation::RegisterDump("profile", DumpProfile);
  return true;
}();

}  // namespace
}  // namespace game
