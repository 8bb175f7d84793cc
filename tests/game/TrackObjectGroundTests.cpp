// Pieces of track that draw their own band: when a static ground draws one and asks the
// ground builder for none, the suspension bridge's pillars, and a moving piece's band
// (its sorting, its anchor and the line it replaces).
#include <cmath>
#include <string>

#include "engine/render/LineRenderer.h"
#include "engine/render/Mesh.h"
#include "engine/render/Sprite.h"
#include "game/track_objects/FallingTracks.h"
#include "game/track_objects/SimpleGround.h"
#include "tests/game/TrackObjectTestSupport.h"

namespace game {
namespace {

using engine::GameObject;

// Each test builds one piece through Make, whose callback fills the fields and whose last argument
// gives the road points, then reads back what the piece made of them. The ground test runs once
// for each row of kGrounds; the other two are single scenarios. The band hangs on decors(), which
// is null when none is drawn, so that is settled before the band's renderer is looked at.
struct GroundCase {
  const char* name;
  bool needGround, needDecor;
  bool drawsBand;
};

class SimpleGroundTest : public TrackObjectTest, public testing::WithParamInterface<GroundCase> {};

// A band is expected when needDecor is set or needGround is not: of the four combinations, only
// needGround alone leaves it out.
const GroundCase kGrounds[] = {
    {"GroundOnly", true, false, false},
    {"GroundAndBand", true, true, true},
    {"BandWithoutGround", false, false, true},
    {"BandAskedWithoutGround", false, true, true},
};

TEST_P(SimpleGroundTest, DrawsItsBandWhenAskedOrWithoutGround) {
  const GroundCase& c = GetParam();
  auto* ground = Make<SimpleGround>({3.f, 1.f}, [&](GameObject& go, SimpleGround& g) {
    go.AddComponent<engine::LineRenderer>();
    g.needGround = c.needGround;
    g.needDecor = c.needDecor;
    g.sortingLayerName = "Ground";
    g.sortingOrder = 4;
  }, {{0.f, 0.f}, {4.f, 1.f}, {8.f, 0.f}});
  EXPECT_EQ(ground->NeedGround(), c.needGround);
  EXPECT_EQ(ground->decors() != nullptr, c.drawsBand);
  // The line and the band are alternatives: exactly one of them shows the road, so the line is on
  // in GroundOnly and off in the other three rows.
  EXPECT_EQ(ground->gameObject()->GetComponent<engine::LineRenderer>()->enabled(), !c.drawsBand);
  // decors() is null in this case, so going on would dereference it.
  if (!c.drawsBand) return;
  auto* renderer = ground->decors()->decorObject()->GetComponent<engine::MeshRenderer>();
  EXPECT_EQ(renderer->sortingLayerName, "Ground");
  EXPECT_EQ(renderer->sortingOrder, 4);
  // Two vertices for each of the three road points.
  EXPECT_EQ(renderer->mesh()->vertexCount(), 6);
}

INSTANTIATE_TEST_SUITE_P(Grounds, SimpleGroundTest, testing::ValuesIn(kGrounds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrackObjectTest, SuspensionBridgeStandsAPillarAtEachEnd) {
  auto* bridge = Make<SuspensionBridge>({0.f, 0.f}, [](GameObject&, SuspensionBridge& b) {
    b.needGround = false;
    b.pillar.path = "TrackObjects/BridgePillar";
    b.sortingLayerName = "Ground";
    b.sortingOrder = 6;
  }, {{0.f, 0.f}, {5.f, -1.f}, {10.f, 0.f}});
  ASSERT_NE(bridge->decors(), nullptr);
  struct Expected {
    const char* name;
    float x, y, rotation;
  };
  // The deck sags: the start slopes down (pillar leans right), the end up (leans left).
  const float lean = std::atan2(1.f, 5.f) * engine::math::kRad2Deg;
  // Rotations are compared in [0, 360), so a lean to the right is written as 360 minus the angle:
  // atan2(1, 5) is about 11.31 degrees, which gives 348.69 for the start and 11.31 for the end.
  const Expected pillars[] = {{"start_pillar", 0.f, 0.f, 360.f - lean}, {"end_pillar", 10.f, 0.f, lean}};
  for (const Expected& e : pillars) {
    SCOPED_TRACE(e.name);
    engine::Transform* post = bridge->transform().Find(e.name);
    ASSERT_NE(post, nullptr);
    EXPECT_NEAR(post->localPosition().x, e.x, 1e-4f);
    EXPECT_NEAR(post->localPosition().y, e.y, 1e-4f);
    EXPECT_NEAR(post->localRotation(), e.rotation, 0.01f);
    // Fatal on failure, because GetChild(0) below needs the child.
    ASSERT_EQ(post->childCount(), 1u);
    auto* sprite = post->GetChild(0)->gameObject()->GetComponent<engine::SpriteRenderer>();
    EXPECT_EQ(sprite->spritePath.path, "TrackObjects/BridgePillar");
    EXPECT_EQ(sprite->sortingLayerName, "Ground");
    // One above the bridge's own order of 6, on the same layer.
    EXPECT_EQ(sprite->sortingOrder, 7);
    EXPECT_NEAR(post->GetChild(0)->localPosition().y, 1.1f, 1e-5f);
  }
}

TEST_F(TrackObjectTest, MovingPieceBandKeepsThePieceSortingAndComesBackOnReset) {
  auto* platform = Make<DisappearTrack>({2.f, 2.f}, [](GameObject& go, DisappearTrack& d) {
    go.AddComponent<engine::LineRenderer>();
    d.useDecors = true;
    d.sortingLayerName = "Ground";
    d.sortingOrder = 9;
    d.TopHeight = 0.5f;
    d.actionByOuterTrigger = true;
  }, {{0.f, 0.f}, {6.f, 0.f}});
  ASSERT_NE(platform->decors(), nullptr);
  auto* renderer = platform->decors()->decorObject()->GetComponent<engine::MeshRenderer>();
  EXPECT_EQ(renderer->sortingLayerName, "Ground");
  EXPECT_EQ(renderer->sortingOrder, 9);
  EXPECT_FALSE(platform->gameObject()->GetComponent<engine::LineRenderer>()->enabled());
  // A top band hangs below the road by its height.
  EXPECT_NEAR(renderer->mesh()->vertices()[1].y, -0.5f, 1e-5f);
  // No step runs between the action and the check, so the piece has to vanish within the call.
  platform->ActionObject();
  EXPECT_FALSE(platform->gameObject()->activeSelf());
  platform->ResetObject();
  EXPECT_TRUE(platform->decors()->decorObject()->activeSelf());
}

}  // namespace
}  // namespace game
