// Scenes own their root objects. The SceneManager keeps the active scene, the
// persistent scene (objects that survive loads) and the asynchronous loads, which parse
// and build the next scene over several frames and switch at the end of a frame.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

class GameObject;
class SceneLoadJob;

class Scene {
 public:
  explicit Scene(std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
  /// A root by name, or a path "Root/Child/…"; inactive objects included.
  GameObject* Find(std::string_view path) const;
  /// Every object of the scene, depth-first.
  std::vector<GameObject*> AllObjects() const;
  bool IsLive() const { return live_; }

 private:
  friend class GameObject;
  friend class Transform;
  friend class SceneManager;
  friend class Engine;
  friend class SceneBuilder;
  friend void DontDestroyOnLoad(GameObject*);

  void InsertRoot(std::unique_ptr<GameObject> go, size_t index);
  std::unique_ptr<GameObject> TakeRoot(GameObject* go);
  /// Makes every object live: their components wake and enable.
  void GoLive();

  std::string name_;
  std::vector<std::unique_ptr<GameObject>> roots_;
  bool live_ = false;
  std::vector<GameObject*> persistentRoots_;  ///< roots marked to survive, moved at activation
};

/// Progress of an asynchronous scene load.
class AsyncOperation {
 public:
  const std::string& sceneName() const { return sceneName_; }
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  /// Empty unless the load failed (the old scene then stays).
  const std::string& error() const { return error_; }
  Event<AsyncOperation*> onCompleted;

 private:
  friend class SceneManager;
  std::string sceneName_;
  float progress_ = 0.f;
  bool done_ = false;
  std::string error_;
};

class SceneManager {
 public:
  SceneManager();
  ~SceneManager();

  Scene* activeScene() const { return active_.get(); }
  Scene* persistentScene() const { return persistent_.get(); }

  /// Starts loading scene `name` (resource "Scenes/<name>"); loads run one after another.
  AsyncOperation* LoadSceneAsync(std::string_view name);
  /// Loads and switches now; throws ContentError when the scene cannot be built.
  void LoadSceneNow(std::string_view name);
  /// Replaces the active scene by an empty live one.
  void ResetActiveScene(std::string name = "Untitled");
  bool IsLoading() const { return !loads_.empty(); }

  /// Raised after a scene became active (its objects awake and enabled).
  Event<Scene*> onSceneLoaded;

  /// One step of the current load; called by the frame loop at the end of a frame.
  void ProcessFrame();
  /// Destroys everything; called by the engine's destructor.
  void Shutdown();

 private:
  struct Load {
    std::unique_ptr<AsyncOperation> op;
    std::unique_ptr<SceneLoadJob> job;
  };
  void Activate(std::unique_ptr<Scene> scene);

  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  std::deque<Load> loads_;
  std::vector<std::unique_ptr<AsyncOperation>> finished_;
};

}  // namespace engine
