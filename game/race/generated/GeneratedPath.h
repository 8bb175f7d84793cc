// One piece of the endless generated track: the root component of a path template
// ("GeneratedPath<id>"). It knows the path's entry and exit points, its ground curves,
// pits, coins, moving pieces and portals, and moves itself so its entry meets the exit
// of the piece before it. Set up once after instantiation; no clock.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class EdgeCollider2D;
class GameObject;
class LineRenderer;
class Transform;
}  // namespace engine

namespace game {

class BaseTrackObject;
class TrackPortalEntrance;

class GeneratedPath : public engine::Component {
 public:
  static constexpr std::string_view kNamePrefix = "GeneratedPath";

  // Designer-set references (template paths from the path's root).
  /// Its first point is the path's entry.
  engine::EdgeCollider2D* startGroundCollider = nullptr;
  /// Its last point is the path's exit.
  engine::EdgeCollider2D* endGroundCollider = nullptr;
  engine::GameObject* staticCurves = nullptr;
  engine::GameObject* dynamicCurves = nullptr;
  engine::GameObject* deathGrounds = nullptr;
  engine::GameObject* softCurrencyObjects = nullptr;
  engine::GameObject* portalsGroup = nullptr;
  /// The terrain theme its ground is drawn in ("Meadow", "Desert", "Snow"); empty keeps
  /// the scene's art.
  std::string theme;

  void Fields(engine::FieldVisitor& v) override;

  /// The id in a template or instance name ("GeneratedPath12", "GeneratedPath12(Clone)");
  /// nullopt when the name does not follow the pattern.
  static std::optional<int> ParsePathId(std::string_view name);

  /// Reads the id from the object's name and gathers the lists from the groups; sets up
  /// the portals for the current car.
  void Setup();
  /// The world position of the collider's first (or last) point; (0, 0) without one.
  static engine::Vector2 CalcPathPoint(const engine::EdgeCollider2D* collider, bool firstPoint);
  engine::Vector2 GetEndTrackPathPoint() const { return endPathPoint; }
  engine::Vector2 GetStartTrackPathPoint() const { return startPathPoint; }
  /// Moves the path so its entry lands on `prevPathEndPoint`, then updates its exit.
  void SetPosition(engine::Vector2 prevPathEndPoint);

  engine::GameObject* StaticCurves() const { return staticCurves; }
  engine::GameObject* DynamicCurves() const { return dynamicCurves; }
  engine::GameObject* DeathGrounds() const { return deathGrounds; }
  engine::GameObject* SoftCurrencyObjects() const { return softCurrencyObjects; }
  int PathId() const { return pathId; }
  bool HasValidId() const { return hasValidId; }

  const std::vector<BaseTrackObject*>& DynamicTrackObjects() const { return dynamicTrackObjects; }
  const std::vector<BaseTrackObject*>& SoftCurrencyTrackObjects() const { return softCurrencyTrackObjects; }
  const std::vector<engine::LineRenderer*>& DeathCurvesLineRendererList() const { return deathCurvesLineRendererList; }
  const std::vector<TrackPortalEntrance*>& PortalTrackObjects() const { return portalTrackObjects; }

 private:
  engine::Vector2 startPathPoint;
  engine::Vector2 endPathPoint;
  int pathId = 0;
  bool hasValidId = false;
  std::vector<BaseTrackObject*> dynamicTrackObjects;
  std::vector<BaseTrackObject*> softCurrencyTrackObjects;
  std::vector<engine::LineRenderer*> deathCurvesLineRendererList;
  std::vector<TrackPortalEntrance*> portalTrackObjects;
};

}  // namespace game
