// The owner of what the whole run shares: the player's profile, the track being played,
// the lobby sub-window to open next and two run-time flags. Offers the navigation the
// windows call (lobby, a track, the next track, the generated track). A persistent
// component of the start scene; main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/catalog/TrackAssets.h"
#include "game/common/GameFlow.h"

namespace game {

class Player;

class GlobalGameController : public engine::Component {
 public:
  static inline GlobalGameController* instance = nullptr;
  /// Developer switch of the generated track's testing mode, kept under "TTGNR".
  static inline bool IsTestingTrackGenerator = false;
  static inline engine::Event<bool> onTestingTrackGeneratorModeChanged;

  GlobalGameController();
  ~GlobalGameController() override;

  void Awake() override;
  void OnDestroy() override;

  static const TrackEntity* CurrentTrack();
  static game::LobbySubWindow GetLobbySubWindow();
  static game::Player* Player();
  static bool IsGameLoaded();
  static bool IsLockedDrivingControl();
  static bool IsDebugBuild();
  static bool IsVideoAdsTestMode();

  static void GameLoaded();
  static void LockedDrivingControl(bool isLocked);

  /// The profile, then the testing switch. Throws "instance is null" without a controller.
  static void Load();
  static void SavePlayerData();

  static bool CanPlayGeneratedTrack();
  static void LoadGeneratedTrack();
  static void LoadTrack(int32_t trackId);
  static void LoadLastUnplayedTrack();
  static void LoadNextTrack(int32_t trackId);
  static void LoadLobby() { LoadLobbyMenu(game::LobbySubWindow::Main); }
  static void LoadLobbyMenu(game::LobbySubWindow subWindow);
  /// The lobby on the next frame, which then shows `message` (see TakeLobbyMessage).
  static void LeaveForLobby(std::string message);
  /// The message left for the lobby to show, once; empty when there is none.
  static std::string TakeLobbyMessage();
  static void SwitchTrackGenerationTestingMode();

 private:
  /// Looks the track up and stores it; false (and no current track) for an unknown id.
  static bool SetCurrentTrack(int32_t trackId);

  std::unique_ptr<game::Player> player;
  const TrackEntity* currentTrack = nullptr;
  game::LobbySubWindow lobbySubWindow = game::LobbySubWindow::None;
  std::string lobbyMessage;
  bool isGameLoaded = false;
  bool isLockedDrivingControl = false;
};

}  // namespace game
