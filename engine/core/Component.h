// Component: the base of every behaviour on a GameObject, and ComponentType, the
// per-class record (name, factory, which frame hooks it overrides) the registry and the
// frame loop use. Hooks run on the frame loop's clocks: Update/LateUpdate per frame,
// FixedUpdate per fixed step of scaled time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class FieldVisitor;
class Collision2D;
class Collider2D;
class Component;

enum ComponentHook : uint8_t {
  kHookUpdate = 1 << 0,
  kHookFixedUpdate = 1 << 1,
  kHookLateUpdate = 1 << 2,
};

struct ComponentType {
  std::string name;
  std::unique_ptr<Component> (*create)() = nullptr;  ///< null for abstract classes
  uint8_t hooks = 0;
  bool (*isInstance)(const Component*) = nullptr;

  template <class T>
  static const ComponentType& Of();
};

/// The class name without namespaces, as the logs and content files spell it.
std::string ShortTypeName(const char* mangled);

class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component();

  GameObject* gameObject() const { return gameObject_; }
  Transform& transform() const;
  const ComponentType& type() const { return *type_; }
  uint64_t instanceId() const { return instanceId_; }
  /// The slot a Ref<> or an event subscription checks; freed with the component.
  RefId refId() const { return refId_; }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  /// Enabled, on an active object, and awake.
  bool isActiveAndEnabled() const { return running_; }
  bool IsDestroyed() const { return destroyRequested_; }

  /// Declares the fields that prefabs set, `Instantiate` copies and dumps show.
  virtual void Fields(FieldVisitor&) {}

  // Hooks, called by the engine. Public so the frame loop can tell which ones a class
  // overrides at compile time.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}
  virtual void OnCollisionEnter2D(const Collision2D&) {}
  virtual void OnCollisionStay2D(const Collision2D&) {}
  virtual void OnCollisionExit2D(const Collision2D&) {}
  virtual void OnTriggerEnter2D(Collider2D*) {}
  virtual void OnTriggerExit2D(Collider2D*) {}

  /// Runs `routine` at once up to its first wait; refused (with a warning) when inactive.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();
  size_t RunningRoutineCount() const { return routines_.size(); }

 private:
  friend class GameObject;
  friend class Engine;
  friend class RoutineScheduler;
  friend class SceneBuilder;
  friend struct Routine::FinalAwaiter;

  /// Brings awake/enabled state in line with the object's activity (see GameObject).
  void RefreshRunning();
  void ForgetRoutine(Routine::promise_type* p);

  GameObject* gameObject_ = nullptr;
  const ComponentType* type_ = nullptr;
  uint64_t instanceId_ = 0;
  RefId refId_ = detail::AcquireRef();
  bool enabled_ = true;
  bool awakened_ = false;
  bool started_ = false;
  bool running_ = false;
  bool destroyRequested_ = false;
  bool destroyed_ = false;
  int updateSlot_[3] = {-1, -1, -1};
  std::vector<Routine::promise_type*> routines_;
};

namespace detail {

template <class T, class M>
constexpr bool Overrides(M T::*) {
  return !std::is_same_v<T, Component>;
}

template <class T>
constexpr uint8_t DetectHooks() {
  uint8_t hooks = 0;
  if constexpr (Overrides(&T::Update)) hooks |= kHookUpdate;
  if constexpr (Overrides(&T::FixedUpdate)) hooks |= kHookFixedUpdate;
  if constexpr (Overrides(&T::LateUpdate)) hooks |= kHookLateUpdate;
  return hooks;
}

}  // namespace detail

template <class T>
const ComponentType& ComponentType::Of() {
  static_assert(std::is_base_of_v<Component, T>);
  static const ComponentType type = [] {
    ComponentType t;
    t.name = ShortTypeName(typeid(T).name());
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
      t.create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
    t.hooks = detail::DetectHooks<T>();
    t.isInstance = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
    return t;
  }();
  return type;
}

}  // namespace engine
