#include "game/flow/LoadingScenesController.h"

#include "engine/core/Fields.h"

#include <cmath>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"

namespace game {

RIDGELINE_COMPONENT(LoadingScenesController);

void LoadingScenesController::Awake() {
  logger = &GameLog::GetLogger<LoadingScenesController>();
  instance = this;
}

void LoadingScenesController::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void LoadingScenesController::LoadScene(const std::string& sceneName, std::function<void(bool)> callback) {
  LoadingScenesController* self = instance;
  if (!self) return;
  loadingProgress = 0.f;
  self->loading = self->StartRoutine(self->LoadRoutine(sceneName, std::move(callback)));
}

engine::Routine LoadingScenesController::LoadRoutine(std::string sceneName, std::function<void(bool)> callback) {
  // Our resource cache holds only what scenes and catalogues still point at, so there is
  // nothing to unload here; the second's pause stays so the loading screen reads calmly.
  co_await engine::WaitRealtime(1.0);
  logger->Info("Loading new scene=" + sceneName);
  if (!engine::Resources::Exists("Scenes/" + sceneName, engine::ResourceKind::Scene)) {
    logger->Error("No scene named " + sceneName);
    Finish(false, callback);
    co_return;
  }
  engine::AsyncOperation* op = engine::Engine::Get().scenes().LoadSceneAsync(sceneName);
  if (!op) {
    Finish(false, callback);
    co_return;
  }
  for (;;) {
    loadingProgress = op->progress() * 100.f;
    logger->Info("Loading progress=" + std::to_string(static_cast<int>(std::lround(loadingProgress))) + "%");
    if (op->isDone() && (op->progress() >= 1.f || !op->error().empty())) break;
    co_await engine::NextFrame();
  }
  if (!op->error().empty()) {
    logger->Error("Scene " + sceneName + " failed to load: " + op->error());
    Finish(false, callback);
    co_return;
  }
  for (int i = 0; i < 4; ++i) co_await engine::EndOfFrame();
  Finish(true, callback);
}

void LoadingScenesController::Finish(bool loaded, const std::function<void(bool)>& callback) {
  // The routine is ending anyway; forgetting its handle lets the next load start clean.
  loading = {};
  if (callback) callback(loaded);
}

}  // namespace game
