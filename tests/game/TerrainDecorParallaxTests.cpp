// Decor bands (their texture scale rules, geometry, sorting, turning and restoring) and
// the parallax background (copies side by side without gaps, fixed or following layers,
// reuse of copies, the covered width following the screen's aspect).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/input/Input.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/Sprite.h"
#include "game/terrain/BackgroundScrollController.h"
#include "game/terrain/DecorMesh.h"

namespace game {

using engine::GameObject;
using engine::Vector2;

namespace {

// Builds small scenes in code and reads back the numbers that decor bands and parallax layers
// produce. Decor tests wrap a collider curve in a mesh, set its heights and scales, and call Draw
// before they look at vertices or texture coordinates. Parallax tests wake a background whose
// layer is already in place, then move the camera and call Layout by hand, so no frame has to run.
// Results are compared within kEps, or within 1e-3 where positions reach the hundreds and float
// rounding is coarser.
constexpr float kEps = 1e-4f;

class DecorParallaxTest : public testing::Test {
 protected:
  void SetUp() override {
    // The resource root and the screen size belong to the whole process, so TearDown puts the root
    // back and sets the starting size again.
    previousRoot_ = engine::Resources::Root();
    ASSERT_TRUE(engine::Resources::SetRoot(RIDGELINE_RESOURCES));
    engine::Screen::SetSize(1280, 720);
    engine_ = std::make_unique<engine::Engine>();
  }
  void TearDown() override {
    // The engine is destroyed before the root changes under it.
    engine_.reset();
    engine::Screen::SetSize(1280, 720);
    engine::Resources::SetRoot(previousRoot_);
  }
  static engine::EdgeCollider2D* Edge(std::vector<Vector2> points) {
    auto* edge = GameObject::Create("curve")->AddComponent<engine::EdgeCollider2D>();
    edge->SetPoints(std::move(points));
    return edge;
  }

  std::unique_ptr<engine::Engine> engine_;
  std::filesystem::path previousRoot_;
};

// ---------------------------------------------------------------------------------------
// Decor meshes

struct ScaleCase {
  const char* name;
  EDecorType type;
  std::vector<Vector2> points;
  float baseLength, scaleU;
  float scaleX;
};

// FallingDown fits whole repeats: length over base length, rounded down, at least 1, then times
// scaleU. The bend is 5 + 6 = 11 long, so 11 / 3 gives 3, and times 2 gives 6; a length of 2 would
// give 0 and is raised to 1. Other takes length / 10 times scaleU with no rounding and ignores the
// base length: 25 / 10 x 2 = 5.
const ScaleCase kScaleCases[] = {
    {"FallingDownTwoWholeRepeats", EDecorType::FallingDown, {{0, 0}, {7.5f, 0}}, 3.f, 1.f, 2.f},
    {"FallingDownShortStillOne", EDecorType::FallingDown, {{0, 0}, {2, 0}}, 3.f, 1.f, 1.f},
    {"FallingDownAlongABend", EDecorType::FallingDown, {{0, 0}, {3, 4}, {3, 10}}, 3.f, 2.f, 6.f},
    {"CurveStretchesWithLength", EDecorType::Other, {{0, 0}, {25, 0}}, 3.f, 2.f, 5.f},
    {"CurveIgnoresBaseLength", EDecorType::Other, {{0, 0}, {3, 4}}, 1.f, 1.f, 0.5f},
};

class DecorScaleTest : public DecorParallaxTest, public testing::WithParamInterface<ScaleCase> {};

TEST_P(DecorScaleTest, ScaleFollowsTheKindsRule) {
  const ScaleCase& c = GetParam();
  auto decor = MakeDecorMesh(c.type, {}, Edge(c.points), nullptr);
  decor->SetBaseLength(c.baseLength);
  decor->SetUVScale(c.scaleU, 0.7f);
  // The scale can be read before Draw: it comes from the curve and the settings, not from the
  // built mesh.
  EXPECT_NEAR(decor->uvScaler().GetScaleX(), c.scaleX, kEps);
  EXPECT_NEAR(decor->uvScaler().GetScaleY(), 0.7f, kEps);
  // u runs from 0 at the start to scaleX at the end of the band.
  decor->Draw(nullptr, MeshPatchType::Top, "Ground", 0);
  const auto& uv = decor->decorMesh()->uv();
  EXPECT_NEAR(uv.front().x, 0.f, kEps);
  EXPECT_NEAR(uv.back().x, c.scaleX, kEps);
}

// The names become part of the test names, so googletest needs them to be unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Kinds, DecorScaleTest, testing::ValuesIn(kScaleCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct BandCase {
  MeshPatchType type;
  // A Top band takes its height from up alone and a Bottom band from down alone. The offset moves
  // Top downwards and Bottom upwards.
  float up, down, offset;
  float outerY;  // y of the band's far edge for a flat curve at y = 0
  float curveY;  // y of the edge on the curve (moved by the vertical offset)
};

class DecorBandTest : public DecorParallaxTest, public testing::WithParamInterface<BandCase> {};

TEST_P(DecorBandTest, TwoPointsMakeOneQuadOnTheRightSide) {
  const BandCase& c = GetParam();
  // With the anchor at x = 2, the curve from 0 to 4 is stored as -2 to 2.
  CurveMesh decor({2, 0}, Edge({{0, 0}, {4, 0}}), nullptr);
  decor.SetHeights(c.up, c.down);
  decor.verticalOffset = c.offset;
  decor.TextureVerticalOffset = 0.25f;
  decor.SetUVScale(1.f, 0.5f);
  GameObject* parent = GameObject::Create("owner");
  decor.Draw(&parent->transform(), c.type, "Ground", 4);
  const engine::Mesh* m = decor.decorMesh();
  ASSERT_EQ(m->vertexCount(), 4);
  ASSERT_EQ(m->triangles().size(), 6u);
  // The anchor is taken off every vertex and becomes the band's position.
  EXPECT_NEAR(m->vertices()[0].x, -2.f, kEps);
  EXPECT_NEAR(m->vertices()[2].x, 2.f, kEps);
  // Vertices come in pairs along the curve: even indices lie on it, odd ones on the far edge.
  for (int i : {0, 2}) EXPECT_NEAR(m->vertices()[static_cast<size_t>(i)].y, c.curveY, kEps);
  for (int i : {1, 3}) EXPECT_NEAR(m->vertices()[static_cast<size_t>(i)].y, c.outerY, kEps);
  // Both edge normals are the same for a straight curve.
  EXPECT_NEAR(m->vertices()[1].x - m->vertices()[0].x, m->vertices()[3].x - m->vertices()[2].x, kEps);
  // The curve edge gets the v scale plus the texture offset, 0.5 + 0.25 = 0.75, and the far edge
  // the offset alone, 0.25.
  EXPECT_NEAR(m->uv()[0].y, 0.75f, kEps);
  EXPECT_NEAR(m->uv()[1].y, 0.25f, kEps);
  EXPECT_EQ(decor.decorObject()->transform().parent(), &parent->transform());
  EXPECT_EQ(decor.decorObject()->transform().localPosition(), (engine::Vector3{2, 0, 0}));
  // Triangles stay clockwise (x right, y up) on either side.
  for (size_t t = 0; t < 6; t += 3) {
    auto v = [&](size_t k) { return m->vertices()[static_cast<size_t>(m->triangles()[t + k])].XY(); };
    const Vector2 a = v(0), b = v(1), d = v(2);
    // With y up, a negative cross product means clockwise: (0,0), (0,1), (1,0) gives 0 x 0 - 1 x 1
    // = -1. The far edge lies below the curve for Top and above it for Bottom, so one fixed vertex
    // order could not satisfy both.
    const float cross = (b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x);
    EXPECT_LT(cross, 0.f);
  }
}

// In the third case the curve edge drops by the offset to -0.3 and the far edge lies 2 lower, at
// -2.3. In the fourth they rise to 0.2 and 0.2 + 0.8 = 1.0.
INSTANTIATE_TEST_SUITE_P(Sides, DecorBandTest,
                         testing::Values(BandCase{MeshPatchType::Top, 1.f, 0.5f, 0.f, -1.f, 0.f},
                                         BandCase{MeshPatchType::Bottom, 1.f, 0.5f, 0.f, 0.5f, 0.f},
                                         BandCase{MeshPatchType::Top, 2.f, 0.5f, 0.3f, -2.3f, -0.3f},
                                         BandCase{MeshPatchType::Bottom, 1.f, 0.8f, 0.2f, 1.0f, 0.2f}));

TEST_F(DecorParallaxTest, DecorUsesItsOwnSortingAndTurnsAboutItsAnchor) {
  CurveMesh plain({0, 0}, Edge({{0, 0}, {4, 0}}), nullptr);
  // The layer and order passed to Draw do not reach the renderer: an unset band stays on Default
  // with order 0.
  plain.Draw(nullptr, MeshPatchType::Top, "Vehicle", 9);
  auto* r = plain.decorObject()->GetComponent<engine::MeshRenderer>();
  EXPECT_EQ(r->sortingLayerName, "Default");
  EXPECT_EQ(r->sortingOrder, 0);

  CurveMesh sorted({1, 1}, Edge({{0, 0}, {4, 0}, {6, 2}}), nullptr);
  sorted.SetLayerName("Ground");
  sorted.SetLayerOrder(7);
  sorted.Draw(nullptr, MeshPatchType::Bottom, "Vehicle", 9);
  r = sorted.decorObject()->GetComponent<engine::MeshRenderer>();
  EXPECT_EQ(r->sortingLayerName, "Ground");
  EXPECT_EQ(r->sortingOrder, 7);
  // The end points are those of the curve itself; the anchor at (1,1) is not taken off.
  EXPECT_EQ(sorted.beginPoint(), (Vector2{0, 0}));
  EXPECT_EQ(sorted.endPoint(), (Vector2{6, 2}));
  EXPECT_EQ(sorted.GetStartNormale(), (Vector2{0, -4}));  // Bottom: clockwise, not normalised
  // The last segment (2,2) turned clockwise is (2,-2), and this normal, unlike the start one, is
  // scaled to length 1.
  EXPECT_NEAR(sorted.GetEndNormale().x, std::sqrt(0.5f), kEps);
  EXPECT_NEAR(sorted.GetEndNormale().y, -std::sqrt(0.5f), kEps);

  // Rotate takes radians while the transform reports degrees, so pi reads back as 180.
  sorted.Rotate(3.1415927f);
  EXPECT_NEAR(sorted.decorObject()->transform().localRotation(), 180.f, 1e-3f);
  sorted.Disable();
  EXPECT_FALSE(sorted.decorObject()->activeSelf());
  // Reset undoes both changes at once, the hiding and the turn.
  sorted.Reset();
  EXPECT_TRUE(sorted.decorObject()->activeSelf());
  EXPECT_FLOAT_EQ(sorted.decorObject()->transform().localRotation(), 0.f);
}

// ---------------------------------------------------------------------------------------
// Parallax background

struct ParallaxCase {
  const char* name;
  float width;  // of the layer's sprite in world units
  float kx;
  std::vector<float> cameraXs;
};

// The covered width is 10 x 1280 / 720 x 1.2, about 21.33 units, so only the 30-unit sprite is
// wider than it. Camera positions jump far in both directions as well as creeping, and 0.26 is
// just over half of the narrow layer's 0.5.
const ParallaxCase kParallaxCases[] = {
    {"FixedLayer", 4.f, 0.f, {0.f, 3.3f, 50.f, -120.f, 7.f}},
    {"FollowingLayer", 4.f, 1.f, {0.f, 3.3f, 50.f, -120.f, 7.f}},
    {"SlowLayer", 6.f, 0.3f, {0.f, 1.f, 2.f, 900.f}},
    {"WiderThanTheView", 30.f, 0.5f, {0.f, 11.f, -40.f, 1000.f}},
    {"NarrowLayer", 0.5f, 0.8f, {0.f, 0.26f, 17.f}},
};

class ParallaxTest : public DecorParallaxTest, public testing::WithParamInterface<ParallaxCase> {
 protected:
  void Build(float width, float kx) {
    GameObject* cam = GameObject::Create("Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0.f, 2.f, -10.f});
    camera_ = cam->AddComponent<engine::Camera>();
    // This is half the visible height, so the view is 10 units high.
    camera_->orthographicSize = 5.f;
    // Built inactive, so the controller wakes with its layer in place.
    GameObject* host = GameObject::Create("Background");
    host->SetActive(false);
    GameObject* layer = GameObject::Create("Layer", &host->transform());
    layer->transform().SetLocalPosition({1.f, 0.5f, 0.f});
    auto* sprite = layer->AddComponent<engine::SpriteRenderer>();
    sprite->spritePath.path = "Sandbox/Checker";  // 64 px wide
    // The sprite's world width is its pixels over this value: for width 4 it is 16, and 64 / 16 =
    // 4.
    sprite->pixelsPerUnit = 64.f / width;
    layer->AddComponent<ScrollKoefficient>()->Kx = kx;
    controller_ = host->AddComponent<BackgroundScrollController>();
    // The camera has to be set before the host is activated, because the controller reads it as it
    // wakes.
    controller_->trackCamera = camera_;
    host->SetActive(true);
  }
  std::vector<float> ActiveXs() const {
    std::vector<float> xs;
    // Copies not needed for the present view stay in the list but inactive, so they must not count
    // towards coverage.
    for (GameObject* copy : controller_->layerCopies(0))
      if (copy->activeSelf()) xs.push_back(copy->transform().localPosition().x);
    // The neighbour checks rely on this order; the list itself need not run from left to right.
    std::sort(xs.begin(), xs.end());
    return xs;
  }

  engine::Camera* camera_ = nullptr;
  BackgroundScrollController* controller_ = nullptr;
};

TEST_P(ParallaxTest, CopiesCoverTheViewSideBySide) {
  const ParallaxCase& c = GetParam();
  Build(c.width, c.kx);
  std::vector<float> firstOffsets;
  for (float cx : c.cameraXs) {
    camera_->transform().SetPosition({cx, 2.f, -10.f});
    controller_->Layout();
    const float half = controller_->screenWidthInUnits / 2.f;
    std::vector<float> xs = ActiveXs();
    ASSERT_FALSE(xs.empty());
    for (size_t i = 1; i < xs.size(); ++i) EXPECT_NEAR(xs[i] - xs[i - 1], c.width, 1e-3f) << "gap at x " << xs[i];
    // Take FixedLayer with the camera at 0: copies sit at 1 plus multiples of 4 and the view
    // starts at -10.67. The first must be at -11, spanning -13 to -9, as the one at -7 would leave
    // a gap and the one at -15 would be wholly out of view.
    EXPECT_LE(xs.front() - c.width / 2.f, cx - half + 1e-3f);
    EXPECT_GE(xs.back() + c.width / 2.f, cx + half - 1e-3f);
    EXPECT_GT(xs.front() + c.width / 2.f, cx - half);  // no copy wholly left of the view
    if (c.width > controller_->screenWidthInUnits) {
      EXPECT_LE(xs.size(), 2u);
    }
    if (c.kx == 0.f) {
      // Fixed to the scene: copies sit at the template's place plus whole widths.
      const float steps = (xs.front() - 1.f) / c.width;
      EXPECT_NEAR(steps, std::round(steps), 1e-3f);
    }
    // A layer that follows fully looks still from the camera, so its offsets must match those
    // taken at the first position.
    if (c.kx == 1.f) {
      std::vector<float> offsets;
      for (float x : xs) offsets.push_back(x - cx);
      if (firstOffsets.empty()) firstOffsets = offsets;
      // The loop below indexes both lists, so their lengths have to agree first.
      ASSERT_EQ(offsets.size(), firstOffsets.size());
      for (size_t i = 0; i < offsets.size(); ++i) EXPECT_NEAR(offsets[i], firstOffsets[i], 1e-3f);
    }
  }
  // Copies are reused: no more than the widest view needs.
  const size_t needed = static_cast<size_t>(std::ceil(controller_->screenWidthInUnits / c.width)) + 1;
  EXPECT_LE(controller_->layerCopies(0).size(), needed);
  EXPECT_FALSE(controller_->transform().GetChild(0)->gameObject()->activeSelf());  // the template stays hidden
}

INSTANTIATE_TEST_SUITE_P(Layers, ParallaxTest, testing::ValuesIn(kParallaxCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(ParallaxTest, CoveredWidthFollowsTheScreensAspect) {
  Build(GetParam().width, GetParam().kx);
  controller_->Layout();
  EXPECT_NEAR(controller_->screenWidthInUnits, 10.f * 1280.f / 720.f * 1.2f, 1e-3f);
  // The height in units stays 10 and only the aspect changes, so the covered width shrinks from
  // 21.33 to 10 x 720 / 1280 x 1.2 = 6.75. The new size takes effect at the next Layout.
  engine::Screen::SetSize(720, 1280);
  controller_->Layout();
  EXPECT_NEAR(controller_->screenWidthInUnits, 10.f * 720.f / 1280.f * 1.2f, 1e-3f);
  const std::vector<float> xs = ActiveXs();
  for (size_t i = 1; i < xs.size(); ++i) EXPECT_NEAR(xs[i] - xs[i - 1], GetParam().width, 1e-3f);
}

TEST_F(DecorParallaxTest, TemplatesAreRaisedByTheCamerasStartHeight) {
  GameObject* cam = GameObject::Create("Camera");
  cam->transform().SetPosition({0.f, 6.f, -10.f});
  auto* camera = cam->AddComponent<engine::Camera>();
  GameObject* host = GameObject::Create("Background");
  // Kept inactive until the layer and the camera are set, because the template is raised during
  // activation.
  host->SetActive(false);
  GameObject* layer = GameObject::Create("Layer", &host->transform());
  layer->transform().SetLocalPosition({0.f, 1.f, 0.f});
  layer->AddComponent<engine::SpriteRenderer>()->spritePath.path = "Sandbox/Checker";
  auto* k = layer->AddComponent<ScrollKoefficient>();
  k->Kx = 0.5f;
  k->Ky = 0.5f;
  auto* controller = host->AddComponent<BackgroundScrollController>();
  controller->trackCamera = camera;
  host->SetActive(true);
  // The local height 1 plus the camera's 6 gives 7, before any call to Layout.
  EXPECT_FLOAT_EQ(layer->transform().localPosition().y, 7.f);
  // The camera's height at the start is the reference: Ky 0.5 times the climb from 6 to 10 adds 2
  // to the raised 7.
  cam->transform().SetPosition({0.f, 10.f, -10.f});
  controller->Layout();
  // Half of the camera's 4 units of climb.
  EXPECT_NEAR(controller->layerCopies(0).front()->transform().localPosition().y, 9.f, kEps);
}

}  // namespace
}  // namespace game
