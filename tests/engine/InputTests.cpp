// Input as the game reads it: touches with stable small finger ids, the mouse as a
// touch, named buttons from keys, gamepad controls and automation, and pedal buttons
// that appear as touches on their half of the screen.
#include <gtest/gtest.h>

#include "engine/input/Input.h"

using namespace engine;

namespace {

// Tests feed device events into queues, call BeginFrame to turn them into the current frame, and
// then read touches and buttons back. Nothing queued is visible before that call, so a BeginFrame
// stands between each event and its checks. The input state is static and shared by the whole
// process, which is why it is reset both before and after a test. The screen is fixed at 1000 by
// 500, so a position given as a fraction becomes a known pixel.
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Input::Reset();
    Screen::SetSize(1000, 500);
  }
  void TearDown() override { Input::Reset(); }
  // Returns null when the finger is absent from the current frame. The pointer refers to an
  // element of the list that touches() hands out, so tests look it up again after each BeginFrame.
  static const Touch* Find(int finger) {
    for (const Touch& t : Input::touches())
      if (t.fingerId == finger) return &t;
    return nullptr;
  }
};

TEST_F(InputTest, TouchPhasesAdvanceFrameByFrame) {
  Input::QueueTouch(TouchPhase::Began, 987654321, {100, 200});
  Input::BeginFrame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::touches()[0].fingerId, 0);  // device ids become small stable ids
  EXPECT_EQ(Input::touches()[0].phase, TouchPhase::Began);
  // With no new event for the finger, Began lasts a single frame and turns into Stationary.
  Input::BeginFrame();
  EXPECT_EQ(Input::touches()[0].phase, TouchPhase::Stationary);
  Input::QueueTouch(TouchPhase::Moved, 987654321, {130, 190});
  Input::BeginFrame();
  EXPECT_EQ(Input::touches()[0].phase, TouchPhase::Moved);
  // The delta runs from the last frame's position: 130 - 100 = 30 and 190 - 200 = -10.
  EXPECT_EQ(Input::touches()[0].deltaPosition, (Vector2{30, -10}));
  Input::QueueTouch(TouchPhase::Ended, 987654321, {130, 190});
  Input::BeginFrame();
  EXPECT_EQ(Input::touches()[0].phase, TouchPhase::Ended);
  // An ended touch stays readable for one frame and is dropped by the next.
  Input::BeginFrame();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, TwoFingersAtOnceKeepTheirIds) {
  Input::QueueTouch(TouchPhase::Began, 500, {100, 100});
  Input::QueueTouch(TouchPhase::Began, 77, {900, 100});
  Input::BeginFrame();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Find(0)->position.x, 100);
  EXPECT_EQ(Find(1)->position.x, 900);
  Input::QueueTouch(TouchPhase::Ended, 500, {100, 100});
  // The first frame reports the end and the second removes the touch, which frees id 0 before
  // device 9 arrives. Device 77 keeps id 1 throughout.
  Input::BeginFrame();
  Input::BeginFrame();
  Input::QueueTouch(TouchPhase::Began, 9, {400, 100});  // takes the free id 0
  Input::BeginFrame();
  EXPECT_EQ(Find(0)->position.x, 400);
  EXPECT_EQ(Find(1)->position.x, 900);
}

TEST_F(InputTest, ABeganAndMovedInOneFrameStillReportsBegan) {
  Input::QueueTouch(TouchPhase::Began, 1, {10, 10});
  Input::QueueTouch(TouchPhase::Moved, 1, {20, 10});
  Input::BeginFrame();
  // Phase and position merge differently: the earlier phase is kept, while the latest position,
  // 20, wins.
  EXPECT_EQ(Input::touches()[0].phase, TouchPhase::Began);
  EXPECT_EQ(Input::touches()[0].position.x, 20);
}

TEST_F(InputTest, TheMousePrimaryButtonIsATouch) {
  Input::QueueMouse(0, true, {800, 250});
  Input::BeginFrame();
  ASSERT_NE(Find(Input::kMouseFinger), nullptr);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  Input::QueueMouseMove({700, 250});
  Input::BeginFrame();
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Find(Input::kMouseFinger)->phase, TouchPhase::Moved);
  Input::QueueMouse(0, false, {700, 250});
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Find(Input::kMouseFinger)->phase, TouchPhase::Ended);
  Input::QueueMouse(2, true, {1, 1});  // other buttons are not touches
  // This frame drops the mouse touch that ended in the last one and takes in button 2, so the
  // count is 0 although the pointer position still moves to (1, 1).
  Input::BeginFrame();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_EQ(Input::mousePosition(), (Vector2{1, 1}));
}

TEST_F(InputTest, ButtonsComeFromKeysGamepadAndAutomation) {
  Input::BindButton("gas", {"Right", "D"});
  Input::BindGamepad("gas", {GamepadControl::RightTrigger});
  struct Case {
    const char* what;
    void (*press)();
    void (*release)();
  };
  // Press and release use different letter case in the key and automation rows, so names must
  // match without regard to case. The trigger counts as held at 0.8 and as let go at 0.2.
  const Case cases[] = {
      {"key", [] { Input::QueueKey("right", true); }, [] { Input::QueueKey("Right", false); }},
      {"other key", [] { Input::QueueKey("D", true); }, [] { Input::QueueKey("D", false); }},
      {"trigger", [] { Input::SetGamepadControl(GamepadControl::RightTrigger, 0.8f); },
       [] { Input::SetGamepadControl(GamepadControl::RightTrigger, 0.2f); }},
      {"automation", [] { Input::QueueButton("gas", true); }, [] { Input::QueueButton("GAS", false); }},
  };
  // The cases share one input state with no reset between them, so each must end released or the
  // next would get no GetButtonDown.
  for (const Case& c : cases) {
    c.press();
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetButton("gas")) << c.what;
    EXPECT_TRUE(Input::GetButtonDown("gas")) << c.what;
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetButton("gas")) << c.what;
    EXPECT_FALSE(Input::GetButtonDown("gas")) << c.what;
    c.release();
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetButton("gas")) << c.what;
    EXPECT_TRUE(Input::GetButtonUp("gas")) << c.what;
  }
}

TEST_F(InputTest, AHeldPedalIsATouchOnItsHalf) {
  Input::BindButton("gas", {"Right"});
  // The position is a fraction of the screen: 0.75 × 1000 = 750 and 0.5 × 500 = 250. The touch
  // carries the given finger id, 1001.
  Input::SetButtonTouch("gas", {0.75f, 0.5f}, 1001);
  Input::QueueKey("Right", true);
  Input::BeginFrame();
  const Touch* t = Find(1001);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->phase, TouchPhase::Began);
  EXPECT_EQ(t->position, (Vector2{750, 250}));
  Input::BeginFrame();
  EXPECT_EQ(Find(1001)->phase, TouchPhase::Stationary);
  Input::QueueKey("Right", false);
  Input::BeginFrame();
  EXPECT_EQ(Find(1001)->phase, TouchPhase::Ended);
  Input::BeginFrame();
  EXPECT_EQ(Find(1001), nullptr);
}

TEST_F(InputTest, SuppressedButtonTouchesAreCancelledAndComeBackWhileStillHeld) {
  Input::BindButton("gas", {"Right"});
  Input::SetButtonTouch("gas", {0.75f, 0.5f}, 1001);
  Input::QueueKey("Right", true);
  Input::BeginFrame();
  ASSERT_NE(Find(1001), nullptr);
  Input::SuppressButtonTouches(true);
  Input::BeginFrame();
  ASSERT_NE(Find(1001), nullptr);
  EXPECT_EQ(Find(1001)->phase, TouchPhase::Canceled);  // a cancel: no click where it lay
  Input::BeginFrame();
  EXPECT_EQ(Find(1001), nullptr);
  EXPECT_TRUE(Input::GetButton("gas"));  // the button itself is still held
  Input::SuppressButtonTouches(false);
  // No key event has come since the first press, so the touch returns only because the button is
  // still held.
  Input::BeginFrame();
  ASSERT_NE(Find(1001), nullptr);
  EXPECT_EQ(Find(1001)->phase, TouchPhase::Began);
}

TEST_F(InputTest, ASuppressedButtonPressedAndLetGoMakesNoTouch) {
  Input::BindButton("gas", {"Right"});
  Input::SetButtonTouch("gas", {0.75f, 0.5f}, 1001);
  Input::SuppressButtonTouches(true);
  Input::QueueKey("Right", true);
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetButtonDown("gas"));
  EXPECT_EQ(Find(1001), nullptr);
  Input::QueueKey("Right", false);
  // The release is taken in while touches are still suppressed, so nothing is held when
  // suppression is lifted.
  Input::BeginFrame();
  Input::SuppressButtonTouches(false);
  Input::BeginFrame();
  EXPECT_EQ(Find(1001), nullptr);
}

TEST_F(InputTest, BackIsEscapeByDefault) {
  // No BindButton call comes first, so the "back" binding has to be there after a reset.
  Input::QueueKey("Escape", true);
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetButtonDown("back"));
  EXPECT_TRUE(Input::GetKeyDown("escape"));
  EXPECT_TRUE(Input::IsKeyName("Escape"));
  EXPECT_FALSE(Input::IsKeyName("NoSuchKey"));
}

TEST_F(InputTest, AnEndWithoutAStartIsIgnored) {
  Input::QueueTouch(TouchPhase::Ended, 3, {1, 1});
  Input::QueueTouch(TouchPhase::Moved, 4, {1, 1});
  Input::BeginFrame();
  EXPECT_EQ(Input::touchCount(), 0);
}

}  // namespace
