// The lobby scene's component: tells the lobby stage when the scene's content is ready
// and plays the lobby's ambience. Lives and dies with the lobby scene. Frame clock.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace game {

class AmbientController;

class LobbyController : public engine::Component {
 public:
  static inline LobbyController* instance = nullptr;
  static inline engine::Event<> onLobbyCreated;

  /// The lobby's ambience player (set in the scene).
  AmbientController* ambientController = nullptr;

  void Fields(engine::FieldVisitor& v) override;
  void Awake() override;
  void OnDestroy() override;

  static bool IsInitialized() { return instance && instance->isInitialized; }
  /// Raises onLobbyCreated the first time; false without a lobby controller.
  static bool Create();
  static void PlayAmbient();
  static void StopAmbient();

 private:
  bool isInitialized = false;
};

}  // namespace game
