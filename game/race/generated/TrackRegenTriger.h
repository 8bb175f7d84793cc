// One of the generated track's two regeneration triggers: a tall box the car drives
// through. The main one asks the race to exchange the oldest paths for new ones; the
// other moves both triggers forward. Each contact deactivates the touched trigger and
// activates its partner, so they fire alternately. Physics callbacks; no clock.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class BoxCollider2D;
class Collider2D;
}  // namespace engine

namespace game {

class TrackRegenTriger : public engine::Component {
 public:
  engine::BoxCollider2D* innerCollider = nullptr;
  TrackRegenTriger* connectedTriger = nullptr;
  /// True: a contact regenerates the paths; false: it moves the triggers.
  bool mainTrigger = false;

  void Fields(engine::FieldVisitor& v) override;
  void Awake() override;
  void OnTriggerEnter2D(engine::Collider2D* other) override;

  /// Stores the state and enables or disables the inner collider.
  void SetTrigerActive(bool active);
  /// Local position = the point (z 0): the triggers' parent stays at the origin.
  void SetupPosition(engine::Vector2 position);
  bool IsActive() const { return isActive; }
  /// How many contacts it has answered (the track bot's regeneration count reads the main one).
  int FiredCount() const { return firedCount; }

 private:
  bool isActive = true;
  int firedCount = 0;
};

}  // namespace game
