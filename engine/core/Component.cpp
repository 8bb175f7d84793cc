#include "engine/core/Component.h"

#include <algorithm>
#include <cxxabi.h>
#include <cstdlib>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

std::string ShortTypeName(const char* mangled) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : mangled;
  // Drop namespaces, but not those inside template arguments.
  size_t depth = 0, cut = 0;
  for (size_t i = 0; i + 1 < name.size(); ++i) {
    if (name[i] == '<') ++depth;
    else if (name[i] == '>') --depth;
    else if (depth == 0 && name[i] == ':' && name[i + 1] == ':') cut = i + 2;
  }
  return name.substr(cut);
}

Component::~Component() { detail::ReleaseRef(refId_); }

Transform& Component::transform() const { return gameObject_->transform(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  RefreshRunning();
}

void Component::RefreshRunning() {
  GameObject* go = gameObject_;
  auto objectRuns = [&] { return go->live_ && go->activeInHierarchy_ && !destroyed_; };
  if (objectRuns() && !awakened_) {
    awakened_ = true;
    try {
      Awake();
    } catch (const std::exception& e) {
      Log::Error("Awake of " + type_->name + " on '" + go->Path() + "' failed: " + e.what());
    }
  }
  // Awake may have changed the object's activity; decide afresh.
  bool shouldRun = objectRuns() && enabled_ && awakened_;
  if (shouldRun && !running_) {
    running_ = true;
    Engine::Get().RegisterRunning(this);
    try {
      OnEnable();
    } catch (const std::exception& e) {
      Log::Error("OnEnable of " + type_->name + " on '" + go->Path() + "' failed: " + e.what());
    }
  } else if (!shouldRun && running_) {
    running_ = false;
    Engine::Get().UnregisterRunning(this);
    StopAllRoutines();
    try {
      OnDisable();
    } catch (const std::exception& e) {
      Log::Error("OnDisable of " + type_->name + " on '" + go->Path() + "' failed: " + e.what());
    }
  }
}

RoutineHandle Component::StartRoutine(Routine routine) {
  if (!running_) {
    Log::Warning("Routine not started: " + type_->name + " on '" + gameObject_->Path() + "' is inactive");
    return {};
  }
  return Engine::Get().routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
  if (!handle) return;
  for (Routine::promise_type* p : routines_)
    if (p->id == handle.id) {
      Engine::Get().routines().Stop(p);
      return;
    }
}

void Component::StopAllRoutines() {
  // Stop removes each routine from the list, so take it first.
  std::vector<Routine::promise_type*> all;
  all.swap(routines_);
  for (Routine::promise_type* p : all) {
    p->owner = nullptr;
    Engine::Get().routines().Stop(p);
  }
}

void Component::ForgetRoutine(Routine::promise_type* p) {
  auto it = std::find(routines_.begin(), routines_.end(), p);
  if (it != routines_.end()) {
    *it = routines_.back();
    routines_.pop_back();
  }
}

}  // namespace engine
