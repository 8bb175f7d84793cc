#include "engine/core/Engine.h"

#include <algorithm>
#include <exception>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

Engine* Engine::current_ = nullptr;

namespace {

constexpr ComponentHook kListHooks[3] = {kHookUpdate, kHookFixedUpdate, kHookLateUpdate};
const char* const kListNames[3] = {"Update", "FixedUpdate", "LateUpdate"};

}  // namespace

Engine::Engine() : previous_(current_) {
  current_ = this;
  scenes_ = std::make_unique<SceneManager>();
}

Engine::~Engine() {
  scenes_->Shutdown();
  scenes_.reset();
  hooks_.clear();
  while (!subsystems_.empty()) subsystems_.pop_back();
  current_ = previous_;
}

int Engine::AddHook(FrameSlot slot, std::function<void()> hook) {
  hooks_.push_back({nextHookId_, slot, std::move(hook)});
  return nextHookId_++;
}

void Engine::RemoveHook(int id) {
  for (Hook& h : hooks_)
    if (h.id == id) h.id = 0;  // erased once no hook is running
  if (runningHooks_ == 0) std::erase_if(hooks_, [](const Hook& h) { return h.id == 0; });
}

void Engine::RunHooks(FrameSlot slot) {
  ++runningHooks_;
  for (size_t i = 0; i < hooks_.size(); ++i)
    if (hooks_[i].slot == slot && hooks_[i].id != 0) hooks_[i].fn();
  if (--runningHooks_ == 0) std::erase_if(hooks_, [](const Hook& h) { return h.id == 0; });
}

void Engine::RegisterRunning(Component* c) {
  uint8_t hooks = c->type().hooks;
  for (int k = 0; k < 3; ++k) {
    if (!(hooks & kListHooks[k]) || c->updateSlot_[k] >= 0) continue;
    c->updateSlot_[k] = static_cast<int>(lists_[k].items.size());
    lists_[k].items.push_back(c);
  }
  if (!c->started_) pendingStart_.push_back(c);
}

void Engine::UnregisterRunning(Component* c) {
  for (int k = 0; k < 3; ++k) {
    int slot = c->updateSlot_[k];
    if (slot < 0) continue;
    lists_[k].items[static_cast<size_t>(slot)] = nullptr;
    ++lists_[k].holes;
    c->updateSlot_[k] = -1;
  }
  std::replace(pendingStart_.begin(), pendingStart_.end(), c, static_cast<Component*>(nullptr));
}

void Engine::Compact(int list) {
  HookList& l = lists_[list];
  size_t out = 0;
  for (size_t i = 0; i < l.items.size(); ++i) {
    Component* c = l.items[i];
    if (!c) continue;
    c->updateSlot_[list] = static_cast<int>(out);
    l.items[out++] = c;
  }
  l.items.resize(out);
  l.holes = 0;
}

void Engine::RunStarts() {
  // Start may enable further components; they start in this same pass.
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i];
    if (!c || !c->running_ || c->started_) continue;
    c->started_ = true;
    try {
      c->Start();
    } catch (const std::exception& e) {
      Log::Error("Start of " + c->type().name + " on '" + c->gameObject()->Path() + "' failed: " + e.what());
    }
  }
  pendingStart_.clear();
}

void Engine::RunList(int list, void (Component::*hook)()) {
  HookList& l = lists_[list];
  if (l.holes > 0 && l.iterating == 0) Compact(list);
  ++l.iterating;
  const size_t count = l.items.size();  // components enabled during the pass wait for the next one
  for (size_t i = 0; i < count; ++i) {
    Component* c = l.items[i];
    if (!c || !c->started_) continue;
    try {
      (c->*hook)();
    } catch (const std::exception& e) {
      Log::Error(std::string(kListNames[list]) + " of " + c->type().name + " on '" + c->gameObject()->Path() +
                 "' failed: " + e.what());
    }
  }
  --l.iterating;
}

void Engine::FixedStep() {
  time_.inFixedStep = true;
  time_.deltaTime = time_.fixedDeltaTime;
  time_.fixedTime += time_.fixedDeltaTime;
  RunStarts();
  RunList(1, &Component::FixedUpdate);
  RunHooks(FrameSlot::Physics);
  RunHooks(FrameSlot::Collisions);
  routines_.ResumeFixedStep();
  time_.inFixedStep = false;
  time_.deltaTime = time_.frameDeltaTime;
}

void Engine::Frame(double unscaledDelta) {
  if (!running_) return;
  TimeState& t = time_;
  t.unscaledDeltaTime = static_cast<float>(unscaledDelta);
  t.unscaledTime += unscaledDelta;
  ++t.frameCount;
  double scaled = std::min<double>(unscaledDelta, t.maximumDeltaTime) * std::max(0.f, t.timeScale);
  t.frameDeltaTime = t.deltaTime = static_cast<float>(scaled);
  t.time += scaled;
  routines_.SetClock(t.time, t.unscaledTime);

  RunHooks(FrameSlot::Input);
  RunStarts();
  accumulator_ += scaled;
  constexpr double kEpsilon = 1e-9;  // 1/60 sums must give the expected step count
  while (accumulator_ + kEpsilon >= t.fixedDeltaTime) {
    accumulator_ -= t.fixedDeltaTime;
    FixedStep();
  }
  RunStarts();
  RunList(0, &Component::Update);
  routines_.ResumeFrame(t.time, t.unscaledTime);
  RunList(2, &Component::LateUpdate);
  RunHooks(FrameSlot::Tweens);
  RunHooks(FrameSlot::PreRender);
  RunHooks(FrameSlot::Render);
  RunHooks(FrameSlot::PostRender);
  routines_.ResumeEndOfFrame();
  ProcessDestroys();
  routines_.Sweep();
  scenes_->ProcessFrame();
  RunHooks(FrameSlot::EndOfFrame);
}

void Engine::QueueDestroy(GameObject* go) { destroyQueue_.push_back(go); }

void Engine::QueueDestroy(Component* c) {
  c->destroyRequested_ = true;
  componentDestroyQueue_.push_back(c);
}

void Engine::ProcessDestroys() {
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    // Components first: their objects are all still alive at this point.
    std::vector<Component*> comps;
    comps.swap(componentDestroyQueue_);
    for (Component* c : comps) {
      bool objectGoing = false;
      for (GameObject* go = c->gameObject(); go && !objectGoing;
           go = go->transform().parent() ? go->transform().parent()->gameObject() : nullptr)
        objectGoing = go->destroyRequested_;
      if (!objectGoing) DestroyComponentNow(c);
    }
    // Objects whose ancestor also goes are destroyed with it; filter while all are alive.
    std::vector<GameObject*> objects;
    objects.swap(destroyQueue_);
    std::vector<GameObject*> tops;
    for (GameObject* go : objects) {
      bool ancestorGoing = false;
      for (Transform* p = go->transform().parent(); p && !ancestorGoing; p = p->parent())
        ancestorGoing = p->gameObject()->destroyRequested_;
      if (!ancestorGoing) tops.push_back(go);
    }
    for (GameObject* go : tops) DestroyNow(go);
  }
}

void Engine::TearDown(GameObject* go) {
  go->destroyRequested_ = true;
  for (auto& c : go->components_) {
    c->destroyed_ = true;
    c->RefreshRunning();
  }
  for (auto& child : go->transform().children()) TearDown(child.get());
}

void Engine::DestroyNow(GameObject* go) {
  // Disable the whole tree first, then OnDestroy, so no hook sees a half-destroyed tree.
  TearDown(go);
  std::vector<GameObject*> all{go};
  for (size_t i = 0; i < all.size(); ++i)
    for (auto& child : all[i]->transform().children()) all.push_back(child.get());
  for (GameObject* o : all) detail::MarkRefEnding(o->refId());
  for (GameObject* o : all)
    for (auto& c : o->components_) {
      // From here on no event calls it, as if its OnDestroy had unsubscribed first.
      detail::MarkRefEnding(c->refId());
      if (c->awakened_) {
        try {
          c->OnDestroy();
        } catch (const std::exception& e) {
          Log::Error("OnDestroy of " + c->type().name + " on '" + o->Path() + "' failed: " + e.what());
        }
      }
    }
  routines_.Sweep();
  std::unique_ptr<GameObject> owned = go->DetachFromOwner();
}

void Engine::DestroyComponentNow(Component* c) {
  GameObject* go = c->gameObject();
  c->destroyed_ = true;
  c->RefreshRunning();
  detail::MarkRefEnding(c->refId());
  if (c->awakened_) {
    try {
      c->OnDestroy();
    } catch (const std::exception& e) {
      Log::Error("OnDestroy of " + c->type().name + " on '" + go->Path() + "' failed: " + e.what());
    }
  }
  routines_.Sweep();
  auto& list = go->components_;
  auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
  if (it != list.end()) list.erase(it);
}

}  // namespace engine
