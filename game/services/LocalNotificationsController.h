// Reminders that bring the player back: three are scheduled on the platform's notification
// centre whenever the game goes to the background or quits (one, three and five days
// later), and all are cancelled at start. Persistent component of the start scene; no
// state of its own between calls; main thread only.
#pragma once

#include "engine/core/Component.h"

namespace game {

class LocalNotificationsController : public engine::Component {
 public:
  static inline LocalNotificationsController* instance = nullptr;

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace game
