// Road pieces that give way: the falling platform's delay from the first of several
// contacts, its fall, pause in mid-air, passage and death, and its reset; the vanishing
// platform with and without its band and dissolve effect, and the warning it gives.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Prefab.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "game/track_objects/FallingTracks.h"
#include "tests/game/TrackObjectTestSupport.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Rigidbody2D;

class FallingTest : public TrackObjectTest {
 protected:
  FallingDownTrack* Platform(bool outerTrigger) {
    return Make<FallingDownTrack>({0.f, 0.f}, [&](GameObject& go, FallingDownTrack& f) {
      go.AddComponent<Rigidbody2D>()->SetMass(40.f);
      f.actionByOuterTrigger = outerTrigger;
      f.useDecors = true;
      f.decorType = EDecorType::FallingDown;
    }, {{-3.f, 0.f}, {3.f, 0.f}});
  }
  static Rigidbody2D* BodyOf(FallingDownTrack* f) { return f->gameObject()->GetComponent<Rigidbody2D>(); }
};

TEST_F(FallingTest, PausedMidFallHangsInTheAirAndDropsOnResume) {
  FallingDownTrack* platform = Platform(true);
  Run(1.0);
  EXPECT_FLOAT_EQ(platform->transform().position().y, 0.f);  // held until its action
  platform->ActionObject();
  EXPECT_TRUE(platform->isStartFalling());
  Run(0.5);
  const float fallen = platform->transform().position().y;
  EXPECT_LT(fallen, -1.f);  // gravity times five
  platform->SetPauseObject(true);
  Run(2.0);
  EXPECT_FLOAT_EQ(platform->transform().position().y, fallen);
  EXPECT_FLOAT_EQ(BodyOf(platform)->gravityScale(), FallingDownTrack::DEFAULT_GRAVITY_SCALE);
  EXPECT_TRUE(platform->IsActive());  // its death waits while paused
  platform->SetPauseObject(false);
  Run(0.3);
  EXPECT_LT(platform->transform().position().y, fallen - 0.1f);
  EXPECT_FLOAT_EQ(BodyOf(platform)->gravityScale(), FallingDownTrack::FALL_DOWN_GRAVITY_SCALE);
}

struct FallStage {
  double at;  // seconds of unpaused time since the action
  bool trigger, alive;
};

TEST_F(FallingTest, BecomesPassableThenDies) {
  FallingDownTrack* platform = Platform(true);
  auto* edge = platform->gameObject()->GetComponent<engine::EdgeCollider2D>();
  platform->ActionObject();
  const FallStage stages[] = {{2.9, false, true}, {3.1, true, true}, {4.9, true, true}, {5.1, true, false}};
  double now = 0.0;
  for (const FallStage& s : stages) {
    Run(s.at - now);
    now = s.at;
    SCOPED_TRACE(s.at);
    EXPECT_EQ(edge->isTrigger(), s.trigger);
    EXPECT_EQ(platform->IsActive(), s.alive);
    EXPECT_EQ(platform->gameObject()->activeSelf(), s.alive);
  }
  platform->ResetObject();
  EXPECT_TRUE(platform->gameObject()->activeSelf());
  EXPECT_TRUE(platform->IsActive());
  EXPECT_FALSE(edge->isTrigger());
  EXPECT_FALSE(platform->isStartFalling());
  Run(1.0);
  EXPECT_FLOAT_EQ(platform->transform().position().y, 0.f);
  EXPECT_FLOAT_EQ(BodyOf(platform)->gravityScale(), 0.f);
}

TEST_F(FallingTest, SeveralContactsFallOnceFromTheFirst) {
  FallingDownTrack* platform = Platform(false);
  PlayerBall({-1.f, 0.35f});   // lands at once
  PlayerBall({1.5f, 5.2f});    // about a second later
  PlayerBall({0.5f, 0.35f});   // at once too: a body and a wheel
  Run(1.9);
  EXPECT_FALSE(platform->isStartFalling());
  EXPECT_FLOAT_EQ(BodyOf(platform)->linearDrag(), FallingDownTrack::kTouchedDrag);
  Run(0.3);
  EXPECT_TRUE(platform->isStartFalling());
  EXPECT_LT(platform->transform().position().y, 0.f);
  // The earliest death countdown ends it: five seconds after the first fall.
  Run(4.7);
  EXPECT_TRUE(platform->IsActive());
  Run(0.4);
  EXPECT_FALSE(platform->IsActive());
}

TEST_F(FallingTest, ResetDuringTheDelayCancelsTheFall) {
  FallingDownTrack* platform = Platform(false);
  PlayerBall({0.f, 0.35f});
  Run(1.0);
  platform->ResetObject();
  Run(2.0);
  EXPECT_FALSE(platform->isStartFalling());
  EXPECT_FLOAT_EQ(platform->transform().position().y, 0.f);
}

// --- Vanishing platform -------------------------------------------------------------------

struct VanishCase {
  const char* name;
  bool band;    // draws its band (and so gets the effect)
  bool effect;  // has a dissolve effect template
  double deadAfter;  // seconds after the delay by which it has died
};

class VanishTest : public TrackObjectTest, public testing::WithParamInterface<VanishCase> {};

const VanishCase kVanish[] = {
    {"NoBandVanishesAtOnce", false, true, 0.05},
    {"BandWithoutEffectVanishesAtOnce", true, false, 0.05},
    {"BandDissolvesThenDies", true, true, 2.0},
};

TEST_P(VanishTest, VanishesAfterItsDelay) {
  const VanishCase& c = GetParam();
  auto* platform = Make<DisappearTrack>({0.f, 0.f}, [&](GameObject&, DisappearTrack& d) {
    d.useDecors = c.band;
    if (c.effect) d.disappearFXtransform.path = "Prefabs/Track/DisappearFX";
  }, {{-3.f, 0.f}, {3.f, 0.f}});
  auto* edge = platform->gameObject()->GetComponent<engine::EdgeCollider2D>();
  EXPECT_EQ(platform->disappearFX() != nullptr, c.band && c.effect);
  PlayerBall({0.f, 0.35f});
  Run(1.9);
  EXPECT_TRUE(platform->IsActive());
  EXPECT_TRUE(edge->enabled());
  Run(0.3);  // the ball touched down a little after the start
  EXPECT_FALSE(edge->enabled());  // the car falls through
  if (c.band) {
    EXPECT_FALSE(platform->decors()->decorObject()->activeSelf());
  }
  if (platform->disappearFX()) {
    EXPECT_TRUE(platform->IsActive());  // until the effect is over
    EXPECT_GT(platform->disappearFX()->particleCount(), 0);
  }
  Run(c.deadAfter);
  EXPECT_FALSE(platform->IsActive());
  EXPECT_FALSE(platform->gameObject()->activeSelf());

  platform->ResetObject();
  EXPECT_TRUE(platform->IsActive());
  EXPECT_TRUE(platform->gameObject()->activeSelf());
  EXPECT_TRUE(edge->enabled());
  if (c.band) {
    EXPECT_TRUE(platform->decors()->decorObject()->activeSelf());
  }
  if (platform->disappearFX()) {
    EXPECT_EQ(platform->disappearFX()->particleCount(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Vanishing, VanishTest, testing::ValuesIn(kVanish),
                         [](const auto& info) { return std::string(info.param.name); });

// The shipped vanishing bridge warns before it goes: untouched it holds still; the car's
// first touch cracks it audibly, and while the delay runs the band flickers, deeply
// enough to see and never more than three times a second.
TEST_F(TrackObjectTest, AVanishingBridgeCracksAndFlickersBeforeItGoes) {
  const engine::Template* prefab = engine::Resources::LoadTemplate("Prefabs/Track/DisappearTrack");
  ASSERT_NE(prefab, nullptr);
  engine::GameObject* go = engine::Instantiate(*prefab, {0.f, 0.f, 0.f}, 0.f);
  auto* platform = go->GetComponent<DisappearTrack>();
  ASSERT_NE(platform, nullptr);
  ASSERT_NE(platform->decors(), nullptr);
  auto* band = platform->decors()->decorObject()->GetComponent<engine::MeshRenderer>();
  ASSERT_NE(band, nullptr);
  auto* sound = go->GetComponent<engine::AudioSource>();
  Run(1.0);
  EXPECT_FLOAT_EQ(band->color.a, 1.f) << "untouched, it looks like any road";

  PlayerBall({0.f, 0.35f});
  std::vector<float> alphas;
  auto* edge = go->GetComponent<engine::EdgeCollider2D>();
  while (edge->enabled() && alphas.size() < 200) {
    Steps(1);
    alphas.push_back(band->color.a);
  }
  ASSERT_FALSE(edge->enabled()) << "it went";
  ASSERT_NE(sound, nullptr) << "it has a voice";
  ASSERT_NE(sound->clip, nullptr) << "the touch cracked it";
  EXPECT_LE(*std::min_element(alphas.begin(), alphas.end()), 0.4f) << "the flicker is deep enough to see";
  int dips = 0;
  for (size_t i = 1; i + 1 < alphas.size(); ++i)
    if (alphas[i] < alphas[i - 1] && alphas[i] <= alphas[i + 1] && alphas[i] < 0.9f) ++dips;
  const double seconds = alphas.size() * kStep;
  EXPECT_GE(dips, 2) << "it flickers, more than once";
  EXPECT_LE(dips, static_cast<int>(3.0 * seconds) + 1) << "no more than three flickers a second";

  platform->ResetObject();
  EXPECT_FLOAT_EQ(band->color.a, 1.f) << "a reset brings back the whole bridge";
}

}  // namespace
}  // namespace game
