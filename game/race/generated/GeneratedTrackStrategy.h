// The endless generated track: lays path templates end to end after the scene's start
// area in random order, keeps a fixed number of them shown ahead of the car and, when
// the car passes the main regeneration trigger, retires the oldest and appends new ones
// with their ground. Path instances are made once (the first few at once, the rest one a
// second) and reused. Frame clock for the deferred creation; main thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "game/race/BaseTrackStrategy.h"
#include "game/race/generated/GeneratedTrackBackdrop.h"

namespace engine {
class Camera;
class EdgeCollider2D;
class Template;
}  // namespace engine

namespace game {

class GeneratedPath;
class TrackRegenTriger;

class GeneratedTrackStrategy : public BaseTrackStrategy {
 public:
  static constexpr std::string_view GENERATED_TRACK_PATHS = "Prefabs/Track/GeneratedTrackPaths/Paths";
  static constexpr std::string_view GENERATED_TRACK_PATHS_FOR_TEST = "Prefabs/Track/GeneratedTrackPaths/Testing";
  static constexpr float CREATE_TRACK_PATH_DELAY = 1.f;

  static inline GeneratedTrackStrategy* instance = nullptr;
  static GeneratedTrackStrategy* Instance() { return instance; }

  // Designer-set. Left unset, found by the generated scene's names ("Terrain",
  // "Terrain/Curves/StaticCurves", "GeneratedPaths", "RegenTriggerBegin", "RegenTriggerEnd").
  engine::GameObject* staticCurves = nullptr;
  /// The start area's last ground curve: its last point is where the first path attaches.
  engine::EdgeCollider2D* startGroundCollider = nullptr;
  engine::GameObject* generatedPathsLayer = nullptr;
  TrackRegenTriger* trackRegenTrigerBeginPart = nullptr;
  TrackRegenTriger* trackRegenTrigerEndPart = nullptr;
  /// The theme of the start area's ground (the scene's); empty keeps the controllers' art.
  std::string startTheme;

  void Fields(engine::FieldVisitor& v) override;

  void OnAwake() override;
  void OnDestroyObject() override;
  void Update() override;
  void CreateTrack() override;
  void RestartTrack() override;
  void BeforeMoveToLobby() override;
  void RegenTrackPaths() override;
  void MoveTrackTriggers() override;
  void PauseProcessing(bool paused) override;
  void OnPlayerDie() override;

  void CreateTrackPlayMode();
  void CreateTrackTestMode();
  void PrepareTrack();
  bool IsTrackPartShown(int id) const;
  void ShowTrackPath(int pathId);
  int GetNextTrackPathId();
  GeneratedPath* GetLastShowingTrackPath() const;
  void HideAllTrackPaths();
  void ResetTrackPathObjects(GeneratedPath* path);
  void ResetTrackPathGround(GeneratedPath* path);
  /// A debug build with the developer switch on.
  static bool IsTestingMode();

  const std::vector<GeneratedPath*>& TrackPaths() const { return trackPaths; }
  const std::vector<GeneratedPath*>& ShowingTrackPaths() const { return showingTrackPaths; }
  const std::vector<GeneratedPath*>& TrackPathsTesting() const { return trackPathsTesting; }
  const std::vector<int>& TrackPathIdxList() const { return trackPathIdxList; }
  engine::Vector2 StartGenerationPathPoint() const { return startGenerationPathPoint; }
  /// Regenerations since the track was built (restarts included), for the track bot.
  int RegenerationsCount() const { return regenerations; }
  /// The widest gap or step, in world units, where one shown piece's built ground or grass
  /// ends and the next one's begins (the start area included); 0 when all meet exactly.
  /// `seams` receives how many joints were measured.
  float MaxSeamGap(int* seams = nullptr) const;
  /// The theme of the ground at world x (the start area's before the first path).
  const std::string& ThemeAt(float x) const;
  const GeneratedTrackBackdrop& Backdrop() const { return backdrop; }
  /// Templates still waiting for their deferred creation.
  size_t DeferredTemplatesCount() const { return deferred.size() - deferredNext; }

 private:
  void FindSceneGroups();
  GeneratedPath* CreatePath(const engine::Template& prefab);
  engine::Routine CreateAllTrackPathsAsync();
  /// The object under the controllers' mesh parent that holds one piece's meshes.
  engine::GameObject* GroundGroupOf(const GeneratedPath* path);
  void BuildGround(engine::GameObject* group, engine::GameObject* curves, engine::GameObject* pits,
                   const std::string& theme);
  void ClearGround(engine::GameObject* group);
  void ForgetGroundChain();
  /// The start area's ground afresh, then each path's objects and ground in order.
  void RebuildFromStart(const std::vector<GeneratedPath*>& paths);

  std::vector<GeneratedPath*> trackPaths;
  std::vector<GeneratedPath*> showingTrackPaths;
  std::vector<int> trackPathIdxList;
  std::vector<GeneratedPath*> trackPathsTesting;
  engine::Vector2 startGenerationPathPoint;
  engine::Vector3 generationPathPosition{0.f, -1000.f, 0.f};
  bool firstPath = true;
  int regenerations = 0;
  std::vector<const engine::Template*> deferred;
  size_t deferredNext = 0;
  engine::RoutineHandle creation;
  engine::GameObject* startGround = nullptr;
  std::vector<std::pair<const GeneratedPath*, engine::GameObject*>> pathGrounds;
  GeneratedTrackBackdrop backdrop;
  engine::Camera* camera = nullptr;
};

}  // namespace game
