// Terrain from curves: the point line's cut rules, walls of one jag and none with their
// colliders, pit floors, texture continuity across chained pieces, the grass strip's
// pit points and caps, the controllers' options and the builder from a road profile.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/input/Input.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/Mesh.h"
#include "engine/render/Sprite.h"
#include "game/terrain/CurvedGround.h"
#include "game/terrain/FlatGround.h"
#include "game/terrain/GroundControllers.h"
#include "engine/render/Material.h"
#include "game/terrain/BackgroundScrollController.h"
#include "game/terrain/TerrainBuilder.h"
#include "game/terrain/TerrainTheme.h"

namespace game {

using engine::GameObject;
using engine::Transform;
using engine::Vector2;

// A curve object that asks for no ground (a piece drawn by its own decor).
class NoGroundCurve : public engine::Component, public IGroundCurve {
 public:
  // InitGround must skip a curve whose object carries this component. The options test below gives
  // it to one of two curves with colliders and then expects the line to hold just the other
  // curve's two points.
  bool NeedGround() const override { return false; }
};

// Remembers the tags of the triggers its object enters.
class TriggerTags : public engine::Component {
 public:
  // Tags are appended in the order of entry and repeats are kept. Saw() asks whether a tag was met
  // at least once, so a test doesn't depend on how often a body touches the same trigger.
  std::vector<std::string> tags;
  void OnTriggerEnter2D(engine::Collider2D* other) override { tags.push_back(other->gameObject()->tag()); }
  bool Saw(const std::string& tag) const { return std::find(tags.begin(), tags.end(), tag) != tags.end(); }
};

namespace {

// An absolute tolerance, in world units or in uv. Checks on values that have passed through the
// scale of two chained pieces use a looser 1e-3.
constexpr float kEps = 1e-4f;

class TerrainTest : public testing::Test {
 protected:
  // The old resource root is remembered before it is replaced, so TearDown can restore it even
  // when the assert on SetRoot ends this method early. In that case engine_ is still null, which
  // reset() accepts. The fixed seed makes what is drawn from engine::Random repeat from run to
  // run.
  void SetUp() override {
    previousRoot_ = engine::Resources::Root();
    ASSERT_TRUE(engine::Resources::SetRoot(RIDGELINE_RESOURCES));
    engine::Screen::SetSize(1280, 720);
    engine_ = std::make_unique<engine::Engine>();
    engine::Random::Seed(7);
  }
  void TearDown() override {
    // The engine goes first, while the resource root its objects were loaded under is still set.
    // This is the reverse of the order in SetUp.
    engine_.reset();
    engine::Resources::SetRoot(previousRoot_);
  }
  void Frame() { engine_->Frame(1.0 / 60.0); }

  /// A curve object under `parent` with its points (local) at `position`.
  static Curve MakeCurve(Transform* parent, std::vector<Vector2> points, CurveType type, const char* tag = "Ground",
                         Vector2 position = {}) {
    // The points stay local to the new object, and its position is added when a line is made from
    // them. The type exists just in the returned Curve and is not stored on the object, so tests
    // that go through InitGround drop it and depend on the groups and tags instead.
    GameObject* go = GameObject::Create("curve", parent);
    go->SetTag(tag);
    go->transform().SetPosition({position.x, position.y, 0.f});
    auto* edge = go->AddComponent<engine::EdgeCollider2D>();
    edge->SetPoints(std::move(points));
    return {edge, type};
  }
  static Transform* Group(const char* name) { return &GameObject::Create(name)->transform(); }

  std::unique_ptr<engine::Engine> engine_;
  std::filesystem::path previousRoot_;
};

// ---------------------------------------------------------------------------------------
// The point line

struct CurveInput {
  // The default arguments keep the table below short: a plain road curve is written as its list of
  // points, and the pit flags and the position are given where a case needs them.
  CurveInput(std::vector<Vector2> p, bool pit_ = false, bool tagged_ = false, Vector2 at_ = {})
      : points(std::move(p)), pit(pit_), tagged(tagged_), at(at_) {}
  std::vector<Vector2> points;
  // This picks the type handed to SetLine, Dynamic or Static. It is separate from the tag, because
  // the cut rules treat a tagged pit and an untagged one differently.
  bool pit;     // from the pit group (Dynamic)
  bool tagged;  // tagged "DeathGround"
  Vector2 at;   // the curve object's position
};

struct CutCase {
  const char* name;
  std::vector<CurveInput> curves;
  // How far the pit floor is lowered. The line uses 0.95 of it: a pit at y = -2 with a height of 2
  // ends at -2 - 1.9 = -3.9. With 0 the floor stays on its curve.
  float deathGroundHeight;
  std::vector<GroundPoint> expected;
};

// Short names for the expected column. Curves from the pit group go in as Dynamic, but their
// points are expected to come out as DeathGround.
constexpr CurveType S = CurveType::Static;
constexpr CurveType D = CurveType::DeathGround;

// Where a curve starts before the line's end, one side gives way. A static curve from x = 6 pulls
// the tail (10, 0) back to (6, 0) and keeps its height. A tagged pit from x = 8 yields instead:
// its points at 8 and 9 both move to x = 10, and both are kept, so two equal points are expected.
// The same pit without the tag cuts the road back to x = 8.
const CutCase kCutCases[] = {
    {"OverlappingStaticPullsTheTailBack",
     {{{{0, 0}, {5, 1}, {10, 0}}}, {{{6, 3}, {12, 3}}}},
     0.f,
     {{{0, 0}, S}, {{5, 1}, S}, {{6, 0}, S}, {{6, 3}, S}, {{12, 3}, S}}},
    {"PitIsPushedForwardToTheLineEnd",
     {{{{0, 0}, {10, 0}}}, {{{8, -4}, {9, -4}, {14, -4}}, true, true}},
     0.f,
     {{{0, 0}, S}, {{10, 0}, S}, {{10, -4}, D}, {{10, -4}, D}, {{14, -4}, D}}},
    {"CurvesAreSortedByFirstX",
     {{{{10, 0}, {20, 0}}}, {{{0, 1}, {10, 1}}}},
     0.f,
     {{{0, 1}, S}, {{10, 1}, S}, {{10, 0}, S}, {{20, 0}, S}}},
    {"PitFloorLiesBelowItsCurve",
     {{{{0, 0}, {10, 0}}}, {{{10, -2}, {20, -2}}, true, true}},
     2.f,
     {{{0, 0}, S}, {{10, 0}, S}, {{10, -3.9f}, D}, {{20, -3.9f}, D}}},
    {"ObjectPositionIsAdded",
     {{{{0, 0}, {4, 0}}, false, false, {100, 5}}},
     0.f,
     {{{100, 5}, S}, {{104, 5}, S}}},
    {"UntaggedPitCurveCutsTheBaseLine",
     {{{{0, 0}, {10, 0}}}, {{{8, -4}, {14, -4}}, true, false}},
     0.f,
     {{{0, 0}, S}, {{8, 0}, S}, {{8, -4}, D}, {{14, -4}, D}}},
    {"StaticCurveAfterAPitKeepsThePit",
     {{{{0, 0}, {10, 0}}}, {{{10, -4}, {20, -4}}, true, true}, {{{20, 0}, {30, 0}}}},
     0.f,
     {{{0, 0}, S}, {{10, 0}, S}, {{10, -4}, D}, {{20, -4}, D}, {{20, 0}, S}, {{30, 0}, S}}},
};

class PointLineTest : public TerrainTest, public testing::WithParamInterface<CutCase> {};

TEST_P(PointLineTest, FollowsTheCutRules) {
  const CutCase& c = GetParam();
  Transform* group = Group("curves");
  std::vector<Curve> curves;
  for (const CurveInput& s : c.curves)
    curves.push_back(MakeCurve(group, s.points, s.pit ? CurveType::Dynamic : CurveType::Static,
                               s.tagged ? "DeathGround" : "Ground", s.at));
  FlatGround ground(std::make_unique<FlatUVScaler>(), -8.f);
  // Set before SetLine, because the line read back afterwards already contains the lowered floor.
  ground.deathGroundHeight = c.deathGroundHeight;
  ground.SetLine(curves);
  // A fatal check, since the loop indexes both lists by the expected size. A missing point must
  // end the test rather than read past the end of the line.
  ASSERT_EQ(ground.line().size(), c.expected.size());
  for (size_t i = 0; i < c.expected.size(); ++i) {
    EXPECT_NEAR(ground.line()[i].point.x, c.expected[i].point.x, kEps) << "point " << i;
    EXPECT_NEAR(ground.line()[i].point.y, c.expected[i].point.y, kEps) << "point " << i;
    EXPECT_EQ(ground.line()[i].type, c.expected[i].type) << "point " << i;
  }
}

// The case name becomes part of the test's name, so it must be unique in the table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cuts, PointLineTest, testing::ValuesIn(kCutCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TerrainTest, PitFloorFollowsTheAveragedDownwardNormal) {
  // A pit curve that turns down at 45°: the middle point's offset is the mean of the two
  // segments' downward normals, weighted by their lengths.
  Transform* group = Group("curves");
  std::vector<Curve> curves{MakeCurve(group, {{0, 0}, {10, 0}, {20, -10}}, CurveType::Dynamic, "DeathGround")};
  FlatGround ground(std::make_unique<FlatUVScaler>(), -8.f);
  // The floor is lowered by 0.95 of this value, so 1 / 0.95 gives an offset of exactly one unit
  // and the normal can be compared without a factor.
  ground.deathGroundHeight = 1.f / 0.95f;
  ground.SetLine(curves);
  // Turning (x, y) clockwise gives (y, -x): the segment (10, 0) becomes (0, -10) and (10, -10)
  // becomes (-10, -10). They are summed at full length, which is the weighting. The sum (-10, -20)
  // has the unit vector (-0.447, -0.894), so the middle point lands near (9.553, -0.894).
  const Vector2 a{0, -10}, b{-10, -10};  // the segments turned clockwise
  const Vector2 n = (a + b).Normalized();
  EXPECT_NEAR(ground.line()[1].point.x, 10.f + n.x, kEps);
  EXPECT_NEAR(ground.line()[1].point.y, 0.f + n.y, kEps);
  // An end point has a single segment to take its normal from. The first one is level, so the
  // point moves straight down by one unit.
  EXPECT_NEAR(ground.line()[0].point.y, -1.f, kEps);
}

TEST_F(TerrainTest, AnEmptyLineBuildsNothing) {
  FlatGround flat(std::make_unique<FlatUVScaler>(), -8.f);
  flat.SetLine({});
  // With no points the minimum keeps this huge value. A caller must treat it as "no line" and not
  // as a height.
  EXPECT_FLOAT_EQ(flat.GetCurveYMinValue(), 1e15f);
  EXPECT_TRUE(flat.GetMeshes().empty());
  EXPECT_FALSE(flat.GetMeshParameters());
  CurvedGround curved(std::make_unique<CurvedUVScaler>(), -0.5f);
  curved.SetLine({});
  EXPECT_TRUE(curved.GetMeshes().empty());
}

// ---------------------------------------------------------------------------------------
// Walls

struct WallCase {
  // Height difference between the road at y = 0 and the pit at y = -drop, the same for both
  // directions.
  float drop;
  bool climb;  // the pit comes first and the road climbs out of it
  // Vertices of the wall mesh. In the rows that have a wall this is 2 * (outline - 1): an outline
  // of 4 points goes with 6 vertices.
  int vertices;
  // Points of the collider's outline, the two ends included, so the points between them are the
  // jags. Zero means the drop is too small for a wall and no collider is made.
  int outline;
};

// The rows agree with one jag per 1.5 units of drop, where the last step, full or not, adds none.
// A drop of 1.5 has no jag, 2.9 and 3.0 have one, 4.4 has two and 7.4 has four. The pair 2.9 and
// 3.0 pins down what happens at an exact multiple.
const WallCase kWallCases[] = {
    {1.0f, false, 0, 0}, {1.5f, false, 0, 0}, {2.9f, false, 4, 3}, {3.0f, false, 4, 3},
    {4.4f, false, 6, 4}, {1.5f, true, 0, 0},  {2.9f, true, 4, 3},  {7.4f, true, 10, 6},
};

class WallTest : public TerrainTest, public testing::WithParamInterface<WallCase> {};

TEST_P(WallTest, HasOneJagPerStepOfDropAndItsColliders) {
  const WallCase& c = GetParam();
  Transform* group = Group("curves");
  std::vector<Curve> curves;
  // Both layouts put the cliff at x = 10 and differ in the side the pit lies on. That is why the
  // overhang and the trap's offset change sign further down.
  if (c.climb) {
    curves.push_back(MakeCurve(group, {{0, -c.drop}, {10, -c.drop}}, CurveType::Dynamic, "DeathGround"));
    curves.push_back(MakeCurve(group, {{10, 0}, {20, 0}}, CurveType::Static));
  } else {
    curves.push_back(MakeCurve(group, {{0, 0}, {10, 0}}, CurveType::Static));
    curves.push_back(MakeCurve(group, {{10, -c.drop}, {20, -c.drop}}, CurveType::Dynamic, "DeathGround"));
  }
  FlatGround ground(std::make_unique<FlatUVScaler>(), -8.f);
  // With no extra lowering the wall's height equals the case's drop, so the expected counts follow
  // from the table alone.
  ground.deathGroundHeight = 0.f;
  ground.SetLine(curves);
  ground.SetUVScale(1.f, 1.f, false);
  std::vector<GameObject*> objects = ground.GetMeshes();
  // Five objects are expected even when there is no wall. The indices below depend on their order:
  // 1 is the walls and 4 is the walls' shadow, and for a small drop these hold empty meshes.
  ASSERT_EQ(objects.size(), 5u);
  const engine::Mesh* walls = objects[1]->GetComponent<engine::MeshRenderer>()->mesh();
  EXPECT_EQ(objects[1]->name(), "walls");
  EXPECT_EQ(objects[1]->tag(), "Trap");
  EXPECT_EQ(walls->vertexCount(), c.vertices);
  // The wall is joined up like a strip, so n vertices make n - 2 triangles: 6 vertices give 4.
  // Without a wall the formula would give -2, hence the separate zero.
  EXPECT_EQ(static_cast<int>(walls->triangles().size()) / 3, c.vertices > 0 ? c.vertices - 2 : 0);
  EXPECT_TRUE(walls->TrianglesValid());

  auto polygons = objects[1]->GetComponents<engine::PolygonCollider2D>();
  if (c.outline == 0) {
    EXPECT_TRUE(ground.wallColliders().empty());
    EXPECT_TRUE(polygons.empty());
    EXPECT_EQ(objects[4]->GetComponent<engine::MeshRenderer>()->mesh()->vertexCount(), 0);  // no wall shadow
    return;
  }
  ASSERT_EQ(ground.wallColliders().size(), 1u);
  const auto& outline = ground.wallColliders()[0];
  ASSERT_EQ(static_cast<int>(outline.size()), c.outline);
  // Jags point over the pit, at most maxWidth out of the cliff line at x = 10.
  for (size_t i = 1; i + 1 < outline.size(); ++i) {
    // Distance from the cliff line towards the pit, which lies to the left on a climb and to the
    // right on a drop. A negative value would be a jag cut into the ground. The loop skips the
    // outline's first and last points.
    const float out = c.climb ? 10.f - outline[i].x : outline[i].x - 10.f;
    EXPECT_GE(out, 0.f);
    EXPECT_LE(out, ground.maxWidth);
  }
  // Each wall has a solid polygon first and a trigger polygon second, and the checks below rely on
  // that order.
  ASSERT_EQ(polygons.size(), 2u);
  EXPECT_FALSE(polygons[0]->isTrigger());
  EXPECT_TRUE(polygons[1]->isTrigger());
  // The trap is shifted 0.1 towards the pit, so it sticks out of the solid face. A body stopped by
  // the solid polygon can then still overlap the trigger.
  EXPECT_FLOAT_EQ(polygons[1]->offset().x, c.climb ? -0.1f : 0.1f);
  EXPECT_EQ(polygons[0]->points(), outline);
  // The trap begins below the rim (y = 0 on both sides): a wheel crossing the rim at road
  // level never touches it.
  float trapTop = -1e9f;
  for (Vector2 p : polygons[1]->points()) trapTop = std::max(trapTop, p.y);
  EXPECT_NEAR(trapTop, -ground.trapBelowRim, 1e-4f);
  // The check above follows trapBelowRim whatever its value. This one also fails if that setting
  // itself is made so small that the trap comes within 0.2 of the rim.
  EXPECT_LT(trapTop, -0.2f) << "the trap reaches up to the rim";
  EXPECT_TRUE(objects[4]->GetComponent<engine::MeshRenderer>()->mesh()->TrianglesValid());
}

// The drop is multiplied by ten to avoid a decimal point, which a test name can't hold: 2.9 gives
// Drop29. The prefix is needed because 1.5 and 2.9 occur in both directions.
INSTANTIATE_TEST_SUITE_P(Drops, WallTest, testing::ValuesIn(kWallCases), [](const auto& info) {
  std::string name = info.param.climb ? "Climb" : "Drop";
  name.append(std::to_string(static_cast<int>(info.param.drop * 10)));
  return name;
});

TEST_F(TerrainTest, APitAtTheStartStartsTheGroundAtTheFirstRoadPoint) {
  Transform* group = Group("curves");
  std::vector<Curve> curves{MakeCurve(group, {{0, -4}, {10, -4}}, CurveType::Dynamic, "DeathGround"),
                            MakeCurve(group, {{10, 0}, {20, 0}, {40, 0}}, CurveType::Static)};
  FlatGround ground(std::make_unique<FlatUVScaler>(), -8.f);
  ground.deathGroundHeight = 0.f;
  ground.SetLine(curves);
  ground.SetUVScale(1.f, 1.f, false);
  FlatGround::Meshes m = ground.BuildMeshes();
  // Two vertices for each of the three road points. The pit's points get no vertices in the ground
  // mesh, although they count for u.
  ASSERT_EQ(m.ground->vertexCount(), 6);
  // u counts from the line's first point (a pit point): 10 of 40 units in.
  const float sU = ground.scaler().GetScaleX();
  EXPECT_NEAR(m.ground->uv()[0].x, sU * 10.f / 40.f, kEps);
  EXPECT_NEAR(m.ground->uv()[4].x, sU, kEps);
  EXPECT_EQ(m.deathground->vertexCount(), 4);
  EXPECT_EQ(m.deathground->triangles().size(), 6u);
  // The line begins with the pit, so there is no cliff on its left side and just the climb at x =
  // 10 gets a wall.
  EXPECT_EQ(ground.wallColliders().size(), 1u);
}

TEST_F(TerrainTest, AGroundRunOfOnePointAddsAPairAndNoTriangle) {
  Transform* group = Group("curves");
  // The second road curve has both its points at x = 20, so the run between the two pits has no
  // width. The meshes must still come out with index lists that TrianglesValid accepts.
  std::vector<Curve> curves{MakeCurve(group, {{0, 0}, {10, 0}}, CurveType::Static),
                            MakeCurve(group, {{10, -4}, {20, -4}}, CurveType::Dynamic, "DeathGround"),
                            MakeCurve(group, {{20, 0}, {20, 0}}, CurveType::Static),
                            MakeCurve(group, {{20, -4}, {30, -4}}, CurveType::Dynamic, "DeathGround")};
  FlatGround ground(std::make_unique<FlatUVScaler>(), -8.f);
  ground.deathGroundHeight = 0.f;
  ground.SetLine(curves);
  FlatGround::Meshes m = ground.BuildMeshes();
  // 2 + 2 + 2 vertices pairs: the first run makes two triangles, the one-point runs none.
  EXPECT_EQ(m.ground->vertexCount(), 8);
  EXPECT_EQ(m.ground->triangles().size(), 6u + 3u * 2u);
  EXPECT_TRUE(m.ground->TrianglesValid());
  EXPECT_TRUE(m.shadow->TrianglesValid());
  EXPECT_TRUE(m.deathground->TrianglesValid());
}

TEST_F(TerrainTest, MeshesHaveTheirNamesTagsAndSorting) {
  Transform* group = Group("curves");
  std::vector<Curve> curves{MakeCurve(group, {{0, 0}, {10, 0}}, CurveType::Static),
                            MakeCurve(group, {{10, -4}, {20, -4}}, CurveType::Dynamic, "DeathGround")};
  FlatGround ground(std::make_unique<FlatUVScaler>(), -8.f);
  ground.SetLine(curves);
  ground.SetLayerName("Ground");
  ground.SetLayerOrdering(5);
  struct Expect {
    const char* name;
    const char* tag;
    int order;
  };
  // Sorting is relative to the order set above, 5: the pit floor is drawn three steps behind the
  // ground (2) and both shadows one step in front (6). The rows are in the order in which
  // GetMeshes returns the objects.
  const Expect expected[] = {{"ground", "Ground", 5},       {"walls", "Trap", 5},   {"deathground", "DeathGround", 2},
                             {"shadow", "Untagged", 6}, {"shadow_wall", "Untagged", 6}};
  std::vector<GameObject*> objects = ground.GetMeshes();
  ASSERT_EQ(objects.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(objects[i]->name(), expected[i].name);
    EXPECT_EQ(objects[i]->tag(), expected[i].tag);
    auto* r = objects[i]->GetComponent<engine::MeshRenderer>();
    EXPECT_EQ(r->sortingOrder, expected[i].order) << expected[i].name;
    EXPECT_EQ(r->sortingLayerName, "Ground");
  }
}

// ---------------------------------------------------------------------------------------
// Texture continuity

struct ChainCase {
  const char* name;
  // The last point of the first piece must equal the first point of the second. The test compares
  // the texture at that shared joint.
  std::vector<Vector2> first, second;
  float scaleX, scaleY;
};

// The pieces differ in height range and in length, which are the things a scale worked out per
// piece could get wrong. In the last case a piece 3 units long is followed by one of 197, so its u
// range has to be about 66 times larger to keep the texels the same size.
const ChainCase kChainCases[] = {
    {"SameLowEdge", {{0, 0}, {10, 1}, {20, 0}}, {{20, 0}, {30, 1}, {50, 0}}, 1.f, 1.f},
    {"SecondPieceDeeper", {{0, 0}, {10, 2}, {20, 2}}, {{20, 2}, {35, -6}, {60, -4}}, 1.f, 1.f},
    {"SecondPieceHigher", {{0, -3}, {15, -1}, {20, 1}}, {{20, 1}, {30, 6}, {45, 8}}, 2.5f, 0.5f},
    {"ShortThenLong", {{0, 0}, {3, 0}}, {{3, 0}, {100, 10}, {200, -2}}, 1.f, 3.f},
};

class ChainTest : public TerrainTest, public testing::WithParamInterface<ChainCase> {};

TEST_P(ChainTest, TextureContinuesAcrossTheJoint) {
  const ChainCase& c = GetParam();
  GameObject* host = GameObject::Create("Terrain");
  auto* controller = host->AddComponent<GroundController>();
  controller->UVScaleX = c.scaleX;
  controller->UVScaleY = c.scaleY;
  controller->TextureVerticalOffset = 0.25f;
  Transform* one = Group("one");
  Transform* two = Group("two");
  MakeCurve(one, c.first, CurveType::Static);
  MakeCurve(two, c.second, CurveType::Static);

  // InitGround gathers the curves into the line and CreateStaticGround then builds the meshes and
  // records their parameters. The next piece continues from that record, so the two pieces must be
  // built in the order in which they join.
  controller->InitGround(one, nullptr);
  controller->CreateStaticGround(one);
  ASSERT_TRUE(controller->lastGroundParameters());
  // Copied by value, because building the second piece replaces what the controller holds.
  const GroundParameters p1 = *controller->lastGroundParameters();
  // A line that ends on the road ends at u = hOff + sU.
  EXPECT_NEAR(p1.lastBottomUV.x, controller->groundUnderCurves()->scaler().GetScaleX(), kEps);
  EXPECT_NEAR(p1.startBottomUV.y, 0.25f, kEps);

  controller->InitGround(two, nullptr);
  controller->CreateStaticGround(two);
  const GroundParameters p2 = *controller->lastGroundParameters();
  EXPECT_NEAR(p2.startBottomUV.x, p1.lastBottomUV.x, 1e-3f);
  EXPECT_NEAR(p2.startTopUV.x, p1.lastTopUV.x, 1e-3f);
  EXPECT_NEAR(p2.startTopUV.y, p1.lastTopUV.y, 1e-3f);  // the joint's top point is shared
  // The same texels per world unit on both sides.
  EXPECT_NEAR(p2.deltaU() / p2.Length(), p1.deltaU() / p1.Length(), 1e-4f);
  EXPECT_NEAR(p2.deltaEndV() / p2.EndHeight(), p1.deltaEndV() / p1.EndHeight(), 1e-4f);
  // v of any height is the same on both sides of the joint, even where the low edges differ.
  const float k = p1.deltaEndV() / p1.EndHeight();
  EXPECT_NEAR(p2.startBottomUV.y, p1.lastBottomUV.y + (p2.startBottomPoint.y - p1.lastBottomPoint.y) * k, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Pieces, ChainTest, testing::ValuesIn(kChainCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The grass strip's texture has its grass at v = 0 (the top) and its roots at the scale's v
// (the bottom); a piece continued from another must keep that way up, or its grass shows
// upside down from the joint on.
TEST_F(TerrainTest, AChainedGrassStripKeepsItsGrassOnTop) {
  GameObject* host = GameObject::Create("Terrain");
  auto* grass = host->AddComponent<GrassController>();
  // A strip 0.6 units deep. Its v runs from 0 at the top to UVScaleY, 0.96, at the bottom, the
  // opposite way from the ground's, whose bottom edge starts at the vertical offset.
  grass->LowEdgeOfGround = -0.6f;
  grass->UVScaleY = 0.96f;
  Transform* one = Group("one");
  Transform* two = Group("two");
  MakeCurve(one, {{0, 0}, {10, 1}, {20, 0}}, CurveType::Static);
  MakeCurve(two, {{20, 0}, {30, -2}, {45, 0}}, CurveType::Static);
  grass->InitGround(one, nullptr);
  grass->CreateStaticGround(one);
  const GroundParameters p1 = *grass->lastGroundParameters();
  grass->InitGround(two, nullptr);
  grass->CreateStaticGround(two);
  const GroundParameters p2 = *grass->lastGroundParameters();
  EXPECT_NEAR(p1.startTopUV.y, 0.f, kEps);
  EXPECT_NEAR(p1.startBottomUV.y, 0.96f, kEps);
  // Top and bottom are checked separately, because a strip with its v range swapped would still
  // have the right size and the right u.
  EXPECT_NEAR(p2.startTopUV.y, p1.lastTopUV.y, kEps);
  EXPECT_NEAR(p2.startBottomUV.y, p1.lastBottomUV.y, kEps) << "the second strip is upside down";
  EXPECT_NEAR(p2.startBottomUV.x, p1.lastBottomUV.x, 1e-3f) << "u goes on across the joint";
}

TEST_F(TerrainTest, DestroyMeshStartsTheTextureAfresh) {
  GameObject* host = GameObject::Create("Terrain");
  auto* controller = host->AddComponent<GroundController>();
  controller->TextureVerticalOffset = 0.5f;
  Transform* one = Group("one");
  MakeCurve(one, {{0, 0}, {10, 1}, {20, 0}}, CurveType::Static);
  controller->InitGround(one, nullptr);
  controller->CreateStaticGround(one);
  Frame();
  EXPECT_EQ(host->transform().childCount(), 5u);
  controller->DestroyMesh();
  // The record is gone at once, while the child objects are counted after a further frame.
  EXPECT_FALSE(controller->lastGroundParameters());
  Frame();
  EXPECT_EQ(host->transform().childCount(), 0u);
  controller->InitGround(one, nullptr);
  controller->CreateStaticGround(one);
  const GroundParameters p = *controller->lastGroundParameters();
  // The rebuilt piece starts at u = 0 and at the vertical offset. Had the record survived, u would
  // have continued from the end of the destroyed mesh.
  EXPECT_NEAR(p.startBottomUV.x, 0.f, kEps);
  EXPECT_NEAR(p.startBottomUV.y, 0.5f, kEps);
}

TEST_F(TerrainTest, WithoutGroundsNothingIsBuiltAndTheChainStays) {
  GameObject* host = GameObject::Create("Terrain");
  auto* ground = host->AddComponent<GroundController>();
  auto* grass = host->AddComponent<GrassController>();
  Transform* one = Group("one");
  MakeCurve(one, {{0, 0}, {10, 0}}, CurveType::Static);
  MakeCurve(one, {{10, -4}, {20, -4}}, CurveType::Dynamic, "DeathGround");
  // The casts give both entries one type, without which the braced list can't be deduced. Both
  // controllers have to treat a missing group alike.
  for (BaseGroundController* c : {static_cast<BaseGroundController*>(ground), static_cast<BaseGroundController*>(grass)}) {
    c->InitGround(one, nullptr);
    // The line has already been set by InitGround, so it is the null group alone that stops the
    // build. No parameters may be recorded, or a later piece would continue from a mesh that
    // doesn't exist.
    c->CreateStaticGround(nullptr);
    EXPECT_FALSE(c->lastGroundParameters());
  }
  EXPECT_EQ(host->transform().childCount(), 0u);
}

// ---------------------------------------------------------------------------------------
// Controllers' options

TEST_F(TerrainTest, CurvesThatWantNoGroundAreLeftOutAndLinesCanBeHidden) {
  GameObject* host = GameObject::Create("Terrain");
  auto* controller = host->AddComponent<GroundController>();
  Transform* group = Group("curves");
  Curve kept = MakeCurve(group, {{0, 0}, {10, 0}}, CurveType::Static);
  kept.collider->gameObject()->AddComponent<engine::LineRenderer>();
  Curve decor = MakeCurve(group, {{20, 5}, {30, 5}}, CurveType::Static);
  decor.collider->gameObject()->AddComponent<NoGroundCurve>();
  // A child without an edge collider has no points to give and must be passed over.
  GameObject::Create("no collider", group);

  controller->InitGround(group, nullptr);
  EXPECT_EQ(controller->groundUnderCurves()->line().size(), 2u);
  EXPECT_TRUE(kept.collider->gameObject()->GetComponent<engine::LineRenderer>()->enabled());

  // The flag takes effect in InitGround, so the group has to be initialised again before the
  // renderer changes.
  controller->linesVisibility = false;
  controller->InitGround(group, nullptr);
  EXPECT_FALSE(kept.collider->gameObject()->GetComponent<engine::LineRenderer>()->enabled());
}

// ---------------------------------------------------------------------------------------
// The grass strip and its caps

TEST_F(TerrainTest, GrassStripParksPitPointsFarBelowAndBehind) {
  Transform* group = Group("curves");
  std::vector<Curve> curves{MakeCurve(group, {{0, 0}, {10, 0}}, CurveType::Static),
                            MakeCurve(group, {{10, -4}, {20, -4}}, CurveType::Dynamic, "DeathGround"),
                            MakeCurve(group, {{20, 0}, {30, 0}}, CurveType::Static)};
  CurvedGround grass(std::make_unique<CurvedUVScaler>(), -0.5f);
  grass.deathGroundHeight = 0.f;
  grass.SetLine(curves);
  grass.SetUVScale(1.f, 0.9f, false);
  auto mesh = grass.mesh();
  // Six line points with a top and a bottom vertex each, pit points included. The strip stays one
  // unbroken mesh, so index i in the line matches vertices 2 * i and 2 * i + 1.
  ASSERT_EQ(mesh->vertexCount(), 12);
  for (int i = 0; i < 6; ++i) {
    const bool pit = i == 2 || i == 3;
    const engine::Vector3 top = mesh->vertices()[static_cast<size_t>(2 * i)];
    const engine::Vector3 bottom = mesh->vertices()[static_cast<size_t>(2 * i + 1)];
    // A pit point at y = -4 gets its top vertex at -2004 and z = 1, so the part of the strip that
    // spans the pit is out of view. Its thickness and v are the same as on the road.
    EXPECT_NEAR(top.y, grass.line()[static_cast<size_t>(i)].point.y + (pit ? -2000.f : 0.f), kEps);
    EXPECT_NEAR(top.y - bottom.y, 0.5f, kEps);
    EXPECT_FLOAT_EQ(top.z, pit ? 1.f : 0.f);
    EXPECT_FLOAT_EQ(mesh->uv()[static_cast<size_t>(2 * i)].y, 0.f);
    EXPECT_FLOAT_EQ(mesh->uv()[static_cast<size_t>(2 * i + 1)].y, 0.9f);
  }
  // The names tell which end of a road run is capped: Right where the road stops before a pit,
  // Left where it starts again after one.
  ASSERT_EQ(grass.Bushes().size(), 2u);
  EXPECT_EQ(grass.Bushes()[0].type, BushType::Right);
  EXPECT_EQ(grass.Bushes()[0].point, (Vector2{10, 0}));
  EXPECT_EQ(grass.Bushes()[1].type, BushType::Left);
  EXPECT_EQ(grass.Bushes()[1].point, (Vector2{20, 0}));
}

TEST_F(TerrainTest, APitAtTheSecondPointGetsNoRightCap) {
  // A right cap needs two road points before the pit to find the end segment's normal.
  Transform* group = Group("curves");
  std::vector<Curve> curves{MakeCurve(group, {{0, 0}}, CurveType::Static),
                            MakeCurve(group, {{0, -4}, {10, -4}}, CurveType::Dynamic, "DeathGround"),
                            MakeCurve(group, {{10, 0}, {20, 0}}, CurveType::Static)};
  CurvedGround grass(std::make_unique<CurvedUVScaler>(), -0.5f);
  grass.SetLine(curves);
  // The result is dropped. The call is here so that the mesh has been built before Bushes() is
  // read.
  grass.mesh();
  ASSERT_EQ(grass.Bushes().size(), 1u);
  EXPECT_EQ(grass.Bushes()[0].type, BushType::Left);
}

TEST_F(TerrainTest, CapsAreMirroredAndTurnedToTheStripsNormal) {
  GameObject* host = GameObject::Create("Terrain");
  auto* grass = host->AddComponent<GrassController>();
  grass->cap.path = "Terrain/Meadow/GrassCap";
  grass->scale = 1.5f;
  grass->horisontalOffset = 0.2f;
  grass->verticalOffset = 0.1f;
  grass->sortingOrder = 3;
  Transform* group = Group("curves");
  Transform* pits = Group("pits");
  MakeCurve(group, {{0, 0}, {5, 0}, {10, 5}}, CurveType::Static);
  // The curve's type is dropped here, so the pit is known by its group and tag. It is created
  // between the two road curves but lives in another group, and the caps come out right if both
  // groups are merged by x.
  MakeCurve(pits, {{10, -5}, {20, -5}}, CurveType::Static, "DeathGround");
  MakeCurve(group, {{20, 0}, {30, 0}}, CurveType::Static);
  grass->InitGround(group, pits);
  grass->CreateStaticGround(group);

  std::vector<Transform*> caps;
  for (const auto& child : host->transform().children())
    if (child->name() == "cap") caps.push_back(&child->transform());
  ASSERT_EQ(caps.size(), 2u);
  struct Expect {
    Vector2 at;
    float rotation;
    float scaleX, offsetX;
  };
  // The first road ends with the segment (5, 0) to (10, 5), which rises at 45 degrees, so its cap
  // is turned by 45. The second road starts level, so its cap is not turned. The left cap is
  // mirrored by negating both the x scale and the x offset, while the vertical values stay as they
  // are.
  const Expect expected[] = {{{10, 5}, 45.f, 1.5f, 0.2f}, {{20, 0}, 0.f, -1.5f, -0.2f}};
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_NEAR(caps[i]->localPosition().x, expected[i].at.x, kEps);
    EXPECT_NEAR(caps[i]->localPosition().y, expected[i].at.y, kEps);
    EXPECT_NEAR(caps[i]->localRotation(), expected[i].rotation, 1e-3f);
    ASSERT_EQ(caps[i]->childCount(), 1u);
    // The cap object carries the position and rotation, and its child carries the scale and
    // offset. The offset is therefore measured along the turned strip and not along the world
    // axes.
    Transform* image = caps[i]->GetChild(0);
    EXPECT_FLOAT_EQ(image->localScale().x, expected[i].scaleX);
    EXPECT_FLOAT_EQ(image->localScale().y, 1.5f);
    EXPECT_FLOAT_EQ(image->localPosition().x, expected[i].offsetX);
    EXPECT_FLOAT_EQ(image->localPosition().y, 0.1f);
    auto* sprite = image->gameObject()->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    // One above the strip's own order of 3, so the cap covers the cut edge.
    EXPECT_EQ(sprite->sortingOrder, 4);
  }
}

// ---------------------------------------------------------------------------------------
// Terrain from a road profile

TEST(TerrainLayoutTest, CutsTheRoadAtThePits) {
  std::vector<Vector2> road;
  for (int x = 0; x <= 100; x += 10) road.emplace_back(static_cast<float>(x), static_cast<float>(x) / 10.f);
  const TerrainPit pits[] = {{65.f, 75.f, 2.f}, {30.f, 50.f, 4.f}, {0.f, 10.f, 1.f}, {45.f, 55.f, 1.f},
                             {90.f, 120.f, 1.f}, {80.f, 80.f, 1.f}};
  TerrainLayout layout = TerrainLayout::FromProfile(road, pits);
  // Kept: 30–50 and 65–75 (sorted); left out: at the start, overlapping, past the end, of no width.
  ASSERT_EQ(layout.pits.size(), 2u);
  // The depth is measured from the lower of the two rims. The road is at 3 and 5 where this pit
  // starts and ends, so the floor is level at 3 - 4 = -1. For the pit at 65 it is 6.5 - 2 = 4.5.
  EXPECT_EQ(layout.pits[0], (std::vector<Vector2>{{30, -1}, {50, -1}}));
  EXPECT_EQ(layout.pits[1], (std::vector<Vector2>{{65, 4.5f}, {75, 4.5f}}));
  ASSERT_EQ(layout.grounds.size(), 3u);
  EXPECT_EQ(layout.grounds[0], (std::vector<Vector2>{{0, 0}, {10, 1}, {20, 2}, {30, 3}}));
  // A rim that falls between two road points gets a point of its own by interpolation, here (65,
  // 6.5). Road points strictly inside a pit, such as x = 40, appear in neither neighbour.
  EXPECT_EQ(layout.grounds[1], (std::vector<Vector2>{{50, 5}, {60, 6}, {65, 6.5f}}));
  EXPECT_EQ(layout.grounds[2], (std::vector<Vector2>{{75, 7.5f}, {80, 8}, {90, 9}, {100, 10}}));
}

TEST(TerrainLayoutTest, RejectsARoadItCannotCut) {
  const Vector2 one[] = {{0, 0}};
  // The x of the last two points is equal, so the road must strictly increase in x. A vertical
  // step is refused as well as a step back.
  const Vector2 backwards[] = {{0, 0}, {5, 1}, {5, 2}};
  EXPECT_THROW(TerrainLayout::FromProfile(one, {}), std::invalid_argument);
  EXPECT_THROW(TerrainLayout::FromProfile(backwards, {}), std::invalid_argument);
}

TEST_F(TerrainTest, BuilderMakesDrivableCurvesKillingPitsAndBothLayers) {
  std::vector<Vector2> road;
  for (int x = 0; x <= 60; ++x) road.emplace_back(static_cast<float>(x), 0.f);
  const TerrainPit pits[] = {{20.f, 30.f, 5.f}};
  GameObject* host = GameObject::Create("Terrain");
  auto* ground = host->AddComponent<GroundController>();
  auto* grass = host->AddComponent<GrassController>();
  grass->cap.path = "Terrain/Meadow/GrassCap";
  TerrainCurves curves = TerrainBuilder::CreateCurves(TerrainLayout::FromProfile(road, pits), nullptr);
  ASSERT_EQ(curves.staticCurves->childCount(), 2u);
  ASSERT_EQ(curves.deathGrounds->childCount(), 1u);
  auto* road1 = curves.staticCurves->GetChild(0)->gameObject()->GetComponent<engine::EdgeCollider2D>();
  // Road curves are solid and one-sided, while pit curves are triggers: a body passes through the
  // kill line and is reported instead of landing on it.
  EXPECT_TRUE(road1->oneSided());
  EXPECT_FALSE(road1->isTrigger());
  GameObject* pit = curves.deathGrounds->GetChild(0)->gameObject();
  EXPECT_EQ(pit->tag(), "DeathGround");
  EXPECT_TRUE(pit->GetComponent<engine::EdgeCollider2D>()->isTrigger());

  TerrainBuilder::BuildGround(ground, grass, curves);
  // Five ground objects, the grass strip and its two caps.
  std::vector<std::string> names;
  for (const auto& child : host->transform().children()) names.push_back(child->name());
  // The second "ground" is the grass strip, which shares its name with the ground mesh. The order
  // shows that the ground controller builds before the grass controller on the same host.
  EXPECT_EQ(names, (std::vector<std::string>{"ground", "walls", "deathground", "shadow", "shadow_wall", "ground",
                                             "cap", "cap"}));
  EXPECT_EQ(ground->flatGround()->wallColliders().size(), 2u);
}

class TerrainThemeTest : public TerrainTest, public testing::WithParamInterface<const char*> {};

TEST_P(TerrainThemeTest, EveryThemeBuildsWithItsArtAndBackground) {
  TerrainTheme theme;
  ASSERT_TRUE(TerrainTheme::Find(GetParam(), theme));
  std::vector<Vector2> road;
  for (int x = 0; x <= 80; ++x) road.emplace_back(static_cast<float>(x), std::sin(static_cast<float>(x) * 0.2f));
  const TerrainPit pits[] = {{30.f, 40.f, 5.f}};
  BuiltTerrain t = TerrainBuilder::CreateTerrain(TerrainLayout::FromProfile(road, pits), theme);
  ASSERT_NE(t.ground->flatGround(), nullptr);
  EXPECT_EQ(t.ground->flatGround()->wallColliders().size(), 2u);
  EXPECT_EQ(t.grass->curvedGround()->Bushes().size(), 2u);
  // Every piece of art resolves: no material is missing and no texture is the placeholder.
  for (const char* path : {"Ground", "PitFloor", "Grass"}) {
    // The path uses the name that Find filled in and not the test's parameter, because the
    // parameter's letter case may differ from the folder's.
    engine::Material* m = engine::Material::Load("Terrain/" + theme.name + "/" + path);
    ASSERT_NE(m, nullptr) << path;
    ASSERT_NE(m->mainTexture(), nullptr) << path;
    EXPECT_FALSE(m->mainTexture()->isPlaceholder()) << path;
  }
  ASSERT_NE(engine::Material::Load(TerrainTheme::ShadowMaterial()), nullptr);
  // The camera and its tag are in place before the background is created and before the frame that
  // runs it.
  GameObject* cam = GameObject::Create("Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<engine::Camera>();
  GameObject* background = theme.CreateBackground();
  ASSERT_NE(background, nullptr);
  auto* scroll = background->GetComponent<BackgroundScrollController>();
  ASSERT_NE(scroll, nullptr);
  EXPECT_EQ(scroll->layerCount(), 5u) << "sky, clouds, far, the near layer's base, near";
  Frame();
  float nearBottom = 0.f, lowest = 0.f;
  for (size_t i = 0; i < scroll->layerCount(); ++i) {
    // Fatal, because front() on an empty list is undefined.
    ASSERT_FALSE(scroll->layerCopies(i).empty()) << "layer " << i;
    GameObject* copy = scroll->layerCopies(i).front();
    const float bottom = copy->GetComponent<engine::SpriteRenderer>()->bounds().min.y;
    if (copy->name().find("Near") != std::string::npos) nearBottom = bottom;
    // The search starts from 0, so the result is at most 0 and a layer whose bottom edge lies
    // above that has no effect on it.
    lowest = std::min(lowest, bottom);
  }
  // A deep pit with the camera zoomed out looks far below the near hills: the sky must not
  // show through there.
  EXPECT_LT(lowest, nearBottom - 30.f);
}

// The mixed letter case is deliberate test input: Find has to match a theme's name whatever its
// case.
INSTANTIATE_TEST_SUITE_P(Themes, TerrainThemeTest, testing::Values("Meadow", "desert", "SNOW"));

TEST(TerrainThemeNames, UnknownNamesAreNotThemes) {
  TerrainTheme theme;
  EXPECT_FALSE(TerrainTheme::Find("volcano", theme));
  EXPECT_FALSE(TerrainTheme::Find("", theme));
  EXPECT_EQ(TerrainTheme::Names().size(), 3u);
}

TEST_F(TerrainTest, AFallIntoAPitMeetsTheKillLineAndTheCliffStopsWhatHitsIt) {
  std::vector<Vector2> road;
  for (int x = 0; x <= 60; ++x) road.emplace_back(static_cast<float>(x), 0.f);
  const TerrainPit pits[] = {{20.f, 30.f, 5.f}};
  GameObject* host = GameObject::Create("Terrain");
  auto* ground = host->AddComponent<GroundController>();
  TerrainCurves curves = TerrainBuilder::CreateCurves(TerrainLayout::FromProfile(road, pits), nullptr);
  // A null grass controller is accepted, and the ground with its wall colliders is built without a
  // strip.
  TerrainBuilder::BuildGround(ground, nullptr, curves);

  auto ball = [](Vector2 at, Vector2 velocity) {
    GameObject* go = GameObject::Create("Ball");
    go->SetTag("Player");
    go->transform().SetPosition({at.x, at.y, 0.f});
    auto* body = go->AddComponent<engine::Rigidbody2D>();
    go->AddComponent<engine::CircleCollider2D>()->SetRadius(0.3f);
    body->SetVelocity(velocity);
    return go->AddComponent<TriggerTags>();
  };
  TriggerTags* falling = ball({25.f, 2.f}, {});
  // Thrown at the left cliff face from over the pit, below the rim.
  TriggerTags* thrown = ball({27.f, -2.f}, {-12.f, 2.f});
  float leftmost = 1e9f;
  // Ninety steps of 0.02 are 1.8 seconds. The smallest x is tracked at each step, since the final
  // position alone wouldn't show a ball that entered the ground and was pushed out again.
  for (int i = 0; i < 90; ++i) {
    engine_->Frame(0.02);
    leftmost = std::min(leftmost, thrown->transform().position().x);
  }
  EXPECT_TRUE(falling->Saw("DeathGround"));
  // The solid polygon stops the ball, and the trap is met because it reaches slightly further over
  // the pit than the solid face does.
  EXPECT_TRUE(thrown->Saw("Trap"));
  EXPECT_GT(leftmost, 20.f - 0.3f);  // never inside the ground
}

}  // namespace
}  // namespace game
