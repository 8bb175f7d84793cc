#include "game/terrain/TerrainSandbox.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/platform/CommandLine.h"
#include "engine/render/Material.h"
#include "engine/render/Camera.h"
#include "game/terrain/GroundControllers.h"
#include "game/terrain/TerrainTheme.h"

namespace game {

using engine::Vector2;
using engine::Vector3;

RIDGELINE_COMPONENT(TerrainSandbox);

namespace {

[[maybe_unused]] const bool kThemeFlag = [] {
  engine::CommandLine::AddFlag("theme", "NAME", "visual theme of the terrain sandbox: meadow, desert or snow");
  return true;
}();

float Smooth(float t) { return t * t * (3.f - 2.f * t); }

// Height of the road at x: calm start, rolling hills, a ramp to a jump over the first
// pit, more hills, a tall hill, a step up out of the third pit, and a calm end.
float RoadHeight(float x) {
  const float twoPi = 2.f * engine::math::kPi;
  if (x < 30.f) return 0.f;
  if (x < 120.f) return 2.2f * std::sin((x - 30.f) * twoPi / 45.f) * Smooth(std::min((x - 30.f) / 15.f, 1.f));
  if (x < 157.f) return 6.f * Smooth(std::min((x - 120.f) / 30.f, 1.f));        // the ramp up to the lip
  if (x < 172.f) return 2.f;                                                     // landing, beyond the pit
  if (x < 250.f) return 2.f + 1.6f * std::sin((x - 172.f) * twoPi / 39.f);       // hills
  if (x < 290.f) return 2.f;                                                     // around the second pit
  if (x < 370.f) return 2.f + 9.f * std::sin((x - 290.f) * engine::math::kPi / 80.f);  // the tall hill
  if (x < 390.f) return 2.f;                                                     // before the third pit
  if (x < 396.f) return 5.f;
  if (x < 520.f) return 5.f + 1.8f * std::sin((x - 396.f) * twoPi / 31.f);        // higher ground
  if (x < 545.f) return 5.f + 3.f * Smooth((x - 520.f) / 25.f);                  // a kicker
  if (x < 560.f) return 8.f - 3.f * Smooth((x - 545.f) / 15.f);
  return 5.f;
}

}  // namespace

std::vector<Vector2> TerrainSandbox::Road() {
  std::vector<Vector2> road;
  for (float x = 0.f; x <= 640.f; x += 1.f) road.emplace_back(x, RoadHeight(x));
  return road;
}

std::vector<TerrainPit> TerrainSandbox::Pits() {
  return {{150.f, 164.f, 5.f}, {262.f, 274.f, 5.f}, {384.f, 396.f, 4.f}};
}

void TerrainSandbox::Fields(engine::FieldVisitor& v) {
  v("camera", camera);
  v("ground", ground);
  v("grass", grass);
  v("theme", theme);
  v("views", views);
  v("holdSeconds", holdSeconds);
  v("panSeconds", panSeconds);
}

void TerrainSandbox::Start() {
  TerrainTheme chosen;
  std::string wanted = engine::CommandLine::Get("theme", theme);
  if (!TerrainTheme::Find(wanted, chosen)) {
    engine::Log::Warning("Unknown terrain theme '" + wanted + "', using Meadow (themes: meadow, desert, snow)");
    TerrainTheme::Find("Meadow", chosen);
  }
  chosen.Apply(ground, grass);

  road_ = Road();
  const std::vector<TerrainPit> pits = Pits();
  TerrainCurves curves = TerrainBuilder::CreateCurves(TerrainLayout::FromProfile(road_, pits), &transform());
  TerrainBuilder::BuildGround(ground, grass, curves);
  AddPlatform(chosen);

  if (views.empty()) views = {{14.f, 3.f}, {157.f, 1.f}, {268.f, 0.f}, {390.f, 1.f}, {506.f, 8.f}};
  if (camera) camera->transform().SetPosition(ViewPosition(0));
  // The background records the camera's start, so it comes after the camera is placed.
  chosen.CreateBackground();
  engine::Log::Info("Terrain sandbox ready: theme " + chosen.name + ", " + std::to_string(road_.size()) +
                    " road points, " + std::to_string(pits.size()) + " pits");
  ArriveAt(0);
}

void TerrainSandbox::AddPlatform(const TerrainTheme& theme) {
  engine::GameObject* piece = engine::GameObject::Create("Platform", &transform());
  piece->SetTag("Ground");
  piece->transform().SetPosition({500.f, 10.f, 0.f});
  auto* edge = piece->AddComponent<engine::EdgeCollider2D>();
  edge->SetPoints({{0.f, 0.f}, {4.f, 0.3f}, {8.f, 0.3f}, {12.f, 0.f}});
  edge->SetOneSided(true);
  // Earth hanging below the piece, and the grass strip on top of it, as a band whose v
  // runs from 0 on the curve like the grass strip's.
  auto body = std::make_unique<CurveMesh>(Vector2{}, edge, engine::Material::Load(theme.GroundMaterial()));
  body->SetHeights(1.4f, 1.4f);
  body->SetUVScale(1.f, 0.18f);
  body->SetLayerName("Ground");
  body->SetLayerOrder(0);
  body->Draw(&piece->transform(), MeshPatchType::Top, "Ground", 0);
  auto top = std::make_unique<CurveMesh>(Vector2{}, edge, engine::Material::Load(theme.GrassMaterial()));
  top->SetHeights(0.6f, 0.6f);
  top->SetUVScale(2.f, -0.96f);
  top->TextureVerticalOffset = 0.96f;
  top->SetLayerName("Ground");
  top->SetLayerOrder(3);
  top->Draw(&piece->transform(), MeshPatchType::Top, "Ground", 3);
  decors_.push_back(std::move(body));
  decors_.push_back(std::move(top));
}

Vector3 TerrainSandbox::ViewPosition(size_t i) const {
  const float z = camera ? camera->transform().position().z : -10.f;
  return {views[i].x, views[i].y, z};
}

void TerrainSandbox::ArriveAt(size_t i) {
  tour_.ArriveAt(i);
  engine::Log::Info("Terrain view " + std::to_string(i) + " at x = " + std::to_string(static_cast<int>(views[i].x)));
}

void TerrainSandbox::Update() {
  if (!camera || views.size() < 2) return;
  const CameraTour::Step s = tour_.Advance(engine::Time::unscaledDeltaTime(), views.size(), holdSeconds, panSeconds);
  if (!s.moving) return;
  camera->transform().SetPosition(Vector3::Lerp(ViewPosition(s.from), ViewPosition(s.to), s.blend));
  if (s.arrived) ArriveAt(s.to);
}

}  // namespace game
