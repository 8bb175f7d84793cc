// A rehearsal of a track scene for the autopilot: the scene's road (ground curves, pit
// lines) with static stand-ins for the road pieces that span pits, the car from its
// template, and a small race of its own (rest, start, checkpoints, death and respawn,
// finish) — so a track can be driven before, and apart from, the full race scene. It
// needs no other template than the car's. Ticked by hand at the fixed step; main thread.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

namespace game {

struct RehearsalResult {
  bool finished = false;
  int raceTimeMs = 0;
  int deaths = 0;
  int respawns = 0;
  int forwardFlips = 0;
  int backFlips = 0;
  engine::Vector2 finalPosition;
  int frames = 0;
  /// Pieces of the scene the rehearsal could not stand in for (a lift without its top, a
  /// portal without its exit), by component: the run is not a proof for such a track.
  std::vector<std::string> unrehearsed;
  /// For each of the options' `splitsX`, the race time when the car last went past it on
  /// the way to the finish (after a respawn it passes again), or -1 when it never did.
  std::vector<int> splitTimesMs;
};

struct RehearsalOptions {
  int vehicleId = 1;
  /// Race seconds before the run counts as not finished.
  double timeoutSeconds = 240.0;
  double step = 0.02;
  /// Places along the road to time (a piece's entry, say): see RehearsalResult::splitTimesMs.
  std::vector<float> splitsX;
};

class TrackRehearsal {
 public:
  /// Drives the scene (the JSON of a compiled track scene) with the autopilot; needs an
  /// engine, the resources root and the vehicle catalogue and constants loaded. Leaves
  /// the objects it made in the active scene. Each object under "Objects" is stood in for
  /// as its kind says (game/track_objects/TrackObjectKinds); one whose template is no
  /// kind of track object throws engine::ContentError naming it, before anything is made.
  static RehearsalResult Run(const nlohmann::json& scene, const RehearsalOptions& options);
};

}  // namespace game
