/*
 * Turns a road height profile and a list of pits into collider objects, then has the ground and
 * grass controllers build over them. FromProfile is pure geometry: it yields drivable runs and
 * kill lines. CreateCurves makes one edge object per line, and BuildGround hands the two resulting
 * groups to the controllers. CreateTerrain sets up fresh controllers and chains the last two
 * steps.
 */
#include "game/terrain/TerrainBuilder.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/physics/EdgeCollider2D.h"
#include "game/terrain/GroundControllers.h"
#include "game/terrain/TerrainTheme.h"

namespace game {

using engine::Vector2;

namespace {

// The road's height at x, between the two profile points around it.
float HeightAt(std::span<const Vector2> road, float x) {
  // Finds the first point at or right of x, so further down a.x < x <= b.x and the divisor is
  // above zero. Beyond either end of the profile the end height is returned. Between (0, 0) and
  // (10, 10), x = 4 gives 4.
  auto it = std::lower_bound(road.begin(), road.end(), x, [](Vector2 p, float v) { return p.x < v; });
  if (it == road.begin()) return it->y;
  if (it == road.end()) return road.back().y;
  const Vector2 b = *it, a = *(it - 1);
  return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
}

engine::GameObject* MakeCurve(const std::string& name, const char* tag, std::vector<Vector2> points,
                              engine::Transform* parent) {
  engine::GameObject* go = engine::GameObject::Create(name, parent);
  go->SetTag(tag);
  auto* edge = go->AddComponent<engine::EdgeCollider2D>();
  edge->SetPoints(std::move(points));
  return go;
}

}  // namespace

TerrainLayout TerrainLayout::FromProfile(std::span<const Vector2> road, std::span<const TerrainPit> pitList) {
  if (road.size() < 2) throw std::invalid_argument("a road profile needs at least two points");
  // Strict increase keeps HeightAt's search valid and its division away from zero; the negated
  // test also rejects NaN.
  for (size_t i = 1; i < road.size(); ++i)
    if (!(road[i].x > road[i - 1].x)) throw std::invalid_argument("the x of a road profile must increase");

  std::vector<TerrainPit> pits(pitList.begin(), pitList.end());
  // The sweep below only moves forward through i and from, so pits must come left to right. A
  // skipped pit leaves from unchanged, so later ones are judged against the last accepted pit.
  std::sort(pits.begin(), pits.end(), [](const TerrainPit& a, const TerrainPit& b) { return a.startX < b.startX; });
  const float first = road.front().x, last = road.back().x;

  TerrainLayout out;
  std::vector<Vector2> run;
  size_t i = 0;
  float from = first;  // where the current ground run starts
  for (const TerrainPit& pit : pits) {
    // A pit must leave road on both sides and begin after the previous one ends.
    if (!(pit.endX > pit.startX) || pit.startX <= from || pit.endX >= last) continue;
    run.clear();
    run.push_back({from, HeightAt(road, from)});
    while (i < road.size() && road[i].x <= from) ++i;
    // Stops before a road point exactly at startX, since the rim pushed next would duplicate it.
    for (; i < road.size() && road[i].x < pit.startX; ++i) run.push_back(road[i]);
    const float rimL = HeightAt(road, pit.startX), rimR = HeightAt(road, pit.endX);
    run.push_back({pit.startX, rimL});
    out.grounds.push_back(run);
    // For road (0, 0), (10, 10), (20, 0) and a pit from 4 to 12 of depth 6, the rims are 4 and 8,
    // so the kill line lies at 4 - 6 = -2. The next run starts at (12, 8) and skips the point at
    // 10.
    const float y = std::min(rimL, rimR) - pit.depth;
    out.pits.push_back({{pit.startX, y}, {pit.endX, y}});
    from = pit.endX;
  }
  // Accepted pits end before the last road point, so this final run has at least two points; with
  // no pits it is the whole road.
  run.clear();
  run.push_back({from, HeightAt(road, from)});
  while (i < road.size() && road[i].x <= from) ++i;
  for (; i < road.size(); ++i) run.push_back(road[i]);
  out.grounds.push_back(run);
  return out;
}

TerrainCurves TerrainBuilder::CreateCurves(const TerrainLayout& layout, engine::Transform* parent,
                                           const engine::PhysicsMaterial2D& road) {
  TerrainCurves out;
  out.root = engine::GameObject::Create("Curves", parent);
  out.staticCurves = &engine::GameObject::Create("StaticCurves", &out.root->transform())->transform();
  out.deathGrounds = &engine::GameObject::Create("DeathGrounds", &out.root->transform())->transform();
  int n = 0;
  for (const auto& line : layout.grounds) {
    // Tested before ++n, so a skipped line leaves no gap in the numbering.
    if (line.size() < 2) continue;
    engine::GameObject* go = MakeCurve("Ground " + std::to_string(++n), "Ground", line, out.staticCurves);
    auto* edge = go->GetComponent<engine::EdgeCollider2D>();
    edge->SetOneSided(true);
    edge->SetMaterial(road);
  }
  n = 0;
  for (const auto& line : layout.pits) {
    if (line.size() < 2) continue;
    engine::GameObject* go = MakeCurve("Pit " + std::to_string(++n), "DeathGround", line, out.deathGrounds);
    go->GetComponent<engine::EdgeCollider2D>()->SetTrigger(true);
  }
  return out;
}

BuiltTerrain TerrainBuilder::CreateTerrain(const TerrainLayout& layout, const TerrainTheme& theme,
                                           engine::Transform* parent) {
  BuiltTerrain out;
  out.root = engine::GameObject::Create("Terrain", parent);
  engine::Transform* meshes = &engine::GameObject::Create("Static Grounds", &out.root->transform())->transform();
  // The values of the themed track scenes: a texture repeat every 8 units, a soft shadow
  // under the grass, a bottom far below anything the camera shows.
  out.ground = out.root->AddComponent<GroundController>();
  out.ground->staticGrounds = meshes->gameObject();
  out.ground->LowEdgeOfGround = -30.f;
  out.ground->UVScaleX = 2.5f;
  out.ground->UVScaleY = 2.5f;
  out.ground->shadowHeight = 2.2f;
  out.ground->shadowTopAlpha = 1.f;
  out.ground->shadowBottomAlpha = 0.f;
  out.grass = out.root->AddComponent<GrassController>();
  out.grass->staticGrounds = meshes->gameObject();
  out.grass->LowEdgeOfGround = -0.6f;
  out.grass->UVScaleX = 100.f;
  out.grass->UVScaleY = 0.96f;
  out.grass->sortingOrder = 3;
  out.grass->capPixelsPerUnit = 63.f;
  out.grass->capPivot = {0.f, 0.94f};
  out.grass->horisontalOffset = -0.15f;
  // Material paths and the settings above are in place before BuildGround runs.
  theme.Apply(out.ground, out.grass);
  out.curves = CreateCurves(layout, &out.root->transform());
  BuildGround(out.ground, out.grass, out.curves);
  return out;
}

void TerrainBuilder::BuildGround(GroundController* ground, GrassController* grass, const TerrainCurves& curves) {
  // The casts give the list one element type and keep a null pointer null, so either controller
  // may be absent.
  for (BaseGroundController* c : {static_cast<BaseGroundController*>(ground), static_cast<BaseGroundController*>(grass)}) {
    if (!c) continue;
    c->InitGround(curves.staticCurves, curves.deathGrounds);
    c->CreateStaticGround(curves.staticCurves);
  }
}

}  // namespace game
