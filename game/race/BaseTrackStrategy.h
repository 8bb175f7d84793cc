// How one kind of track is built, restarted, timed and paused. The track controller gets
// exactly one strategy from the track stage and calls it at fixed points of the race;
// the hand-made strategies find their objects under named groups of the scene, one
// object per direct child. Frame clock (the race timer advances per frame).
#pragma once

#include <chrono>
#include <vector>

#include "engine/core/Component.h"
#include "game/catalog/TrackAssets.h"

namespace engine {
class GameObject;
class LineRenderer;
class Transform;
}  // namespace engine

namespace game {

class BaseTrackObject;
class GroundController;
class GrassController;

class BaseTrackStrategy : public engine::Component {
 public:
  using TimeSpan = std::chrono::milliseconds;

  GroundController* groundController = nullptr;
  GrassController* grassController = nullptr;

  void Fields(engine::FieldVisitor& v) override;
  void Awake() override { OnAwake(); }
  void OnDestroy() override { OnDestroyObject(); }

  virtual void OnAwake() {}
  virtual void OnDestroyObject() {}
  virtual void CreateTrack() { GeneratedStaticGrounds(); }
  virtual void RestartTrack() {}
  virtual void BeforeMoveToLobby() {}
  virtual void GeneratedStaticGrounds() {}
  virtual void RegenTrackPaths() {}
  virtual void MoveTrackTriggers() {}
  virtual void TrackFinished() {}
  virtual void ResetCheckpoints() {}
  virtual void ResetCalcTrackTimer() {}
  virtual void SaveCheckpointTrackTimer() {}
  virtual void SetCheckpointTrackTimer() {}
  virtual void UpdateTrackTimer() {}
  virtual void PauseProcessing(bool /*paused*/) {}
  virtual TimeSpan GetTrackTime() const { return TimeSpan::zero(); }
  virtual ETrackHint GetTrackHintType() const { return ETrackHint::NONE; }
  /// A new list each call.
  virtual std::vector<engine::Transform*> GetCheckpointsTransforms() const { return {}; }
  virtual void OnPlayerDie() {}
  virtual bool HasCollectables() const { return false; }

  static void ResetDynamicObjects(const std::vector<BaseTrackObject*>& list);
  static void SetPauseDynamicObjects(const std::vector<BaseTrackObject*>& list, bool paused);
  static void ResetDeathGroundLineRenderer(const std::vector<engine::LineRenderer*>& list);

  /// The direct children of `group` that carry T themselves, in child order; a
  /// grandchild's component is not looked at.
  template <class T>
  static std::vector<T*> BuildList(const engine::GameObject* group);
  /// The track objects among the direct children of `group` whose object `keep` accepts.
  template <class Keep>
  static std::vector<BaseTrackObject*> TrackObjectsOf(const engine::GameObject* group, Keep keep);

 protected:
  /// An unset group found by its path in the strategy's scene (left unset without one).
  void FindInScene(engine::GameObject*& field, const char* path) const;
  /// An unset reference: the T on the object at `path` in the strategy's scene.
  template <class T>
  void FindInScene(T*& field, const char* path) const;
};

}  // namespace game

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/track_objects/BaseTrackObject.h"

template <class T>
std::vector<T*> game::BaseTrackStrategy::BuildList(const engine::GameObject* group) {
  std::vector<T*> list;
  if (!group) return list;
  for (const auto& child : group->transform().children())
    if (T* component = child->GetComponent<T>()) list.push_back(component);
  return list;
}

template <class Keep>
std::vector<game::BaseTrackObject*> game::BaseTrackStrategy::TrackObjectsOf(const engine::GameObject* group, Keep keep) {
  std::vector<BaseTrackObject*> list;
  if (!group) return list;
  for (const auto& child : group->transform().children())
    if (auto* object = child->GetComponent<BaseTrackObject>(); object && keep(*child)) list.push_back(object);
  return list;
}

template <class T>
void game::BaseTrackStrategy::FindInScene(T*& field, const char* path) const {
  if (field || !gameObject()->scene()) return;
  if (engine::GameObject* go = gameObject()->scene()->Find(path)) field = go->template GetComponent<T>();
}
