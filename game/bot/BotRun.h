// `--bot`: the autopilot plays the track of the run (`--track ID`, through the normal
// start-up) with the pedals only, then prints one JSON line with the result and quits —
// at the finish, or after `--bot-timeout` seconds of race (300 by default); with
// `--automation` it lets go of the pedals instead and the script ends the run. `--vehicle
// ID` picks the car, `--bot-flips` what it flips. Lives on a persistent object made before
// the start scene. Frame clock; main thread.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "game/bot/BotFrameStats.h"

namespace game {

class TrackAutopilot;

/// One run's result, as the JSON line prints it.
struct BotReport {
  int track = 0;
  int vehicle = 0;
  bool finished = false;
  int raceTimeMs = 0;
  int deaths = 0;
  int respawns = 0;
  int forwardFlips = 0;
  int backFlips = 0;
  /// Coins the run added to the profile (pick-ups and rewards), not the track's count.
  int coins = 0;
  bool goals[3] = {false, false, false};
  // The generated track adds its own figures.
  bool generated = false;
  int distance = 0;       ///< the run's best, in the HUD's metres
  int regenerations = 0;  ///< paths exchanged ahead of the car, all attempts
  float seamGap = 0.f;    ///< the widest step at a seam of the built ground, world units

  /// {"track":ID,"vehicle":ID,"finished":bool,"raceTimeMs":N,...,"goals":[b,b,b]}, then
  /// on the generated track "distance", "regenerations" and "seamGap".
  std::string Json() const;
};

class BotRun : public engine::Component {
 public:
  /// With --bot on the command line, makes the persistent autopilot; otherwise nothing.
  static void Install();

  int vehicleId = 0;        ///< 0: the profile's own car
  double timeoutSeconds = 300.0;
  /// Generated track: the run ends at this best distance (metres); 0 for none.
  int targetDistance = 0;
  /// Generated track: a death is answered with a respawn and the run drives on.
  bool keepDriving = false;
  /// Prints the frames' CPU times and the memory figures when the run ends.
  bool frameStats = false;

  void Update() override;

 private:
  void Finish(bool finished);
  bool LeftTheRace();
  void ActAsPlayer();
  /// Generated track: follows the distance and the seams; true when the run is over.
  bool FollowGeneratedTrack();
  /// Generated track: true in the frame a regeneration happened (its seams measured).
  bool NoteRegeneration();

  TrackAutopilot* autopilot_ = nullptr;
  bool vehicleApplied_ = false;
  bool reported_ = false;
  bool sawTrack_ = false;  // a race stage began: a lobby after it means the race was left
  double raceSeconds_ = 0.0;
  /// The profile's earned-coins total when the track was built; -1 before.
  long long earnedAtStart_ = -1;
  /// Wall-clock seconds when the race first started, for the speed figure.
  double wallAtStart_ = -1.0;
  int bestDistance_ = 0;
  float seamGap_ = 0.f;
  int regenerationsSeen_ = -1;
  BotFrameStats stats_;
};

}  // namespace game
