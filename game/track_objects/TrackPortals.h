// Portal pairs: an entrance with its inner point (where the car vanishes), an exit with
// its centre (where it comes out, along the exit's x axis) and the trigger in front of
// the entrance that starts the transit through the race. The layout looks
// are hidden in play. No clock; the transit itself runs on the car.
#pragma once

#include "engine/core/Component.h"
#include "game/track_objects/BaseTrackObject.h"

namespace engine {
class GameObject;
class SpriteRenderer;
}  // namespace engine

namespace game {

class PlayerController;

class TrackPortalExit : public engine::Component {
 public:
  engine::SpriteRenderer* centerPosition = nullptr;
  engine::GameObject* portalFakeGFX = nullptr;

  void Fields(engine::FieldVisitor& v) override;
  void Awake() override;
};

class TrackPortalEntrance : public engine::Component {
 public:
  /// How far past half the car's body the inner point lies, in world units.
  static constexpr float ADDITIONAL_OFFSET_X = 0.2f;

  TrackPortalExit* portalExit = nullptr;
  engine::SpriteRenderer* innerPoint = nullptr;
  engine::GameObject* portalFakeGFX = nullptr;

  void Fields(engine::FieldVisitor& v) override;
  void Awake() override;

  /// Once the car exists: moves the inner point by half the car's body length plus
  /// ADDITIONAL_OFFSET_X, so the whole car has vanished when it reaches the point.
  void SetupPortal(const PlayerController* car);
  bool IsSetUp() const { return isSetUp; }
  /// Asks the race to carry the car to the exit; nothing without an exit.
  void MovePlayer();

 private:
  bool isSetUp = false;
};

/// The trigger (tag "PortalEntrance") in front of an entrance. It never dies; the car
/// refuses a second entry while a transit runs.
class TrackPortalEntranceTrigger : public StaticTrackObject {
 public:
  TrackPortalEntrance* portal = nullptr;

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnActionObject() override;
};

}  // namespace game
