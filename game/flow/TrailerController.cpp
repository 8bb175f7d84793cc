/*
 * Shows the trailer window as soon as the scene wakes, then lets a routine wait out the configured
 * time and raise a static event for whoever moves the game on.
 */
#include "game/flow/TrailerController.h"

#include "engine/core/Fields.h"

#include "game/common/GameLog.h"
#include "game/menus/LoadingWindow.h"

namespace game {

RIDGELINE_COMPONENT(TrailerController);

void TrailerController::Fields(engine::FieldVisitor& v) { v("trailerDurationTime", trailerDurationTime); }

void TrailerController::Awake() {
  GameLog::GetLogger<TrailerController>().Debug("show trailer window");
  TrailerWindow::ShowWindow();
  StartRoutine(WaitTrailer());
}

engine::Routine TrailerController::WaitTrailer() {
  co_await engine::WaitSeconds(trailerDurationTime);
  onTrailerFinished.Raise();
  GameLog::GetLogger<TrailerController>().Debug("trailer finished");
}

// The event outlives this component, so its listeners are dropped with the scene.
void TrailerController::OnDestroy() { onTrailerFinished.Clear(); }

}  // namespace game
