// What the car asks of the race around it: whether the race has started, ended or been
// crossed at the finish, whether the car is inside a portal, and where to report a death
// or a portal exit. The track controller answers these once it exists; until then a
// stand-in (the drive sandbox, tests) registers itself. Main thread.
#pragma once

#include "game/common/Registration.h"

namespace game {

/// The race's answers to the car, the camera and the roof sensor.
class ITrackState {
 public:
  virtual ~ITrackState() = default;
  virtual bool IsTrackStarted() const = 0;
  virtual bool IsTrackFinished() const = 0;
  virtual bool IsPlayerCrossFinishLine() const = 0;
  virtual bool IsPlayerInsidePortal() const = 0;
  virtual bool IsPlayerCrashed() const = 0;
  virtual bool IsPaused() const = 0;
  /// A hand-made track (not the generated one): distance progress is reported.
  virtual bool IsSimpleTrack() const = 0;
  virtual void PlayerDied() = 0;
  virtual void PlayerExitedFromPortal() = 0;
};

/// A track object the car can trigger (coins, checkpoints, the finish, portals, hints).
/// Found on a trigger's object by the car; the track objects implement it.
class ITrackObjectActions {
 public:
  virtual ~ITrackObjectActions() = default;
  virtual bool IsObjectActive() const = 0;
  virtual void ActionObject() = 0;
};

/// The registered race; every query answers false and every report does nothing without one.
class TrackState : public Registration<ITrackState> {
 public:
  static bool IsTrackStarted() { return current && current->IsTrackStarted(); }
  static bool IsTrackFinished() { return current && current->IsTrackFinished(); }
  static bool IsPlayerCrossFinishLine() { return current && current->IsPlayerCrossFinishLine(); }
  static bool IsPlayerInsidePortal() { return current && current->IsPlayerInsidePortal(); }
  static bool IsPlayerCrashed() { return current && current->IsPlayerCrashed(); }
  static bool IsPaused() { return current && current->IsPaused(); }
  static bool IsSimpleTrack() { return current && current->IsSimpleTrack(); }
  static void PlayerDied() {
    if (current) current->PlayerDied();
  }
  static void PlayerExitedFromPortal() {
    if (current) current->PlayerExitedFromPortal();
  }
};

}  // namespace game
