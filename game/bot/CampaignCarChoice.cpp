#include "game/bot/CampaignCarChoice.h"

#include <algorithm>
#include <chrono>
#include <exception>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "game/bot/TrackRehearsal.h"
#include "game/catalog/TrackAssets.h"
#include "game/catalog/VehicleAssets.h"

namespace game {

namespace {

constexpr double kRehearsalSeconds = 120.0;

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int ReachableGoals(const TrackEntity& track, const CarRehearsal& run) {
  if (!run.finished) return -1;
  int goals = 1;
  const std::pair<ETrackGoals, int> list[] = {{track.FirstGoalType, track.FirstGoalValue},
                                              {track.SecondGoalType, track.SecondGoalValue},
                                              {track.ThirdGoalType, track.ThirdGoalValue}};
  for (const auto& [kind, value] : list) {
    // The race's own rule: the goal's seconds, in milliseconds, at or above the time.
    if (kind == ETrackGoals::TIMING && static_cast<long long>(value) * 1000 >= run.raceTimeMs) ++goals;
    if (kind == ETrackGoals::VEHICLE && value == run.vehicleId) ++goals;
  }
  return goals;
}

int PickBestCar(const TrackEntity& track, const std::vector<CarRehearsal>& runs) {
  const CarRehearsal* best = nullptr;
  int bestGoals = 0;
  for (const CarRehearsal& run : runs) {
    if (!run.proven) return 0;
    const int goals = ReachableGoals(track, run);
    const bool better = !best || goals > bestGoals ||
                        (goals == bestGoals && (run.raceTimeMs < best->raceTimeMs ||
                                                (run.raceTimeMs == best->raceTimeMs && run.vehicleId < best->vehicleId)));
    if (better) {
      best = &run;
      bestGoals = goals;
    }
  }
  return best ? best->vehicleId : 0;
}

int CampaignCarChoice::Choose(const TrackEntity& track, const std::vector<int>& owned, int current) {
  // The cars tried depend on the current one, so selecting the choice could change the
  // next answer and send the lobby's arrows back and forth: one track and one garage get
  // one answer.
  auto key = std::make_pair(track.Id, owned);
  if (auto it = decided_.find(key); it != decided_.end()) return it->second;
  std::vector<CarRehearsal> runs;
  for (int id : CarsToTry(track, owned, current)) runs.push_back(Rehearse(track, id));
  const int best = PickBestCar(track, runs);
  const int chosen = best > 0 ? best : BestSoFar(owned, current);
  decided_.emplace(std::move(key), chosen);
  return chosen;
}

void CampaignCarChoice::NoteRace(int vehicleId, int starsWon) { starsByCar_[vehicleId] += starsWon; }

// The goal's own car first (a star no other car can win), then the current car, then the
// newest of the others, which the shop hands out in rising order of worth.
std::vector<int> CampaignCarChoice::CarsToTry(const TrackEntity& track, const std::vector<int>& owned,
                                              int current) const {
  std::vector<int> order;
  auto add = [&](int id) {
    if (std::find(owned.begin(), owned.end(), id) != owned.end() &&
        std::find(order.begin(), order.end(), id) == order.end())
      order.push_back(id);
  };
  for (auto [kind, value] : {std::pair{track.FirstGoalType, track.FirstGoalValue},
                             std::pair{track.SecondGoalType, track.SecondGoalValue},
                             std::pair{track.ThirdGoalType, track.ThirdGoalValue}})
    if (kind == ETrackGoals::VEHICLE) add(value);
  add(current);
  std::vector<int> rest(owned.rbegin(), owned.rend());
  for (int id : rest) add(id);
  if (static_cast<int>(order.size()) > maxCarsPerTrack) order.resize(static_cast<size_t>(maxCarsPerTrack));
  return order;
}

int CampaignCarChoice::BestSoFar(const std::vector<int>& owned, int current) const {
  int best = 0, bestStars = 0;
  for (int id : owned) {
    const auto it = starsByCar_.find(id);
    const int stars = it == starsByCar_.end() ? 0 : it->second;
    if (stars > bestStars || (stars > 0 && stars == bestStars && id < best)) {
      best = id;
      bestStars = stars;
    }
  }
  // No car has won anything yet: stay with the one in use.
  return best > 0 ? best : current;
}

const CarRehearsal& CampaignCarChoice::Rehearse(const TrackEntity& track, int vehicleId) {
  const auto key = std::make_pair(track.Id, vehicleId);
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  CarRehearsal out;
  out.vehicleId = vehicleId;
  const double start = WallSeconds();
  try {
    const std::string text = engine::Resources::LoadText("Scenes/" + track.SceneName, engine::ResourceKind::Scene);
    if (text.empty()) throw std::runtime_error("no scene " + track.SceneName);
    const nlohmann::json scene = nlohmann::json::parse(text);
    RehearsalOptions options;
    options.vehicleId = vehicleId;
    // Every track takes well under a minute; a car still out there after two is no pick,
    // and one caught in a loop of deaths would otherwise use up the default four minutes.
    options.timeoutSeconds = kRehearsalSeconds;
    // An engine of its own: the rehearsal's objects, physics and clock never touch the
    // running game's, and all of it is gone when the run ends.
    engine::Engine rehearsalEngine;
    const RehearsalResult r = TrackRehearsal::Run(scene, options);
    out.finished = r.finished;
    out.raceTimeMs = r.raceTimeMs;
    out.proven = r.unrehearsed.empty();
  } catch (const std::exception& e) {
    engine::Log::Warning("Campaign: track " + std::to_string(track.Id) + " cannot be rehearsed: " + e.what());
    out.proven = false;
  }
  rehearsalWall_ += WallSeconds() - start;
  ++rehearsals_;
  engine::Log::Info("Campaign: rehearsal of track " + std::to_string(track.Id) + " with car " +
                    std::to_string(vehicleId) + ": " + (out.finished ? "finished in " : "not finished, ") +
                    std::to_string(out.raceTimeMs) + " ms" + (out.proven ? "" : " (unproven)"));
  return cache_.emplace(key, out).first->second;
}

}  // namespace game
