/*
 * Turns an instantiated path template into a placed piece of track. Setup reads the id from the
 * object's name and collects the piece's objects; SetPosition then shifts the whole piece and
 * records its entry and exit. The recorded exit is the point the next piece takes as its target,
 * and neither point is measured before SetPosition has run.
 */
#include "game/race/generated/GeneratedPath.h"

#include <charconv>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/render/LineRenderer.h"
#include "game/race/BaseTrackStrategy.h"
#include "game/race/TrackController.h"
#include "game/track_objects/BaseTrackObject.h"
#include "game/track_objects/Collectables.h"
#include "game/track_objects/TrackPortals.h"

namespace game {

RIDGELINE_COMPONENT(GeneratedPath);

namespace {

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

void GeneratedPath::Fields(engine::FieldVisitor& v) {
  v("startGroundCollider", startGroundCollider);
  v("endGroundCollider", endGroundCollider);
  v("staticCurves", staticCurves);
  v("dynamicCurves", dynamicCurves);
  v("deathGrounds", deathGrounds);
  v("softCurrencyObjects", softCurrencyObjects);
  v("portalsGroup", portalsGroup);
  v("theme", theme);
}

// After the prefix, one closing "(Clone)" and outer spaces are taken off, the rest must be the
// number alone. "GeneratedPath12(Clone)" leaves "12" and gives 12, while "GeneratedPath12b",
// "GeneratedPath-3", the bare prefix and a number too large for int give nullopt.
std::optional<int> GeneratedPath::ParsePathId(std::string_view name) {
  if (name.substr(0, kNamePrefix.size()) != kNamePrefix) return std::nullopt;
  name.remove_prefix(kNamePrefix.size());
  constexpr std::string_view kClone = "(Clone)";
  if (const size_t at = name.find(kClone); at != std::string_view::npos) {
    // The first "(Clone)" must end the name, so a second one after it is refused.
    if (at + kClone.size() != name.size()) return std::nullopt;
    name.remove_suffix(kClone.size());
  }
  name = Trimmed(name);
  int id = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), id);
  if (name.empty() || error != std::errc() || end != name.data() + name.size() || id < 0) return std::nullopt;
  return id;
}

void GeneratedPath::Setup() {
  const std::optional<int> id = ParsePathId(gameObject()->name());
  hasValidId = id.has_value();
  // 0 can also be a real id; HasValidId tells the two cases apart.
  pathId = id.value_or(0);
  // Coins and the portals' triggers have lists (or lives) of their own; every other
  // track object in the group moves with the path and is reset with it.
  dynamicTrackObjects = BaseTrackStrategy::TrackObjectsOf(dynamicCurves, [](const engine::GameObject& go) {
    return !go.GetComponent<BaseCollectableTrackObject>() && !go.GetComponent<TrackPortalEntranceTrigger>();
  });
  softCurrencyTrackObjects = BaseTrackStrategy::TrackObjectsOf(softCurrencyObjects, [](const engine::GameObject& go) {
    return go.GetComponent<SoftCurrencyTrackObject>() != nullptr;
  });
  deathCurvesLineRendererList = BaseTrackStrategy::BuildList<engine::LineRenderer>(deathGrounds);
  portalTrackObjects = BaseTrackStrategy::BuildList<TrackPortalEntrance>(portalsGroup);
  for (TrackPortalEntrance* portal : portalTrackObjects) portal->SetupPortal(TrackController::PlayerCar());
}

engine::Vector2 GeneratedPath::CalcPathPoint(const engine::EdgeCollider2D* collider, bool firstPoint) {
  if (!collider || collider->points().empty()) return {};
  const engine::Vector2 local = firstPoint ? collider->points().front() : collider->points().back();
  return local + collider->transform().position().XY();
}

// Shifts by the gap between the entry as it now stands and the target: entry x 3, target x 10 and
// local x 1 give 1 + 7 = 8. The entry is measured anew on each call, so a piece can be moved
// again. The local z becomes 0.
void GeneratedPath::SetPosition(engine::Vector2 prevPathEndPoint) {
  startPathPoint = CalcPathPoint(startGroundCollider, true);
  const engine::Vector3 local = transform().localPosition();
  transform().SetLocalPosition(
      {prevPathEndPoint.x - startPathPoint.x + local.x, prevPathEndPoint.y - startPathPoint.y + local.y, 0.f});
  startPathPoint = prevPathEndPoint;
  // Read after the move, because the collider's world position changes with the path.
  endPathPoint = CalcPathPoint(endGroundCollider, false);
}

}  // namespace game
