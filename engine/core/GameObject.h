// GameObject: a named, tagged node of a scene with a Transform and components. Objects
// are owned by their parent's Transform or, at the top, by their Scene. Activity and the
// components' Awake/OnEnable/OnDisable follow the hierarchy; Destroy takes effect at the
// end of the frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;
class Template;

class GameObject {
 public:
  /// A new live object in the active scene, or under `parent`.
  static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  uint64_t instanceId() const { return instanceId_; }
  /// The slot a Ref<> or an event subscription checks; freed with the object.
  RefId refId() const { return refId_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool IsDestroyed() const { return destroyRequested_; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene* scene() const { return scene_; }
  /// Slash-separated names from the scene root, for logs and error messages.
  std::string Path() const;

  template <class T>
  T* AddComponent() {
    return static_cast<T*>(AddComponent(ComponentType::Of<T>()));
  }
  /// Null when the type cannot be created (abstract).
  Component* AddComponent(const ComponentType& type);

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (!c->destroyRequested_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (!c->destroyRequested_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  /// Depth-first from this object; inactive objects only with `includeInactive`.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (auto& child : transform_.children())
      if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* go = this; go; go = go->transform_.parent() ? go->transform_.parent()->gameObject() : nullptr)
      if (T* t = go->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Transform;
  friend class Scene;
  friend class Engine;
  friend class Component;
  friend class SceneBuilder;
  friend class SceneManager;
  friend void Destroy(GameObject*);
  friend void DontDestroyOnLoad(GameObject*);

  struct PrivateTag {};

 public:
  GameObject(PrivateTag, std::string name);

 private:
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
      if (!c->destroyRequested_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto& child : transform_.children()) child->CollectInChildren<T>(out, includeInactive);
  }

  /// A detached, not-yet-live object (loaders build trees this way, then attach them).
  static std::unique_ptr<GameObject> CreateDetached(std::string name);
  static void AttachDetachedChild(GameObject* parent, std::unique_ptr<GameObject> child);
  /// Attaches a built tree under `parent` (or the active scene) and wakes it if that is live.
  static GameObject* AttachLive(std::unique_ptr<GameObject> go, Transform* parent);
  /// Recomputes activity below this object and runs the hook transitions it causes.
  void RefreshHierarchy();
  void SetSceneRecursive(Scene* scene);
  /// Re-homes this object under `parent` (null: its scene's roots), keeping local values.
  void MoveUnder(Transform* parent);
  std::unique_ptr<GameObject> DetachFromOwner();
  void SetLiveRecursive(bool live);
  void MarkDestroyRequested();

  std::string name_;
  std::string tag_ = "Untagged";
  uint64_t instanceId_ = 0;
  RefId refId_ = detail::AcquireRef();
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool live_ = false;
  bool destroyRequested_ = false;
  Scene* scene_ = nullptr;
  Transform transform_{this};
  std::vector<std::unique_ptr<Component>> components_;
};

/// Takes effect at the end of the frame (children go with their parent).
void Destroy(GameObject* object);
void Destroy(Component* component);
/// Moves a root object into the persistent scene that survives scene loads.
void DontDestroyOnLoad(GameObject* object);

/// A deep copy of a live object: hierarchy, transforms and every declared field.
/// References into the copied tree point at the copies; others are kept.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
template <class T>
T* Instantiate(const T& component, Transform* parent = nullptr) {
  GameObject* copy = Instantiate(*component.gameObject(), parent);
  return copy ? copy->template GetComponent<T>() : nullptr;
}

}  // namespace engine
