/*
 * Connects a scene's goals to the player's car by passing its events to virtual handlers, and
 * keeps the scene's current goals registered from Awake to OnDestroy.
 */
#include "game/race/goals/BaseTrackGoalsController.h"

#include "game/vehicle/PlayerController.h"

namespace game {

// The old car is released before the pointer changes, so a repeated call with the same car does
// not subscribe twice. OnSetup runs last and can use the new car.
void BaseTrackGoalsController::Setup(int trackId, int vehicleId, PlayerController* car) {
  Unsubscribe();
  playerCar = car;
  Subscribe();
  OnSetup(trackId, vehicleId);
}

void BaseTrackGoalsController::Awake() {
  TrackGoalsLink::SetCurrent(this);
  OnAwake();
}

void BaseTrackGoalsController::OnDestroy() {
  TrackGoalsLink::ClearCurrent(this);
  OnDestroyObject();
}

void BaseTrackGoalsController::Subscribe() {
  if (!playerCar) return;
  playerCar->onForwardRotated.Add(this, &BaseTrackGoalsController::ForwardRotated);
  playerCar->onBackRotated.Add(this, &BaseTrackGoalsController::BackRotated);
  playerCar->onForwardBackRotated.Add(this, &BaseTrackGoalsController::ForwardBackRotated);
  playerCar->onDistanceChanged.Add(this, &BaseTrackGoalsController::DistanceChanged);
  playerCar->onCrash.Add(this, &BaseTrackGoalsController::Crash);
}

// Must mirror Subscribe: an event added there needs its removal here.
void BaseTrackGoalsController::Unsubscribe() {
  if (!playerCar) return;
  playerCar->onForwardRotated.RemoveAll(this);
  playerCar->onBackRotated.RemoveAll(this);
  playerCar->onForwardBackRotated.RemoveAll(this);
  playerCar->onDistanceChanged.RemoveAll(this);
  playerCar->onCrash.RemoveAll(this);
}

}  // namespace game
