/*
 * Builds, re-parents, activates and queues the destruction of scene objects. A new tree is put
 * together detached, handed to a parent's child list or a scene's root list, and only then marked
 * live and refreshed. The refresh runs from the top down through components and children. Moving
 * an object takes its owning pointer out of the old list and passes it to the new one, so it has a
 * single owner throughout.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

GameObject::GameObject(PrivateTag, std::string name) : name_(std::move(name)) {
  // Without a current engine the id is 0, so objects built that way share it.
  instanceId_ = Engine::Current() ? Engine::Get().NextInstanceId() : 0;
}

GameObject::~GameObject() { detail::ReleaseRef(refId_); }

std::unique_ptr<GameObject> GameObject::CreateDetached(std::string name) {
  return std::make_unique<GameObject>(PrivateTag{}, std::move(name));
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
  return AttachLive(CreateDetached(std::move(name)), parent);
}

void GameObject::AttachDetachedChild(GameObject* parent, std::unique_ptr<GameObject> child) {
  // The links are set while `child` still owns the object; after the move below it is null. The
  // scene goes to the whole subtree, which may have been built before it had one.
  child->transform_.parent_ = &parent->transform_;
  child->SetSceneRecursive(parent->scene_);
  parent->transform_.children_.push_back(std::move(child));
}

GameObject* GameObject::AttachLive(std::unique_ptr<GameObject> go, Transform* parent) {
  // Taken first because `go` is empty once ownership has moved on.
  GameObject* raw = go.get();
  bool live;
  if (parent) {
    AttachDetachedChild(parent->gameObject(), std::move(go));
    live = parent->gameObject()->live_;
  } else {
    Scene* scene = Engine::Get().scenes().activeScene();
    scene->InsertRoot(std::move(go), scene->roots().size());
    live = scene->IsLive();
  }
  if (live) {
    // The whole tree is marked live before the refresh reaches its first component.
    raw->SetLiveRecursive(true);
    raw->RefreshHierarchy();
  }
  return raw;
}

std::string GameObject::Path() const {
  std::string path = name_;
  // Prepends each ancestor on the way up: "C" becomes "B/C", then "A/B/C".
  for (const Transform* p = transform_.parent(); p; p = p->parent()) path = p->gameObject()->name_ + "/" + path;
  return path;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshHierarchy();
}

void GameObject::RefreshHierarchy() {
  const Transform* parent = transform_.parent();
  // Reads the parent's cached flag, so parents must be refreshed before their children. Under an
  // inactive parent this turns false while `activeSelf_` stays true, and the object comes back
  // when the parent does.
  activeInHierarchy_ = activeSelf_ && (!parent || parent->gameObject()->activeInHierarchy_);
  // Hooks may add or remove components and children; walk by index against the live size.
  for (size_t i = 0; i < components_.size(); ++i) components_[i]->RefreshRunning();
  for (size_t i = 0; i < transform_.children_.size(); ++i) transform_.children_[i]->RefreshHierarchy();
}

void GameObject::SetSceneRecursive(Scene* scene) {
  scene_ = scene;
  for (auto& child : transform_.children_) child->SetSceneRecursive(scene);
}

void GameObject::SetLiveRecursive(bool live) {
  live_ = live;
  for (auto& child : transform_.children_) child->SetLiveRecursive(live);
}

std::unique_ptr<GameObject> GameObject::DetachFromOwner() {
  if (Transform* parent = transform_.parent_) {
    auto& list = parent->children_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == this; });
    // Ownership is moved out before the erase, which would otherwise delete this object while its
    // own method is running.
    std::unique_ptr<GameObject> self = std::move(*it);
    list.erase(it);
    transform_.parent_ = nullptr;
    return self;
  }
  return scene_ ? scene_->TakeRoot(this) : nullptr;
}

void GameObject::MoveUnder(Transform* parent) {
  Scene* scene = scene_;
  std::unique_ptr<GameObject> self = DetachFromOwner();
  // Nothing is moved when no owner gave the object up, for example when it has neither parent nor
  // scene.
  if (!self) return;
  if (parent) {
    AttachDetachedChild(parent->gameObject(), std::move(self));
  } else if (scene) {
    scene->InsertRoot(std::move(self), scene->roots().size());
  }
  bool live = parent ? parent->gameObject()->live_ : (scene_ && scene_->IsLive());
  if (live && !live_) SetLiveRecursive(true);
  RefreshHierarchy();
}

Component* GameObject::AddComponent(const ComponentType& type) {
  if (!type.create) {
    Log::Error("AddComponent: " + type.name + " cannot be created");
    return nullptr;
  }
  std::unique_ptr<Component> c = type.create();
  // Owner, type and id are filled in and the component is listed before its first refresh, so
  // hooks can already find it. `raw` stays valid if they add more components, since a growing
  // vector moves the owning pointers and not the components.
  c->gameObject_ = this;
  c->type_ = &type;
  c->instanceId_ = Engine::Get().NextInstanceId();
  Component* raw = c.get();
  components_.push_back(std::move(c));
  raw->RefreshRunning();
  return raw;
}

void GameObject::MarkDestroyRequested() { destroyRequested_ = true; }

void Destroy(GameObject* object) {
  // The flag makes repeated calls harmless: an object is queued once.
  if (!object || object->destroyRequested_) return;
  object->MarkDestroyRequested();
  Engine::Get().QueueDestroy(object);
}

void Destroy(Component* component) {
  if (!component || component->IsDestroyed()) return;
  Engine::Get().QueueDestroy(component);
}

void DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  if (object->transform().parent()) {
    Log::Warning("DontDestroyOnLoad only works for root objects: '" + object->Path() + "'");
    return;
  }
  Scene* persistent = Engine::Get().scenes().persistentScene();
  if (object->scene_ == persistent) return;
  std::unique_ptr<GameObject> self = object->DetachFromOwner();
  if (!self) return;
  persistent->InsertRoot(std::move(self), persistent->roots().size());
  bool wasLive = object->live_;
  // An object that was already live keeps its state and is not refreshed again.
  if (!wasLive && persistent->IsLive()) {
    object->SetLiveRecursive(true);
    object->RefreshHierarchy();
  }
}

}  // namespace engine
