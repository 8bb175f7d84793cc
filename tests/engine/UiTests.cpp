// The UI: rect layout from anchors, the canvas scaler, raycast order, pointer events and
// taps, layout groups, scrolling, image and text geometry, batching, and (RenderPixelUi*,
// under xvfb-run) the colours the GL backend draws for a panel and a button.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tests/engine/PixelTestWindow.h"
#include "engine/automation/Automation.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

using namespace engine;

namespace {

// A fixed step keeps timing the same on each run: 90 frames are 1.5 seconds of engine time and 240
// frames are 4, which the scroll tests count on for settling and coasting.
constexpr double kFrame = 1.0 / 60.0;

// Compares with a tolerance of 0.01, since rects come out of float arithmetic. A failure is
// reported at the lines in here, so look at the running test's name to find the caller.
void ExpectRect(const Rect& r, float x, float y, float w, float h) {
  EXPECT_NEAR(r.x, x, 0.01f);
  EXPECT_NEAR(r.y, y, 0.01f);
  EXPECT_NEAR(r.width, w, 0.01f);
  EXPECT_NEAR(r.height, h, 0.01f);
}

// A bare engine with input, the null renderer and a 1920×1080 screen.
class UiTest : public testing::Test {
 protected:
  // The old resource root must be read before it is replaced, or TearDown has nothing to go back
  // to. Screen size and input are set before the engine exists, so its first frame already sees
  // them.
  void SetUp() override {
    previousRoot_ = Resources::Root();
    Resources::SetRoot(RIDGELINE_RESOURCES);
    Input::Reset();
    Screen::SetSize(1920, 1080);
    engine_ = std::make_unique<Engine>();
    // Tests queue touches and then call Frames(); this hook starts the input frame inside the
    // engine's own frame, in the Input slot.
    engine_->AddHook(FrameSlot::Input, [] { Input::BeginFrame(); });
    Renderer::Current();
  }
  // The engine goes first, while the input state, screen size and resource root it ran with are
  // still in place. The root is put back only if there was one; an empty saved string leaves the
  // current root alone.
  void TearDown() override {
    engine_.reset();
    Input::Reset();
    Screen::SetSize(1280, 720);
    if (!previousRoot_.empty()) Resources::SetRoot(previousRoot_);
  }

  // The canvas is a root object that the engine's scene holds; the returned pointer is only
  // borrowed and must not be used after TearDown resets the engine.
  Canvas* MakeCanvas(const char* name = "Canvas", int order = 0) {
    Canvas* c = GameObject::Create(name)->AddComponent<Canvas>();
    c->sortingOrder = order;
    return c;
  }
  // Sets the layout inputs only. The resulting rect is there to read after a layout pass, so
  // callers run Canvas::ForceUpdateCanvases() or Frames() before they look at rect() or
  // drawnRect().
  static RectTransform* MakeRect(GameObject* parent, const char* name, Vector2 anchorMin, Vector2 anchorMax, Vector2 pos,
                                 Vector2 size, Vector2 pivot = {0.5f, 0.5f}) {
    // New children go under the parent in the order of the calls, and the raycast and layout tests
    // depend on that sibling order.
    GameObject* go = GameObject::Create(name, &parent->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    rt->pivot = pivot;
    return rt;
  }
  // Both anchors sit at the parent's centre, so `pos` is an offset from there and `size` is the
  // real size. On an unscaled 1920×1080 canvas, {-300, 0} puts the centre at (660, 540).
  static Image* MakeImage(GameObject* parent, const char* name, Vector2 pos, Vector2 size) {
    RectTransform* rt = MakeRect(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
    return rt->gameObject()->AddComponent<Image>();
  }
  // Each pass is a whole engine frame. Touch phases that must be seen one after another are queued
  // with a call to this between them.
  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) engine_->Frame(kFrame);
  }
  static Vector2 Centre(const RectTransform* rt) {
    const Rect r = rt->drawnRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
  }

  std::unique_ptr<Engine> engine_;
  std::string previousRoot_;
};

// Input anchors, pivot, position and size, with the rect they must give in canvas pixels, measured
// from the bottom left corner with y going up.
struct RectCase {
  const char* what;
  Vector2 anchorMin, anchorMax, pivot, pos, size;
  Rect expected;
};

class UiRectTest : public UiTest, public testing::WithParamInterface<RectCase> {};

// At 1920×1080 the canvas scale is 1, so the expected numbers can be read directly as screen
// pixels.
TEST_P(UiRectTest, AnchorsPivotAndSizeGiveTheRect) {
  const RectCase& c = GetParam();
  Canvas* canvas = MakeCanvas();
  RectTransform* rt = MakeRect(canvas->gameObject(), "R", c.anchorMin, c.anchorMax, c.pos, c.size, c.pivot);
  Canvas::ForceUpdateCanvases();
  ExpectRect(rt->rect(), c.expected.x, c.expected.y, c.expected.width, c.expected.height);
}

// The size is the span between the anchors plus the size delta, and the pivot point lands at the
// anchors plus the offset. For "top bar" the width is 1920 - 48 = 1872 and x is 960 - 936 = 24;
// the top edge hangs at 1080, so y is 1080 - 140 = 940. Test names use the index because the
// descriptions contain spaces and commas, which gtest names may not.
INSTANTIATE_TEST_SUITE_P(Ui, UiRectTest, testing::Values(
    RectCase{"centred point", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100}, {860, 490, 200, 100}},
    RectCase{"point, offset", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, -50}, {200, 100}, {960, 440, 200, 100}},
    RectCase{"stretch, inset", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-40, -20}, {20, 10, 1880, 1060}},
    RectCase{"top left corner", {0, 1}, {0, 1}, {0, 1}, {24, -24}, {100, 50}, {24, 1006, 100, 50}},
    RectCase{"top bar", {0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {-48, 140}, {24, 940, 1872, 140}},
    RectCase{"bottom right, pivot corner", {1, 0}, {1, 0}, {1, 0}, {-10, 10}, {50, 50}, {1860, 10, 50, 50}},
    RectCase{"left half", {0, 0}, {.5f, 1}, {0, .5f}, {10, 0}, {0, 0}, {10, 0, 960, 1080}}),
    [](const auto& info) { return std::to_string(info.index); });

// Each setter moves one corner and must leave the other where it was, though both work through the
// same position and size. The off-centre pivot makes a mistake show: the offsets here come to a
// size delta of (-50, -50) and a position of (5, -25). The final rect is 1920 - 20 - 30 = 1870
// wide and 1080 - 10 - 40 = 1030 high.
TEST_F(UiTest, OffsetsRoundTripThroughAnchoredPositionAndSizeDelta) {
  Canvas* canvas = MakeCanvas();
  RectTransform* rt = MakeRect(canvas->gameObject(), "R", {0, 0}, {1, 1}, {}, {}, {0.3f, 0.7f});
  rt->SetOffsetMin({20, 10});
  rt->SetOffsetMax({-30, -40});
  EXPECT_NEAR(rt->offsetMin().x, 20, 1e-4);
  EXPECT_NEAR(rt->offsetMin().y, 10, 1e-4);
  EXPECT_NEAR(rt->offsetMax().x, -30, 1e-4);
  EXPECT_NEAR(rt->offsetMax().y, -40, 1e-4);
  Canvas::ForceUpdateCanvases();
  ExpectRect(rt->rect(), 20, 10, 1870, 1030);
}

// Screen size and match weight, with the expected number of screen pixels per canvas pixel.
struct ScalerCase {
  int width, height;
  float match;
  float scale;
};

class UiScalerTest : public UiTest, public testing::WithParamInterface<ScalerCase> {};

// Checks the factor by itself first, then its effect on layout: a 1280×720 screen at scale 2/3
// must still give a root of 1920×1080 canvas pixels.
TEST_P(UiScalerTest, ScalesToTheReferenceResolution) {
  const ScalerCase& c = GetParam();
  Screen::SetSize(c.width, c.height);
  Canvas* canvas = MakeCanvas();
  canvas->matchWidthOrHeight = c.match;
  EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-3);
  RectTransform* corner = MakeRect(canvas->gameObject(), "Corner", {1, 1}, {1, 1}, {}, {100, 100}, {1, 1});
  Canvas::ForceUpdateCanvases();
  // The root spans the screen in canvas pixels, so a corner-anchored rect ends at the screen corner.
  ExpectRect(canvas->rectTransform()->rect(), 0, 0, c.width / c.scale, c.height / c.scale);
  // drawnRect() is in canvas pixels, so it is multiplied by the scale before it is compared with
  // the screen size. The tolerance is wider because the scale is a rounded constant and the error
  // grows with the width.
  EXPECT_NEAR(corner->drawnRect().xMax() * c.scale, c.width, 0.05);
  EXPECT_NEAR(corner->drawnRect().yMax() * c.scale, c.height, 0.05);
}

// The width ratio to 1920 and the height ratio to 1080 are blended by the match weight: 0 takes
// the width, 1 the height. For 2560×1080 the ratios are 4/3 and 1, and 0.5 gives their geometric
// mean, √(4/3) ≈ 1.1547, not the plain average 1.1667. At 1280×720 both ratios are 2/3, so the
// weight makes no difference.
INSTANTIATE_TEST_SUITE_P(Ui, UiScalerTest, testing::Values(
    ScalerCase{1280, 720, 0.5f, 2.f / 3.f}, ScalerCase{1280, 720, 0.f, 2.f / 3.f},
    ScalerCase{2560, 1080, 0.f, 4.f / 3.f}, ScalerCase{2560, 1080, 1.f, 1.f},
    ScalerCase{2560, 1080, 0.5f, 1.1547005f}));

// High is created before Low on purpose: its images must still come first, which shows that the
// sorting order outranks creation order. Within one canvas the later sibling is in front.
TEST_F(UiTest, RaycastPrefersLaterSiblingsAndHigherCanvases) {
  Canvas* high = MakeCanvas("High", 5);
  Canvas* low = MakeCanvas("Low", 0);
  Image* lowImage = MakeImage(low->gameObject(), "LowImage", {}, {400, 400});
  Image* first = MakeImage(high->gameObject(), "First", {}, {200, 200});
  Image* second = MakeImage(high->gameObject(), "Second", {}, {200, 200});
  Canvas::ForceUpdateCanvases();
  EventSystem* events = EventSystem::Current();
  auto hits = events->RaycastAll({960, 540});
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].graphic, second);
  EXPECT_EQ(hits[1].graphic, first);
  EXPECT_EQ(hits[2].graphic, lowImage);

  // From here each step takes away the front hit and the next one must surface: one image by its
  // own flag, then everything left on High through its group, then the last image by deactivating
  // it. No layout pass runs in between, so a raycast has to respect these settings at once.
  second->raycastTarget = false;
  EXPECT_EQ(events->Raycast({960, 540}), first->gameObject());
  high->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  EXPECT_EQ(events->Raycast({960, 540}), lowImage->gameObject());
  lowImage->gameObject()->SetActive(false);
  EXPECT_EQ(events->Raycast({960, 540}), nullptr);
}

// The viewport covers x from 860 to 1060 and the image x from 560 to 1360. The point at 1260 is
// therefore on the image but outside the mask, and since the viewport has no graphic of its own,
// nothing is hit there.
TEST_F(UiTest, RaycastRespectsTheClipOfAMask) {
  Canvas* canvas = MakeCanvas();
  RectTransform* viewport = MakeRect(canvas->gameObject(), "Viewport", {.5f, .5f}, {.5f, .5f}, {}, {200, 200});
  viewport->gameObject()->AddComponent<RectMask2D>();
  Image* wide = MakeImage(viewport->gameObject(), "Wide", {}, {800, 100});
  Canvas::ForceUpdateCanvases();
  EXPECT_EQ(EventSystem::Current()->Raycast({960, 540}), wide->gameObject());
  EXPECT_EQ(EventSystem::Current()->Raycast({960 + 300, 540}), nullptr);  // on the image, outside the viewport
}

// Counts the events an object receives.
class Recorder : public Component,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
 public:
  // Totals since creation, never reset, so a test compares running sums. Begins and drags are
  // counted apart because one move can raise both in the same frame.
  int enters = 0, exits = 0, clicks = 0, begins = 0, drags = 0, ends = 0;
  void OnPointerEnter(PointerEventData&) override { ++enters; }
  void OnPointerExit(PointerEventData&) override { ++exits; }
  void OnPointerClick(PointerEventData&) override { ++clicks; }
  void OnBeginDrag(PointerEventData&) override { ++begins; }
  void OnDrag(PointerEventData&) override { ++drags; }
  void OnEndDrag(PointerEventData&) override { ++ends; }
};

// Where the finger goes down and where it comes up, with the number of clicks that must follow.
struct ClickCase {
  const char* what;
  bool pressOnButton, releaseOnButton;
  int clicks;
};

class UiClickTest : public UiTest, public testing::WithParamInterface<ClickCase> {};

// Down, move and up each get a frame of their own, so the button's pressed state can be checked
// between them.
TEST_P(UiClickTest, ClickNeedsDownAndUpOnTheSameObject) {
  Canvas* canvas = MakeCanvas();
  // Fills the screen behind the button, so a press outside the button lands on another object and
  // not on empty space.
  Image* background = MakeImage(canvas->gameObject(), "Background", {}, {1920, 1080});
  Image* image = MakeImage(canvas->gameObject(), "Button", {}, {300, 140});
  auto* button = image->gameObject()->AddComponent<Button>();
  int clicks = 0;
  // The listener writes to a local variable by reference, so no click may be raised once the test
  // body has returned.
  button->onClick.Add(this, [&clicks] { ++clicks; });
  Frames();
  const Vector2 on{960, 540}, off{100, 100};
  EXPECT_EQ(EventSystem::Current()->Raycast(off), background->gameObject());
  // The id 7 ties the three phases to one finger; it has to be the same in each call below.
  Input::QueueTouch(TouchPhase::Began, 7, GetParam().pressOnButton ? on : off);
  Frames();
  EXPECT_EQ(button->isPressed(), GetParam().pressOnButton);
  Input::QueueTouch(TouchPhase::Moved, 7, GetParam().releaseOnButton ? on : off);
  Frames();
  Input::QueueTouch(TouchPhase::Ended, 7, GetParam().releaseOnButton ? on : off);
  Frames();
  EXPECT_EQ(clicks, GetParam().clicks);
  // The pressed state must clear on release wherever the finger comes up, even when no click
  // results.
  EXPECT_FALSE(button->isPressed());
}

INSTANTIATE_TEST_SUITE_P(Ui, UiClickTest, testing::Values(
    ClickCase{"down and up on it", true, true, 1}, ClickCase{"down outside, up on it", false, true, 0},
    ClickCase{"down on it, up outside", true, false, 0}));

// Two ways to refuse a click are tried one at a time, then both are lifted. The last tap must
// count, which proves that the earlier zeros came from the settings and not from a tap that
// missed.
TEST_F(UiTest, DisabledButtonsAndInteractableGroupsRefuseClicks) {
  Canvas* canvas = MakeCanvas();
  auto* button = MakeImage(canvas->gameObject(), "Button", {}, {300, 140})->gameObject()->AddComponent<Button>();
  int clicks = 0;
  button->onClick.Add(this, [&clicks] { ++clicks; });
  // Press and release are queued in separate frames at the screen centre, where the button lies.
  auto tap = [&] {
    Input::QueueTouch(TouchPhase::Began, 1, {960, 540});
    Frames();
    Input::QueueTouch(TouchPhase::Ended, 1, {960, 540});
    Frames();
  };
  Frames();
  canvas->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
  tap();
  button->interactable = false;
  // The group is switched back on before the second tap, so only the button's own flag can be what
  // refuses it.
  canvas->gameObject()->GetComponent<CanvasGroup>()->interactable = true;
  tap();
  EXPECT_EQ(clicks, 0);
  // Read while the button is still disabled, after frames have run in that state for the tint to
  // be applied.
  EXPECT_EQ(button->gameObject()->GetComponent<Image>()->tint(), button->disabledColor);
  button->interactable = true;
  tap();
  EXPECT_EQ(clicks, 1);
}

// A covers x from 560 to 760 and B from 1160 to 1360. The finger jumps from one to the other in a
// single move, so the exit from A and the enter to B must both come in that one frame.
TEST_F(UiTest, EnterAndExitFollowThePointer) {
  Canvas* canvas = MakeCanvas();
  auto* a = MakeImage(canvas->gameObject(), "A", {-300, 0}, {200, 200})->gameObject()->AddComponent<Recorder>();
  auto* b = MakeImage(canvas->gameObject(), "B", {300, 0}, {200, 200})->gameObject()->AddComponent<Recorder>();
  Frames();
  Input::QueueTouch(TouchPhase::Began, 1, {660, 540});
  Frames();
  EXPECT_EQ(a->enters, 1);
  EXPECT_EQ(EventSystem::Current()->objectUnderPointer(), a->gameObject());
  Input::QueueTouch(TouchPhase::Moved, 1, {1260, 540});
  Frames();
  EXPECT_EQ(a->exits, 1);
  EXPECT_EQ(b->enters, 1);
  // Lifting a finger also ends its hover: B gets an exit although the position has not changed.
  Input::QueueTouch(TouchPhase::Ended, 1, {1260, 540});
  Frames();
  EXPECT_EQ(b->exits, 1);
  EXPECT_EQ(a->enters, 1);
  EXPECT_EQ(b->clicks, 0);  // pressed on A: no click anywhere
  EXPECT_EQ(a->clicks, 0);
}

// The press is at x = 480. A move to 484 is 4 pixels and stays below the limit; 486 is 6 pixels
// and starts the drag.
TEST_F(UiTest, DragStartsPastTheThresholdAndCancelsTheClick) {
  Screen::SetSize(960, 540);  // half the reference: the 10 px threshold is 5 screen pixels
  Canvas* canvas = MakeCanvas();
  auto* r = MakeImage(canvas->gameObject(), "Drag", {}, {600, 600})->gameObject()->AddComponent<Recorder>();
  Frames();
  Input::QueueTouch(TouchPhase::Began, 1, {480, 270});
  Frames();
  Input::QueueTouch(TouchPhase::Moved, 1, {484, 270});
  Frames();
  EXPECT_EQ(r->begins, 0);
  Input::QueueTouch(TouchPhase::Moved, 1, {486, 270});
  Frames();
  // The move that crosses the threshold raises the begin and the first drag event together; the
  // next move adds only a drag.
  EXPECT_EQ(r->begins, 1);
  EXPECT_EQ(r->drags, 1);
  Input::QueueTouch(TouchPhase::Moved, 1, {490, 270});
  Frames();
  EXPECT_EQ(r->drags, 2);
  Input::QueueTouch(TouchPhase::Ended, 1, {490, 270});
  Frames();
  EXPECT_EQ(r->ends, 1);
  // The release is on the same object as the press, which would otherwise make a click; the drag
  // that took place rules it out.
  EXPECT_EQ(r->clicks, 0);
}

// Drives a tap through a parsed script, then checks the message for paths that cannot be tapped.
TEST_F(UiTest, AutomationTapClicksAButtonByPath) {
  Canvas* canvas = MakeCanvas();
  // The dialog and the button are both off centre, so the tap has to add up the nested offsets:
  // the button's centre is at (960 + 200, 540 - 100 - 100) = (1160, 340).
  RectTransform* dialog = MakeRect(canvas->gameObject(), "Dialog", {.5f, .5f}, {.5f, .5f}, {200, -100}, {600, 400});
  auto* ok = MakeImage(dialog->gameObject(), "OkButton", {0, -100}, {300, 140})->gameObject()->AddComponent<Button>();
  MakeImage(dialog->gameObject(), "Hidden", {}, {10, 10})->gameObject()->SetActive(false);
  GameObject::Create("Loose");
  int clicks = 0;
  ok->onClick.Add(this, [&clicks] { ++clicks; });
  Frames();
  // The script waits three frames after the tap so that the press and the release are processed
  // before it finishes.
  Automation a(AutomationScript::Parse("tap Canvas/Dialog/OkButton\nframes 3\n", "tap.auto"));
  // Each script step is followed by an engine frame, because the queued touch only takes effect in
  // a frame. The limit of five rounds stops the test from hanging if the script never finishes.
  for (int i = 0; i < 5 && !a.finished(); ++i) {
    a.Step();
    Frames();
  }
  EXPECT_FALSE(a.failed()) << a.failure();
  EXPECT_EQ(clicks, 1);

  struct Bad {
    const char* path;
    const char* message;
  };
  for (const Bad& bad : {Bad{"Canvas/Dialog/Missing", "no such object"}, Bad{"Canvas/Dialog/Hidden", "inactive"},
                         Bad{"Loose", "not under any canvas"}}) {
    // Each path gets a fresh script, as a failed one cannot serve for the next case. The failure
    // must show after a single step, with no engine frame run.
    Automation failing(AutomationScript::Parse(std::string("tap ") + bad.path + "\n", "tap.auto"));
    failing.Step();
    EXPECT_TRUE(failing.failed()) << bad.path;
    EXPECT_NE(failing.failure().find(bad.message), std::string::npos) << failing.failure();
  }
}

// One table serves both directions: "main" is the axis the children are lined up on, "cross" the
// other one. Starts are distances from the group's left or top edge.
struct GroupCase {
  const char* what;
  bool vertical;
  RectOffset padding;
  float spacing;
  TextAnchor alignment;
  bool control, expand;
  // Children: preferred 100×50 (vertical) or 50×100 (horizontal); the group is 400×400.
  float mainStart[3], mainSize[3], crossStart, crossSize;
};

class UiLayoutGroupTest : public UiTest, public testing::WithParamInterface<GroupCase> {};

// The same three children go into either kind of group, and an extra ignored child must not shift
// them.
TEST_P(UiLayoutGroupTest, PlacesChildren) {
  const GroupCase& c = GetParam();
  Canvas* canvas = MakeCanvas();
  // Top left at the canvas's (0, 1080) so positions read from the top left.
  RectTransform* group = MakeRect(canvas->gameObject(), "Group", {0, 1}, {0, 1}, {}, {400, 400}, {0, 1});
  // The two branches have different pointer types, so one is cast to the shared base to give the
  // conditional a common type.
  HorizontalOrVerticalLayoutGroup* g = c.vertical ? static_cast<HorizontalOrVerticalLayoutGroup*>(group->gameObject()->AddComponent<VerticalLayoutGroup>())
                                                  : group->gameObject()->AddComponent<HorizontalLayoutGroup>();
  g->padding = c.padding;
  g->spacing = c.spacing;
  g->childAlignment = c.alignment;
  g->childControlWidth = g->childControlHeight = c.control;
  g->childForceExpandWidth = g->childForceExpandHeight = c.expand;
  std::vector<RectTransform*> kids;
  for (int i = 0; i < 3; ++i) {
    // The starting sizes equal the preferred ones, so the case that does not control child sizes
    // still has 50-pixel items to place.
    RectTransform* k = MakeRect(group->gameObject(), "Item", {0, 1}, {0, 1}, {}, c.vertical ? Vector2{100, 50} : Vector2{50, 100});
    auto* le = k->gameObject()->AddComponent<LayoutElement>();
    le->preferredWidth = c.vertical ? 100.f : 50.f;
    le->preferredHeight = c.vertical ? 50.f : 100.f;
    kids.push_back(k);
  }
  // An ignored child takes no slot.
  MakeRect(group->gameObject(), "Ignored", {0, 1}, {0, 1}, {}, {10, 10})->gameObject()->AddComponent<LayoutElement>()->ignoreLayout = true;
  Canvas::ForceUpdateCanvases();
  for (int i = 0; i < 3; ++i) {
    const Rect r = kids[static_cast<size_t>(i)]->rect();
    // Distances from the group's left and top edges.
    const float left = r.x, top = 1080.f - r.yMax();
    // Swaps the axes for a horizontal group so that the measured values line up with the table's
    // main and cross columns.
    const float mainStart = c.vertical ? top : left, mainSize = c.vertical ? r.height : r.width;
    const float crossStart = c.vertical ? left : top, crossSize = c.vertical ? r.width : r.height;
    EXPECT_NEAR(mainStart, c.mainStart[i], 0.01f) << c.what << " child " << i;
    EXPECT_NEAR(mainSize, c.mainSize[i], 0.01f) << c.what << " child " << i;
    EXPECT_NEAR(crossStart, c.crossStart, 0.01f) << c.what << " child " << i;
    EXPECT_NEAR(crossSize, c.crossSize, 0.01f) << c.what << " child " << i;
  }
}

// With padding, the first child starts at the top padding of 30 and the next at 30 + 50 + 12 = 92.
// Centred, three 50s leave 400 - 150 = 250, so the start is 125. Lower right with spacing 10
// starts at 400 - 170 = 230. Expanded with spacing 20, each child gets (400 - 40) / 3 = 120. In
// the last case the slots are 133.333 wide but the items stay 50, so each is centred in its slot:
// (133.333 - 50) / 2 = 41.667.
INSTANTIATE_TEST_SUITE_P(Ui, UiLayoutGroupTest, testing::Values(
    GroupCase{"vertical packed", true, {}, 0, TextAnchor::UpperLeft, true, false, {0, 50, 100}, {50, 50, 50}, 0, 100},
    GroupCase{"vertical padding spacing", true, {10, 20, 30, 0}, 12, TextAnchor::UpperLeft, true, false,
              {30, 92, 154}, {50, 50, 50}, 10, 100},
    GroupCase{"vertical centred", true, {}, 0, TextAnchor::MiddleCenter, true, false, {125, 175, 225}, {50, 50, 50}, 150, 100},
    GroupCase{"vertical lower right", true, {}, 10, TextAnchor::LowerRight, true, false, {230, 290, 350}, {50, 50, 50}, 300, 100},
    GroupCase{"vertical expanded", true, {}, 0, TextAnchor::UpperLeft, true, true, {0, 133.333f, 266.667f},
              {133.333f, 133.333f, 133.333f}, 0, 400},
    GroupCase{"horizontal expanded with spacing", false, {}, 20, TextAnchor::UpperLeft, true, true, {0, 140, 280},
              {120, 120, 120}, 0, 400},
    GroupCase{"horizontal sizes kept, slots expanded", false, {}, 0, TextAnchor::UpperCenter, false, true,
              {41.667f, 175, 308.333f}, {50, 50, 50}, 0, 100}));

// Five cells in two columns need three rows, the last one half full. It must still count as a
// whole row in the preferred height.
TEST_F(UiTest, GridFillsRowsByColumnCountAndAlignsTheBlock) {
  Canvas* canvas = MakeCanvas();
  RectTransform* group = MakeRect(canvas->gameObject(), "Grid", {0, 1}, {0, 1}, {}, {500, 500}, {0, 1});
  auto* grid = group->gameObject()->AddComponent<GridLayoutGroup>();
  grid->cellSize = {100, 50};
  grid->spacing = {10, 20};
  grid->padding = {5, 5, 8, 8};
  grid->constraint = GridConstraint::FixedColumnCount;
  grid->constraintCount = 2;
  std::vector<RectTransform*> cells;
  // The cells start with centred anchors and a 1×1 size, so the positions and sizes checked below
  // can only come from the grid.
  for (int i = 0; i < 5; ++i) cells.push_back(MakeRect(group->gameObject(), "Cell", {.5f, .5f}, {.5f, .5f}, {}, {1, 1}));
  Canvas::ForceUpdateCanvases();
  for (int i = 0; i < 5; ++i) {
    const Rect r = cells[static_cast<size_t>(i)]->rect();
    // The column is i % 2 and the row i / 2. A column step is 100 + 10 = 110 and a row step 50 +
    // 20 = 70, so cell 3 sits at x = 115 and 78 below the top.
    EXPECT_NEAR(r.x, 5.f + 110.f * static_cast<float>(i % 2), 0.01f) << i;
    EXPECT_NEAR(1080.f - r.yMax(), 8.f + 70.f * static_cast<float>(i / 2), 0.01f) << i;
    EXPECT_NEAR(r.width, 100, 0.01f);
    EXPECT_NEAR(r.height, 50, 0.01f);
  }
  // Preferred size: 2 columns, 3 rows.
  EXPECT_NEAR(group->layoutSizes[0].preferred, 5 + 210 + 5, 0.01f);
  // Three rows of 50 with two gaps of 20 make 190, plus 8 of padding above and below.
  EXPECT_NEAR(group->layoutSizes[1].preferred, 8 + 190 + 8, 0.01f);
  grid->childAlignment = TextAnchor::MiddleCenter;
  Canvas::ForceUpdateCanvases();
  // The padding leaves 490 of the 500 width and the block takes 210, so it moves right by 140,
  // from 5 to 145.
  EXPECT_NEAR(cells[0]->rect().x, 5 + (490 - 210) / 2.f, 0.01f);
}

// The height is 20 of padding, 4 × 140 of items and 3 × 24 of gaps, 652 in all, and replaces the
// initial 10. The pivot is on the top edge, so the content grows downwards: the top stays at 1080
// and y becomes 428.
TEST_F(UiTest, ContentSizeFitterTakesThePreferredSizeOfItsGroup) {
  Canvas* canvas = MakeCanvas();
  RectTransform* content = MakeRect(canvas->gameObject(), "Content", {0, 1}, {1, 1}, {}, {0, 10}, {.5f, 1});
  auto* group = content->gameObject()->AddComponent<VerticalLayoutGroup>();
  group->spacing = 24;
  group->padding = {0, 0, 10, 10};
  group->childForceExpandHeight = false;
  content->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
  for (int i = 0; i < 4; ++i)
    MakeRect(content->gameObject(), "Item", {}, {}, {}, {})->gameObject()->AddComponent<LayoutElement>()->preferredHeight = 140;
  Canvas::ForceUpdateCanvases();
  ExpectRect(content->rect(), 0, 1080 - (20 + 4 * 140 + 3 * 24), 1920, 20 + 4 * 140 + 3 * 24);
}

// A 400×400 view over content 1000 high, which leaves 600 pixels to scroll. The finger helpers go
// in pairs: Drag leaves the finger down, and Release lifts it.
class UiScrollTest : public UiTest {
 protected:
  // Call this once, before any drag. Content hangs from the top edge of the view, so its anchored
  // y starts at 0 and grows as the list scrolls down. The closing frame lays everything out before
  // the first touch.
  void Build(MovementType type) {
    Canvas* canvas = MakeCanvas();
    viewport = MakeRect(canvas->gameObject(), "Scroll", {.5f, .5f}, {.5f, .5f}, {}, {400, 400});
    // Gives the finger a graphic to hit over the whole view, since the content has none.
    viewport->gameObject()->AddComponent<Image>();
    viewport->gameObject()->AddComponent<RectMask2D>();
    content = MakeRect(viewport->gameObject(), "Content", {0, 1}, {1, 1}, {}, {0, 1000}, {.5f, 1});
    scroll = viewport->gameObject()->AddComponent<ScrollRect>();
    scroll->content = content;
    scroll->horizontal = false;
    scroll->movementType = type;
    Frames();
  }
  // Moves in ten equal steps, one per frame, so -200 is 20 pixels down per frame. A positive value
  // moves the finger up, which scrolls down the list.
  void Drag(float dy) {
    Input::QueueTouch(TouchPhase::Began, 1, {960, 540});
    Frames();
    for (int i = 1; i <= 10; ++i) {
      Input::QueueTouch(TouchPhase::Moved, 1, {960, 540 + dy * static_cast<float>(i) / 10.f});
      Frames();
    }
  }
  // Pass the same distance as to Drag, so that the finger lifts where it last was and adds no
  // extra jump.
  void Release(float dy) {
    Input::QueueTouch(TouchPhase::Ended, 1, {960, 540 + dy});
    Frames();
  }
  RectTransform* viewport = nullptr;
  RectTransform* content = nullptr;
  ScrollRect* scroll = nullptr;
};

TEST_F(UiScrollTest, ElasticContentDraggedPastTheEdgeReturnsInside) {
  Build(MovementType::Elastic);
  EXPECT_NEAR(scroll->normalizedPosition().y, 1.f, 1e-4);  // top of the content shows
  Drag(-200);                                              // pull the top down, past the edge
  // Asking for the offset with a zero delta gives how far the content is past its edge at this
  // moment.
  const float over = scroll->CalculateOffset({}).y;
  EXPECT_GT(over, 1.f);
  EXPECT_LT(over, 200.f);  // the rubber band gives less than the finger moved
  Release(-200);
  // One and a half seconds without a finger is the time allowed for the spring back; afterwards
  // the top edges must meet again.
  Frames(90);
  EXPECT_NEAR(scroll->CalculateOffset({}).y, 0.f, 0.5f);
  EXPECT_NEAR(content->rect().yMax(), viewport->rect().yMax(), 0.5f);
}

TEST_F(UiScrollTest, ClampedContentNeverLeavesAndFlingsCoastToAStop) {
  Build(MovementType::Clamped);
  Drag(-200);
  EXPECT_NEAR(scroll->CalculateOffset({}).y, 0.f, 1e-3);
  // The first finger has to be lifted before the second drag, which starts a new touch under the
  // same id.
  Release(-200);
  Drag(300);  // scroll down through the list
  // Clamped content follows the finger one to one inside its range, and the pixels spent reaching
  // the drag threshold are not lost.
  EXPECT_NEAR(content->anchoredPosition.y, 300.f, 0.5f);
  Release(300);
  EXPECT_GT(scroll->velocity().y, 0.f);
  Frames(240);
  // An exact comparison: the coasting speed must end at zero, not just shrink towards it.
  EXPECT_EQ(scroll->velocity().y, 0.f);
  EXPECT_GT(content->anchoredPosition.y, 300.f);
  EXPECT_LE(content->anchoredPosition.y, 600.f + 1e-3f);  // content 1000 in a 400 view
  scroll->SetNormalizedPosition({0, 0.5f});
  // Position 1 is the top and 0 the bottom of the 600-pixel range, so 0.5 puts the content at 300.
  EXPECT_NEAR(content->anchoredPosition.y, 300.f, 1e-3);
  EXPECT_NEAR(scroll->normalizedPosition().y, 0.5f, 1e-4);
}

TEST_F(UiScrollTest, AButtonInsideAScrolledListDoesNotClickOnDrag) {
  Build(MovementType::Elastic);
  auto* button = MakeImage(content->gameObject(), "Item", {}, {300, 140})->gameObject()->AddComponent<Button>();
  int clicks = 0;
  button->onClick.Add(this, [&clicks] { ++clicks; });
  Frames();
  Drag(120);
  Release(120);
  EXPECT_EQ(clicks, 0);
  EXPECT_GT(content->anchoredPosition.y, 50.f);
}

// A fill setting with the vertex count and the outline it must produce; the count tells apart
// shapes whose bounds are the same.
struct FillCase {
  const char* what;
  ImageType type;
  FillMethod method;
  float amount;
  int origin;
  size_t vertices;
  Rect bounds;  // of the vertices, in the 200×100 rect at (0, 0)
};

class UiImageFillTest : public UiTest, public testing::WithParamInterface<FillCase> {};

TEST_P(UiImageFillTest, MakesTheExpectedGeometry) {
  const FillCase& c = GetParam();
  Canvas* canvas = MakeCanvas();
  RectTransform* rt = MakeRect(canvas->gameObject(), "I", {0, 0}, {0, 0}, {}, {200, 100}, {0, 0});
  auto* image = rt->gameObject()->AddComponent<Image>();
  image->type = c.type;
  image->fillMethod = c.method;
  image->fillAmount = c.amount;
  image->fillOrigin = c.origin;
  Canvas::ForceUpdateCanvases();
  UiMesh mesh;
  image->PopulateMesh(mesh, 1.f);
  ASSERT_EQ(mesh.vertices.size(), c.vertices);
  // An empty mesh has no corners to measure, so the bounds are checked only when there are
  // vertices.
  if (c.vertices == 0) return;
  Bounds b;
  for (const UiVertex& v : mesh.vertices) b.Encapsulate(v.position);
  EXPECT_NEAR(b.min.x, c.bounds.x, 0.01f);
  EXPECT_NEAR(b.min.y, c.bounds.y, 0.01f);
  EXPECT_NEAR(b.max.x, c.bounds.xMax(), 0.01f);
  EXPECT_NEAR(b.max.y, c.bounds.yMax(), 0.01f);
  EXPECT_EQ(mesh.indices.size() % 3, 0u);
}

// A quarter filled from the right keeps 50 of 200 pixels, from x = 150. Radial fills turn
// clockwise around a centre vertex: a quarter from the top covers the upper right with the centre,
// the top middle, one corner and the right middle, four in all. Half from the bottom covers the
// left side with two corners, so five. A full turn has the centre, four corners and the starting
// point twice, so seven. The simple image ignores its fill amount of 0.3.
INSTANTIATE_TEST_SUITE_P(Ui, UiImageFillTest, testing::Values(
    FillCase{"simple", ImageType::Simple, FillMethod::Horizontal, 0.3f, 0, 4, {0, 0, 200, 100}},
    FillCase{"horizontal from left", ImageType::Filled, FillMethod::Horizontal, 0.5f, 0, 4, {0, 0, 100, 100}},
    FillCase{"horizontal from right", ImageType::Filled, FillMethod::Horizontal, 0.25f, 1, 4, {150, 0, 50, 100}},
    FillCase{"vertical from top", ImageType::Filled, FillMethod::Vertical, 0.4f, 1, 4, {0, 60, 200, 40}},
    FillCase{"empty", ImageType::Filled, FillMethod::Horizontal, 0.f, 0, 0, {}},
    FillCase{"radial quarter from top", ImageType::Filled, FillMethod::Radial360, 0.25f, 2, 4, {100, 50, 100, 50}},
    FillCase{"radial half from bottom", ImageType::Filled, FillMethod::Radial360, 0.5f, 0, 5, {0, 0, 100, 100}},
    FillCase{"radial full", ImageType::Filled, FillMethod::Radial360, 1.f, 0, 7, {0, 0, 200, 100}}),
    [](const auto& info) { return std::to_string(info.index); });

// The border order is left, bottom, right, top: the bottom corners must be 20 high and the top
// ones 12. Nine quads of four vertices give the 36.
TEST_F(UiTest, NineSliceKeepsCornerSizes) {
  std::vector<uint8_t> px(64 * 64 * 4, 255);
  Texture sprite(64, 64, px, TextureWrap::Clamp, "panel");
  Canvas* canvas = MakeCanvas();
  RectTransform* rt = MakeRect(canvas->gameObject(), "Panel", {0, 0}, {0, 0}, {}, {300, 200}, {0, 0});
  auto* image = rt->gameObject()->AddComponent<Image>();
  image->SetTexture(&sprite);
  image->type = ImageType::Sliced;
  image->border = {28, 20, 28, 12};
  Canvas::ForceUpdateCanvases();
  UiMesh mesh;
  image->PopulateMesh(mesh, 1.f);
  ASSERT_EQ(mesh.vertices.size(), 36u);
  // Quads go row by row from the bottom left: corners are 0, 2, 6, 8.
  auto quad = [&](size_t q) {
    Bounds b;
    for (size_t i = 0; i < 4; ++i) b.Encapsulate(mesh.vertices[q * 4 + i].position);
    return b;
  };
  EXPECT_EQ(quad(0).size(), (Vector2{28, 20}));
  EXPECT_EQ(quad(2).size(), (Vector2{28, 20}));
  EXPECT_EQ(quad(6).size(), (Vector2{28, 12}));
  EXPECT_EQ(quad(8).size(), (Vector2{28, 12}));
  // The middle takes what the borders leave: 300 - 56 = 244 by 200 - 32 = 168.
  EXPECT_EQ(quad(4).size(), (Vector2{244, 168}));
  // Vertex 2 of the first quad is its inner corner. Its texture coordinate must stay at pixel 28
  // of the 64-pixel sprite however large the panel is.
  EXPECT_NEAR(mesh.vertices[0 * 4 + 2].uv.x, 28.f / 64.f, 1e-5);
  // Too small for its corners: they shrink in proportion.
  rt->sizeDelta = {28, 100};
  Canvas::ForceUpdateCanvases();
  // Cleared so that quad() reads only the new geometry. The left and right borders want 56 pixels
  // and have 28, so each is halved to 14.
  mesh.Clear();
  image->PopulateMesh(mesh, 1.f);
  EXPECT_EQ(quad(0).size().x, 14.f);
}

TEST_F(UiTest, TextWrapsALongCyrillicLineWithinItsWidth) {
  Canvas* canvas = MakeCanvas();
  RectTransform* rt = MakeRect(canvas->gameObject(), "Label", {.5f, .5f}, {.5f, .5f}, {}, {400, 300});
  auto* text = rt->gameObject()->AddComponent<Text>();
  text->text = "Съешь же ещё этих мягких французских булок, да выпей чаю";
  text->fontSize = 32;
  Frames();
  ASSERT_GT(text->lines().size(), 2u);
  EXPECT_LE(text->blockSize().x, 400.f);
  std::string joined;
  for (const std::string& line : text->lines()) joined += (joined.empty() ? "" : " ") + line;
  // Joining the lines with single spaces must give back the source text. A lost character, or a
  // break inside a word, would make the two differ.
  EXPECT_EQ(joined, text->text);
  EXPECT_GT(text->blockSize().y, static_cast<float>(text->lines().size() - 1) * 32.f);

  // The raster is cached: a colour change and more frames do not redraw it; new text does.
  const int rasters = text->rasterCount();
  text->color = {1, 0, 0, 1};
  Frames(3);
  EXPECT_EQ(text->rasterCount(), rasters);
  text->text = "Готово";
  Frames();
  // Exactly one more raster, even though both the length and the line count changed.
  EXPECT_EQ(text->rasterCount(), rasters + 1);
  EXPECT_EQ(text->lines().size(), 1u);
}

TEST_F(UiTest, EqualStatesBatchUnlessSomethingElseOverlapsBetween) {
  std::vector<uint8_t> px(4 * 4 * 4, 255);
  Texture other(4, 4, px, TextureWrap::Clamp, "other");
  Canvas* canvas = MakeCanvas();
  // A row of twenty non-overlapping items alternating white and `other`: two batches.
  for (int i = 0; i < 20; ++i) {
    // Items are 80 wide and 90 apart, so a gap of 10 keeps neighbours from overlapping and leaves
    // the batcher free to reorder them.
    Image* image = MakeImage(canvas->gameObject(), "Item", {-900.f + 90.f * static_cast<float>(i), 0}, {80, 80});
    if (i % 2) image->SetTexture(&other);
  }
  Frames();
  EXPECT_EQ(Renderer::Current().stats().overlayDrawCalls, 2);
  // A white image over one `other` image, then another `other` on top of it: that last one
  // cannot join the first `other` batch, so the order costs a third batch.
  MakeImage(canvas->gameObject(), "Over", {-810, 0}, {80, 80});
  MakeImage(canvas->gameObject(), "Top", {-810, 0}, {40, 40})->SetTexture(&other);
  Frames();
  // Three is the least that keeps the order at that spot: `other` from the row, white over it,
  // `other` on top. The statistic covers the latest frame, not a running sum.
  EXPECT_EQ(Renderer::Current().stats().overlayDrawCalls, 3);
  EXPECT_EQ(UiSystem::Current().stats().graphics, 22);
}

// Under a real GL context: the panel and button colours where they should be.
using pixel_test::HasDisplay;

// Uses no fixture, so it sets up the screen and resources and puts them back itself.
TEST(RenderPixelUi, PanelAndButtonColoursAndViewportClipping) {
  if (!HasDisplay()) GTEST_SKIP() << "no display (the test command runs these under xvfb-run)";
  const std::string previousRoot = Resources::Root();
  ASSERT_TRUE(Resources::SetRoot(RIDGELINE_RESOURCES));
  Window* window = pixel_test::SharedWindow();
  if (!window) GTEST_SKIP() << "no GL 3.3 window could be opened";
  Screen::SetSize(256, 256);
  {
    // The inner scope destroys the engine before the screen size and resource root are changed
    // back below.
    Engine engine;
    ASSERT_FALSE(Renderer::Install(engine, window).isNull());
    Canvas* canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
    // With scaling off, one canvas pixel is one screen pixel, so the sample points follow straight
    // from the layout: the 200×200 panel covers 28 to 228 both ways.
    canvas->scaleWithScreenSize = false;
    auto rect = [](GameObject* parent, const char* name, Vector2 pos, Vector2 size) {
      auto* rt = GameObject::Create(name, &parent->transform())->AddComponent<RectTransform>();
      rt->anchoredPosition = pos;
      rt->sizeDelta = size;
      return rt;
    };
    Image* panel = rect(canvas->gameObject(), "Panel", {}, {200, 200})->gameObject()->AddComponent<Image>();
    panel->spritePath = {"UI/Panel"};
    panel->type = ImageType::Sliced;
    panel->border = {40, 40, 40, 40};
    Image* button = rect(panel->gameObject(), "Button", {0, -50}, {120, 40})->gameObject()->AddComponent<Image>();
    Color::FromHex("#FFB627", button->color);
    RectTransform* viewport = rect(panel->gameObject(), "Viewport", {0, 50}, {100, 40});
    viewport->gameObject()->AddComponent<RectMask2D>();
    Image* wide = rect(viewport->gameObject(), "Wide", {}, {240, 40})->gameObject()->AddComponent<Image>();
    Color::FromHex("#3FA7D6", wide->color);
    engine.Frame(kFrame);
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(Renderer::Current().ReadPixels(rgba, w, h));
    // Takes y from the bottom, as the layout does, while the pixel rows run from the top: with a
    // height of 256, y = 78 is row 177. Each pixel is four bytes, and alpha is dropped.
    auto at = [&](int x, int yFromBottom) {
      const uint8_t* p = rgba.data() + (static_cast<size_t>(h - 1 - yFromBottom) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
      return std::array<int, 3>{p[0], p[1], p[2]};
    };
    // Allows a difference of 6 per channel, so small rounding in blending or filtering does not
    // fail the test.
    auto near = [](std::array<int, 3> got, std::array<int, 3> want) {
      for (int i = 0; i < 3; ++i)
        if (std::abs(got[i] - want[i]) > 6) return false;
      return true;
    };
    EXPECT_TRUE(near(at(128, 128), {0xFF, 0xFF, 0xFF})) << "panel centre";
    EXPECT_TRUE(near(at(128, 78), {0xFF, 0xB6, 0x27})) << "button";
    EXPECT_TRUE(near(at(128, 178), {0x3F, 0xA7, 0xD6})) << "inside the viewport";
    // The wide image would reach from x = 8 to 248, but its viewport ends at 178, so at 200 the
    // panel must show.
    EXPECT_TRUE(near(at(200, 178), {0xFF, 0xFF, 0xFF})) << "clipped outside the viewport, panel behind";
    EXPECT_TRUE(near(at(4, 4), {0x2B, 0x3A, 0x55})) << "background outside the panel";
    // This point is only 2 pixels inside the panel's square, within its 40-pixel corner slice.
    EXPECT_TRUE(near(at(30, 30), {0x2B, 0x3A, 0x55})) << "the rounded corner is transparent";
  }
  Screen::SetSize(1280, 720);
  Resources::SetRoot(previousRoot);
}

}  // namespace
