// The race's messages: top-screen banners queue and play one at a time (slide in from
// above, rest, fade: 2.2 s with the defaults), a flip count beyond the pictures shows the
// last one, floating texts keep their delay, follow their track point as the camera moves
// and end on a reset; the game's own message templates are wired and their texts fit in
// every language. A canvas with the controller over a track camera; the engine is ticked
// by hand at 60 frames a second.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/catalog/LocalizedAssets.h"
#include "game/common/GlobalConstantsController.h"
#include "game/profile/GlobalSettingsController.h"
#include "game/race/TrackController.h"
#include "game/hud/TrackMessages.h"
#include "game/ui/LocalizedText.h"
#include "game/vehicle/TrackCameraController.h"

using namespace game;

namespace {

namespace fs = std::filesystem;

// Every timing in the fixture is counted in these steps. A time such as 0.45 s is exactly 27
// frames, and 2.2 s is 132.
constexpr double kFrame = 1.0 / 60.0;

// Small stand-ins for the game's templates: three pictures a direction, a start message
// that waits 1.5 s (the class default is 1 s) and a short text with the class defaults.
const char* kRotation = R"({"name": "Rotation", "components": [
    {"type": "RectTransform", "fields": {"sizeDelta": [900, 200]}}, {"type": "CanvasGroup"},
    {"type": "TrackRotationMessageItem", "fields": {"messageGroupAlpha": ".",
      "forwardSpinList": ["F/1", "F/2", "F/3"], "backSpinList": ["B/1", "B/2", "B/3"]}}],
  "children": [
    {"name": "F", "components": [{"type": "RectTransform"}], "children": [
      {"name": "1", "components": [{"type": "RectTransform"}, {"type": "Text", "fields": {"text": "front flip"}}]},
      {"name": "2", "components": [{"type": "RectTransform"}, {"type": "Text", "fields": {"text": "front x2"}}]},
      {"name": "3", "components": [{"type": "RectTransform"}, {"type": "Text", "fields": {"text": "front x3"}}]}]},
    {"name": "B", "components": [{"type": "RectTransform"}], "children": [
      {"name": "1", "components": [{"type": "RectTransform"}, {"type": "Text", "fields": {"text": "back flip"}}]},
      {"name": "2", "components": [{"type": "RectTransform"}, {"type": "Text", "fields": {"text": "back x2"}}]},
      {"name": "3", "components": [{"type": "RectTransform"}, {"type": "Text", "fields": {"text": "back x3"}}]}]}]})";

// GenIcon starts inactive and goalIcon starts on TrackIcon, so this is already the layout for a
// hand-made track. A goal on a generated track must therefore swap both the active flags and the
// goalIcon pointer, which the goal test checks.
const char* kGoal = R"({"name": "Goal", "components": [
    {"type": "RectTransform", "fields": {"sizeDelta": [1200, 220]}}, {"type": "CanvasGroup"},
    {"type": "TrackGoalCompletedMessageItem", "fields": {"messageGroupAlpha": ".", "goalIcon": "TrackIcon",
      "trackGoalIcon": "TrackIcon", "getTrackGoalIcon": "GenIcon", "goalTextLabel": "Text", "goalRewardLabel": "Reward"}}],
  "children": [
    {"name": "TrackIcon", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
    {"name": "GenIcon", "active": false, "components": [{"type": "RectTransform"}, {"type": "Image"}]},
    {"name": "Text", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
    {"name": "Reward", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]})";

// Builds the template as text around two values. The name goes in unescaped, so it must not
// contain quotes or backslashes. The delay is written by std::to_string, so 1.5 becomes 1.500000,
// which JSON reads as a number.
std::string Floating(const char* name, float delay) {
  return std::string(R"({"name": ")") + name + R"(", "components": [
    {"type": "RectTransform", "fields": {"sizeDelta": [1000, 120]}}, {"type": "CanvasGroup"},
    {"type": "TrackShortTextMessageItem", "fields": {"messageGroupAlpha": ".", "messageLabel": "Label",
      "messageShadowLabel": "Shadow", "fadeAnimDelay": )" +
         std::to_string(delay) + R"(}}],
  "children": [
    {"name": "Shadow", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
    {"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]})";
}

// Each test gets a HUD canvas with the message controller, a camera it can move and a track that
// points at that camera. Build and TearDown form a pair that can run more than once in a test: the
// window-size test tears the scene down and builds it again at another size. Anything Build
// changes globally must be put back by TearDown.
class TrackMessagesTest : public ::testing::Test {
 protected:
  void SetUp() override { Build(1920, 1080); }

  void Build(int width, int height) {
    previousRoot_ = engine::Resources::Root();
    // The process id keeps test processes running side by side out of each other's folders. A
    // folder left behind under the same id is emptied first, so no old template can be picked up.
    dir_ = fs::temp_directory_path() / ("ridgeline-messages-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "Prefabs/UI/HUD");
    // Each stream is a temporary, so it is flushed and closed at the end of its own statement. The
    // template files are therefore complete before the resource root is pointed at them below.
    std::ofstream(dir_ / "Prefabs/UI/HUD/TrackRotationMessage.prefab") << kRotation;
    std::ofstream(dir_ / "Prefabs/UI/HUD/TrackGoalCompletedMessage.prefab") << kGoal;
    std::ofstream(dir_ / "Prefabs/UI/HUD/TrackLetsDriveMessage.prefab") << Floating("LetsDrive", 1.5f);
    std::ofstream(dir_ / "Prefabs/UI/HUD/TrackShortTextMessage.prefab") << Floating("ShortText", 1.f);
    engine::Resources::SetRoot(dir_);
    previousScreen_[0] = engine::Screen::width();
    previousScreen_[1] = engine::Screen::height();
    // Set before the canvas exists, so its first layout already uses this window size. The old
    // size is kept just above for TearDown.
    engine::Screen::SetSize(width, height);
    ConstantsData constants;
    // The two rewards differ so that the goal test can tell from the label alone which constant
    // was used: 25 for a hand-made track, 70 for a generated one.
    constants.TrackGoalReward = 25;
    constants.GeneratedTrackGoalReward = 70;
    GlobalConstantsController::SetConstants(constants);
    // The listener captures this fixture, so it has to be removed before the fixture goes away. It
    // keeps the race's message lines and ignores other log output. Build does not empty
    // messageLines, so a test that builds twice finds the lines of both runs in it.
    logId_ = engine::Log::AddListener([this](engine::LogLevel, std::string_view m) {
      if (m.starts_with("Race: message")) messageLines.emplace_back(m);
    });

    engine_ = std::make_unique<engine::Engine>();
    engine::GameObject* hud = engine::GameObject::Create("HUD");
    hud->AddComponent<engine::RectTransform>();
    hud->AddComponent<engine::Canvas>();
    engine::GameObject* box = engine::GameObject::Create("Messages", &hud->transform());
    // Stretched over the whole canvas, so the positions of messages inside it read as canvas
    // pixels: 960 is the middle of a 1920-wide canvas, and a y above 1080 is off the top.
    container = box->AddComponent<engine::RectTransform>();
    container->Stretch();
    messages = hud->AddComponent<TrackMessagesController>();
    messages->container = container;

    engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
    // With the camera over the world origin, the point (0, 0) appears at the middle of the window,
    // 960 by 540 at the default size. The floating-text positions are worked out from there.
    cameraObject->transform().SetPosition({0.f, 0.f, -10.f});
    camera = cameraObject->AddComponent<engine::Camera>();
    camera->orthographicSize = 5.f;  // 108 screen pixels a metre in a 1080-pixel-high window
    auto* follow = cameraObject->AddComponent<TrackCameraController>();
    follow->trackCamera = camera;
    follow->SetEnabled(false);  // the tests move the camera themselves
    track = engine::GameObject::Create("Track")->AddComponent<TrackController>();
    track->trackCamera = follow;
    // One frame runs before the clock is zeroed, so the scene has been through a first update and
    // time 0 in a test is the moment just after setup.
    Frames(1);
    elapsed = 0.0;
  }

  // The engine goes first, while the log listener, the constants and the resource root it was
  // built with are still in place. The folder is deleted last, once the root no longer points to
  // it. After this the raw pointers below must not be used until Build has set them again.
  void TearDown() override {
    engine_.reset();
    engine::Log::RemoveListener(logId_);
    GlobalConstantsController::ResetForTests();
    engine::Screen::SetSize(previousScreen_[0], previousScreen_[1]);
    engine::Resources::SetRoot(previousRoot_);
    fs::remove_all(dir_);
  }

  // Tests advance time through here so that elapsed stays in step with the engine; calling the
  // engine directly would make RunUntil overshoot. RunUntil stops at the frame nearest its target:
  // the half-frame margin absorbs the rounding of repeated additions, so 0.45 s takes 27 frames
  // and never 28.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      engine_->Frame(kFrame);
      elapsed += kFrame;
    }
  }
  /// Runs until `seconds` after the last reset of `elapsed`.
  void RunUntil(double seconds) {
    while (elapsed + kFrame / 2 < seconds) Frames(1);
  }

  // Null when nothing is showing and also when the banner showing is of another kind, so a
  // non-null result proves both that there is a message and that it is a flip message.
  TrackRotationMessageItem* CurrentRotation() const { return dynamic_cast<TrackRotationMessageItem*>(messages->CurrentMessage()); }
  engine::Vector2 At(const BaseTrackMessageItem* item) const { return item->RectTransform()->anchoredPosition; }

  // Seconds of engine time since the last Build, or since a test set it back to zero to time a new
  // message.
  double elapsed = 0.0;
  std::vector<std::string> messageLines;
  // Raw pointers into the scene of the current Build; the fixture does not own these objects.
  // Building again replaces them, so a test must not keep copies across a rebuild.
  engine::RectTransform* container = nullptr;
  TrackMessagesController* messages = nullptr;
  engine::Camera* camera = nullptr;
  TrackController* track = nullptr;

 private:
  fs::path dir_, previousRoot_;
  int previousScreen_[2] = {0, 0};
  int logId_ = 0;
  std::unique_ptr<engine::Engine> engine_;
};

// ---- top-screen messages ---------------------------------------------------------------------

TEST_F(TrackMessagesTest, ABannerSlidesInRestsAndFadesOverTwoPointTwoSeconds) {
  messages->AddRotationMessage(true, 2);
  TrackRotationMessageItem* item = CurrentRotation();
  ASSERT_NE(item, nullptr);
  EXPECT_FLOAT_EQ(item->LifeTime(), 2.2f);
  struct Step {
    double at;
    float y;      // canvas pixels; the top edge is at 1080
    float alpha;  // -1: somewhere strictly between 0 and 1
  };
  // The first row runs no frames at all, because RunUntil(0) returns at once, so it checks the
  // place a banner has as soon as it is added. The heights are 1080 + 200 = 1280 and 1080 - 200 =
  // 880.
  const Step steps[] = {
      {0.0, 1280.f, 1.f},   // 200 above the top edge
      {0.45, 1280.f, 1.f},  // still waiting
      {0.75, 880.f, 1.f},   // slid in: 200 below the top edge
      {1.15, 880.f, 1.f},   // resting
      {1.7, 880.f, -1.f},   // fading
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.at);
    RunUntil(s.at);
    ASSERT_EQ(messages->CurrentMessage(), item);
    EXPECT_NEAR(At(item).x, 960.f, 0.5f);
    EXPECT_NEAR(At(item).y, s.y, 0.5f);
    // While fading, the test asks just for a value between the ends, so it does not depend on the
    // exact shape of the fade.
    if (s.alpha < 0) {
      EXPECT_GT(item->GroupAlpha(), 0.f);
      EXPECT_LT(item->GroupAlpha(), 1.f);
    } else {
      EXPECT_FLOAT_EQ(item->GroupAlpha(), s.alpha);
    }
  }
  // The two checks stand three frames either side of the 2.2 s life: frame 129 must still have the
  // banner and frame 135 must not.
  RunUntil(2.15);
  EXPECT_TRUE(messages->HasMessages());
  RunUntil(2.25);
  EXPECT_FALSE(messages->HasMessages());
  // HasMessages turns false when the banner ends, but its object is looked for one frame later,
  // which leaves time for a deferred destruction.
  Frames(1);
  EXPECT_EQ(container->transform().childCount(), 0u) << "an ended message is destroyed";
  EXPECT_EQ(messageLines, std::vector<std::string>{"Race: message flip forward 2"});
}

TEST_F(TrackMessagesTest, SpinsDuringAGoalMessageWaitTheirTurnThenSlideIn) {
  messages->AddGoalCompletedMessage(ETrackGoals::FORWARD_SPIN_LEVEL, 3);
  BaseTrackTopScreenMessageItem* goal = messages->CurrentMessage();
  ASSERT_NE(goal, nullptr);
  RunUntil(1.0);  // the goal banner is resting on screen
  for (int n = 1; n <= 3; ++n) messages->AddRotationMessage(true, n);
  EXPECT_EQ(messages->CurrentMessage(), goal);
  EXPECT_EQ(messages->QueuedCount(), 3u);
  // The goal banner is skipped because it is on screen. Any other message object already sitting
  // in the container belongs to a queued flip and must be inactive until its turn.
  for (const auto& child : container->transform().children()) {
    if (child.get() == goal->gameObject()) continue;
    EXPECT_FALSE(child->activeSelf()) << "waiting unseen";
  }

  RunUntil(2.25);  // the goal banner has ended; the first spin message starts above the screen
  TrackRotationMessageItem* first = CurrentRotation();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->gameObject()->activeSelf());
  EXPECT_EQ(first->MessageText(), "front flip");
  EXPECT_NEAR(At(first).y, 1280.f, 0.5f);
  // Time here still counts from the goal banner. At 3.0 s the first flip is about 0.8 s into its
  // own life, just past the end of its slide, so it rests at 880 and two flips remain queued.
  RunUntil(2.25 + 0.75);
  EXPECT_NEAR(At(first).y, 880.f, 0.5f);
  EXPECT_EQ(messages->QueuedCount(), 2u);

  // Four banners of 2.2 s make 8.8 s; the extra 0.1 s covers the frames lost in handing over from
  // one to the next.
  RunUntil(2.2 * 4 + 0.1);
  EXPECT_FALSE(messages->HasMessages());
  const std::vector<std::string> order{"Race: message goal FORWARD_SPIN_LEVEL 3", "Race: message flip forward 1",
                                       "Race: message flip forward 2", "Race: message flip forward 3"};
  EXPECT_EQ(messageLines, order) << "one at a time, oldest first";
}

TEST_F(TrackMessagesTest, AFlipCountShowsItsPictureAndTheLastOneBeyondTheList) {
  struct Case {
    bool forward;
    int amount;
    const char* shown;  // "" for none
  };
  // With three pictures a direction, 3 is the last exact match, while 7 forward and 5 backward
  // fall back to the third picture. A count of 0 shows no picture and gives an empty text.
  const Case cases[] = {{true, 1, "front flip"}, {true, 3, "front x3"}, {true, 7, "front x3"},
                        {false, 2, "back x2"},   {false, 5, "back x3"}, {true, 0, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.forward) + " " + std::to_string(c.amount));
    messages->AddRotationMessage(c.forward, c.amount);
    TrackRotationMessageItem* item = CurrentRotation();
    ASSERT_NE(item, nullptr);
    int visible = 0;
    // Both lists are counted together, so a picture left on in the other direction would also fail
    // the check.
    for (auto* list : {&item->forwardSpinList, &item->backSpinList})
      for (engine::RectTransform* picture : *list) visible += picture->gameObject()->activeSelf();
    EXPECT_EQ(visible, *c.shown ? 1 : 0) << "one picture at most";
    EXPECT_EQ(item->MessageText(), c.shown);
    // Without this the next flip would be queued behind this one, and CurrentRotation would still
    // return the old message.
    messages->ClearAllMessages();
  }
}

TEST_F(TrackMessagesTest, AGoalMessageShowsItsTextTheRewardAndTheIconOfItsKindOfTrack) {
  struct Case {
    ETrackGoals type;
    int value;
    bool generated;
    const char* reward;
  };
  const Case cases[] = {{ETrackGoals::TIMING, 60, false, "25"},
                        {ETrackGoals::FORWARD_BACK_SPIN, 1, false, "25"},
                        {ETrackGoals::GEN_TRACK_MAX_DISTANCE, 2000, true, "70"},
                        {ETrackGoals::GEN_TRACK_BACK_SPIN_ONE_RACE, 4, true, "70"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    messages->AddGoalCompletedMessage(c.type, c.value);
    auto* item = dynamic_cast<TrackGoalCompletedMessageItem*>(messages->CurrentMessage());
    ASSERT_NE(item, nullptr);
    // The expected text comes from the same lookup the game offers, so this proves that the label
    // carries the right goal and value, not that the wording is right.
    EXPECT_EQ(item->goalTextLabel->text, TrackAssets::GetTrackGoalByStr(c.type, c.value));
    EXPECT_EQ(item->goalRewardLabel->text, c.reward);
    EXPECT_EQ(item->goalIcon, c.generated ? item->getTrackGoalIcon : item->trackGoalIcon);
    EXPECT_EQ(item->trackGoalIcon->gameObject()->activeSelf(), !c.generated);
    EXPECT_EQ(item->getTrackGoalIcon->gameObject()->activeSelf(), c.generated);
    messages->ClearAllMessages();
  }
}

TEST_F(TrackMessagesTest, ClearingEndsTheBannerShownAndDropsTheQueuedOnesUnseen) {
  // The odd counts are forward and the even one backward. With the goal after them, four banners
  // are added and one shows, leaving three queued.
  for (int n = 1; n <= 3; ++n) messages->AddRotationMessage(n % 2 == 1, n);
  messages->AddGoalCompletedMessage(ETrackGoals::TIMING, 60);
  RunUntil(1.0);
  messages->ClearAllMessages();
  EXPECT_FALSE(messages->HasMessages());
  EXPECT_EQ(messages->CurrentMessage(), nullptr);
  Frames(1);
  EXPECT_EQ(container->transform().childCount(), 0u);
  // Long enough for two more banners to have come up, at about 2.2 s and 4.4 s, had the clear left
  // anything in the queue.
  RunUntil(6.0);
  EXPECT_EQ(messageLines, std::vector<std::string>{"Race: message flip forward 1"}) << "nothing queued ever shows";
  messages->AddRotationMessage(false, 2);
  EXPECT_EQ(CurrentRotation()->MessageText(), "back x2") << "the queue works on after a clear";
}

TEST_F(TrackMessagesTest, TheBannerKeepsItsPlaceBelowTheTopInAnyWindow) {
  struct Case {
    int width, height;
    float x, restY, startY;  // canvas pixels
  };
  // The canvas scales with the window (1 at 1920×1080); 2560×1080 gives 1108.5×935.3.
  const Case cases[] = {{1280, 720, 960.f, 880.f, 1280.f}, {2560, 1080, 1108.5f, 735.3f, 1135.3f}};
  // The canvas scale is the geometric mean of the width and height ratios to 1920×1080. For
  // 2560×1080 that is the square root of 1.333 × 1, about 1.155, so the canvas is 2217 wide with
  // its middle at 1108.5, and 935.3 high. The banner rests at 935.3 - 200 = 735.3 and starts at
  // 935.3 + 200 = 1135.3. At 1280×720 both ratios are 0.667 and the canvas stays 1920×1080.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    // SetUp has already built a scene at the default size, so that one, or the previous case's,
    // has to go first. The framework's own TearDown ends the last one.
    TearDown();
    Build(c.width, c.height);
    messages->AddRotationMessage(true, 1);
    BaseTrackTopScreenMessageItem* item = messages->CurrentMessage();
    ASSERT_NE(item, nullptr);
    EXPECT_NEAR(At(item).x, c.x, 0.5f);
    EXPECT_NEAR(At(item).y, c.startY, 0.5f);
    RunUntil(1.0);
    EXPECT_NEAR(At(item).y, c.restY, 0.5f);
  }
}

// ---- floating texts --------------------------------------------------------------------------

TEST_F(TrackMessagesTest, AFloatingTextStaysForItsDelayThenFades) {
  struct Case {
    const char* what;
    bool start;
    float delay;
    double fullUntil;  // the template's delay for a negative one
  };
  const Case cases[] = {{"delay 2", false, 2.f, 2.0},
                        {"delay 0.5", false, 0.5f, 0.5},
                        {"start message keeps its 1.5", true, 0.f, 1.5},
                        {"negative keeps the template's 1", false, -1.f, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case times a new text, so the clock starts again when that text is added.
    elapsed = 0.0;
    // The start message takes no delay argument, so the 0 in its row is unused and the 1.5 s comes
    // from its template.
    if (c.start) messages->AddLetsDriveMessage("Go!", {});
    else messages->AddShortTextMessage("Mind the saw", {}, c.delay);
    ASSERT_EQ(messages->FloatingMessages().size(), 1u);
    TrackShortTextMessageItem* item = messages->FloatingMessages()[0];
    EXPECT_TRUE(item->isVisible);
    RunUntil(c.fullUntil - 0.05);
    EXPECT_FLOAT_EQ(item->GroupAlpha(), 1.f) << "fully visible for the whole delay";
    RunUntil(c.fullUntil + 0.25);  // halfway through the 0.5 s fade
    // One frame is a thirtieth of the fade, about 0.033 of alpha, so the tolerance allows for a
    // frame of difference in when the fade starts.
    EXPECT_NEAR(item->GroupAlpha(), 0.5f, 0.05f);
    RunUntil(c.fullUntil + 0.55);
    EXPECT_TRUE(messages->FloatingMessages().empty());
    Frames(1);
  }
  EXPECT_FALSE(messages->HasMessages());
}

TEST_F(TrackMessagesTest, FloatingTextsDoNotHoldTheQueue) {
  messages->AddLetsDriveMessage("Go!", {});
  messages->AddShortTextMessage("Mind the saw", {1.f, 1.f, 0.f}, 2.f);
  EXPECT_FALSE(messages->HasMessages()) << "the finish sequence does not wait for floating texts";
  EXPECT_EQ(messages->ShownTexts(), (std::vector<std::string>{"Go!", "Mind the saw"}));
  // The banner takes the free place at once although two floating texts are up, because
  // HasMessages and the queue count banners alone.
  messages->AddRotationMessage(true, 1);
  EXPECT_TRUE(messages->HasMessages());
  EXPECT_EQ(messages->FloatingMessages().size(), 2u) << "and they show at once, beside the banner";
  const std::vector<std::string> lines{"Race: message Go!", "Race: message Mind the saw", "Race: message flip forward 1"};
  EXPECT_EQ(messageLines, lines);
}

TEST_F(TrackMessagesTest, FloatingTextsEndAtOnceWhenTheAttemptEnds) {
  struct Case {
    const char* what;
    engine::Event<>* event;
  };
  const Case cases[] = {{"reset", &TrackController::onTrackReseted},
                        {"respawn", &TrackController::onTrackRespawn},
                        {"finish", &TrackController::onTrackFinished},
                        {"leaving for the lobby", &TrackController::onActBeforeMoveToLobby}};
  // Taken before any text exists, so the comparison at the end of each case shows whether the
  // texts have unsubscribed. Leftover listeners would add up from case to case.
  const size_t listenersBefore = TrackController::onTrackReseted.ListenerCount();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages->AddLetsDriveMessage("Go!", {});
    // Five seconds is far more than the ten frames run below, so these texts can end only through
    // the event. With the start message they make four.
    for (int i = 0; i < 3; ++i) messages->AddShortTextMessage("text " + std::to_string(i), {i * 2.f, 0.f, 0.f}, 5.f);
    messages->AddRotationMessage(true, 1);
    Frames(10);
    EXPECT_EQ(messages->FloatingMessages().size(), 4u);
    // The list is checked straight after this call with no frame in between, so the texts must be
    // taken out of it while the event is being raised.
    c.event->Raise();
    EXPECT_TRUE(messages->FloatingMessages().empty()) << "all of them, at once";
    EXPECT_TRUE(messages->HasMessages()) << "the banner is the HUD's to clear";
    messages->ClearAllMessages();
    Frames(1);
    EXPECT_EQ(container->transform().childCount(), 0u);
    EXPECT_EQ(TrackController::onTrackReseted.ListenerCount(), listenersBefore) << "an ended text no longer listens";
  }
}

TEST_F(TrackMessagesTest, AFloatingTextFollowsItsPointAsTheCameraMoves) {
  messages->AddShortTextMessage("Mind the saw", {2.f, 1.f, 0.f}, 3.f);
  TrackShortTextMessageItem* item = messages->FloatingMessages()[0];
  // 108 pixels a metre, the camera at the middle of the 1920×1080 window.
  EXPECT_NEAR(At(item).x, 960.f + 216.f, 0.5f);
  EXPECT_NEAR(At(item).y, 540.f + 108.f, 0.5f);
  const engine::Vector2 before = At(item);
  // The point is now 1 m right of the camera and 1.5 m above it, so it moves from 1176 to 1068
  // across and from 648 to 702 up. Moving the camera right shifts the text left, and moving it
  // down shifts the text up.
  camera->transform().SetPosition({1.f, -0.5f, -10.f});
  Frames(1);
  EXPECT_NEAR(At(item).x, before.x - 108.f, 0.5f);
  EXPECT_NEAR(At(item).y, before.y + 54.f, 0.5f);
  EXPECT_NEAR(item->currentPosition.x, 960.f + 108.f, 0.5f) << "screen pixels";
  camera->orthographicSize = 10.f;  // zoomed out: 54 pixels a metre
  Frames(1);
  EXPECT_NEAR(At(item).x, 960.f + 54.f, 0.5f);

  track->trackCamera = nullptr;  // no camera: the text stays where it was
  const engine::Vector2 still = At(item);
  // Still following, the text would jump to 960 + (2 - 5) × 54 = 798. The positions are compared
  // exactly, since it should not move at all.
  camera->transform().SetPosition({5.f, 0.f, -10.f});
  Frames(1);
  EXPECT_EQ(At(item).x, still.x);
  EXPECT_EQ(At(item).y, still.y);
}

// ---- the game's templates --------------------------------------------------------------------

// Every text of `root` that is shown fits its rect: unwrapped ones on one line, wrapped
// ones in their height.
void ExpectTextsFit(engine::GameObject* root, const std::string& where) {
  // The rects are read straight after a message is added, with no engine frame run, so the layout
  // has to be brought up to date here first.
  engine::Canvas::ForceUpdateCanvases();
  for (engine::Text* t : root->GetComponentsInChildren<engine::Text>()) {
    const engine::Rect r = t->rectTransform()->rect();
    // A wrap width of 0 keeps the text on one line, so an overlong caption shows up as too wide. A
    // wrapped one breaks at the rect's width instead and shows up as too tall.
    t->Build(1.f, t->wrap ? r.width : 0.f);
    EXPECT_LE(t->blockSize().x, r.width + 0.5f) << where << ": \"" << t->text << "\" is too wide";
    EXPECT_LE(t->blockSize().y, r.height + 0.5f) << where << ": \"" << t->text << "\" is too tall";
  }
}

// Uses the real resources instead of the fixture's templates. No frames are run: each message is
// checked as soon as it is added. The engine lives in an inner block so that it is gone before the
// texts are unloaded and the settings and resource root are put back.
TEST(TrackMessageTemplates, TheGameTemplatesAreWiredAndTheirTextsFitInEveryLanguage) {
  const fs::path previousRoot = engine::Resources::Root();
  ASSERT_TRUE(engine::Resources::SetRoot(RIDGELINE_RESOURCES)) << "build the resources first";
  engine::Screen::SetSize(1920, 1080);
  GlobalSettingsController::ResetForTests();
  LocalizedAssets::Load();
  {
    engine::Engine engine;
    engine::GameObject* hud = engine::GameObject::Create("HUD");
    hud->AddComponent<engine::RectTransform>();
    hud->AddComponent<engine::Canvas>();
    auto* messages = hud->AddComponent<TrackMessagesController>();
    for (int language = 0; language < 6; ++language) {
      // The language changes before any message of this round is added, so each caption is made in
      // the language being tested.
      GlobalSettingsController::Current().Language.ChangeValue(static_cast<ELanguage>(language));
      const std::string lang = "language " + std::to_string(language);
      for (bool forward : {true, false}) {
        for (int n = 1; n <= 5; ++n) {
          messages->AddRotationMessage(forward, n);
          auto* item = dynamic_cast<TrackRotationMessageItem*>(messages->CurrentMessage());
          ASSERT_NE(item, nullptr);
          ASSERT_EQ(item->forwardSpinList.size(), 5u);
          ASSERT_EQ(item->backSpinList.size(), 5u);
          ASSERT_NE(item->messageGroupAlpha, nullptr);
          ASSERT_NE(item->ShownPicture(), nullptr);
          const std::string text = item->MessageText();
          // The text keys used here begin with UI/, so finding that in a caption means the key
          // itself is being shown.
          EXPECT_EQ(text.find("UI/"), std::string::npos) << "a caption without its text: " << text;
          // A single flip carries no multiplier; from two upwards the caption must contain it,
          // such as ×3 for three flips, whatever the language.
          if (n > 1) {
            EXPECT_NE(text.find("×" + std::to_string(n)), std::string::npos) << text;
          }
          ExpectTextsFit(item->gameObject(), lang + " flip " + std::to_string(n));
          messages->ClearAllMessages();
        }
      }
      for (int type = 1; type <= 12; ++type) {
        if (static_cast<ETrackGoals>(type) == ETrackGoals::VEHICLE) continue;  // needs the vehicle catalogue
        const int value = type == 1 ? 75 : type == 8 ? 2000 : 20;
        messages->AddGoalCompletedMessage(static_cast<ETrackGoals>(type), value);
        auto* item = dynamic_cast<TrackGoalCompletedMessageItem*>(messages->CurrentMessage());
        ASSERT_NE(item, nullptr);
        ASSERT_NE(item->goalTextLabel, nullptr);
        ASSERT_NE(item->goalRewardLabel, nullptr);
        EXPECT_FALSE(item->goalTextLabel->text.empty());
        ExpectTextsFit(item->gameObject(), lang + " goal " + std::to_string(type));
        messages->ClearAllMessages();
      }
      messages->AddLetsDriveMessage(LocalizedAssets::GetLocaleByKey("UI/TrackHUDWindow/LetsDrive/Label"), {});
      messages->AddShortTextMessage(LocalizedAssets::GetLocaleByKey("UI/Hint/DRIVING/DescShort"), {}, 1.f);
      for (TrackShortTextMessageItem* item : messages->FloatingMessages()) {
        ASSERT_NE(item->messageGroupAlpha, nullptr);
        ASSERT_NE(item->messageShadowLabel, nullptr);
        EXPECT_EQ(item->messageShadowLabel->text, item->messageLabel->text);
        ExpectTextsFit(item->gameObject(), lang + " " + item->MessageText());
      }
      // Ends this language's two floating texts. Left alone they would still be in the list in the
      // next round and be measured again under the wrong language's name.
      TrackController::onTrackReseted.Raise();
    }
  }
  // Runs after the engine's block has closed, so no message object is left that could still need
  // its texts.
  LocalizedAssets::Unload();
  GlobalSettingsController::ResetForTests();
  engine::Resources::SetRoot(previousRoot);
}

}  // namespace
