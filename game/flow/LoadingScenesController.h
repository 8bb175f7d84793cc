// Asynchronous scene loads for the stage machine, with their progress for the loading
// window. One load at a time; its routine runs on this persistent component. Frame clock
// (the settling waits use unscaled time, so a load requested from a paused race goes on).
#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "game/common/GameLog.h"

namespace game {

class LoadingScenesController : public engine::Component {
 public:
  static inline LoadingScenesController* instance = nullptr;

  void Awake() override;
  void OnDestroy() override;

  /// Replaces the loaded scenes by `sceneName`; `callback(loaded)` runs when it is live
  /// (false when the scene could not be loaded). Nothing happens without a controller.
  static void LoadScene(const std::string& sceneName, std::function<void(bool)> callback);
  /// 0–100; 0 before the first load.
  static float LoadingProgress() { return loadingProgress; }

 private:
  engine::Routine LoadRoutine(std::string sceneName, std::function<void(bool)> callback);
  void Finish(bool loaded, const std::function<void(bool)>& callback);

  engine::RoutineHandle loading;
  static inline float loadingProgress = 0.f;
  GameLog* logger = nullptr;
};

}  // namespace game
