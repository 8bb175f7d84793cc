/*
 * Carries each stage through its statuses and ties scenes, content and windows to them. For the
 * lobby and the tracks, activation loads a scene, the load callback sets ACTIVE, the ACTIVE
 * handler creates the content, and the created event shows the windows. Leaving destroys those
 * windows and then sets DEACTIVE, from which the controller starts the next stage. The preloader
 * instead runs its loaders in a fixed order and afterwards picks the first destination. Because
 * the stage objects are reused, each subscription made on entry is undone on the way out.
 */
#include "game/flow/GlobalStages.h"

#include <exception>
#include <optional>
#include <string>

#include "engine/platform/Application.h"
#include "engine/platform/Clock.h"
#include "game/catalog/LocalizedAssets.h"
#include "game/catalog/TrackAssets.h"
#include "game/catalog/VehicleAssets.h"
#include "game/common/GlobalConstantsController.h"
#include "game/flow/GlobalGameController.h"
#include "game/common/GlobalVersionController.h"
#include "game/flow/LoadingScenesController.h"
#include "game/flow/LobbyController.h"
#include "game/flow/TrailerController.h"
#include "game/hud/TrackHUDWindow.h"
#include "game/menus/CheatPanel.h"
#include "game/menus/CollectablesChestWindow.h"
#include "game/menus/DailyRewardWindow.h"
#include "game/menus/GiveOutSoftCurrencyWindow.h"
#include "game/menus/LoadingWindow.h"
#include "game/menus/LobbyWindow.h"
#include "game/menus/StoreWindow.h"
#include "game/menus/RateGameWindow.h"
#include "game/menus/SettingsWindow.h"
#include "game/menus/TrackGeneratorInfoWindow.h"
#include "game/menus/TrackInfoWindow.h"
#include "game/menus/TracksWindow.h"
#include "game/services/AdsController.h"
#include "game/services/AnalyticsController.h"
#include "game/menus/NeedMoneyWindow.h"
#include "game/menus/VehicleSuccessfulBought.h"
#include "game/menus/VehicleUnlockConditionWindow.h"
#include "game/menus/VehiclesWindow.h"
#include "game/profile/GlobalSettingsController.h"
#include "game/profile/GlobalTutorialController.h"
#include "game/profile/Player.h"
#include "game/race/TrackController.h"
#include "game/race/TrackLaunch.h"
#include "game/race/TrackStrategy.h"
#include "game/race/generated/GeneratedTrackStrategy.h"
#include "game/results/PauseWindow.h"
#include "game/results/TrackCheckpointWindow.h"
#include "game/results/TrackTutorialWinWindow.h"
#include "game/results/TrackWinWindow.h"
#include "game/ui/FPSer.h"
#include "game/ui/MessageWindow.h"

namespace game {

namespace {

// Its address is the key; the value is not read.
int g_analyticsSwitch = 0;  // owner key of the settings' analytics listener

// The analytics services follow the player's switch from the settings' load on.
void ConnectAnalyticsSwitch() {
  // The loaded value is applied once by hand, since the listener below hears only later changes.
  // Settings must already be loaded.
  BoolSettingsValue& analytics = GlobalSettingsController::Current().Analytics;
  AnalyticsController::SetEnabledByPlayer(analytics.value);
  // Removing first keeps a single listener if this runs more than once.
  analytics.onValueChanged.RemoveAll(&g_analyticsSwitch);
  analytics.onValueChanged.Add(&g_analyticsSwitch, [](bool on) { AnalyticsController::SetEnabledByPlayer(on); });
}

}  // namespace

// ---- Preloader ----

GlobalStagePreloader::GlobalStagePreloader() : AbstractGlobalStage(GameLog::GetLogger<GlobalStagePreloader>()) {}

void GlobalStagePreloader::OnStageActivating() { RunStartupSequence(); }

// The line is logged after `load` returns. If a loader throws, the last "ready" in the log
// therefore names the step before the one that failed.
void GlobalStagePreloader::Step(const char* name, const std::function<void()>& load) {
  load();
  logger.Debug(std::string("Start-up: ") + name + " ready");
}

// Runs entirely inside the ACTIVATING status, without yielding a frame. The order carries
// dependencies: a step may use what the earlier ones loaded, and an exception from one skips the
// rest and ends the run through the catch below.
void GlobalStagePreloader::RunStartupSequence() {
  PreloaderWindow::ShowWindow();
  try {
    GameLog::IsGameLogEnabled = true;
    GameLog::Configure();
    // The desktop build never suspends its loop in the background, so there is nothing to
    // switch on for step three.
    Step("constants", [] { GlobalConstantsController::Load(); });
    Step("version", [] { GlobalVersionController::Load(); });
    // Debug builds count frames on screen from here on; other builds build nothing.
    FPSer::CreateOverlay();
    // The analytics switch is connected in the same step, so the player's choice is applied before
    // ProcessGameStart is reached.
    Step("settings", [] {
      GlobalSettingsController::Load();
      ConnectAnalyticsSwitch();
    });
    Step("localisation", [] { LocalizedAssets::Load(); });
    Step("profile", [] { GlobalGameController::Load(); });
    Step("track catalogue", [] { TrackAssets::Load(); });
    Step("vehicle catalogue", [] { VehicleAssets::Load(); });
    // Needs both the profile and the vehicle catalogue, so it comes after the two steps that load
    // them.
    Step("profile vehicles", [] {
      if (Player* player = GlobalGameController::Player()) player->CheckVehiclesInCatalogue();
    });
    Step("hint catalogue", [] { TrackHintsAssets::Load(); });
    Step("tutorial hints", [] { GlobalTutorialController::Setup(); });
    // Only now is the catalogue there to tell an unknown --track id from a known one.
    if (std::optional<std::string> error = TrackLaunch::CheckTrack()) {
      logger.Error(*error + ", quit now.");
      engine::Application::SetExitCode(2);
      engine::Application::Quit();
      // Returning here leaves the stage in ACTIVATING: PreloaderRoutine is not started, and this
      // run is neither reported as a game start nor counted in the player's statistics.
      return;
    }
    AdsController::Initialize();
    AnalyticsController::ProcessGameStart();
    if (Player* player = GlobalGameController::Player()) player->AddStatsGameOpened();
    logger.Debug("Start-up done at unix us " + std::to_string(engine::Clock::SystemUnixMicros()));
    // Leads straight to OnStageActivated, which starts PreloaderRoutine. Being inside the try, an
    // exception thrown by that handler or by a listener of the event also ends the run with exit
    // code 1.
    ChangeStatus(EGlobalStageStatus::ACTIVE);
  } catch (const std::exception& e) {
    logger.Error(std::string("preloader cant start, quit now.\n") + e.what());
    engine::Application::SetExitCode(1);
    engine::Application::Quit();
  }
}

void GlobalStagePreloader::OnStageActivated() { GlobalStageController::Run(PreloaderRoutine()); }

// Picks where the game goes after start-up. The first wait lets the ACTIVE status change finish
// before anything else is done, and a further 1.5 seconds pass before the preloader is left.
engine::Routine GlobalStagePreloader::PreloaderRoutine() {
  co_await engine::NextFrame();
  AnalyticsController::TrackEvent("Launch of the game");
  co_await engine::WaitSeconds(1.5);
  // A track asked for on the command line wins over the player's progress; CheckTrack has already
  // turned away an id the catalogue lacks. Otherwise a player who has completed the tutorial pack
  // that precedes the lobby goes to the lobby, and any other player goes on with the last unplayed
  // track.
  if (const std::optional<int> requested = TrackLaunch::RequestedTrackId())
    GlobalGameController::LoadTrack(*requested);
  else if (TrackAssets::IsTutorialTrackPackBeforeLobbyCompleted())
    GlobalStageController::ChangeStage(EGlobalStageType::LOBBY);
  else
    GlobalGameController::LoadLastUnplayedTrack();
}

void GlobalStagePreloader::OnStageDeactivating() {
  // The window goes before DEACTIVE, because that status change activates the next stage before it
  // returns.
  PreloaderWindow::DestroyWindow();
  ChangeStatus(EGlobalStageStatus::DEACTIVE);
}

// ---- Trailer ----

GlobalStageTrailer::GlobalStageTrailer() : AbstractGlobalStage(GameLog::GetLogger<GlobalStageTrailer>()) {}

// ACTIVE is set from the load callback, so the stage stays in ACTIVATING for as long as the scene
// is loading. On failure it is left from that status without having been ACTIVE.
void GlobalStageTrailer::OnStageActivating() {
  LoadingScenesController::LoadScene("SceneTrailer", [this](bool loaded) {
    if (!loaded) {
      logger.Error("The trailer cannot be loaded; going to the lobby");
      GlobalGameController::LoadLobby();
      return;
    }
    ChangeStatus(EGlobalStageStatus::ACTIVE);
    TrailerController::onTrailerFinished.Add(this, &GlobalStageTrailer::OnTrailerFinished);
  });
}

void GlobalStageTrailer::OnTrailerFinished() {
  TrailerController::onTrailerFinished.Remove(this, &GlobalStageTrailer::OnTrailerFinished);
}

void GlobalStageTrailer::OnStageDeactivating() {
  TrailerWindow::DestroyWindow();
  ChangeStatus(EGlobalStageStatus::DEACTIVE);
}

void GlobalStageTrailer::OnStageDeactivated() {
  // Covers a trailer that is left before it finishes; after a finished one the listener is already
  // gone.
  TrailerController::onTrailerFinished.Remove(this, &GlobalStageTrailer::OnTrailerFinished);
}

// ---- Lobby ----

GlobalStageLobby::GlobalStageLobby() : AbstractGlobalStage(GameLog::GetLogger<GlobalStageLobby>()) {}

void GlobalStageLobby::OnStageActivating() {
  LoadingScenesController::LoadScene("SceneLobby", [this](bool loaded) {
    if (!loaded) {
      // Every way back leads here, so without the lobby the game cannot go on.
      logger.Error("SceneLobby: the lobby cannot be loaded, quit now.");
      engine::Application::SetExitCode(1);
      engine::Application::Quit();
      return;
    }
    // Has to be in place before the next line: ChangeStatus calls OnStageActivated, and so
    // LobbyController::Create, before it returns.
    LobbyController::onLobbyCreated.Add(this, &GlobalStageLobby::OnLobbyCreated);
    ChangeStatus(EGlobalStageStatus::ACTIVE);
  });
}

void GlobalStageLobby::OnStageActivated() { LobbyController::Create(); }

// Runs on each visit, once the lobby's content exists. The message is taken rather than read, so
// it appears on one visit and does not come back on the next.
void GlobalStageLobby::OnLobbyCreated() {
  GlobalGameController::GameLoaded();
  LobbyController::PlayAmbient();
  logger.Info("Lobby created");
  LobbyWindow::ShowWindow();
  // Shown after the menu, so it opens over it.
  const std::string message = GlobalGameController::TakeLobbyMessage();
  if (!message.empty())
    MessageWindow::ShowWindow("Ridgeline", message, LocalizedAssets::GetLocaleByKey("Glossary/OK"), nullptr);
}

// Each window is destroyed whether or not it was opened on this visit, so a new lobby window needs
// its own line here.
void GlobalStageLobby::OnStageDeactivating() {
  LobbyController::StopAmbient();
  // The lobby's windows belong to its scene; the next visit builds them anew.
  LobbyWindow::DestroyWindow();
  MessageWindow::DestroyWindow();
  VehiclesWindow::DestroyWindow();
  TracksWindow::DestroyWindow();
  TrackInfoWindow::DestroyWindow();
  TrackGeneratorInfoWindow::DestroyWindow();
  SettingsWindow::DestroyWindow();
  StoreWindow::DestroyWindow();
  GiveOutSoftCurrencyWindow::DestroyWindow();
  VehicleSuccessfulBought::DestroyWindow();
  VehicleUnlockConditionWindow::DestroyWindow();
  NeedMoneyWindow::DestroyWindow();
  RateGameWindow::DestroyWindow();
  DailyRewardWindow::DestroyWindow();
  CollectablesChestWindow::DestroyWindow();
  CheatPanel::DestroyWindow();
  // Kept last: it activates the next stage from within this call, so anything placed after it
  // would run with that stage already under way.
  ChangeStatus(EGlobalStageStatus::DEACTIVE);
}

void GlobalStageLobby::OnStageDeactivated() {
  // The same stage object serves the next visit. A listener left behind would be joined by a
  // second one, and OnLobbyCreated would then run twice.
  LobbyController::onLobbyCreated.Remove(this, &GlobalStageLobby::OnLobbyCreated);
}

// ---- Track and generated track ----

void GlobalStageTrackBase::OnStageActivating() {
  // With no current track the scene name is empty and is still handed to LoadScene, so the
  // callback decides how to go on.
  const TrackEntity* track = GlobalGameController::CurrentTrack();
  const std::string scene = track ? track->SceneName : std::string();
  // The name is captured by value because the callback may run after this function has returned.
  LoadingScenesController::LoadScene(scene, [this, scene](bool loaded) {
    if (!loaded) {
      // An empty scene would be a race with no road; the lobby is always a way on.
      logger.Error("The track's scene " + scene + " cannot be loaded; going to the lobby");
      GlobalGameController::LoadLobby();
      return;
    }
    // Added before ACTIVE, since that status runs CreateTrack at once and the created event could
    // otherwise be missed.
    TrackController::onTrackCreated.Add(this, &GlobalStageTrackBase::OnTrackCreated);
    ChangeStatus(EGlobalStageStatus::ACTIVE);
  });
}

// The two track stages differ here in the strategy they give the race; scene loading and the
// created event are shared.
void GlobalStageTrackBase::OnStageActivated() { CreateTrack(); }

// Before the first reset, so the HUD answers it.
void GlobalStageTrackBase::OnTrackCreated() {
  TrackHUDWindow::ShowWindow();
  TrackController::PlayAmbient();
  logger.Info("Track created");
}

// Both track stages call this before they set DEACTIVE, so the race's windows and ambience are
// gone when the next stage starts.
void GlobalStageTrackBase::DestroyTrackWindows(bool /*full*/) {
  TrackController::StopAmbient();
  MessageWindow::DestroyWindow();
  TrackWinWindow::DestroyWindow();
  TrackTutorialWinWindow::DestroyWindow();
  PauseWindow::DestroyWindow();
  TrackCheckpointWindow::DestroyWindow();
  RateGameWindow::DestroyWindow();
  VehicleSuccessfulBought::DestroyWindow();
  VehicleUnlockConditionWindow::DestroyWindow();
  NeedMoneyWindow::DestroyWindow();
  TrackHUDWindow::DestroyWindow();
}

void GlobalStageTrackBase::OnStageDeactivated() {
  // Balances the subscription made when the scene was loaded, so a replay or a later track does
  // not show the HUD twice.
  TrackController::onTrackCreated.Remove(this, &GlobalStageTrackBase::OnTrackCreated);
}

GlobalStageTrack::GlobalStageTrack() : GlobalStageTrackBase(GameLog::GetLogger<GlobalStageTrack>()) {}

void GlobalStageTrack::CreateTrack() {
  const TrackEntity* track = GlobalGameController::CurrentTrack();
  if (!track) return;
  // Membership of the tutorial pack alone picks the strategy; both kinds of track share this stage
  // and its scene loading.
  const bool tutorial = TrackAssets::IsTutorialPackTrack(track->Id);
  logger.Info("Track stage ready: " + track->SceneName + (tutorial ? " (tutorial)" : ""));
  // The casts give both branches one pointer type. The conditional operator cannot combine two
  // unrelated derived pointers into their common base by itself.
  BaseTrackStrategy* strategy = tutorial ? static_cast<BaseTrackStrategy*>(TutorialTrackStrategy::Instance())
                                         : static_cast<BaseTrackStrategy*>(TrackStrategy::Instance());
  // A failed creation is logged and nothing more: the stage keeps its ACTIVE status.
  if (!TrackController::Create(strategy)) logger.Error("No track controller in " + track->SceneName);
}

void GlobalStageTrack::OnStageDeactivating() {
  DestroyTrackWindows(true);
  ChangeStatus(EGlobalStageStatus::DEACTIVE);
}

GlobalStageGeneratedTrack::GlobalStageGeneratedTrack()
    : GlobalStageTrackBase(GameLog::GetLogger<GlobalStageGeneratedTrack>()) {}

void GlobalStageGeneratedTrack::CreateTrack() {
  const TrackEntity* track = GlobalGameController::CurrentTrack();
  if (!track) return;
  logger.Info("Generated track stage ready: " + track->SceneName);
  // The goal is brought up to date as the track's info window does before its Play, so a
  // run started any other way (the command line) has its goal on the HUD too.
  if (Player* player = GlobalGameController::Player()) player->CheckGenTrackGoals(true);
  // Comes after the goal check because creating the track leads to OnTrackCreated, which shows the
  // HUD. Without a player the check is skipped and the track is still created.
  if (!TrackController::Create(GeneratedTrackStrategy::Instance()))
    logger.Error("No track controller in " + track->SceneName);
}

void GlobalStageGeneratedTrack::OnStageDeactivating() {
  DestroyTrackWindows(false);
  ChangeStatus(EGlobalStageStatus::DEACTIVE);
}

// ---- Loading ----

GlobalStageLoading::GlobalStageLoading() : AbstractGlobalStage(GameLog::GetLogger<GlobalStageLoading>()) {}

// There is no scene to wait for, so one Activate() call passes through ACTIVATING to ACTIVE before
// it returns. Leaving works the same way.
void GlobalStageLoading::OnStageActivating() { ChangeStatus(EGlobalStageStatus::ACTIVE); }

void GlobalStageLoading::OnStageDeactivating() { ChangeStatus(EGlobalStageStatus::DEACTIVE); }

}  // namespace game
