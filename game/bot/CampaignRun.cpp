#include "game/bot/CampaignRun.h"

#include <chrono>
#include <cstdio>
#include <string_view>

#include "engine/automation/Automation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/CommandLine.h"
#include "game/bot/TrackAutopilot.h"
#include "game/catalog/TrackAssets.h"
#include "game/common/GameFlow.h"
#include "game/hud/TrackHUDWindow.h"
#include "game/menus/CollectablesChestWindow.h"
#include "game/profile/Player.h"
#include "game/race/TrackController.h"
#include "game/race/hints/HintController.h"
#include "game/race/hints/TutorialController.h"
#include "game/ui/AbstractWindow.h"
#include "game/ui/WindowsManager.h"

namespace game {

RIDGELINE_COMPONENT(CampaignRun);

namespace {

[[maybe_unused]] const bool kCampaignFlag = [] {
  engine::CommandLine::AddFlag("campaign", "N",
                               "with --bot: plays N races from the profile through the menus, as a player, and "
                               "prints one JSON line per race and one of totals");
  return true;
}();

// A popup takes no tap while it grows in; scripts wait about this long too.
constexpr double kSettleSeconds = 1.0;
constexpr double kTapPause = 0.4;

const char* Bool(bool b) { return b ? "true" : "false"; }

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string ClassOf(const AbstractWindow& w) { return std::string(w.Component::type().name); }

// The shown object of that name below `root` (depth first), as a player's eye finds it.
engine::GameObject* FindShown(engine::GameObject& root, std::string_view name) {
  if (!root.activeInHierarchy()) return nullptr;
  if (root.name() == name) return &root;
  for (const auto& child : root.transform().children())
    if (engine::GameObject* found = FindShown(*child, name)) return found;
  return nullptr;
}

}  // namespace

std::string CampaignRaceReport::Json() const {
  char line[320];
  std::snprintf(line, sizeof line,
                "{\"track\":%d,\"vehicle\":%d,\"finished\":%s,\"raceTimeMs\":%d,\"deaths\":%d,\"respawns\":%d,"
                "\"coinsAfter\":%d,\"starsAfter\":%d,\"carsOwned\":%d}",
                track, vehicle, Bool(finished), raceTimeMs, deaths, respawns, coinsAfter, starsAfter, carsOwned);
  return line;
}

void CampaignRun::Install() {
  if (!engine::CommandLine::Has("bot") || !engine::CommandLine::Has("campaign")) return;
  long long races = 0;
  if (auto e = engine::CommandLine::GetInt("campaign", races); e || races < 1) return;
  engine::GameObject* go = engine::GameObject::Create("Campaign");
  CampaignRun* run = go->AddComponent<CampaignRun>();
  run->racesWanted = static_cast<int>(races);
  if (engine::CommandLine::Has("bot-timeout")) {
    double s = 0.0;
    if (!engine::CommandLine::GetNumber("bot-timeout", s) && s > 0.0) run->raceTimeoutSeconds = s;
  }
  run->autopilot_ = go->AddComponent<TrackAutopilot>();
  run->autopilot_->SetFlips(AutopilotFlips::Goals);
  run->autopilot_->SetEnabled(false);
  engine::DontDestroyOnLoad(go);
}

void CampaignRun::Awake() { wallAtStart_ = WallSeconds(); }

// A new race: a track scene's race was built (a restart of the same race builds none).
void CampaignRun::OnTrackCreated() {
  raceController_ = engine::Ref<TrackController>(TrackController::instance);
  inRace_ = true;
  raceRecorded_ = false;
  raceReported_ = false;
  raceSeconds_ = 0.0;
  race_ = {};
  starsBefore_ = Player::Current() ? Player::Current()->TrackStars() : 0;
}

void CampaignRun::Update() {
  if (done_) return;
  const float dt = engine::Time::unscaledDeltaTime();
  sinceTap_ += dt;
  AbstractWindow* top = WindowsManager::TopShownWindow();
  WatchSituation(top, dt);
  if (done_) return;
  if (TrackController::IsInitialized() && raceController_.Get() != TrackController::instance) OnTrackCreated();
  if (inRace_) Race(dt);
  if (done_ || !top || sinceTap_ < kTapPause) return;
  Act(*top);
}

// The same window on top for a minute of game time (the race screen while racing aside,
// which has the race's own limit) means the policy has no way on.
void CampaignRun::WatchSituation(const AbstractWindow* top, float dt) {
  const std::string now = top ? ClassOf(*top) : std::string("no window");
  if (now != situation_) {
    situation_ = now;
    sameFor_ = 0.0;
    nextDailyCard_ = 0;
    return;
  }
  const bool racing = inRace_ && !raceRecorded_ && TrackController::PlayerCar();
  sameFor_ = racing ? 0.0 : sameFor_ + dt;
  if (sameFor_ >= stuckSeconds)
    Stuck(situation_ + " has been on top for " + std::to_string(static_cast<int>(stuckSeconds)) +
          " s of game time" + (lastRefusal_.empty() ? "" : " (last refused tap: " + lastRefusal_ + ")"));
}

// Drives while the race runs; at the finish takes the race's figures and lets go.
void CampaignRun::Race(float dt) {
  if (raceRecorded_ || !TrackController::IsInitialized()) return;
  if (TrackController::IsTrackFinished()) {
    raceRecorded_ = true;
    StopDriving();
    const TrackEntity* track = GameFlow::CurrentTrack();
    race_.track = track ? track->Id : 0;
    const VehicleEntity* vehicle = TrackController::CurVehicleEntity();
    race_.vehicle = vehicle ? vehicle->Id : 0;
    race_.finished = true;
    race_.raceTimeMs = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(TrackController::GetTrackTime()).count());
    race_.deaths = TrackController::PlayerDeathAmount();
    race_.respawns = TrackController::PlayerRespawnAmount();
    return;
  }
  if (PlayerController* car = TrackController::PlayerCar()) {
    if (!autopilot_->enabled()) autopilot_->SetEnabled(true);
    if (autopilot_->Car() != car) autopilot_->Drive(car);
  }
  raceSeconds_ += dt;
  if (raceSeconds_ >= raceTimeoutSeconds) {
    const TrackEntity* track = GameFlow::CurrentTrack();
    Stuck("track " + std::to_string(track ? track->Id : 0) + " not finished in " +
          std::to_string(static_cast<int>(raceTimeoutSeconds)) + " s of race");
  }
}

void CampaignRun::StopDriving() {
  autopilot_->ReleasePedals();
  autopilot_->SetEnabled(false);
}

// ---- the policy, window by window ----

void CampaignRun::Act(AbstractWindow& top) {
  const std::string cls = ClassOf(top);
  // The race screen is acted on at once (a hint card holds the race); a popup or menu
  // once it has settled.
  if (cls == "TrackHUDWindow") return ActOnRaceScreen(top);
  if (cls == "LoadingWindow" || cls == "PreloaderWindow" || cls == "TrailerWindow") return;
  if (sameFor_ < kSettleSeconds) return;
  if (cls == "TrackCheckpointWindow") return ActOnCheckpoint(top);
  if (cls == "TrackWinWindow" || cls == "TrackTutorialWinWindow") return ActOnWin(top);
  if (cls == "MessageWindow") return ActOnMessage(top);
  if (cls == "DailyRewardWindow") return ActOnDailyReward(top);
  if (cls == "CollectablesChestWindow") return ActOnChest(top);
  if (cls == "LobbyWindow") return ActOnLobby(top);
  ActOnOther(top, cls);
}

// What a player taps on the race screen: a hint card once it can be put away. The
// tutorial's pedal pointer has no button: it goes as a finger on its half would take it.
void CampaignRun::ActOnRaceScreen(AbstractWindow& hud) {
  if (TrackHUDWindow* h = TrackHUDWindow::instance();
      h && h->hintController && h->hintController->IsVisibled() && h->hintController->IsCanHidingHint())
    TapIn(hud, "HideHintButton");
  if (TutorialController::IsShowingHint()) TutorialController::HideHint(TutorialController::instance->CurrentHint());
}

// The respawn offer: free when it may, else for coins the player has, else a restart.
void CampaignRun::ActOnCheckpoint(AbstractWindow& window) {
  const Player* player = Player::Current();
  engine::GameObject* root = window.gameObject();
  if (FindShown(*root, "FreeRespawnButton")) {
    TapIn(window, "FreeRespawnButton");
    return;
  }
  if (FindShown(*root, "CoinsRespawnButton") && player && player->SoftCurrency() >= player->GetRespawnPrice()) {
    TapIn(window, "CoinsRespawnButton");
    return;
  }
  TapIn(window, "CloseButton");
}

void CampaignRun::ActOnWin(AbstractWindow& window) {
  if (!raceReported_ && raceRecorded_) ReportRace();
  if (races_ >= racesWanted) {
    ReportTotals();
    return;
  }
  TapIn(window, "ContinueButton");
}

// The one question a player meets on the way: whether to keep training. The campaign
// plays every track, so it keeps training.
void CampaignRun::ActOnMessage(AbstractWindow& window) {
  if (FindShown(*window.gameObject(), "SkipTutorialButton")) {
    TapIn(window, "Yes");
    return;
  }
  Stuck("a message the policy has no answer for is on top (" + window.gameObject()->Path() + ")");
}

// The day's card, then the extra reward, then the close button once both are taken.
void CampaignRun::ActOnDailyReward(AbstractWindow& window) {
  if (FindShown(*window.gameObject(), "CloseButton")) {
    TapIn(window, "CloseButton");
    return;
  }
  const Player* player = Player::Current();
  const int day = player ? player->DailyRewardData().dayAmount : 1;
  const std::string card = nextDailyCard_++ % 2 == 0 ? "Day_" + std::to_string(day) : "Day_Extra";
  TapIn(window, card);
}

// Every chest it may open, one at a time (the coins popup of each comes between), then close.
void CampaignRun::ActOnChest(AbstractWindow& window) {
  engine::GameObject* root = window.gameObject();
  if (FindShown(*root, "CloseButton")) {
    TapIn(window, "CloseButton");
    return;
  }
  for (int n = 1; n <= 32; ++n) {
    engine::GameObject* go = FindShown(*root, "Chest_" + std::to_string(n));
    if (!go) continue;
    const auto* chest = go->GetComponent<CollectableChestItem>();
    if (chest && !chest->isOpened && !chest->isLockedtoOpen) {
      TapIn(window, go->name());
      return;
    }
  }
}

void CampaignRun::ActOnOther(AbstractWindow& window, const std::string& className) {
  // Announcements: coins given out, a car handed over (its take button comes once the
  // roulette stops), the rating question.
  for (const char* name : {"TakeButton", "LaterButton"})
    if (FindShown(*window.gameObject(), name)) {
      TapIn(window, name);
      return;
    }
  if (className == "GiveOutSoftCurrencyWindow" || className == "VehicleSuccessfulBought" ||
      className == "RateGameWindow")
    return;  // its button is still on its way
  Stuck("no button the policy knows on " + className + " (" + window.gameObject()->Path() + ")");
}

bool CampaignRun::TapIn(AbstractWindow& window, const std::string& name) {
  engine::GameObject* go = FindShown(*window.gameObject(), name);
  if (!go) {
    lastRefusal_ = name + " is not shown on " + ClassOf(window);
    return false;
  }
  sinceTap_ = 0.0;
  if (auto refused = engine::Automation::Tap(go->Path())) {
    lastRefusal_ = *refused;
    return false;
  }
  engine::Log::Info("Campaign: tap " + go->Path());
  return true;
}

// ---- the lobby ----

// After the announcements: buy the next car while it can, drive the best car for the
// next track (chosen on the podium with the arrows), start.
void CampaignRun::ActOnLobby(AbstractWindow& lobby) {
  Player* player = Player::Current();
  if (!player) return Stuck("the lobby has no profile");
  if (player->CanBuyNewVehicle() && player->HasMoneyForBuyNewVehicle() && FindShown(*lobby.gameObject(), "BuyButton")) {
    TapIn(lobby, "BuyButton");
    return;
  }
  const TrackEntity* next = TrackAssets::GetTrackEntity(TrackAssets::GetLastUnplayedTrackId());
  if (!next) return Stuck("the lobby offers no track to start");
  const std::vector<int32_t>& owned = player->GetAvailableVehiclesIds();
  const std::vector<int> ids(owned.begin(), owned.end());
  const int wanted = choice_.Choose(*next, ids, player->VehicleId());
  if (wanted != choiceLogged_) {
    choiceLogged_ = wanted;
    engine::Log::Info("Campaign: car " + std::to_string(wanted) + " for track " + std::to_string(next->Id));
  }
  if (wanted != player->VehicleId()) {
    const int n = static_cast<int>(ids.size());
    int at = 0, to = 0;
    for (int i = 0; i < n; ++i) {
      if (ids[static_cast<size_t>(i)] == player->VehicleId()) at = i;
      if (ids[static_cast<size_t>(i)] == wanted) to = i;
    }
    const int forward = ((to - at) % n + n) % n;
    TapIn(lobby, forward <= n - forward ? "NextVehicleButton" : "PrevVehicleButton");
    return;
  }
  if (!FindShown(*lobby.gameObject(), "StartButton")) return Stuck("the lobby shows no start button");
  TapIn(lobby, "StartButton");
}

// ---- output ----

void CampaignRun::ReportRace() {
  raceReported_ = true;
  inRace_ = false;
  if (const Player* player = Player::Current()) {
    race_.coinsAfter = player->SoftCurrency();
    race_.starsAfter = player->TrackStars();
    race_.carsOwned = player->GetAvailableVehiclesCount();
  }
  choice_.NoteRace(race_.vehicle, race_.starsAfter - starsBefore_);
  ++races_;
  finished_ += race_.finished ? 1 : 0;
  deaths_ += race_.deaths;
  respawns_ += race_.respawns;
  raceTotalSeconds_ += race_.raceTimeMs / 1000.0;
  std::printf("%s\n", race_.Json().c_str());
  std::fflush(stdout);
}

// The last line: totals, then the wall-clock figures (which differ from run to run, so
// they come last and a comparison of runs leaves them out).
void CampaignRun::ReportTotals() {
  done_ = true;
  const Player* player = Player::Current();
  const double wall = WallSeconds() - wallAtStart_;
  char line[512];
  std::snprintf(line, sizeof line,
                "{\"races\":%d,\"finished\":%d,\"deaths\":%d,\"respawns\":%d,\"coins\":%d,\"stars\":%d,\"cars\":%d,"
                "\"raceSeconds\":%.2f,\"rehearsals\":%d,\"rehearsalWallSeconds\":%.3f,\"wallSeconds\":%.3f,"
                "\"xRealTime\":%.1f}",
                races_, finished_, deaths_, respawns_, player ? player->SoftCurrency() : 0,
                player ? player->TrackStars() : 0, player ? player->GetAvailableVehiclesCount() : 0,
                raceTotalSeconds_, choice_.Rehearsals(), choice_.RehearsalWallSeconds(), wall,
                wall > 0.0 ? raceTotalSeconds_ / wall : 0.0);
  std::printf("%s\n", line);
  std::fflush(stdout);
  engine::Application::Quit();
}

void CampaignRun::Stuck(const std::string& why) {
  done_ = true;
  StopDriving();
  std::fprintf(stderr, "Campaign: stuck after %d race(s): %s\n", races_, why.c_str());
  std::fflush(stderr);
  engine::Application::SetExitCode(1);
  engine::Application::Quit();
}

}  // namespace game
