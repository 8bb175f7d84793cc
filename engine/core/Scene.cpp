/*
 * Keeps the root objects of a scene and replaces one whole scene with another. A load is a job
 * advanced one step per ProcessFrame, or looped to its end by LoadSceneNow; both hand the built
 * scene to Activate. Activate destroys the old objects, moves persistent roots into a second scene
 * that survives the change, and only then wakes the new ones. Queued loads run one at a time, in
 * the order requested.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"

namespace engine {

Scene::Scene(std::string name) : name_(std::move(name)) {}

Scene::~Scene() {
  // Live scenes are torn down by the SceneManager with their hooks; this frees what is left.
  roots_.clear();
}

// Only the first root with a matching name is searched: with two roots named "A", "A/B" is looked
// up in the first alone.
GameObject* Scene::Find(std::string_view path) const {
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (auto& root : roots_) {
    if (root->name() != first) continue;
    if (slash == std::string_view::npos) return root.get();
    Transform* t = root->transform().Find(path.substr(slash + 1));
    return t ? t->gameObject() : nullptr;
  }
  return nullptr;
}

// Depth first, parents before children. Pushing in reverse keeps sibling order: root A with
// children A1 and A2, then root B, gives A, A1, A2, B.
std::vector<GameObject*> Scene::AllObjects() const {
  std::vector<GameObject*> out;
  std::vector<GameObject*> stack;
  for (size_t i = roots_.size(); i-- > 0;) stack.push_back(roots_[i].get());
  while (!stack.empty()) {
    GameObject* go = stack.back();
    stack.pop_back();
    out.push_back(go);
    const auto& children = go->transform().children();
    for (size_t i = children.size(); i-- > 0;) stack.push_back(children[i].get());
  }
  return out;
}

void Scene::InsertRoot(std::unique_ptr<GameObject> go, size_t index) {
  go->transform_.parent_ = nullptr;
  go->SetSceneRecursive(this);
  // An index past the end appends: 9 in a list of 3 becomes 3.
  index = std::min(index, roots_.size());
  roots_.insert(roots_.begin() + static_cast<std::ptrdiff_t>(index), std::move(go));
}

// Ownership passes to the caller; null when the object is not a root of this scene.
std::unique_ptr<GameObject> Scene::TakeRoot(GameObject* go) {
  auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& p) { return p.get() == go; });
  if (it == roots_.end()) return nullptr;
  std::unique_ptr<GameObject> self = std::move(*it);
  roots_.erase(it);
  return self;
}

void Scene::GoLive() {
  live_ = true;
  // Indexing and rereading the size means roots appended during the loop are reached too, and a
  // reallocation of the list does no harm.
  for (size_t i = 0; i < roots_.size(); ++i) {
    GameObject* go = roots_[i].get();
    go->SetLiveRecursive(true);
    go->RefreshHierarchy();
  }
}

SceneManager::SceneManager()
    : active_(std::make_unique<Scene>("Untitled")), persistent_(std::make_unique<Scene>("DontDestroyOnLoad")) {
  active_->live_ = true;
  persistent_->live_ = true;
}

SceneManager::~SceneManager() = default;

// Only queues the load; building starts in ProcessFrame. The manager owns the operation and, once
// finished, frees it after 16 later loads have finished.
AsyncOperation* SceneManager::LoadSceneAsync(std::string_view name) {
  Load load;
  load.op = std::make_unique<AsyncOperation>();
  load.op->sceneName_ = std::string(name);
  load.job = std::make_unique<SceneLoadJob>(std::string(name), "Scenes/" + std::string(name));
  AsyncOperation* op = load.op.get();
  loads_.push_back(std::move(load));
  return op;
}

void SceneManager::LoadSceneNow(std::string_view name) {
  SceneLoadJob job{std::string(name), "Scenes/" + std::string(name)};
  while (!job.Step()) {
  }
  // Throws before Activate, so a failed load leaves the current scene in place.
  if (job.failed()) throw ContentError(job.error());
  Activate(job.TakeScene());
}

void SceneManager::ResetActiveScene(std::string name) {
  auto scene = std::make_unique<Scene>(std::move(name));
  Activate(std::move(scene));
}

void SceneManager::ProcessFrame() {
  if (loads_.empty()) return;
  Load& load = loads_.front();
  bool finished = load.job->Step();
  load.op->progress_ = load.job->progress();
  if (!finished) return;
  // Taken off the queue before Activate, whose wake-up code may request further loads. `load`
  // refers to the popped element and must not be used after this.
  Load done = std::move(loads_.front());
  loads_.pop_front();
  if (done.job->failed()) {
    done.op->error_ = done.job->error();
    Log::Error("Scene load failed: " + done.op->error_);
  } else {
    Activate(done.job->TakeScene());
    done.op->progress_ = 1.f;
  }
  // Set after Activate, so a caller polling for completion finds the new scene already live.
  done.op->done_ = true;
  AsyncOperation* op = done.op.get();
  finished_.push_back(std::move(done.op));
  // Callers may hold the operation for a while; keep the recent ones.
  if (finished_.size() > 16) finished_.erase(finished_.begin());
  op->onCompleted.Raise(op);
}

void SceneManager::Activate(std::unique_ptr<Scene> scene) {
  Engine& engine = Engine::Get();
  // The loop depends on DestroyNow removing the root from the list.
  if (active_) {
    while (!active_->roots_.empty()) engine.DestroyNow(active_->roots_.back().get());
    engine.routines().Sweep();
  }
  // Objects the scene marks as persistent join the persistent scene before they wake.
  for (GameObject* go : scene->persistentRoots_) {
    std::unique_ptr<GameObject> self = scene->TakeRoot(go);
    if (self) persistent_->InsertRoot(std::move(self), persistent_->roots_.size());
  }
  scene->persistentRoots_.clear();
  // Switched before anything wakes, so startup code already finds the new scene active.
  active_ = std::move(scene);
  // Roots that persisted from earlier scenes are already live and are skipped, so they do not wake
  // twice.
  for (auto& root : persistent_->roots_)
    if (!root->live_) {
      root->SetLiveRecursive(true);
      root->RefreshHierarchy();
    }
  active_->GoLive();
  Log::Debug("Scene loaded: " + active_->name());
  onSceneLoaded.Raise(active_.get());
}

void SceneManager::Shutdown() {
  // Pending loads are dropped first, along with their operations, and never complete.
  loads_.clear();
  Engine& engine = Engine::Get();
  for (Scene* s : {active_.get(), persistent_.get()})
    while (s && !s->roots_.empty()) engine.DestroyNow(s->roots_.back().get());
  engine.routines().Sweep();
}

}  // namespace engine
