// The stage machine: the game is always in one global stage (preloader, trailer, lobby,
// track, generated track, loading). The persistent controller owns one object per stage,
// switches between them behind the loading window, and defers the app's quit until the
// registered shutdown routines have run. Frame clock; main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "game/common/GameFlow.h"
#include "game/common/GameLog.h"

namespace game {

class AbstractGlobalStage {
 public:
  virtual ~AbstractGlobalStage() = default;

  EGlobalStageStatus Status = EGlobalStageStatus::DEACTIVE;
  engine::Event<> onStageActivated;
  engine::Event<> onStageActivating;
  engine::Event<> onStageDeactivated;
  engine::Event<> onStageDeactivating;

  virtual EGlobalStageType type() const = 0;
  /// True only for the preloader, whose own window covers the first switch.
  virtual bool dontDestroyLoadingWindow() const { return false; }

  void Activate() { ChangeStatus(EGlobalStageStatus::ACTIVATING); }
  void Deactivate() { ChangeStatus(EGlobalStageStatus::DEACTIVATING); }
  /// Transitional statuses raise their event before the stage's handler, final ones after.
  void ChangeStatus(EGlobalStageStatus status);

 protected:
  explicit AbstractGlobalStage(GameLog& stageLogger) : logger(stageLogger) {}

  virtual void OnStageActivating() {}
  virtual void OnStageActivated() {}
  virtual void OnStageDeactivating() {}
  virtual void OnStageDeactivated() {}

  GameLog& logger;
};

class GlobalStageController : public engine::Component {
 public:
  using ShutdownRoutine = std::function<engine::Routine()>;

  static inline GlobalStageController* instance = nullptr;
  /// The word SHUTDOWN in five lines, logged when the app finally quits.
  static const char* const ASCII_SHUTDOWN;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  static void ChangeStage(EGlobalStageType type);
  static void ReloadCurrentStage();
  static AbstractGlobalStage* GetCurrentStage();
  static EGlobalStageType GetNextStageType();
  static AbstractGlobalStage* GetStage(EGlobalStageType type);
  template <class T>
  static T* GetStage(EGlobalStageType type) {
    return dynamic_cast<T*>(GetStage(type));
  }
  static bool IsCurrentStage(EGlobalStageType type, EGlobalStageStatus status);
  static bool IsStageActive(EGlobalStageType type);

  /// Runs a routine across frames on the controller's object (nothing without a controller).
  static void Run(engine::Routine routine);
  /// Appends a routine run before the app may quit, unless one under `name` is already listed.
  static void AddShutdownHook(std::string name, ShutdownRoutine routine);

  static inline bool isShutdowning = false;
  static inline bool canShutdown = false;

 private:
  void Activate(EGlobalStageType type);
  void OnStageDeactivatedForChange();
  void OnStageDeactivatedForReload();
  void OnWantsToQuit(bool& allow);
  engine::Routine ShutdownProcess();

  std::map<EGlobalStageType, std::unique_ptr<AbstractGlobalStage>> stages;
  AbstractGlobalStage* curStage = nullptr;
  EGlobalStageType nextStageType = EGlobalStageType::UNDEFINED;
  std::vector<std::pair<std::string, ShutdownRoutine>> onShutdownHooks;
  GameLog* logger = nullptr;
};

}  // namespace game
