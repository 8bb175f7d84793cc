// What the folders below the flow may ask of it: the track being played, the driving
// lock, the stage machine's state and loading progress, and the navigation the windows
// call. The flow (GlobalGameController and the stage machine, at the top of the game)
// implements IGameFlow and registers it when the program starts; without it every
// question has the answer of a run with no game loaded and navigation does nothing.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Event.h"
#include "game/common/Registration.h"

namespace game {

struct TrackEntity;

enum class EGlobalStageType : int32_t {
  UNDEFINED = 0,
  PRELOADER = 1,
  TRAILER = 2,
  LOBBY = 3,
  TRACK = 4,
  GENERATED_TRACK = 5,
  LOADING = 6,
};

enum class EGlobalStageStatus : int32_t { ACTIVE = 0, ACTIVATING = 1, DEACTIVE = 2, DEACTIVATING = 3 };

const char* ToString(EGlobalStageType type);
const char* ToString(EGlobalStageStatus status);

enum class LobbySubWindow : int32_t { None = 0, Main = 1, Tracks = 2, Vehicles = 3 };

class IGameFlow {
 public:
  virtual ~IGameFlow() = default;

  virtual const TrackEntity* CurrentTrack() const = 0;
  virtual bool IsLockedDrivingControl() const = 0;
  virtual void LockedDrivingControl(bool isLocked) = 0;

  /// The stage in charge (UNDEFINED before the first) and its status.
  virtual EGlobalStageType CurrentStageType() const = 0;
  virtual EGlobalStageStatus CurrentStageStatus() const = 0;
  /// The stage being switched to while the current one deactivates.
  virtual EGlobalStageType NextStageType() const = 0;
  /// The scene load's progress, 0..100.
  virtual float LoadingProgress() const = 0;

  virtual void LoadTrack(int32_t trackId) = 0;
  virtual void LoadNextTrack(int32_t trackId) = 0;
  virtual void LoadLastUnplayedTrack() = 0;
  virtual void LoadGeneratedTrack() = 0;
  virtual void LoadLobbyMenu(LobbySubWindow subWindow) = 0;
  /// The lobby's screen asked for by the last way into the lobby.
  virtual LobbySubWindow GetLobbySubWindow() const { return LobbySubWindow::None; }
  /// Leaves for the lobby on the next frame (safe from inside a stage's activation), where
  /// `message` is shown to the player: for a race that cannot go on.
  virtual void LeaveForLobby(const std::string& message) = 0;

  /// The start-up sequence has run to its end.
  virtual bool IsGameLoaded() const { return false; }
  /// The generated track's testing switch, its flip (saved) and its change event.
  virtual bool IsTestingTrackGenerator() const { return false; }
  virtual void SwitchTrackGenerationTestingMode() {}
  virtual engine::Event<bool>* TestingTrackGeneratorModeChanged() { return nullptr; }
};

class GameFlow : public Registration<IGameFlow> {
 public:
  static const TrackEntity* CurrentTrack() { return current ? current->CurrentTrack() : nullptr; }
  static bool IsLockedDrivingControl() { return current && current->IsLockedDrivingControl(); }
  static void LockedDrivingControl(bool isLocked) {
    if (current) current->LockedDrivingControl(isLocked);
  }
};

}  // namespace game
