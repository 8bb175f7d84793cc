// What the track objects tell the race they stand in: the starting light turned green or
// was reset, the finish was crossed and completed, a checkpoint or a pick-up was caught,
// the car drove into a portal. The race registers itself while its track is loaded;
// without a registration every report does nothing (the objects sandbox, tests). Main
// thread, no clock of its own.
#pragma once

#include "engine/core/Math.h"
#include "game/common/Registration.h"

namespace engine {
class Sprite;
class Transform;
}  // namespace engine

namespace game {

class TrackCheckpoint;

/// The race's side of the track objects' reports.
class ITrackObjectsRace {
 public:
  virtual ~ITrackObjectsRace() = default;
  virtual void StartLevel() = 0;
  virtual void StopLevel() = 0;
  virtual void PlayerCrossFinishLine() = 0;
  virtual void PlayerAchieveFinish() = 0;
  virtual void SaveCheckpoint(TrackCheckpoint* checkpoint) = 0;
  virtual void PickupSoftCurrency(int amount, engine::Vector3 position, const engine::Sprite& sprite) = 0;
  virtual void PickupCollectableObject(int amount, engine::Vector3 position, const engine::Sprite& sprite) = 0;
  virtual void PlayerEnteredIntoPortal(engine::Vector3 innerPortalPosotion, engine::Vector3 exitPortalPosotion,
                                       const engine::Transform* portalEntrance, const engine::Transform* portalExit) = 0;
};

/// The registered race; every report does nothing without one.
class TrackObjectsRace : public Registration<ITrackObjectsRace> {
 public:
  static void StartLevel() {
    if (current) current->StartLevel();
  }
  static void StopLevel() {
    if (current) current->StopLevel();
  }
  static void PlayerCrossFinishLine() {
    if (current) current->PlayerCrossFinishLine();
  }
  static void PlayerAchieveFinish() {
    if (current) current->PlayerAchieveFinish();
  }
  static void SaveCheckpoint(TrackCheckpoint* checkpoint) {
    if (current) current->SaveCheckpoint(checkpoint);
  }
  static void PickupSoftCurrency(int amount, engine::Vector3 position, const engine::Sprite& sprite) {
    if (current) current->PickupSoftCurrency(amount, position, sprite);
  }
  static void PickupCollectableObject(int amount, engine::Vector3 position, const engine::Sprite& sprite) {
    if (current) current->PickupCollectableObject(amount, position, sprite);
  }
  static void PlayerEnteredIntoPortal(engine::Vector3 innerPortalPosotion, engine::Vector3 exitPortalPosotion,
                                      const engine::Transform* portalEntrance, const engine::Transform* portalExit) {
    if (current) current->PlayerEnteredIntoPortal(innerPortalPosotion, exitPortalPosotion, portalEntrance, portalExit);
  }
};

}  // namespace game
