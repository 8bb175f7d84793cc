// `--bot --campaign N`: plays N races from whatever profile the data folder holds, as a
// player would — taps on the windows' buttons through the same path as a script's `tap`,
// the two pedals through the autopilot — and prints one JSON line per race and a line of
// totals. Its answers to each window are in CampaignRun.cpp; the car it takes to a track
// is CampaignCarChoice's. Lives on a persistent object made before the start scene; acts
// on the frame clock (unscaled game time), main thread.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/bot/CampaignCarChoice.h"

namespace engine {
class GameObject;
}

namespace game {

class AbstractWindow;
class TrackAutopilot;
class TrackController;

/// One race of the campaign, as its JSON line prints it.
struct CampaignRaceReport {
  int track = 0;
  int vehicle = 0;
  bool finished = false;
  int raceTimeMs = 0;
  int deaths = 0;
  int respawns = 0;
  int coinsAfter = 0;
  int starsAfter = 0;
  int carsOwned = 0;

  std::string Json() const;
};

class CampaignRun : public engine::Component {
 public:
  /// With --bot and --campaign N on the command line, makes the persistent player.
  static void Install();

  int racesWanted = 0;
  /// Seconds of race before a race counts as stuck.
  double raceTimeoutSeconds = 300.0;
  /// Seconds of game time one window may stay on top before the run counts as stuck.
  double stuckSeconds = 60.0;

  void Awake() override;
  void Update() override;

 private:
  void OnTrackCreated();
  void WatchSituation(const AbstractWindow* top, float dt);
  void Race(float dt);
  void StopDriving();
  void Act(AbstractWindow& top);
  void ActOnRaceScreen(AbstractWindow& hud);
  void ActOnCheckpoint(AbstractWindow& window);
  void ActOnWin(AbstractWindow& window);
  void ActOnMessage(AbstractWindow& window);
  void ActOnDailyReward(AbstractWindow& window);
  void ActOnChest(AbstractWindow& window);
  void ActOnLobby(AbstractWindow& lobby);
  void ActOnOther(AbstractWindow& window, const std::string& className);
  /// Taps the shown object `name` below `window` by its path; false when there is none
  /// or the tap was refused (the reason is kept for a stuck report).
  bool TapIn(AbstractWindow& window, const std::string& name);
  void ReportRace();
  void ReportTotals();
  void Stuck(const std::string& why);

  TrackAutopilot* autopilot_ = nullptr;
  CampaignCarChoice choice_;
  bool done_ = false;
  std::string situation_;
  double sameFor_ = 0.0;       ///< game seconds the same window has been on top
  double sinceTap_ = 0.0;      ///< game seconds since the last tap
  std::string lastRefusal_;
  int nextDailyCard_ = 0;      ///< alternates the day's card and the extra reward
  int choiceLogged_ = 0;
  // The race in progress.
  engine::Ref<TrackController> raceController_;  ///< the race the figures below belong to
  bool inRace_ = false;
  bool raceRecorded_ = false;
  bool raceReported_ = false;
  double raceSeconds_ = 0.0;
  int starsBefore_ = 0;
  CampaignRaceReport race_;
  // Totals.
  int races_ = 0, finished_ = 0, deaths_ = 0, respawns_ = 0;
  double raceTotalSeconds_ = 0.0;
  double wallAtStart_ = 0.0;
};

}  // namespace game
