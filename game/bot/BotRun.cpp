/*
 * Runs one race unattended: command-line flags become a persistent object, a per-frame poll
 * watches the race, and a single exit prints the result. Install makes the object with its
 * autopilot and takes over the respawn prompt. Update then picks the car, hands it to the
 * autopilot, clears hints and tests the endings: lobby, finish, distance, death, timeout. All of
 * them go through Finish, which sets reported_ so that later frames do nothing. Race state is
 * polled from TrackController, GameFlow and Player, so the steps test for what may not be there
 * yet.
 */
#include "game/bot/BotRun.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/CommandLine.h"
#include "game/bot/TrackAutopilot.h"
#include "game/catalog/VehicleAssets.h"
#include "game/common/GameFlow.h"
#include "game/hud/TrackHUDWindow.h"
#include "game/profile/Player.h"
#include "game/race/TrackController.h"
#include "game/race/generated/GeneratedTrackStrategy.h"
#include "game/race/hints/HintController.h"
#include "game/race/hints/TutorialController.h"
#include "game/vehicle/PlayerController.h"

namespace game {

RIDGELINE_COMPONENT(BotRun);

namespace {

// The initialiser is run for its side effect: the flags are registered during static
// initialisation, ahead of Install, which queries them. The bool just gives the lambda something
// to initialise.
[[maybe_unused]] const bool kBotFlags = [] {
  engine::CommandLine::AddFlag("bot", "", "the autopilot plays the track (--track ID) and prints its result as JSON");
  engine::CommandLine::AddFlag("bot-timeout", "S", "seconds of race before --bot gives up (default 300)");
  engine::CommandLine::AddFlag("bot-distance", "M",
                               "on the generated track (--track 9999), --bot stops once it has driven M metres");
  engine::CommandLine::AddFlag("bot-respawns", "",
                               "on the generated track, --bot respawns after a death and drives on until "
                               "--bot-distance or --bot-timeout");
  engine::CommandLine::AddFlag("bot-frame-stats", "",
                               "--bot also prints each frame's CPU time figures (median, slowest, the generated track's regeneration "
                               "frames) and the memory after the first minute and at the end, as a second JSON line");
  engine::CommandLine::AddFlag("bot-flips", "back|forward|goals|goalN",
                               "--bot turns a flip on every flight long enough for one, or chases the track's flip "
                               "goals (goalN: only goal N, 1-3)");
  return true;
}();

const char* Bool(bool b) { return b ? "true" : "false"; }

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

std::string BotReport::Json() const {
  char line[512];
  // The object is left open here, without its closing brace, so that the generated track's figures
  // can follow before the return closes it.
  std::snprintf(line, sizeof line,
                "{\"track\":%d,\"vehicle\":%d,\"finished\":%s,\"raceTimeMs\":%d,\"deaths\":%d,\"respawns\":%d,"
                "\"forwardFlips\":%d,\"backFlips\":%d,\"coins\":%d,\"goals\":[%s,%s,%s]",
                track, vehicle, Bool(finished), raceTimeMs, deaths, respawns, forwardFlips, backFlips, coins,
                Bool(goals[0]), Bool(goals[1]), Bool(goals[2]));
  std::string out = line;
  if (generated) {
    std::snprintf(line, sizeof line, ",\"distance\":%d,\"regenerations\":%d,\"seamGap\":%.4f", distance,
                  regenerations, static_cast<double>(seamGap));
    out += line;
  }
  return out + "}";
}

void BotRun::Install() {
  // A campaign plays many races through the menus: CampaignRun is the player there.
  if (!engine::CommandLine::Has("bot") || engine::CommandLine::Has("campaign")) return;
  engine::GameObject* go = engine::GameObject::Create("Autopilot");
  BotRun* run = go->AddComponent<BotRun>();
  if (engine::CommandLine::Has("vehicle")) {
    long long id = 0;
    if (auto e = engine::CommandLine::GetInt("vehicle", id))
      engine::Log::Error("--vehicle: " + *e);
    else
      run->vehicleId = static_cast<int>(id);
  }
  if (engine::CommandLine::Has("bot-timeout")) {
    double s = 0.0;
    if (auto e = engine::CommandLine::GetNumber("bot-timeout", s))
      engine::Log::Error("--bot-timeout: " + *e);
    else if (s > 0.0)
      run->timeoutSeconds = s;
  }
  if (engine::CommandLine::Has("bot-distance")) {
    long long metres = 0;
    // The upper limit keeps the value well inside int for the cast below. A rejected value leaves
    // targetDistance at 0, which means no distance limit.
    if (auto e = engine::CommandLine::GetInt("bot-distance", metres); e || metres < 1 || metres > 10'000'000)
      engine::Log::Error("--bot-distance: expected a whole number of metres, 1 or more");
    else
      run->targetDistance = static_cast<int>(metres);
  }
  run->keepDriving = engine::CommandLine::Has("bot-respawns");
  run->frameStats = engine::CommandLine::Has("bot-frame-stats");
  run->autopilot_ = go->AddComponent<TrackAutopilot>();
  if (engine::CommandLine::Has("bot-flips")) {
    const std::string flips = engine::CommandLine::Get("bot-flips");
    if (flips == "back")
      run->autopilot_->SetFlips(AutopilotFlips::Back);
    else if (flips == "forward")
      run->autopilot_->SetFlips(AutopilotFlips::Forward);
    else if (flips == "goals")
      run->autopilot_->SetFlips(AutopilotFlips::Goals);
    else if (flips.size() == 5 && flips.compare(0, 4, "goal") == 0 && flips[4] >= '1' && flips[4] <= '3') {
      run->autopilot_->SetFlips(AutopilotFlips::Goals);
      // The goal digit becomes a zero-based index: "goal2" gives '2' - '1' = 1. Plain "goals" sets
      // no index.
      run->autopilot_->SetGoalIndex(flips[4] - '1');
    } else
      engine::Log::Error("--bot-flips: expected back, forward, goals or goal1..goal3, got \"" + flips + "\"");
  }
  // The bot answers the respawn offer as a player would: free when it may, else with
  // coins when it can pay, else a restart.
  TrackHUDWindow::openCheckpointWindow = [](const TrackRespawnOffer& offer,
                                            std::function<void(ETrackRespawnType)> choose) {
    Player* player = Player::Current();
    if (offer.forFree) return choose(ETrackRespawnType::FREE);
    if (offer.forCoins && player) {
      // The price is taken from the profile here, before the choice is passed on. Without a
      // current player a coins-only offer falls through to NONE.
      player->SpendSoftCurrency(player->GetRespawnPrice(), true);
      return choose(ETrackRespawnType::COINS);
    }
    choose(ETrackRespawnType::NONE);
  };
  engine::DontDestroyOnLoad(go);
}

// What a player taps: a hint card once it can be dismissed, a pedal pointer.
void BotRun::ActAsPlayer() {
  // The card goes through the HUD's own click handler, and only once the hint controller says it
  // can be hidden; until then it is tried again next frame.
  if (TrackHUDWindow::IsVisible())
    if (TrackHUDWindow* hud = TrackHUDWindow::instance();
        hud && hud->hintController && hud->hintController->IsVisibled() && hud->hintController->IsCanHidingHint())
      hud->OnHideTrackHintClicked();
  if (TutorialController::IsShowingHint()) TutorialController::HideHint(TutorialController::instance->CurrentHint());
}

void BotRun::Update() {
  // Finish can return with this component still alive, under --automation for one; without this
  // test the result would be printed again on later frames.
  if (reported_) return;
  // The car is chosen before the track spawns it: as soon as the profile is read.
  if (!vehicleApplied_ && vehicleId > 0 && Player::Current()) {
    if (VehicleAssets::GetVehicleEntity(vehicleId))
      Player::Current()->SetVehicle(vehicleId, false);
    else
      engine::Log::Error("--vehicle: no vehicle with id " + std::to_string(vehicleId));
    // Set for an unknown id too, so the error is logged once and the run goes on without changing
    // the car.
    vehicleApplied_ = true;
  }
  // Tested ahead of the track controller check: the call also records that a track stage was seen,
  // and it must still work in a lobby where no controller is initialised.
  if (LeftTheRace()) {
    engine::Log::Error("Bot: the race was left for the lobby before it finished");
    // Of the endings here, only this one sets a failing exit code; a timeout or a death just
    // reports finished as false.
    engine::Application::SetExitCode(1);
    return Finish(false);
  }
  if (!TrackController::IsInitialized()) return;
  if (earnedAtStart_ < 0)
    if (const Player* player = Player::Current()) earnedAtStart_ = player->Stats().earnCoins;
  // Compared each frame, so a car object that replaces the old one is handed to the autopilot as
  // well.
  if (autopilot_ && TrackController::PlayerCar() && autopilot_->Car() != TrackController::PlayerCar())
    autopilot_->Drive(TrackController::PlayerCar());
  ActAsPlayer();
  if (wallAtStart_ < 0.0 && TrackController::IsTrackStarted()) wallAtStart_ = WallSeconds();
  const bool regenerated = TrackController::IsGeneratedTrack() && NoteRegeneration();
  // Recorded ahead of the endings below, so the frame that ends the race is counted too. This
  // frame's own time is not yet in raceSeconds_.
  if (frameStats) stats_.Frame(raceSeconds_, regenerated);
  if (TrackController::IsTrackFinished()) return Finish(true);
  if (TrackController::IsGeneratedTrack() && FollowGeneratedTrack()) return;
  // Counts from the first frame with an initialised track, so any wait for the start light uses up
  // part of the timeout.
  raceSeconds_ += engine::Time::unscaledDeltaTime();
  if (raceSeconds_ >= timeoutSeconds) {
    engine::Log::Info("Bot: out of time after " + std::to_string(static_cast<int>(raceSeconds_)) + " s");
    Finish(false);
  }
}

// The seams are measured as each regeneration builds them.
bool BotRun::NoteRegeneration() {
  const GeneratedTrackStrategy* strategy = GeneratedTrackStrategy::Instance();
  if (!strategy || strategy->RegenerationsCount() == regenerationsSeen_) return false;
  // The count seen starts at -1, so the first sighting (-1 to 0) records the count and the seam
  // but is not reported as a regeneration; 0 to 1 is. A jump of two between calls marks one frame.
  const bool regenerated = regenerationsSeen_ >= 0;
  regenerationsSeen_ = strategy->RegenerationsCount();
  seamGap_ = std::max(seamGap_, strategy->MaxSeamGap());
  return regenerated;
}

// Returns true only after calling Finish, and Update must then leave at once, or the timeout test
// could finish the run a second time.
bool BotRun::FollowGeneratedTrack() {
  if (const PlayerController* car = TrackController::PlayerCar())
    bestDistance_ = std::max(bestDistance_, car->VehicleMaxDistance());
  // Checked before the death test, so a car that crashes in the frame it reaches the target still
  // counts as finished.
  if (targetDistance > 0 && bestDistance_ >= targetDistance) {
    engine::Log::Info("Bot: " + std::to_string(bestDistance_) + " m driven");
    Finish(true);
    return true;
  }
  if (!keepDriving && TrackController::IsPlayerCrashed()) {
    engine::Log::Info("Bot: the car died on the generated track");
    Finish(false);
    return true;
  }
  return false;
}

// A race the game gave up (no car, say) sends it to the lobby, where a bot has nothing to
// drive: it reports at once rather than waiting out its timeout.
bool BotRun::LeftTheRace() {
  const IGameFlow* flow = GameFlow::Current();
  if (!flow) return false;
  const EGlobalStageType stage = flow->CurrentStageType();
  // Once set, the flag stays: a lobby passed on the way in is ignored, a lobby after a track stage
  // is not.
  if (stage == EGlobalStageType::TRACK || stage == EGlobalStageType::GENERATED_TRACK) sawTrack_ = true;
  return sawTrack_ && stage == EGlobalStageType::LOBBY;
}

void BotRun::Finish(bool finished) {
  reported_ = true;
  BotReport r;
  const TrackEntity* track = GameFlow::CurrentTrack();
  r.track = track ? track->Id : 0;
  const VehicleEntity* vehicle = TrackController::CurVehicleEntity();
  r.vehicle = vehicle ? vehicle->Id : 0;
  r.finished = finished;
  r.raceTimeMs = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(TrackController::GetTrackTime()).count());
  r.deaths = TrackController::PlayerDeathAmount();
  r.respawns = TrackController::PlayerRespawnAmount();
  if (autopilot_) {
    r.forwardFlips = autopilot_->ForwardFlips();
    r.backFlips = autopilot_->BackFlips();
  }
  // What the profile gained since the track was built: the pick-ups, the goal rewards and
  // the track's completion reward, which the track's own coin count leaves out.
  if (const Player* player = Player::Current(); player && earnedAtStart_ >= 0)
    r.coins = static_cast<int>(player->Stats().earnCoins - earnedAtStart_);
  // A goal counts once it is the profile's: reached now or on an earlier visit.
  if (const Player* player = Player::Current())
    if (const TrackData* data = player->GetTrackData(r.track)) {
      r.goals[0] = data->firstGoal;
      r.goals[1] = data->secondGoal;
      r.goals[2] = data->thirdGoal;
    }
  if (TrackController::IsGeneratedTrack()) {
    r.generated = true;
    r.distance = bestDistance_;
    r.regenerations = GeneratedTrackStrategy::Instance() ? GeneratedTrackStrategy::Instance()->RegenerationsCount() : 0;
    r.seamGap = seamGap_;
  }
  std::printf("%s\n", r.Json().c_str());
  if (frameStats) std::printf("%s\n", stats_.Json().c_str());
  // Piped output is buffered; flushing lets a reader see the result even while a script keeps the
  // run going.
  std::fflush(stdout);
  if (auto* car = TrackController::PlayerCar()) {
    const engine::Vector3 p = car->transform().position();
    engine::Log::Info("Bot: final car position " + std::to_string(p.x) + " " + std::to_string(p.y));
  }
  // Skipped when the race never started. For example, 60000 ms raced in 3 s of wall time prints
  // 20x.
  if (wallAtStart_ >= 0.0) {
    const double wall = WallSeconds() - wallAtStart_;
    char figure[128];
    std::snprintf(figure, sizeof figure, "Bot: %.1f s of race in %.3f s of wall time from the start light, %.0fx real time",
                  r.raceTimeMs / 1000.0, wall, wall > 0.0 ? r.raceTimeMs / 1000.0 / wall : 0.0);
    engine::Log::Info(figure);
  }
  // Under a script the run goes on past the autopilot's result: the script reads and taps
  // the win window and ends the run itself. The pedals are let go, as a player's hands.
  if (engine::CommandLine::Has("automation")) {
    // The autopilot is disabled before the releases are queued, so that it does not press the
    // pedals again.
    if (autopilot_) autopilot_->SetEnabled(false);
    engine::Input::QueueButton("gas", false);
    engine::Input::QueueButton("brake", false);
    engine::Log::Info("Bot: the script goes on");
    return;
  }
  engine::Application::Quit();
}

}  // namespace game
