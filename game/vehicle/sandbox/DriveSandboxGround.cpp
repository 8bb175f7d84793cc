#include "game/vehicle/sandbox/DriveSandboxGround.h"

#include <cmath>
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Mesh.h"
#include "engine/render/Sprite.h"

namespace game {

RIDGELINE_COMPONENT(DriveSandboxGround);

using engine::Vector2;

void DriveSandboxGround::Fields(engine::FieldVisitor& v) {
  v("bottom", bottom);
  v("textureSize", textureSize);
  v("grassTexture", grassTexture);
  v("pitFloorSprite", pitFloorSprite);
  v("plankSprite", plankSprite);
}

void DriveSandboxGround::Awake() {
  BuildProfile();
  BuildCollider();
  BuildMesh();
  BuildGrass();
  for (size_t i = 0; i < pits.size(); ++i) BuildPit(pits[i], static_cast<int>(i));
  if (plankLength > 0.f) BuildPlank(plankAt, plankLength);
}

void DriveSandboxGround::Line(float toX, float toY, float step, bool smooth) {
  const Vector2 from = points.back();
  const int n = std::max(1, static_cast<int>(std::ceil((toX - from.x) / step)));
  for (int i = 1; i <= n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(n);
    // Smooth ends, so a slope starts and ends without a kink the car would trip on.
    const float s = smooth ? t * t * (3.f - 2.f * t) : t;
    points.emplace_back(from.x + (toX - from.x) * t, from.y + (toY - from.y) * s);
  }
}

void DriveSandboxGround::Hills(float toX, float amplitude, float wavelength) {
  const Vector2 from = points.back();
  const float twoPi = 2.f * engine::math::kPi;
  for (float x = from.x + 1.f; x <= toX + 1e-3f; x += 1.f) {
    const float u = (x - from.x) / wavelength;
    points.emplace_back(x, from.y + amplitude * 0.5f * (1.f - std::cos(twoPi * u)));
  }
}

void DriveSandboxGround::Wall(float toY) { points.emplace_back(points.back().x, toY); }

// The course, left to right.
void DriveSandboxGround::BuildProfile() {
  points = {{-30.f, 0.f}};
  Line(30.f, 0.f, 2.f);                      // a calm start
  Hills(120.f, 2.6f, 30.f);                  // three rolling hills
  Line(150.f, 0.f, 2.f);
  Line(175.f, 9.f);                          // a steep climb (about 30 degrees at its middle)
  Line(199.f, 9.f, 2.f);
  Line(200.f, 9.1f);
  Line(215.f, 14.5f, 1.f, false);            // the kicker of the jump, straight to its lip
  pits.push_back({215.f, 233.f, -2.f});      // the gap under the jump
  Wall(-2.f);
  Line(233.f, -2.f, 2.f);
  Wall(10.f);
  Line(270.f, 4.f);                          // the landing slope
  Line(300.f, 4.f, 2.f);
  pits.push_back({300.f, 306.f, -3.f});      // a narrow pit with a plank across
  plankAt = {303.f, 4.13f};
  plankLength = 10.f;
  Wall(-3.f);
  Line(306.f, -3.f, 2.f);
  Wall(4.f);
  Line(340.f, 4.f, 2.f);
  Line(352.f, 6.5f);                         // a small kicker before a walled pit
  pits.push_back({352.f, 362.f, -4.f});
  Wall(-4.f);
  Line(362.f, -4.f, 2.f);
  Wall(5.f);
  Line(372.f, 4.f);
  Hills(420.f, 0.6f, 10.f);                  // bumps
  Line(460.f, -6.f);                         // a long descent
  Line(520.f, -6.f, 2.f);                    // the finish stretch
  Line(560.f, -6.f, 2.f);
  Wall(20.f);                                // the end of the world
}

void DriveSandboxGround::BuildCollider() {
  auto* edge = gameObject()->GetComponent<engine::EdgeCollider2D>();
  if (edge) edge->SetPoints(points);
}

void DriveSandboxGround::BuildMesh() {
  auto* renderer = gameObject()->GetComponent<engine::MeshRenderer>();
  if (!renderer) return;
  std::vector<engine::Vector3> vertices;
  std::vector<Vector2> uv;
  std::vector<int> triangles;
  for (size_t i = 0; i < points.size(); ++i) {
    const Vector2 p = points[i];
    vertices.emplace_back(p.x, p.y, 0.f);
    vertices.emplace_back(p.x, bottom, 0.f);
    uv.emplace_back(p.x / textureSize, p.y / textureSize);
    uv.emplace_back(p.x / textureSize, bottom / textureSize);
    if (i == 0) continue;
    const int a = static_cast<int>(2 * (i - 1)), b = a + 1, c = a + 2, d = a + 3;
    triangles.insert(triangles.end(), {a, b, c, c, b, d});
  }
  engine::Mesh& mesh = renderer->ownedMesh();
  mesh.SetVertices(vertices);
  mesh.SetUV(uv);
  mesh.SetTriangles(triangles);
}

// Grass runs along the surface but not down the pit walls.
void DriveSandboxGround::BuildGrass() {
  auto addLine = [this](std::vector<engine::Vector3> run) {
    if (run.size() < 2) return;
    for (int layer = 0; layer < 2; ++layer) {
      engine::GameObject* go = engine::GameObject::Create(layer == 0 ? "Grass Shade" : "Grass", &transform());
      auto* line = go->AddComponent<engine::LineRenderer>();
      line->positions = run;
      if (layer == 0) {
        for (auto& p : line->positions) p.y -= 0.12f;
      }
      line->width = layer == 0 ? 0.55f : 0.32f;
      line->color = layer == 0 ? engine::Color{0.306f, 0.624f, 0.353f, 1.f} : engine::Color{0.42f, 0.796f, 0.467f, 1.f};
      line->useWorldSpace = false;
      line->texturePath = grassTexture;
      line->sortingLayerName = "Ground";
      line->sortingOrder = 2 + layer;
    }
  };
  std::vector<engine::Vector3> run;
  for (size_t i = 0; i < points.size(); ++i) {
    const bool wallBelow = i + 1 < points.size() && std::fabs(points[i + 1].x - points[i].x) < 1e-4f;
    const bool wallAbove = i > 0 && std::fabs(points[i - 1].x - points[i].x) < 1e-4f;
    if (wallAbove) {
      addLine(run);
      run.clear();
    }
    run.emplace_back(points[i].x, points[i].y, 0.f);
    if (wallBelow) {
      addLine(run);
      run.clear();
    }
  }
  addLine(run);
}

// A pit's floor kills: a death zone over it and a dark, striped floor that reads as danger.
void DriveSandboxGround::BuildPit(const Pit& pit, int index) {
  const float width = pit.right - pit.left;
  engine::GameObject* zone = engine::GameObject::Create("Pit " + std::to_string(index + 1), &transform());
  zone->SetTag("DeathGround");
  zone->transform().SetLocalPosition({pit.left + width * 0.5f, pit.floor + 1.0f, 0.f});
  auto* box = zone->AddComponent<engine::BoxCollider2D>();
  box->SetTrigger(true);
  box->SetSize({width, 2.0f});
  engine::GameObject* floor = engine::GameObject::Create("Pit Floor", &zone->transform());
  floor->transform().SetLocalPosition({0.f, -0.2f, 0.f});
  floor->transform().SetLocalScale({width / 4.f, 1.f, 1.f});
  auto* sprite = floor->AddComponent<engine::SpriteRenderer>();
  sprite->spritePath = pitFloorSprite;
  sprite->pixelsPerUnit = 100.f;
  sprite->sortingLayerName = "Ground";
  sprite->sortingOrder = 4;
}

void DriveSandboxGround::BuildPlank(Vector2 centre, float length) {
  engine::GameObject* plank = engine::GameObject::Create("Plank", &transform());
  plank->SetTag("Ground");
  plank->transform().SetLocalPosition({centre.x, centre.y, 0.f});
  auto* body = plank->AddComponent<engine::Rigidbody2D>();
  body->SetMass(5.f);
  // Bevelled ends, so a wheel rolls onto the plank instead of hitting its edge.
  auto* shape = plank->AddComponent<engine::PolygonCollider2D>();
  const float h = 0.24f, bevel = 0.7f;
  shape->SetPath({{-length * 0.5f, -h * 0.5f}, {length * 0.5f, -h * 0.5f}, {length * 0.5f - bevel, h * 0.5f},
                  {-length * 0.5f + bevel, h * 0.5f}});
  shape->SetMaterial({0.8f, 0.f});
  auto* sprite = plank->AddComponent<engine::SpriteRenderer>();
  sprite->spritePath = plankSprite;
  sprite->pixelsPerUnit = 100.f;
  sprite->sortingLayerName = "Ground";
  sprite->sortingOrder = 5;
}

}  // namespace game
