// The frame loop. One Engine exists at a time; it owns the scenes, the routine
// scheduler and the lists of components with per-frame hooks. A frame runs, in order:
//   input → fixed steps of scaled time {FixedUpdate → physics → collision callbacks →
//   routines waiting a fixed step} → Update → routines waiting a frame or seconds →
//   LateUpdate → tweens → pre-render → render → post-render → routines waiting for the
//   end of frame → deferred destroys and scene switches → end-of-frame hooks.
// Subsystems (input, physics, tweens, rendering, audio) plug into the slots with AddHook
// and may be owned by the engine (AddSubsystem), so they outlive every scene object.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/Time.h"

namespace engine {

class Component;
class GameObject;
class SceneManager;

enum class FrameSlot { Input, Physics, Collisions, Tweens, PreRender, Render, PostRender, EndOfFrame, Count };

/// A service the engine owns (physics world, renderer, audio device). Destroyed after the
/// scenes, in reverse order of adding.
class Subsystem {
 public:
  virtual ~Subsystem() = default;
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// The engine of this process; null before one exists.
  static Engine* Current() { return current_; }
  static Engine& Get() { return *current_; }

  /// Runs one frame of `unscaledDelta` real seconds.
  void Frame(double unscaledDelta);
  /// False once a quit went through.
  bool IsRunning() const { return running_; }

  /// Adds a subsystem hook to a slot; hooks of a slot run in the order added.
  int AddHook(FrameSlot slot, std::function<void()> hook);
  void RemoveHook(int id);

  template <class T>
  T* AddSubsystem(std::unique_ptr<T> subsystem) {
    T* raw = subsystem.get();
    subsystems_.push_back(std::move(subsystem));
    return raw;
  }
  /// The first subsystem of type T, or null.
  template <class T>
  T* GetSubsystem() const {
    for (auto& s : subsystems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }

  TimeState& time() { return time_; }
  RoutineScheduler& routines() { return routines_; }
  SceneManager& scenes() { return *scenes_; }
  uint64_t NextInstanceId() { return nextInstanceId_++; }

  // Bookkeeping called by components and objects.
  void RegisterRunning(Component* c);
  void UnregisterRunning(Component* c);
  void QueueDestroy(GameObject* go);
  void QueueDestroy(Component* c);
  /// Tears an object and its children down now; only from the frame loop's own phases.
  void DestroyNow(GameObject* go);
  size_t UpdateListSize() const { return lists_[0].items.size() - lists_[0].holes; }

 private:
  struct HookList {
    std::vector<Component*> items;
    size_t holes = 0;
    int iterating = 0;
  };
  struct Hook {
    int id;
    FrameSlot slot;
    std::function<void()> fn;
  };

  void RunHooks(FrameSlot slot);
  void RunStarts();
  void RunList(int list, void (Component::*hook)());
  void Compact(int list);
  void FixedStep();
  void ProcessDestroys();
  void ProcessQuit();
  void TearDown(GameObject* go);
  void DestroyComponentNow(Component* c);

  static Engine* current_;
  Engine* previous_;  ///< an engine made while another exists (tests) hands back on destruction

  TimeState time_;
  double accumulator_ = 0.0;
  RoutineScheduler routines_;
  std::unique_ptr<SceneManager> scenes_;
  HookList lists_[3];  // Update, FixedUpdate, LateUpdate
  std::vector<Component*> pendingStart_;
  std::vector<GameObject*> destroyQueue_;
  std::vector<Component*> componentDestroyQueue_;
  std::deque<Hook> hooks_;  // stable while a hook adds others
  int runningHooks_ = 0;
  std::vector<std::unique_ptr<Subsystem>> subsystems_;
  int nextHookId_ = 1;
  uint64_t nextInstanceId_ = 1;
  bool running_ = true;
};

}  // namespace engine
