// Tweens and curves: easing shapes, curve evaluation and loading, and the tween system
// ticked by hand in fixed 1/60 s frames — clocks, replacement, kill, completion chains
// and targets that go away mid-tween.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Easing.h"
#include "engine/tween/TweenSystem.h"

using namespace engine;

namespace {

// Durations below are chosen as whole numbers of these steps: 0.25 s is 15 frames, 0.5 s is 30 and
// 1 s is 60.
constexpr double kFrame = 1.0 / 60.0;

// Gives the prefab test a component with a curve field. The visitor key "zoom" has to match the
// field name in the prefab text, or the keys would not reach the member.
class TwCurveHolder : public Component {
 public:
  AnimationCurve zoom;
  void Fields(FieldVisitor& v) override { v("zoom", zoom); }
};

/// Stands in for a UI graphic or canvas group with `alpha()`/`SetAlpha`.
class TwPanel : public Component {
 public:
  float alpha() const { return alpha_; }
  void SetAlpha(float a) { alpha_ = a; }

 private:
  float alpha_ = 1.f;
};

/// Colour-only access, as a sprite-like graphic has.
struct TwTinted {
  // The channels differ from each other, so a fade that wrote more than alpha would show up in the
  // green check.
  Color tint{1.f, 0.5f, 0.25f, 1.f};
  Color color() const { return tint; }
  void SetColor(Color c) { tint = c; }
};

}  // namespace

// The prefab test refers to this type by the string "TwCurveHolder". TwPanel is added directly
// through AddComponent and has no such line.
RIDGELINE_COMPONENT(TwCurveHolder);

namespace {

// Googletest builds a new fixture for each TEST_F, so objects and tweens from one test do not
// reach the next. The easing and curve tests that use plain TEST run without an engine.
class TweenTest : public ::testing::Test {
 protected:
  // Runs whole engine frames, so tweens, completions and deferred destruction all happen as in a
  // running game. The step is unscaled time: with a time scale of 0 the frames still pass, but
  // scaled tweens stand still.
  void Frames(int n, double dt = kFrame) {
    for (int i = 0; i < n; ++i) engine.Frame(dt);
  }
  TweenSystem& tweens() { return TweenSystem::Get(); }

  // Destroyed after the test body returns, when locals captured by reference in callbacks are
  // already gone. Teardown therefore must not run pending completions, which
  // AnEngineWithTweensInFlightShutsDownCleanly checks.
  Engine engine;
};

// --- easing ---

struct EaseCase {
  Ease ease;
  // May lie outside 0 to 1. The table expects such progress to be clamped, so -1 gives 0 and 2
  // gives 1.
  float t;
  float expected;
};

class EaseTable : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseTable, GivesTheShareAtProgress) {
  const EaseCase& c = GetParam();
  EXPECT_NEAR(ApplyEase(c.ease, c.t), c.expected, 1e-6f);
}

// The EaseInOut rows follow 3t² − 2t³: at 0.25 that is 0.1875 − 0.03125 = 0.15625, and at 0.75 it
// is 1.6875 − 0.84375 = 0.84375.
INSTANTIATE_TEST_SUITE_P(Tween, EaseTable,
                         ::testing::Values(EaseCase{Ease::Linear, 0.f, 0.f}, EaseCase{Ease::Linear, 0.5f, 0.5f},
                                           EaseCase{Ease::Linear, 1.f, 1.f}, EaseCase{Ease::Linear, 0.25f, 0.25f},
                                           EaseCase{Ease::Linear, -1.f, 0.f}, EaseCase{Ease::Linear, 2.f, 1.f},
                                           EaseCase{Ease::EaseInOut, 0.f, 0.f}, EaseCase{Ease::EaseInOut, 0.5f, 0.5f},
                                           EaseCase{Ease::EaseInOut, 1.f, 1.f},
                                           EaseCase{Ease::EaseInOut, 0.25f, 0.15625f},
                                           EaseCase{Ease::EaseInOut, 0.75f, 0.84375f},
                                           EaseCase{Ease::EaseInOut, -0.5f, 0.f},
                                           EaseCase{Ease::EaseInOut, 1.5f, 1.f},
                                           EaseCase{Ease::Curve, 0.3f, 0.3f}));  // no curve: linear

TEST(TweenEase, EaseInOutIsSymmetricAndFlatAtTheEnds) {
  // 0.0625 is a power of two, so the float sum stays exact and the loop does reach t = 1 on its
  // 17th pass.
  for (float t = 0.f; t <= 1.f; t += 0.0625f)
    EXPECT_NEAR(ApplyEase(Ease::EaseInOut, 1.f - t), 1.f - ApplyEase(Ease::EaseInOut, t), 1e-6f) << t;
  // Flat ends: a tiny step of progress barely moves the value.
  EXPECT_LT(ApplyEase(Ease::EaseInOut, 0.01f), 0.001f);
  // The formula gives about 0.9997 here and about 0.0003 at 0.01, while a linear ease would give
  // 0.99 and 0.01 and fail both limits.
  EXPECT_GT(ApplyEase(Ease::EaseInOut, 0.99f), 0.999f);
}

TEST(TweenEase, CurveEaseReadsTheCurve) {
  // Keys without tangents are joined by straight lines, so a quarter of the way is half of 1.2.
  // The peak also shows that a curve's share may go above 1: progress is clamped, the result is
  // not.
  AnimationCurve overshoot({{0.f, 0.f}, {0.5f, 1.2f}, {1.f, 1.f}});
  EXPECT_NEAR(ApplyEase(Ease::Curve, 0.5f, &overshoot), 1.2f, 1e-6f);
  EXPECT_NEAR(ApplyEase(Ease::Curve, 0.25f, &overshoot), 0.6f, 1e-6f);
}

// --- curves ---

struct CurveCase {
  const char* name;
  AnimationCurve curve;
  float time;
  float expected;
};

// Builds a key whose tangents count. Keys written as {time, value} take the slope of the straight
// line to their neighbour instead.
Keyframe Smooth(float time, float value, float in, float out) { return {time, value, in, out, true}; }

// With tangents, the middle of a segment is the average of both values plus span · (out − in) / 8.
// The bump gives 0 + 1 · (4 + 4) / 8 = 1, the 2 s bump gives 2, and the one-sided case gives 0.5 +
// (0 − 1) / 8 = 0.375. These objects are built before main runs, so constructing a curve must not
// need an engine.
const CurveCase kCurveCases[] = {
    {"empty is zero", AnimationCurve(), 3.f, 0.f},
    {"single key everywhere", AnimationCurve({{2.f, 7.f}}), -5.f, 7.f},
    {"linear midpoint", AnimationCurve::Linear(0.f, 0.f, 2.f, 10.f), 1.f, 5.f},
    {"linear quarter", AnimationCurve::Linear(1.f, 4.f, 3.f, 0.f), 1.5f, 3.f},
    {"linear start", AnimationCurve::Linear(0.f, 2.f, 1.f, 3.f), 0.f, 2.f},
    {"linear end", AnimationCurve::Linear(0.f, 2.f, 1.f, 3.f), 1.f, 3.f},
    {"clamped before", AnimationCurve::Linear(1.f, 2.f, 2.f, 3.f), -10.f, 2.f},
    {"clamped after", AnimationCurve::Linear(1.f, 2.f, 2.f, 3.f), 10.f, 3.f},
    {"three keys, second segment", AnimationCurve({{0.f, 0.f}, {1.f, 10.f}, {3.f, 0.f}}), 2.f, 5.f},
    {"keys given out of order", AnimationCurve({{3.f, 0.f}, {0.f, 0.f}, {1.f, 10.f}}), 0.5f, 5.f},
    {"ease in-out midpoint", AnimationCurve::EaseInOut(0.f, 0.f, 2.f, 4.f), 1.f, 2.f},
    {"ease in-out quarter is smoothstep", AnimationCurve::EaseInOut(0.f, 0.f, 1.f, 1.f), 0.25f, 0.15625f},
    {"ease in-out clamped after", AnimationCurve::EaseInOut(0.f, 0.f, 1.f, 1.f), 2.f, 1.f},
    // Tangents equal to the chord's slope give a straight line.
    {"chord tangents are linear", AnimationCurve({Smooth(0.f, 0.f, 1.f, 1.f), Smooth(1.f, 1.f, 1.f, 1.f)}), 0.25f,
     0.25f},
    // Out 4 leaving the first key, in −4 arriving at the second: a bump of height 1.
    {"tangents shape a bump", AnimationCurve({Smooth(0.f, 0.f, 0.f, 4.f), Smooth(1.f, 0.f, -4.f, 0.f)}), 0.5f, 1.f},
    // Only the start is flat; the plain end takes the chord's slope: 0.5 − 0.125.
    {"one side with tangents", AnimationCurve({Smooth(0.f, 0.f, 0.f, 0.f), {1.f, 1.f}}), 0.5f, 0.375f},
    // Tangents are per unit of time: over a 2 s segment the same bump is twice as tall.
    {"tangents scale with span", AnimationCurve({Smooth(0.f, 0.f, 0.f, 4.f), Smooth(2.f, 0.f, -4.f, 0.f)}), 1.f,
     2.f},
};

TEST(TweenCurve, EvaluatesEachCase) {
  for (const CurveCase& c : kCurveCases) EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-5f) << c.name;
}

TEST(TweenCurve, AddKeyKeepsTimeOrder) {
  AnimationCurve curve;
  curve.AddKey(2.f, 20.f);
  curve.AddKey(0.f, 0.f);
  curve.AddKey(1.f, 5.f);
  ASSERT_EQ(curve.length(), 3u);
  EXPECT_EQ(curve.keys()[0].time, 0.f);
  EXPECT_EQ(curve.keys()[2].time, 2.f);
  // Halfway between the keys (1, 5) and (2, 20). Keys left in the order they were added would not
  // give this segment.
  EXPECT_NEAR(curve.Evaluate(1.5f), 12.5f, 1e-5f);
}

TEST_F(TweenTest, CurvesLoadFromPrefabsAndCopyWithInstantiate) {
  // The first and last keys leave out the tangent fields, which must load as a plain key with
  // hasTangents false. Only the middle key sets them.
  auto prefab = Template::Parse(R"({"name": "Cam", "components": [{"type": "TwCurveHolder", "fields": {"zoom":
      {"keys": [{"time": 0, "value": 1},
                {"time": 2, "value": 3, "inTangent": 0, "outTangent": 0, "hasTangents": true},
                {"time": 4, "value": 3}]}}}]})",
                                "zoom.prefab");
  GameObject* go = Instantiate(*prefab);
  ASSERT_NE(go, nullptr);
  const AnimationCurve& zoom = go->GetComponent<TwCurveHolder>()->zoom;
  ASSERT_EQ(zoom.length(), 3u);
  EXPECT_TRUE(zoom.keys()[1].hasTangents);
  EXPECT_FALSE(zoom.keys()[0].hasTangents);
  // First segment: plain start (chord slope 1), flat arrival: 0.5·1 + 0.125·2·1 + 0.5·3,
  // above the straight line's 2.
  EXPECT_NEAR(zoom.Evaluate(1.f), 2.25f, 1e-5f);
  // The second segment runs from 3 to 3 with a flat tangent and a level chord, so it stays at 3.
  // Time 9 lies past the last key and is held at that key's value.
  EXPECT_NEAR(zoom.Evaluate(3.f), 3.f, 1e-5f);
  EXPECT_NEAR(zoom.Evaluate(9.f), 3.f, 1e-5f);

  // This time the source is the live object and not the parsed template. Getting 2.25 again, and
  // not the straight line's 2, shows that the tangents were copied along with the keys.
  GameObject* copy = Instantiate(*go);
  const AnimationCurve& copied = copy->GetComponent<TwCurveHolder>()->zoom;
  ASSERT_EQ(copied.length(), 3u);
  EXPECT_NEAR(copied.Evaluate(1.f), 2.25f, 1e-5f);
}

// --- clocks ---

TEST_F(TweenTest, UnscaledScaleTweenCompletesOnceWhilePaused) {
  // Scaled time now stands still, so any progress below can only come from the unscaled clock.
  Time::SetTimeScale(0.f);
  GameObject* go = GameObject::Create("Popup");
  go->transform().SetLocalScale({0.f, 0.f, 1.f});
  int completions = 0;
  tweens().Scale(go->transform(), {1.f, 1.f, 1.f}, 0.5f).SetUnscaled().OnComplete([&] { ++completions; });

  // One frame short of the 0.5 s duration: progress is 29/30, about 0.967, which lies between the
  // two limits below.
  Frames(29);
  EXPECT_EQ(completions, 0);
  EXPECT_TRUE(tweens().IsTweening(&go->transform()));
  EXPECT_GT(go->transform().localScale().x, 0.9f);
  EXPECT_LT(go->transform().localScale().x, 1.f);

  Frames(1);
  EXPECT_EQ(completions, 1);
  // Exact equality holds because the last step writes the target itself and not an interpolated
  // value close to it.
  EXPECT_EQ(go->transform().localScale(), (Vector3{1.f, 1.f, 1.f}));
  EXPECT_FALSE(tweens().IsTweening(&go->transform()));

  // A finished tween must be gone from the system. If it were still ticked, the count would rise
  // past 1.
  Frames(30);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, ScaledTweenWaitsWhilePausedAndResumes) {
  GameObject* go = GameObject::Create("Car");
  bool done = false;
  tweens().MoveX(go->transform(), 10.f, 1.f).OnComplete([&] { done = true; });
  Frames(30);  // half way on scaled time
  EXPECT_NEAR(go->transform().position().x, 5.f, 1e-3f);

  Time::SetTimeScale(0.f);
  // Two seconds of paused frames, twice the whole duration, so a tween on the wrong clock would
  // have finished by now.
  Frames(120);
  EXPECT_NEAR(go->transform().position().x, 5.f, 1e-3f);
  // The tween was started on the transform, but asking with the game object finds it as well.
  EXPECT_TRUE(tweens().IsTweening(go));
  EXPECT_FALSE(done);

  Time::SetTimeScale(1.f);
  // Only the remaining half second is needed: the pause neither used up running time nor restarted
  // the tween.
  Frames(30);
  EXPECT_TRUE(done);
  EXPECT_EQ(go->transform().position().x, 10.f);
}

TEST_F(TweenTest, DelayWaitsAndReadsTheStartWhenItEnds) {
  GameObject* go = GameObject::Create("Sign");
  tweens().MoveX(go->transform(), 10.f, 1.f).SetDelay(0.5f);
  // A quarter second in, half of the delay. The position must be untouched so far.
  Frames(15);
  EXPECT_EQ(go->transform().position().x, 0.f);
  go->transform().SetPosition({4.f, 0.f});  // moved by the game during the delay
  // The start is read when the delay ends, so the run goes from 4 to 10 and is at 7 halfway. A
  // start read at creation would give 5.
  Frames(15 + 30);                           // delay over, then half of the run
  EXPECT_NEAR(go->transform().position().x, 7.f, 1e-3f);
}

// --- replacement ---

struct ReplaceCase {
  const char* name;
  TweenProperty first;
  TweenProperty second;
  // True when the two properties do not overlap. Move covers both axes, so it clashes with MoveX
  // and MoveY in either order, while the two axes do not clash with each other.
  bool firstSurvives;
};

// Starts a one-second tween of the given property and returns its handle, so the caller can still
// attach a completion. Properties the table does not use give an empty handle.
TweenHandle StartOn(TweenSystem& s, Transform& t, TweenProperty p) {
  switch (p) {
    case TweenProperty::Scale: return s.Scale(t, {2.f, 2.f, 1.f}, 1.f);
    case TweenProperty::Move: return s.Move(t, {3.f, 3.f}, 1.f);
    case TweenProperty::MoveX: return s.MoveX(t, 3.f, 1.f);
    case TweenProperty::MoveY: return s.MoveY(t, 3.f, 1.f);
    case TweenProperty::Rotate: return s.Rotate(t, 90.f, 1.f);
    default: return {};
  }
}

TEST_F(TweenTest, ANewTweenReplacesOnlyTheSamePropertyWithoutCompletingIt) {
  const ReplaceCase cases[] = {
      {"scale replaces scale", TweenProperty::Scale, TweenProperty::Scale, false},
      {"move leaves scale", TweenProperty::Scale, TweenProperty::Move, true},
      {"rotate leaves move", TweenProperty::Move, TweenProperty::Rotate, true},
      {"axes run side by side", TweenProperty::MoveX, TweenProperty::MoveY, true},
      {"move replaces an axis", TweenProperty::MoveX, TweenProperty::Move, false},
      {"an axis replaces move", TweenProperty::Move, TweenProperty::MoveY, false},
  };
  for (const ReplaceCase& c : cases) {
    GameObject* go = GameObject::Create(c.name);
    int firstDone = 0;
    int secondDone = 0;
    TweenHandle first = StartOn(tweens(), go->transform(), c.first).OnComplete([&] { ++firstDone; });
    Frames(10);
    TweenHandle second = StartOn(tweens(), go->transform(), c.second).OnComplete([&] { ++secondDone; });
    // Checked before another frame runs: replacement happens in the call that starts the second
    // tween, not at the next tick.
    EXPECT_EQ(first.IsActive(), c.firstSurvives) << c.name;
    EXPECT_TRUE(second.IsActive()) << c.name;
    // Together with the 10 frames before, this is enough for both one-second tweens to end. No
    // callback is then left holding the counters of this pass when they go out of scope.
    Frames(70);
    // A replaced tween must not report completion, neither when it is replaced nor later.
    EXPECT_EQ(firstDone, c.firstSurvives ? 1 : 0) << c.name;
    EXPECT_EQ(secondDone, 1) << c.name;
  }
}

TEST_F(TweenTest, ReplacementEndsAtTheNewValue) {
  GameObject* go = GameObject::Create("Coin");
  tweens().Scale(go->transform(), {3.f, 3.f, 1.f}, 1.f);
  Frames(30);
  tweens().Scale(go->transform(), {0.5f, 0.5f, 1.f}, 0.25f);
  // The second tween ends after 15 frames, and the first would have ended after 30. Running past
  // both shows that the first no longer writes its 3.
  Frames(60);
  EXPECT_EQ(go->transform().localScale(), (Vector3{0.5f, 0.5f, 1.f}));
}

// --- kill ---

enum class KillBy { Handle, Transform, Object };

struct KillCase {
  const char* name;
  KillBy by;
  // Selects between stopping where the tween is and jumping to the target with the completion run.
  bool complete;
};

TEST_F(TweenTest, KillStopsOrCompletes) {
  const KillCase cases[] = {
      {"handle", KillBy::Handle, false},       {"handle, complete", KillBy::Handle, true},
      {"transform", KillBy::Transform, false}, {"transform, complete", KillBy::Transform, true},
      {"object", KillBy::Object, false},       {"object, complete", KillBy::Object, true},
  };
  for (const KillCase& c : cases) {
    GameObject* go = GameObject::Create(c.name);
    int completions = 0;
    TweenHandle h = tweens().MoveY(go->transform(), 8.f, 1.f).OnComplete([&] { ++completions; });
    Frames(15);
    // A quarter of the way to 8, about 2. Taken before the kill, because a plain kill must leave
    // exactly this value in place.
    const float midway = go->transform().position().y;
    if (c.by == KillBy::Handle) tweens().Kill(h, c.complete);
    if (c.by == KillBy::Transform) tweens().Kill(&go->transform(), c.complete);
    if (c.by == KillBy::Object) tweens().Kill(go, c.complete);
    // Asked without a frame in between, so the kill, the final write and the completion all have
    // to happen inside the call.
    EXPECT_FALSE(tweens().IsTweening(go)) << c.name;
    EXPECT_EQ(completions, c.complete ? 1 : 0) << c.name;
    EXPECT_EQ(go->transform().position().y, c.complete ? 8.f : midway) << c.name;
    // Longer than the 45 frames that were left, so a tween that survived the kill would move the
    // object or complete a second time.
    Frames(60);
    EXPECT_EQ(completions, c.complete ? 1 : 0) << c.name;
    EXPECT_EQ(go->transform().position().y, c.complete ? 8.f : midway) << c.name;
  }
}

TEST_F(TweenTest, KillCompleteBeforeTheDelayStillEndsAtTheTarget) {
  GameObject* go = GameObject::Create("Late");
  bool done = false;
  tweens().Scale(go->transform(), {4.f, 4.f, 1.f}, 1.f).SetDelay(2.f).OnComplete([&] { done = true; });
  // Only one frame of the two-second delay has passed, so the tween has not read its start value
  // yet. Completing it must write the target without relying on that start.
  Frames(1);
  tweens().Kill(go, true);
  EXPECT_TRUE(done);
  EXPECT_EQ(go->transform().localScale(), (Vector3{4.f, 4.f, 1.f}));
}

TEST_F(TweenTest, IsTweeningNamesTheProperty) {
  GameObject* go = GameObject::Create("Flag");
  tweens().Rotate(go->transform(), 90.f, 1.f);
  // The query can name a property: the running rotation is found through the transform and through
  // the object, but it does not count as a scale tween.
  EXPECT_TRUE(tweens().IsTweening(&go->transform(), TweenProperty::Rotate));
  EXPECT_TRUE(tweens().IsTweening(go, TweenProperty::Rotate));
  EXPECT_FALSE(tweens().IsTweening(&go->transform(), TweenProperty::Scale));
  GameObject* other = GameObject::Create("Other");
  EXPECT_FALSE(tweens().IsTweening(other));
}

// --- what is written ---

struct SnapCase {
  bool snap;
  int frames;
  float expectedX;
};

TEST_F(TweenTest, SnappingRoundsToWholeUnits) {
  // 0 → 10 over 1 s: 20 frames is 3.33…, 41 frames is 6.83….
  const SnapCase cases[] = {{false, 20, 10.f / 3.f}, {true, 20, 3.f}, {false, 41, 41.f / 6.f}, {true, 41, 7.f}};
  for (const SnapCase& c : cases) {
    GameObject* go = GameObject::Create("Label");
    tweens().Move(go->transform(), {10.f, -10.f}, 1.f, TweenSpace::Local).SetSnapping(c.snap);
    for (int i = 0; i < c.frames; ++i) {
      Frames(1);
      if (c.snap) {
        // Checked after every frame, since snapping applies to each written value and not just to
        // the last one.
        EXPECT_EQ(go->transform().localPosition().x, std::round(go->transform().localPosition().x));
      }
    }
    EXPECT_NEAR(go->transform().localPosition().x, c.expectedX, 1e-3f) << c.snap << " " << c.frames;
    // The y target mirrors x, so negative values must round the same way: -6.83 becomes -7, just
    // as 6.83 becomes 7.
    EXPECT_NEAR(go->transform().localPosition().y, -c.expectedX, 1e-3f) << c.snap << " " << c.frames;
  }
}

TEST_F(TweenTest, MoveYLeavesXAsTheGameSetsIt) {
  GameObject* go = GameObject::Create("Bouncer");
  go->transform().SetPosition({5.f, 0.f, 2.f});
  tweens().MoveY(go->transform(), 4.f, 0.5f);
  Frames(10);
  EXPECT_EQ(go->transform().position().x, 5.f);
  // Changes x during the tween and passes y through unchanged. A MoveY that wrote the whole
  // position from its start would put x back to 5.
  go->transform().SetPosition({7.f, go->transform().position().y, 2.f});
  Frames(30);
  // The z of 2 has to survive as well: the tween writes nothing but y.
  EXPECT_EQ(go->transform().position(), (Vector3{7.f, 4.f, 2.f}));
}

TEST_F(TweenTest, WorldAndLocalMovesUnderAMovedParent) {
  GameObject* parent = GameObject::Create("Parent");
  parent->transform().SetPosition({0.f, 10.f});
  GameObject* world = GameObject::Create("World", &parent->transform());
  GameObject* local = GameObject::Create("Local", &parent->transform());
  // The default space is world. With the parent at y = 10, a world target of 4 means a local y of
  // -6, while the same target in local space puts the other child at a world y of 14.
  tweens().MoveY(world->transform(), 4.f, 0.25f);
  tweens().MoveY(local->transform(), 4.f, 0.25f, TweenSpace::Local);
  Frames(20);
  EXPECT_NEAR(world->transform().position().y, 4.f, 1e-4f);
  EXPECT_NEAR(world->transform().localPosition().y, -6.f, 1e-4f);
  EXPECT_NEAR(local->transform().localPosition().y, 4.f, 1e-4f);
  EXPECT_NEAR(local->transform().position().y, 14.f, 1e-4f);
}

TEST_F(TweenTest, RotateTurnsThroughTheDifferenceAsGiven) {
  struct Case {
    float to;
    float half;
  };
  // The turn is not shortened to the nearest angle. For 540 the halfway point is 270, where the
  // short way to the same heading would be at 90 or 270 - 540 wrapped. Readings lie within one
  // turn, so -45 reads as 315 and 360 as 0.
  const Case cases[] = {{720.f, 0.f}, {-90.f, 315.f}, {90.f, 45.f}, {540.f, 270.f}};
  for (const Case& c : cases) {
    GameObject* go = GameObject::Create("Wheel");
    tweens().Rotate(go->transform(), c.to, 1.f);
    Frames(30);
    EXPECT_NEAR(go->transform().localRotation(), c.half, 1e-2f) << c.to;
  }
}

TEST_F(TweenTest, FadesThroughAlphaAccessAndSetters) {
  auto* panel = GameObject::Create("Panel")->AddComponent<TwPanel>();
  // This overload takes both ends, 0 and 1. The start is written during the call, before any frame
  // runs.
  tweens().Fade(*panel, 0.f, 1.f, 0.5f).SetUnscaled();
  EXPECT_EQ(panel->alpha(), 0.f);  // from applied at once: no frame at the old alpha
  Frames(15);
  EXPECT_NEAR(panel->alpha(), 0.5f, 1e-3f);
  EXPECT_TRUE(tweens().IsTweening(panel, TweenProperty::Fade));
  Frames(15);
  EXPECT_EQ(panel->alpha(), 1.f);

  // A plain struct and not a component, so no object's destruction would stop its tween. It has to
  // outlive the fade, which ends after the 60 frames below.
  TwTinted sprite;
  tweens().Fade(sprite, 0.f, 1.f);  // from the current alpha, 1
  Frames(30);
  EXPECT_NEAR(sprite.tint.a, 0.5f, 1e-3f);
  EXPECT_EQ(sprite.tint.g, 0.5f);  // only alpha changes
  Frames(30);
  EXPECT_EQ(sprite.tint.a, 0.f);

  float volume = 0.2f;
  // The address identifies the tween's target, while reads and writes go through the two
  // functions. A quarter of the run with EaseInOut gives 0.2 + 0.8 · 0.15625 = 0.325.
  tweens().Fade(&volume, [&] { return volume; }, [&](float v) { volume = v; }, 1.f, 1.f).SetEase(Ease::EaseInOut);
  Frames(15);
  EXPECT_NEAR(volume, 0.2f + 0.8f * 0.15625f, 1e-3f);

  float counter = -1.f;
  tweens().Value(&counter, 0.f, 100.f, 1.f, [&](float v) { counter = v; });
  // The starting -1 is neither end of the tween, so reading 0 here proves that the setter ran
  // inside the Value call.
  EXPECT_EQ(counter, 0.f);
  Frames(60);
  EXPECT_EQ(counter, 100.f);
}

// --- targets that go away ---

enum class Loss { Object, Parent, FadedComponent, LinkComponent };

TEST_F(TweenTest, TargetsDestroyedMidTweenStopSilently) {
  struct Case {
    const char* name;
    Loss loss;
  };
  const Case cases[] = {{"object", Loss::Object},
                        {"parent", Loss::Parent},
                        {"faded component", Loss::FadedComponent},
                        {"link component", Loss::LinkComponent}};
  for (const Case& c : cases) {
    GameObject* parent = GameObject::Create("Parent");
    GameObject* go = GameObject::Create("Child", &parent->transform());
    auto* panel = go->AddComponent<TwPanel>();
    int completions = 0;
    tweens().Scale(go->transform(), {2.f, 2.f, 1.f}, 1.f).OnComplete([&] { ++completions; });
    // The two tweens have different targets on one object, the transform and the panel, and run on
    // different clocks. Both report to the same counter, so the total tells how many were allowed
    // to finish.
    tweens().Fade(*panel, 0.f, 1.f).SetUnscaled().OnComplete([&] { ++completions; });
    Frames(10);
    switch (c.loss) {
      case Loss::Object: Destroy(go); break;
      case Loss::Parent: Destroy(parent); break;
      case Loss::FadedComponent: Destroy(panel); break;
      // The test never adds this component itself, but finds it on the object once tweens have
      // been started. Losing it stops both tweens although the object and the panel live on.
      case Loss::LinkComponent: Destroy(go->GetComponent<TweenLink>()); break;
    }
    const bool objectGoes = c.loss == Loss::Object || c.loss == Loss::Parent;
    Frames(1);  // the destroy happens at the end of this frame
    EXPECT_FALSE(tweens().IsTweening(panel, TweenProperty::Fade)) << c.name;
    Frames(120);  // under ASan: no tween touches the freed object or component
    EXPECT_EQ(completions, c.loss == Loss::FadedComponent ? 1 : 0) << c.name;  // the scale still ends
    // When only a component was destroyed, the objects are still there and are removed here. In
    // the other cases at least the child is already gone.
    if (!objectGoes) Destroy(parent);
    Frames(1);
  }
  // Stopped tweens must also leave the list, not just stay quiet in it.
  EXPECT_EQ(tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, TweensOnADestroyedObjectAreRefused) {
  GameObject* go = GameObject::Create("Doomed");
  Destroy(go);
  // Destruction waits for the end of the frame, so the object can still be reached here. Starting
  // a tween on it is refused all the same, with a handle whose id is 0.
  TweenHandle h = tweens().Scale(go->transform(), {2.f, 2.f, 1.f}, 1.f);
  EXPECT_EQ(h.id(), 0u);
  // Settings chained onto a refused handle must do nothing, so callers need not test the handle
  // before configuring it.
  EXPECT_FALSE(h.SetEase(Ease::EaseInOut).IsActive());
  Frames(2);
}

TEST(TweenLife, AnEngineWithTweensInFlightShutsDownCleanly) {
  // Owned by the test and not by the fixture, because the engine has to be destroyed halfway
  // through the test.
  auto local = std::make_unique<Engine>();
  GameObject* go = GameObject::Create("Flyer");
  // The callback fails the test if it ever runs, whether during shutdown or through the completing
  // Kill at the end.
  TweenHandle h = TweenSystem::Get().Move(go->transform(), {5.f, 5.f}, 1.f).OnComplete([] { FAIL(); });
  local->Frame(kFrame);
  local.reset();
  EXPECT_FALSE(h.IsActive());  // no engine now: every handle call is a no-op
  h.Kill(true);
}

// --- completion chains ---

TEST_F(TweenTest, CompletionMayStartTheNextTweenOnTheSameTarget) {
  GameObject* go = GameObject::Create("Pulse");
  Transform& t = go->transform();
  std::vector<std::string> trace;
  tweens().Scale(t, {2.f, 2.f, 1.f}, 0.25f).OnComplete([&] {
    // Records the scale seen inside the callback. The text "grown 2.000000" shows that the final
    // value is written before the completion runs.
    trace.push_back("grown " + std::to_string(t.localScale().x));
    // Starts a tween of the same property from the completion of the old one. The old tween must
    // already count as finished, or the two would clash.
    tweens().Scale(t, {1.f, 1.f, 1.f}, 0.25f).OnComplete([&] { trace.push_back("shrunk"); });
    // A crowd of starts from inside the pass, so the list has to grow.
    for (int i = 0; i < 64; ++i) tweens().Value(&trace + 1 + i, 0.f, 1.f, 0.1f, [](float) {});
  });
  Frames(15);
  ASSERT_EQ(trace.size(), 1u);
  EXPECT_EQ(trace[0], "grown 2.000000");
  EXPECT_TRUE(tweens().IsTweening(&t, TweenProperty::Scale));
  EXPECT_EQ(t.localScale().x, 2.f);  // the new tween first steps next frame
  Frames(15);
  ASSERT_EQ(trace.size(), 2u);
  EXPECT_EQ(trace[1], "shrunk");
  EXPECT_EQ(t.localScale(), (Vector3{1.f, 1.f, 1.f}));
}

TEST_F(TweenTest, KillCompleteRunsCompletionsThatChainFurther) {
  GameObject* go = GameObject::Create("Window");
  int closed = 0;
  tweens().MoveX(go->transform(), 3.f, 1.f).OnComplete([&] {
    tweens().MoveX(go->transform(), 0.f, 1.f).OnComplete([&] { ++closed; });
  });
  Frames(5);
  // Completing writes x = 3 and runs the callback, which starts a new tween on the same object.
  // The kill must not take that new tween along with the old one.
  tweens().Kill(go, true);
  EXPECT_EQ(go->transform().position().x, 3.f);
  EXPECT_TRUE(tweens().IsTweening(go));  // the chained tween keeps running
  // A full second for the chained tween, which starts from 3 and must end at exactly 0 and
  // complete once.
  Frames(60);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(go->transform().position().x, 0.f);
}

}  // namespace
