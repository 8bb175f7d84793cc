/*
 * Holds the player profile, the chosen track and the lobby state on one live component, and turns
 * requests to play or leave into stage changes. The next-track and last-unplayed requests resolve
 * an id and go through LoadTrack, which sends the endless track to its own stage. A track is
 * stored before its stage is requested. Lower folders reach the same operations through a
 * stateless view registered during static initialisation.
 */
#include "game/flow/GlobalGameController.h"

#include "engine/core/Fields.h"

#include <stdexcept>
#include <utility>

#include "engine/core/Routine.h"
#include "engine/platform/Prefs.h"
#include "game/common/GlobalConstantsController.h"
#include "game/flow/GlobalStageController.h"
#include "game/services/AdsController.h"
#include "game/flow/LoadingScenesController.h"
#include "game/common/GlobalVersionController.h"
#include "game/catalog/TrackAssets.h"
#include "game/catalog/VehicleAssets.h"
#include "game/menus/RateGameWindow.h"
#include "game/menus/VehicleSuccessfulBought.h"
#include "game/profile/Player.h"
#include "game/results/TrackWinWindowBase.h"

namespace game {

RIDGELINE_COMPONENT(GlobalGameController);

namespace {
constexpr const char* kTestingTrackGeneratorKey = "TTGNR";

// The flow as the lower folders see it: every answer comes from the class-level
// operations, so it holds with or without a controller in the scene.
class FlowView final : public IGameFlow {
 public:
  const TrackEntity* CurrentTrack() const override { return GlobalGameController::CurrentTrack(); }
  bool IsLockedDrivingControl() const override { return GlobalGameController::IsLockedDrivingControl(); }
  void LockedDrivingControl(bool isLocked) override { GlobalGameController::LockedDrivingControl(isLocked); }
  // Asks for the stage afresh on every call, so no stage pointer is kept across a change. Without
  // a current stage the type is UNDEFINED and the status DEACTIVE.
  EGlobalStageType CurrentStageType() const override {
    AbstractGlobalStage* stage = GlobalStageController::GetCurrentStage();
    return stage ? stage->type() : EGlobalStageType::UNDEFINED;
  }
  EGlobalStageStatus CurrentStageStatus() const override {
    AbstractGlobalStage* stage = GlobalStageController::GetCurrentStage();
    return stage ? stage->Status : EGlobalStageStatus::DEACTIVE;
  }
  EGlobalStageType NextStageType() const override { return GlobalStageController::GetNextStageType(); }
  float LoadingProgress() const override { return LoadingScenesController::LoadingProgress(); }
  void LoadTrack(int32_t trackId) override { GlobalGameController::LoadTrack(trackId); }
  void LoadNextTrack(int32_t trackId) override { GlobalGameController::LoadNextTrack(trackId); }
  void LoadLastUnplayedTrack() override { GlobalGameController::LoadLastUnplayedTrack(); }
  void LoadGeneratedTrack() override { GlobalGameController::LoadGeneratedTrack(); }
  void LoadLobbyMenu(LobbySubWindow subWindow) override { GlobalGameController::LoadLobbyMenu(subWindow); }
  LobbySubWindow GetLobbySubWindow() const override { return GlobalGameController::GetLobbySubWindow(); }
  void LeaveForLobby(const std::string& message) override { GlobalGameController::LeaveForLobby(message); }
  bool IsGameLoaded() const override { return GlobalGameController::IsGameLoaded(); }
  bool IsTestingTrackGenerator() const override { return GlobalGameController::IsTestingTrackGenerator; }
  void SwitchTrackGenerationTestingMode() override { GlobalGameController::SwitchTrackGenerationTestingMode(); }
  // The event is a static member, so the pointer is never null and does not depend on a
  // controller.
  engine::Event<bool>* TestingTrackGeneratorModeChanged() override {
    return &GlobalGameController::onTestingTrackGeneratorModeChanged;
  }
};

engine::Routine LoadLobbyNextFrame() {
  co_await engine::NextFrame();
  GlobalGameController::LoadLobby();
}

// The variable exists for the side effect of its initialiser. The view is a function-local static,
// so the registered pointer stays valid after the lambda returns.
[[maybe_unused]] const bool kFlowRegistered = [] {
  static FlowView view;
  GameFlow::SetCurrent(&view);
  return true;
}();
}  // namespace

// The game:: prefix is needed because the member function Player hides the type of that name
// inside the class.
GlobalGameController::GlobalGameController() : player(std::make_unique<game::Player>()) {}
// Defined here, where Player is a complete type, as unique_ptr needs that to delete it.
GlobalGameController::~GlobalGameController() = default;

void GlobalGameController::Awake() {
  instance = this;
  // Publishes a raw pointer; this component remains the owner and withdraws it in OnDestroy.
  game::Player::SetCurrent(player.get());
  // The win windows sit below the menus, so the menus' rating popup reaches them this way.
  TrackWinWindowBase::openRateGameWindow = [] { RateGameWindow::ShowWindow(); };
  // Only an id and a flag cross the folder boundary; the vehicle entity is looked up when the
  // window is opened.
  TrackWinWindowBase::openVehicleBoughtWindow = [](int id, bool roulette) {
    VehicleSuccessfulBought::ShowWindow(VehicleAssets::GetVehicleEntity(id), roulette);
  };
}

void GlobalGameController::OnDestroy() {
  // When a newer controller has taken over, the hooks and the current player are left untouched.
  if (instance != this) return;
  instance = nullptr;
  TrackWinWindowBase::openRateGameWindow = nullptr;
  TrackWinWindowBase::openVehicleBoughtWindow = nullptr;
  // Runs before the unique_ptr member frees the profile, so the current player does not dangle.
  if (game::Player::Current() == player.get()) game::Player::SetCurrent(nullptr);
}

const TrackEntity* GlobalGameController::CurrentTrack() { return instance ? instance->currentTrack : nullptr; }

LobbySubWindow GlobalGameController::GetLobbySubWindow() {
  return instance ? instance->lobbySubWindow : game::LobbySubWindow::None;
}

Player* GlobalGameController::Player() { return instance ? instance->player.get() : nullptr; }
bool GlobalGameController::IsGameLoaded() { return instance && instance->isGameLoaded; }
bool GlobalGameController::IsLockedDrivingControl() { return instance && instance->isLockedDrivingControl; }

// Answers false while the version is not yet loaded, since the pointer is null then. Code that
// runs early in start-up should not cache the result.
bool GlobalGameController::IsDebugBuild() {
  const Version* v = GlobalVersionController::CurrentVersion();
  return v && v->debug;
}

bool GlobalGameController::IsVideoAdsTestMode() {
  const Version* v = GlobalVersionController::CurrentVersion();
  return v && v->videoAdsTest;
}

void GlobalGameController::GameLoaded() {
  if (instance) instance->isGameLoaded = true;
}

void GlobalGameController::LockedDrivingControl(bool isLocked) {
  if (instance) instance->isLockedDrivingControl = isLocked;
}

void GlobalGameController::Load() {
  if (!instance) throw std::runtime_error("instance is null");
  instance->player->Load();
  // The testing mode is stored apart from the profile, as an integer preference, and is off when
  // none was saved. It is read only if the profile loaded without throwing.
  IsTestingTrackGenerator = engine::Prefs::GetInt(kTestingTrackGeneratorKey, 0) != 0;
}

void GlobalGameController::SavePlayerData() {
  if (instance) instance->player->Save();
}

bool GlobalGameController::CanPlayGeneratedTrack() {
  return TrackAssets::IsTrackPackUnlocked(GlobalConstantsController::Constants().TrackPackOpenedGeneratorId);
}

// Returns false when there is no controller or the id is unknown, and callers then leave the stage
// as it is. An unknown id still clears the stored track, and an existing banner is removed before
// the lookup either way.
bool GlobalGameController::SetCurrentTrack(int32_t trackId) {
  if (!instance) return false;
  if (AdsController::HasBanner()) AdsController::DestroyBanner();
  instance->currentTrack = TrackAssets::GetTrackEntity(trackId);
  return instance->currentTrack != nullptr;
}

void GlobalGameController::LoadGeneratedTrack() {
  if (!SetCurrentTrack(GlobalConstantsController::Constants().GeneratedTrackId)) return;
  GlobalStageController::ChangeStage(EGlobalStageType::GENERATED_TRACK);
}

void GlobalGameController::LoadTrack(int32_t trackId) {
  // The endless track has a stage of its own, whoever asks for it by id.
  if (TrackAssets::IsGeneratedTrack(trackId)) return LoadGeneratedTrack();
  if (!SetCurrentTrack(trackId)) return;
  // Going from one track to another stays within the same stage type, so the stage is reloaded;
  // from the lobby or the endless track it is changed instead.
  if (GlobalStageController::GetCurrentStage() &&
      GlobalStageController::GetCurrentStage()->type() == EGlobalStageType::TRACK)
    GlobalStageController::ReloadCurrentStage();
  else
    GlobalStageController::ChangeStage(EGlobalStageType::TRACK);
}

void GlobalGameController::LoadLastUnplayedTrack() { LoadTrack(TrackAssets::GetLastUnplayedTrackId()); }

void GlobalGameController::LoadNextTrack(int32_t trackId) { LoadTrack(TrackAssets::GetNextTrackId(trackId)); }

void GlobalGameController::LoadLobbyMenu(game::LobbySubWindow subWindow) {
  if (!instance) return;
  // The track is cleared and the sub-window stored before the stage change is requested, so the
  // lobby finds both already set.
  instance->currentTrack = nullptr;
  instance->lobbySubWindow = subWindow;
  GlobalStageController::ChangeStage(EGlobalStageType::LOBBY);
}

void GlobalGameController::LeaveForLobby(std::string message) {
  if (!instance) return;
  // The message waits here until TakeLobbyMessage collects it; a second call before that replaces
  // the first text.
  instance->lobbyMessage = std::move(message);
  // A stage that is still activating must finish that before it can be left.
  GlobalStageController::Run(LoadLobbyNextFrame());
}

std::string GlobalGameController::TakeLobbyMessage() {
  if (!instance) return {};
  // Hands the text over and leaves an empty string behind, so the same message is not returned
  // twice.
  return std::exchange(instance->lobbyMessage, std::string());
}

// Works without a controller, as the flag and the event are static. The new mode is set and
// written to the preferences before listeners are told, so a listener that reads either one sees
// the new value.
void GlobalGameController::SwitchTrackGenerationTestingMode() {
  IsTestingTrackGenerator = !IsTestingTrackGenerator;
  engine::Prefs::SetInt(kTestingTrackGeneratorKey, IsTestingTrackGenerator ? 1 : 0);
  onTestingTrackGeneratorModeChanged.Raise(IsTestingTrackGenerator);
}

}  // namespace game
