// Building a track's terrain: the ground (with walls, pit floors and shadows), the grass
// strip with its caps and ten decor bands for a 1,000-point road with 10 pits, as the
// track strategy does when a track is prepared (aim: under 2 ms). The curve objects are
// scene data and exist before the build; the meshes are destroyed between iterations
// outside the timing. A second run adds the fixed step after the build, which makes
// the physics shapes of the new colliders.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/platform/Random.h"
#include "game/terrain/DecorMesh.h"
#include "game/terrain/GroundControllers.h"
#include "game/terrain/TerrainBuilder.h"

namespace {

using engine::Vector2;

constexpr int kRoadPoints = 1000;
constexpr int kPits = 10;
constexpr int kDecors = 10;

std::vector<Vector2> Road() {
  std::vector<Vector2> road;
  for (int i = 0; i < kRoadPoints; ++i) {
    const float x = static_cast<float>(i);
    road.emplace_back(x, 3.f * std::sin(x / 17.f) + 1.5f * std::sin(x / 5.3f));
  }
  return road;
}

std::vector<game::TerrainPit> Pits() {
  std::vector<game::TerrainPit> pits;
  for (int i = 0; i < kPits; ++i) {
    const float start = 60.f + static_cast<float>(i) * 90.f;
    pits.push_back({start, start + 12.f, 5.f});
  }
  return pits;
}

// `withStep`: the timing also covers the next fixed step, where the physics builds the
// shapes of the new wall colliders (their convex split) and the road edges.
void TerrainBuild(benchmark::State& state, bool withStep) {
  engine::Log::SetStdout(false);
  engine::Resources::SetRoot(RIDGELINE_RESOURCES);
  engine::Random::Seed(3);
  auto engine = std::make_unique<engine::Engine>();
  engine::GameObject* host = engine::GameObject::Create("Terrain");
  auto* ground = host->AddComponent<game::GroundController>();
  auto* grass = host->AddComponent<game::GrassController>();
  ground->ground_material.path = "Terrain/Meadow/Ground";
  ground->deathMaterial.path = "Terrain/Meadow/PitFloor";
  ground->shadowMaterial.path = "Terrain/Shadow";
  grass->ground_material.path = "Terrain/Meadow/Grass";
  grass->cap.path = "Terrain/Meadow/GrassCap";
  const std::vector<Vector2> road = Road();
  const std::vector<game::TerrainPit> pits = Pits();
  game::TerrainCurves curves = game::TerrainBuilder::CreateCurves(game::TerrainLayout::FromProfile(road, pits), nullptr);
  // Ten free-standing pieces of 20 points each, drawn with decor bands.
  std::vector<engine::EdgeCollider2D*> pieces;
  for (int d = 0; d < kDecors; ++d) {
    std::vector<Vector2> points;
    for (int i = 0; i < 20; ++i) points.emplace_back(static_cast<float>(i) * 0.6f, 0.2f * std::sin(static_cast<float>(i)));
    auto* edge = engine::GameObject::Create("piece")->AddComponent<engine::EdgeCollider2D>();
    edge->SetPoints(std::move(points));
    pieces.push_back(edge);
  }
  engine::GameObject* decorParent = engine::GameObject::Create("Decors");
  engine->Frame(1.0 / 60.0);

  size_t objects = 0;
  for (auto _ : state) {
    game::TerrainBuilder::BuildGround(ground, grass, curves);
    for (engine::EdgeCollider2D* piece : pieces) {
      game::CurveMesh decor({0.f, 0.f}, piece, nullptr);
      decor.SetHeights(1.f, 1.f);
      decor.SetUVScale(1.f, 1.f);
      decor.Draw(&decorParent->transform(), game::MeshPatchType::Top, "Ground", 0);
    }
    if (withStep) engine->Frame(0.02);
    state.PauseTiming();
    objects = host->transform().childCount() + decorParent->transform().childCount();
    ground->DestroyMesh();
    grass->DestroyMesh();
    for (const auto& child : decorParent->transform().children()) engine::Destroy(child.get());
    engine->Frame(1.0 / 60.0);
    state.ResumeTiming();
  }
  state.counters["objects"] = static_cast<double>(objects);
  state.counters["road_points"] = kRoadPoints;
  engine.reset();
}
void BM_TerrainBuildTrack(benchmark::State& state) { TerrainBuild(state, false); }
void BM_TerrainBuildTrackAndStep(benchmark::State& state) { TerrainBuild(state, true); }
BENCHMARK(BM_TerrainBuildTrack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TerrainBuildTrackAndStep)->Unit(benchmark::kMillisecond);

}  // namespace
