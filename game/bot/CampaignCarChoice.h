// The campaign's choice of car for the next track: each owned car rehearses the track
// off-line (TrackRehearsal, in an engine of its own, so the running game is untouched);
// results are kept per track and car for the whole run. A car scores the goals its
// rehearsal reaches; a track the rehearsal cannot prove falls back to the car that has
// won the most stars in the campaign's races. Runs between frames, on the main thread.
#pragma once

#include <map>
#include <utility>
#include <vector>

namespace game {

struct TrackEntity;

/// What one car's rehearsal of one track showed.
struct CarRehearsal {
  int vehicleId = 0;
  bool finished = false;
  int raceTimeMs = 0;
  /// False when the rehearsal could not stand in for some piece of the track.
  bool proven = true;
};

/// -1 for a car that did not finish; otherwise 1 for finishing plus each TIMING goal
/// its time meets and the VEHICLE goal when it is that goal's car. Flip goals are left
/// out: the rehearsal drives plain, and the race chases them with whatever car it has.
int ReachableGoals(const TrackEntity& track, const CarRehearsal& run);

/// The best of `runs`: most goals, then the shortest time, then the lowest id; 0 when
/// `runs` is empty or none of them is proven.
int PickBestCar(const TrackEntity& track, const std::vector<CarRehearsal>& runs);

class CampaignCarChoice {
 public:
  /// Cars rehearsed on one track at most: the goal's car, the current one, then the
  /// newest of the rest.
  int maxCarsPerTrack = 6;

  /// The car to drive on `track` among `owned` (`current` is the profile's car now).
  int Choose(const TrackEntity& track, const std::vector<int>& owned, int current);
  /// The campaign's races credit each car with the stars it won.
  void NoteRace(int vehicleId, int starsWon);

  double RehearsalWallSeconds() const { return rehearsalWall_; }
  int Rehearsals() const { return rehearsals_; }

 private:
  const CarRehearsal& Rehearse(const TrackEntity& track, int vehicleId);
  std::vector<int> CarsToTry(const TrackEntity& track, const std::vector<int>& owned, int current) const;
  int BestSoFar(const std::vector<int>& owned, int current) const;

  std::map<std::pair<int, int>, CarRehearsal> cache_;  // (track, car)
  std::map<int, int> starsByCar_;
  std::map<std::pair<int, std::vector<int>>, int> decided_;  // (track, owned cars) -> car
  double rehearsalWall_ = 0.0;
  int rehearsals_ = 0;
};

}  // namespace game
