// The small light animators: a warning light's states and blinking phase, and the glow's
// swing, including reversed bounds and a swing of no length.
#include <string>
#include <vector>

#include "engine/render/Sprite.h"
#include "game/track_objects/WarningLight.h"
#include "tests/game/TrackObjectTestSupport.h"

namespace game {
namespace {

using engine::GameObject;

// Runs the two light components without a lift or a bridge around them and reads the result from
// the sprite renderer they draw on. The warning light tests go through Light(), which returns the
// component and hands out the renderer through its parameter. The glow test checks the alpha curve
// at chosen times, then the colour left on the renderer after some run time.
class LightTest : public TrackObjectTest {
 protected:
  WarningLight* Light(engine::SpriteRenderer** glass) {
    return Make<WarningLight>({0.f, 0.f}, [&](GameObject& go, WarningLight& l) {
      *glass = go.AddComponent<engine::SpriteRenderer>();
      (*glass)->spritePath.path = "TrackObjects/LampRed";  // a template that was saved lit
      l.warn.path = "TrackObjects/LampRed";
      l.safe.path = "TrackObjects/LampGreen";
    });
  }
};

TEST_F(LightTest, StartsDarkAndShowsEachState) {
  engine::SpriteRenderer* glass = nullptr;
  WarningLight* light = Light(&glass);
  // The callback set LampRed, so an empty path shows that the light cleared it.
  EXPECT_TRUE(glass->spritePath.empty());
  light->ChangeState(EWarningLightState::Green);
  EXPECT_EQ(glass->spritePath.path, "TrackObjects/LampGreen");
  EXPECT_EQ(glass->color, light->visible);
  light->ChangeState(EWarningLightState::Red);
  EXPECT_EQ(glass->spritePath.path, "TrackObjects/LampRed");
  light->Reset();
  EXPECT_TRUE(glass->spritePath.empty());
  EXPECT_EQ(light->passedTime(), 0.f);
}

struct BlinkSample {
  double at;
  bool on;
};

TEST_F(LightTest, RedBlinksOnePeriodOnOneOffAndKeepsItsPhase) {
  engine::SpriteRenderer* glass = nullptr;
  WarningLight* light = Light(&glass);
  light->ChangeState(EWarningLightState::Red);
  // The samples fit a change every half second: on at 0.48, off from 0.6 to 0.98, on again at 1.1,
  // off at 1.7.
  const BlinkSample samples[] = {{0.1, true}, {0.48, true}, {0.6, false}, {0.98, false}, {1.1, true}, {1.7, false}};
  double now = 0.0;
  for (const BlinkSample& s : samples) {
    Run(s.at - now);
    now = s.at;
    SCOPED_TRACE(s.at);
    EXPECT_EQ(glass->color, s.on ? light->visible : light->invisible);
    light->ChangeState(EWarningLightState::Red);  // repeated every step by a moving lift
  }
  // Had a repeated Red restarted the phase, this would read 0 after the last call in the loop.
  EXPECT_NEAR(light->passedTime(), 1.7f, 1e-3f);
}

struct GlowCase {
  const char* name;
  float min, max, glowTime;
  std::vector<std::pair<double, float>> alphaAt;
};

class GlowTest : public TrackObjectTest, public testing::WithParamInterface<GlowCase> {};

// The swing starts at max, reaches min after half of glowTime and is back at max after all of it:
// with a glowTime of 2, 0.8 falls to 0.2 at 1.0 and returns at 2.0.
const GlowCase kGlows[] = {
    {"FullSwing", 0.f, 1.f, 1.f, {{0.0, 1.f}, {0.25, 0.5f}, {0.5, 0.f}, {1.0, 1.f}}},
    {"NarrowSlowSwing", 0.2f, 0.8f, 2.f, {{0.5, 0.5f}, {1.0, 0.2f}, {2.0, 0.8f}}},
    {"MinAboveMaxHoldsMax", 0.9f, 0.4f, 1.f, {{0.0, 0.4f}, {0.3, 0.4f}, {0.5, 0.4f}}},
    {"NoSwingTimeHoldsMax", 0.1f, 0.7f, 0.f, {{0.0, 0.7f}, {0.5, 0.7f}}},
};

TEST_P(GlowTest, SwingsBetweenItsBounds) {
  const GlowCase& c = GetParam();
  engine::SpriteRenderer* halo = nullptr;
  Make<GlowFlick>({0.f, 0.f}, [&](GameObject& go, GlowFlick& g) {
    halo = go.AddComponent<engine::SpriteRenderer>();
    halo->color = {0.2f, 0.4f, 0.6f, 1.f};
    g.min = c.min;
    g.max = c.max;
    g.glowTime = c.glowTime;
  });
  Run(0.7);
  // Sample the curve the component draws with, and the colour it left behind.
  auto* glow = halo->gameObject()->GetComponent<GlowFlick>();
  for (const auto& [at, alpha] : c.alphaAt) EXPECT_NEAR(glow->AlphaAt(static_cast<float>(at)), alpha, 0.02f) << at;
  // Compared at the component's own clock, so the check does not depend on how 0.7 seconds divides
  // into steps.
  EXPECT_NEAR(halo->color.a, glow->AlphaAt(glow->currentTime()), 1e-5f);
  EXPECT_FLOAT_EQ(halo->color.r, 0.2f);  // only the opacity changes
}

INSTANTIATE_TEST_SUITE_P(Glows, GlowTest, testing::ValuesIn(kGlows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game
