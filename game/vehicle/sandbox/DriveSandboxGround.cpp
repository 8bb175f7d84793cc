#include "game/vehicle/sandbox/DriveSandboxGround.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/CommandLine.h"
#include "engine/render/Sprite.h"
#include "game/terrain/TerrainTheme.h"

namespace game {

RIDGELINE_COMPONENT(DriveSandboxGround);

using engine::Vector2;

namespace {

// Builds the road left to right from the last point.
class Profile {
 public:
  explicit Profile(Vector2 start) : points{start} {}

  /// Straight or, with `smooth`, eased at both ends so a slope starts and ends without a
  /// kink the car would trip on.
  void Line(float toX, float toY, float step = 1.f, bool smooth = true) {
    const Vector2 from = points.back();
    const int n = std::max(1, static_cast<int>(std::ceil((toX - from.x) / step)));
    for (int i = 1; i <= n; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(n);
      const float s = smooth ? t * t * (3.f - 2.f * t) : t;
      points.emplace_back(from.x + (toX - from.x) * t, from.y + (toY - from.y) * s);
    }
  }
  void Hills(float toX, float amplitude, float wavelength) {
    const Vector2 from = points.back();
    const float twoPi = 2.f * engine::math::kPi;
    for (float x = from.x + 1.f; x <= toX + 1e-3f; x += 1.f) {
      const float u = (x - from.x) / wavelength;
      points.emplace_back(x, from.y + amplitude * 0.5f * (1.f - std::cos(twoPi * u)));
    }
  }
  /// A curve from the last point to (toX, toY) that leaves with the road's present slope
  /// and arrives with `endSlope`: no kink at either end.
  void Bend(float toX, float toY, float endSlope = 0.f, float step = 1.f) {
    const Vector2 from = points.back();
    const Vector2 before = points.size() > 1 ? points[points.size() - 2] : from - Vector2{1.f, 0.f};
    const float width = toX - from.x;
    const float m0 = (from.y - before.y) / (from.x - before.x) * width, m1 = endSlope * width;
    const int n = std::max(1, static_cast<int>(std::ceil(width / step)));
    for (int i = 1; i <= n; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(n);
      const float t2 = t * t, t3 = t2 * t;
      const float y = (2.f * t3 - 3.f * t2 + 1.f) * from.y + (t3 - 2.f * t2 + t) * m0 + (-2.f * t3 + 3.f * t2) * toY +
                      (t3 - t2) * m1;
      points.emplace_back(from.x + width * t, y);
    }
  }
  /// Goes on across a pit: the far rim at `toY`, `width` further on.
  void Gap(float width, float toY) { points.emplace_back(points.back().x + width, toY); }

  std::vector<Vector2> points;
};

}  // namespace

void DriveSandboxGround::Fields(engine::FieldVisitor& v) {
  v("theme", theme);
  v("plankSprite", plankSprite);
}

std::vector<Vector2> DriveSandboxGround::Road() {
  Profile p({-30.f, 0.f});
  p.Line(30.f, 0.f, 2.f);               // a calm start
  p.Hills(120.f, 2.6f, 30.f);           // three rolling hills
  p.Line(150.f, 0.f, 2.f);
  p.Line(175.f, 9.f);                   // the climb, about 30 degrees at its middle
  p.Line(199.f, 9.f, 2.f);
  p.Line(200.f, 9.1f);
  p.Line(215.f, 14.5f, 1.f, false);     // the kicker of the jump, straight to its lip
  p.Gap(18.f, 11.f);                    // the pit under the jump, landing a little lower
  p.Line(254.f, 4.f, 1.f, false);       // the landing ramp, steep enough to meet a falling car
  p.Bend(276.f, 4.f);                   // and out of it without a kink
  p.Line(300.f, 4.f, 2.f);
  p.Gap(6.f, 4.f);                      // the narrow pit the plank bridges
  p.Line(340.f, 4.f, 2.f);
  p.Line(352.f, 6.5f);                  // a small kicker before a walled pit
  p.Gap(10.f, 5.f);
  p.Line(372.f, 4.f);
  p.Hills(420.f, 0.6f, 10.f);           // bumps
  p.Line(460.f, -6.f);                  // a long descent
  p.Line(620.f, -6.f, 2.f);             // the finish stretch and room to stop
  p.Line(640.f, 14.f);                  // the end of the world
  return p.points;
}

std::vector<TerrainPit> DriveSandboxGround::Pits() {
  return {{215.f, 233.f, 9.f}, {300.f, 306.f, 6.f}, {352.f, 362.f, 7.f}};
}

Vector2 DriveSandboxGround::PlankCentre() { return {303.f, 4.13f}; }
float DriveSandboxGround::PlankLength() { return 10.f; }

void DriveSandboxGround::Awake() {
  TerrainTheme chosen;
  const std::string wanted = engine::CommandLine::Get("theme", theme);
  if (!TerrainTheme::Find(wanted, chosen)) {
    engine::Log::Warning("Drive: unknown terrain theme '" + wanted + "', using Meadow (themes: meadow, desert, snow)");
    TerrainTheme::Find("Meadow", chosen);
  }
  themeName = chosen.name;
  const std::vector<Vector2> road = Road();
  const std::vector<TerrainPit> pits = Pits();
  TerrainBuilder::CreateTerrain(TerrainLayout::FromProfile(road, pits), chosen, &transform());
  BuildPlank(PlankCentre(), PlankLength());
}

void DriveSandboxGround::CreateBackground() {
  if (background) return;
  TerrainTheme chosen;
  if (TerrainTheme::Find(themeName, chosen)) background = chosen.CreateBackground();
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
