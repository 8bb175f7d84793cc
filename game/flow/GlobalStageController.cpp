/*
 * Runs the switch from one game stage to the next as a chain of status changes. A request records
 * the target and deactivates the current stage; that stage's own handler moves it on to DEACTIVE,
 * whose event makes the controller activate the target. Stage objects are built once in Awake and
 * reused on later visits, so listeners put on their events have to be removed or replaced at each
 * switch. The controller also holds back the first quit request, awaits the registered shutdown
 * routines one after another, and then asks to quit again.
 */
#include "game/flow/GlobalStageController.h"

#include "engine/core/Fields.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/platform/Application.h"
#include "game/flow/GlobalStages.h"
#include "game/menus/LoadingWindow.h"

namespace game {

RIDGELINE_COMPONENT(GlobalStageController);

const char* const GlobalStageController::ASCII_SHUTDOWN =
    "\n"
    " ____  _   _ _   _ _____ ____   _____        ___   _\n"
    "/ ___|| | | | | | |_   _|  _ \\ / _ \\ \\      / / \\ | |\n"
    "\\___ \\| |_| | | | | | | | | | | | | \\ \\ /\\ / /|  \\| |\n"
    " ___) |  _  | |_| | | | | |_| | |_| |\\ V  V / | |\\  |\n"
    "|____/|_| |_|\\___/  |_| |____/ \\___/  \\_/\\_/  |_| \\_|";

// Status is written before any event or handler runs, so code called from here reads the new
// value. Handlers may call this again from inside: the preloader's DEACTIVATING handler sets
// DEACTIVE itself, so Deactivate() can return after the next stage has been started. The DEACTIVE
// event follows the handler because the controller starts the next stage from it, and the old
// stage's cleanup must be done by then.
void AbstractGlobalStage::ChangeStatus(EGlobalStageStatus status) {
  std::string line = "ChangeStatus: ";
  line.append(ToString(type())).append(" now ").append(ToString(status));
  logger.Debug(line);
  Status = status;
  switch (status) {
    case EGlobalStageStatus::ACTIVATING:
      onStageActivating.Raise();
      OnStageActivating();
      break;
    case EGlobalStageStatus::ACTIVE:
      OnStageActivated();
      onStageActivated.Raise();
      break;
    case EGlobalStageStatus::DEACTIVATING:
      onStageDeactivating.Raise();
      OnStageDeactivating();
      break;
    case EGlobalStageStatus::DEACTIVE:
      OnStageDeactivated();
      onStageDeactivated.Raise();
      break;
  }
}

namespace {

// Identifies the loading-window listeners on the stages' events. Each switch subscribes
// them again, so they are removed first: a stage visited many times keeps one of each.
const int kLoadingWindowListener = 0;

void ShowLoadingWindowOnDeactivating(AbstractGlobalStage& stage) {
  stage.onStageDeactivating.RemoveAll(&kLoadingWindowListener);
  stage.onStageDeactivating.Add(&kLoadingWindowListener, [] { LoadingWindow::OnGlobalStageDeactivating(); });
}

void DestroyLoadingWindowOnActivated(AbstractGlobalStage& stage) {
  stage.onStageActivated.RemoveAll(&kLoadingWindowListener);
  stage.onStageActivated.Add(&kLoadingWindowListener, [] {
    // Looked up when the event fires, not when the listener is added. The preloader answers true
    // here, so its activation leaves the loading window alone.
    AbstractGlobalStage* current = GlobalStageController::GetCurrentStage();
    if (current && !current->dontDestroyLoadingWindow()) LoadingWindow::OnGlobalStageActivated();
  });
}

}  // namespace

void GlobalStageController::Awake() {
  logger = &GameLog::GetLogger<GlobalStageController>();
  instance = this;
  // These flags are static and outlive a controller, so each new one has to clear them.
  isShutdowning = false;
  canShutdown = false;
  std::unique_ptr<AbstractGlobalStage> created[] = {
      std::make_unique<GlobalStagePreloader>(),      std::make_unique<GlobalStageTrailer>(),
      std::make_unique<GlobalStageLobby>(),          std::make_unique<GlobalStageTrack>(),
      std::make_unique<GlobalStageGeneratedTrack>(), std::make_unique<GlobalStageLoading>()};
  for (auto& stage : created) {
    EGlobalStageType t = stage->type();
    stages[t] = std::move(stage);
  }
  engine::Application::wantsToQuit.Add(this, &GlobalStageController::OnWantsToQuit);
}

void GlobalStageController::Start() { ChangeStage(EGlobalStageType::PRELOADER); }

void GlobalStageController::OnDestroy() {
  // If a later controller has already taken over `instance`, the end of the older one must not
  // clear it.
  if (instance == this) instance = nullptr;
}

// The first call finds no current stage and activates the target directly. Asking for the type
// that is already current is refused; ReloadCurrentStage is the way to enter it again.
void GlobalStageController::ChangeStage(EGlobalStageType type) {
  GlobalStageController* self = instance;
  if (!self) return;
  if (self->curStage && self->curStage->type() == type) {
    self->logger->Error("Can't change stage to similar");
    return;
  }
  self->logger->Info(std::string("Changing stage to ") + ToString(type));
  self->nextStageType = type;
  if (!self->curStage) {
    self->Activate(type);
    return;
  }
  AbstractGlobalStage& current = *self->curStage;
  ShowLoadingWindowOnDeactivating(current);
  // Subscribed before Deactivate(), because the stages reach DEACTIVE inside that call and the
  // continuation would otherwise miss the event.
  current.onStageDeactivated.Add(self, &GlobalStageController::OnStageDeactivatedForChange);
  current.Deactivate();
}

void GlobalStageController::OnStageDeactivatedForChange() {
  // The listener serves one switch. Left in place, it would fire again the next time this reused
  // stage object is left.
  curStage->onStageDeactivated.Remove(this, &GlobalStageController::OnStageDeactivatedForChange);
  Activate(nextStageType);
  // Cleared after Activate, so GetNextStageType still names the target while its activation
  // begins.
  nextStageType = EGlobalStageType::UNDEFINED;
}

void GlobalStageController::Activate(EGlobalStageType type) {
  auto it = stages.find(type);
  if (it == stages.end()) {
    logger->Error(std::string("No stage of type ") + ToString(type));
    return;
  }
  // Set before Activate(), since a stage can become ACTIVE within that call and the loading-window
  // listener then asks for the current stage. An unregistered type returns above and leaves the
  // old stage current.
  curStage = it->second.get();
  DestroyLoadingWindowOnActivated(*curStage);
  curStage->Activate();
}

void GlobalStageController::ReloadCurrentStage() {
  GlobalStageController* self = instance;
  if (!self) return;
  if (!self->curStage) {
    self->logger->Error("Can't reload current stage to similar");
    return;
  }
  AbstractGlobalStage& current = *self->curStage;
  // The target is the stage itself, so GetNextStageType reports the same type for the length of
  // the reload.
  self->nextStageType = current.type();
  self->logger->Info(std::string("Reload current stage = ") + ToString(current.type()));
  ShowLoadingWindowOnDeactivating(current);
  current.onStageDeactivated.Add(self, &GlobalStageController::OnStageDeactivatedForReload);
  current.Deactivate();
}

void GlobalStageController::OnStageDeactivatedForReload() {
  curStage->onStageDeactivated.Remove(this, &GlobalStageController::OnStageDeactivatedForReload);
  DestroyLoadingWindowOnActivated(*curStage);
  curStage->Activate();
  nextStageType = EGlobalStageType::UNDEFINED;
}

// During a switch this is still the stage being left; it changes when Activate picks the new one.
AbstractGlobalStage* GlobalStageController::GetCurrentStage() { return instance ? instance->curStage : nullptr; }

EGlobalStageType GlobalStageController::GetNextStageType() {
  return instance ? instance->nextStageType : EGlobalStageType::UNDEFINED;
}

AbstractGlobalStage* GlobalStageController::GetStage(EGlobalStageType type) {
  if (!instance) return nullptr;
  auto it = instance->stages.find(type);
  return it == instance->stages.end() ? nullptr : it->second.get();
}

bool GlobalStageController::IsCurrentStage(EGlobalStageType type, EGlobalStageStatus status) {
  AbstractGlobalStage* current = GetCurrentStage();
  return current && current->type() == type && current->Status == status;
}

bool GlobalStageController::IsStageActive(EGlobalStageType type) {
  AbstractGlobalStage* stage = GetStage(type);
  return stage && stage->Status == EGlobalStageStatus::ACTIVE;
}

void GlobalStageController::Run(engine::Routine routine) {
  if (instance) instance->StartRoutine(std::move(routine));
}

void GlobalStageController::AddShutdownHook(std::string name, ShutdownRoutine routine) {
  // An empty function is dropped here, because calling it during shutdown would throw. With a
  // repeated name the first registration wins.
  if (!instance || !routine) return;
  auto& hooks = instance->onShutdownHooks;
  if (std::any_of(hooks.begin(), hooks.end(), [&](const auto& h) { return h.first == name; })) return;
  hooks.emplace_back(std::move(name), std::move(routine));
}

// Works in two passes. The first request is vetoed and starts ShutdownProcess; further requests
// are vetoed too until canShutdown is set. After that `allow` is left as it came in, so the quit
// can go ahead.
void GlobalStageController::OnWantsToQuit(bool& allow) {
  if (canShutdown) {
    logger->Info("Shutdown process success");
    logger->Info(ASCII_SHUTDOWN);
    return;
  }
  allow = false;
  if (isShutdowning) {
    logger->Warning("Shutdown process already started. Ignoring...");
    return;
  }
  isShutdowning = true;
  logger->Info("Shutdown process started");
  StartRoutine(ShutdownProcess());
}

engine::Routine GlobalStageController::ShutdownProcess() {
  // A copy: a hook may register another while the list runs.
  auto hooks = onShutdownHooks;
  // Hooks run in the order they were added, each to its end before the next starts, so one that
  // does not finish holds up the quit. One registered meanwhile is not run.
  for (auto& hook : hooks) co_await hook.second();
  co_await engine::NextFrame();
  // Must precede Quit(), or OnWantsToQuit would veto this request as a repeat.
  canShutdown = true;
  engine::Application::Quit();
}

}  // namespace game
