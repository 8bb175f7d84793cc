// Keyboard and gamepad focus navigation: which objects take the focus, where a direction
// key moves it, what "submit" presses, how the focus survives its object going, when the
// frame shows, and that a focused list entry is scrolled into its view. A bare engine
// ticked at a fixed step; keys come in through the real input path.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiSystem.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// "B12", "R3": built by appending, which GCC's optimiser does not mistake for an overlap.
std::string Named(char letter, int a, int b = -1) {
  std::string out(1, letter);
  out.append(std::to_string(a));
  if (b >= 0) out.append(std::to_string(b));
  return out;
}

// A click handler that is no Button, as a list entry is.
class ClickLog : public Component, public IPointerClickHandler, public IPointerDownHandler, public IPointerUpHandler {
 public:
  std::vector<std::string>* log = nullptr;
  void OnPointerDown(PointerEventData&) override { log->push_back("down"); }
  void OnPointerUp(PointerEventData&) override { log->push_back("up"); }
  void OnPointerClick(PointerEventData&) override { log->push_back("click"); }
};

// A 1920×1080 screen with one canvas; `Panel` is the scope. The arrow keys, Return and the
// names bound as the game binds them.
class UiFocusTest : public testing::Test {
 protected:
  void SetUp() override {
    previousRoot_ = Resources::Root();
    Resources::SetRoot(RIDGELINE_RESOURCES);
    Input::Reset();
    Input::BindButton(FocusNavigator::kUp, {"Up"});
    Input::BindButton(FocusNavigator::kDown, {"Down"});
    Input::BindButton(FocusNavigator::kLeft, {"Left"});
    Input::BindButton(FocusNavigator::kRight, {"Right"});
    Input::BindButton(FocusNavigator::kSubmit, {"Return"});
    Screen::SetSize(1920, 1080);
    engine_ = std::make_unique<Engine>();
    engine_->AddHook(FrameSlot::Input, [] { Input::BeginFrame(); });
    Renderer::Current();
    canvas_ = GameObject::Create("Canvas")->AddComponent<Canvas>();
    canvas_->gameObject()->AddComponent<RectTransform>();
    panel_ = Box(canvas_->gameObject(), "Panel", {}, {1800, 1000});
  }
  void TearDown() override {
    engine_.reset();
    Input::Reset();
    Screen::SetSize(1280, 720);
    if (!previousRoot_.empty()) Resources::SetRoot(previousRoot_);
  }

  FocusNavigator& Nav() { return UiSystem::Current().focus(); }
  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) engine_->Frame(kFrame);
  }
  // A key pressed for one frame and let go the next, as a player taps it.
  void Key(const char* name) {
    Input::QueueKey(name, true);
    Frames();
    Input::QueueKey(name, false);
    Frames();
  }
  void Scope(GameObject* root, GameObject* defaultFocus = nullptr) {
    Nav().SetScope(root, defaultFocus);
    Frames();
  }
  std::string Focused() {
    GameObject* f = Nav().focused();
    return f ? f->name() : "(none)";
  }

  static GameObject* Box(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size) {
    GameObject* go = GameObject::Create(name, &parent->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return go;
  }
  // A 160×100 button that logs its clicks under its name.
  GameObject* Clickable(GameObject* parent, const std::string& name, Vector2 pos, Vector2 size = {160, 100}) {
    GameObject* go = Box(parent, name, pos, size);
    go->AddComponent<Image>();
    go->AddComponent<Button>()->onClick.Add(this, [this, name] { clicks_.push_back(name); });
    return go;
  }
  // A 3×3 grid of buttons "B<column><row>", 300 apart, row 0 at the top.
  void Grid(GameObject* parent) {
    for (int c = 0; c < 3; ++c)
      for (int r = 0; r < 3; ++r)
        Clickable(parent, Named('B', c, r), {300.f * (c - 1), 300.f * (1 - r)});
  }
  GameObject* Find(const std::string& path) { return engine_->scenes().activeScene()->Find("Canvas/Panel/" + path); }

  std::unique_ptr<Engine> engine_;
  std::string previousRoot_;
  Canvas* canvas_ = nullptr;
  GameObject* panel_ = nullptr;
  std::vector<std::string> clicks_;
};

struct MoveCase {
  const char* from;
  const char* key;
  const char* to;
};

class UiFocusMoveTest : public UiFocusTest, public testing::WithParamInterface<MoveCase> {};

TEST_P(UiFocusMoveTest, ADirectionKeyFocusesTheNearestButtonThatWay) {
  Grid(panel_);
  // A wide button under the grid: straight below every button of the bottom row.
  Clickable(panel_, "Wide", {0, -420}, {900, 80});
  Scope(panel_);
  Key("Down");  // the first key shows the focus
  Nav().SetFocus(Find(GetParam().from));
  Key(GetParam().key);
  EXPECT_EQ(Focused(), GetParam().to);
}

INSTANTIATE_TEST_SUITE_P(Ui, UiFocusMoveTest, testing::Values(
    MoveCase{"B11", "Up", "B10"}, MoveCase{"B11", "Down", "B12"}, MoveCase{"B11", "Left", "B01"},
    MoveCase{"B11", "Right", "B21"},
    // Nothing further that way: the focus stays (no wrapping).
    MoveCase{"B00", "Up", "B00"}, MoveCase{"B00", "Left", "B00"}, MoveCase{"B21", "Right", "B21"},
    // A diagonal neighbour is never nearer than the straight one.
    MoveCase{"B00", "Right", "B10"}, MoveCase{"B02", "Up", "B01"},
    // The wide button's centre is off to the side of the corner buttons, but it lies below them.
    MoveCase{"B02", "Down", "Wide"}, MoveCase{"B22", "Down", "Wide"}, MoveCase{"B12", "Down", "Wide"}),
    [](const auto& info) { return std::string(info.param.from) + info.param.key; });

TEST_F(UiFocusTest, OnlyInteractableButtonsAndClickHandlersWithAHitGraphicTakeTheFocus) {
  Clickable(panel_, "Plain", {-600, 0});
  Clickable(panel_, "Inactive", {-400, 0})->SetActive(false);
  Clickable(panel_, "Disabled", {-200, 0})->GetComponent<Button>()->interactable = false;
  Clickable(panel_, "NoHit", {0, 0})->GetComponent<Image>()->raycastTarget = false;
  GameObject* grouped = Box(panel_, "Group", {200, 0}, {160, 100});
  grouped->AddComponent<CanvasGroup>()->interactable = false;
  Clickable(grouped, "InGroup", {0, 0});
  GameObject* entry = Box(panel_, "Entry", {400, 0}, {160, 100});
  entry->AddComponent<ClickLog>();
  Box(entry, "Picture", {}, {160, 100})->AddComponent<Image>();  // its hit graphic is a child
  GameObject* bare = Box(panel_, "Bare", {600, 0}, {160, 100});  // a handler nothing can hit
  bare->AddComponent<ClickLog>();
  Scope(panel_);
  std::vector<std::string> names;
  for (GameObject* go : Nav().Focusables()) names.push_back(go->name());
  EXPECT_EQ(names, (std::vector<std::string>{"Plain", "Entry"}));
}

TEST_F(UiFocusTest, TheFocusStaysInsideItsScope) {
  GameObject* left = Box(panel_, "Left", {-500, 0}, {600, 600});
  GameObject* right = Box(panel_, "Right", {500, 0}, {600, 600});
  Clickable(left, "A", {0, 0});
  Clickable(right, "B", {0, 0});
  Scope(left);
  Key("Right");
  EXPECT_EQ(Focused(), "A");
  Key("Right");
  EXPECT_EQ(Focused(), "A");
  EXPECT_FALSE(Nav().IsFocusable(*Find("Right/B")));
  // No scope: the keys move nothing and focus nothing.
  Scope(nullptr);
  Key("Right");
  EXPECT_EQ(Focused(), "(none)");
  EXPECT_EQ(Nav().highlightCanvas(), nullptr);
}

TEST_F(UiFocusTest, NothingShowsUntilTheFirstKeyWhichFocusesTheDefaultWithoutMoving) {
  Grid(panel_);
  Scope(panel_);
  EXPECT_EQ(Focused(), "(none)");
  EXPECT_FALSE(Nav().highlightShown());
  EXPECT_EQ(Nav().highlightCanvas(), nullptr);
  Key("Right");
  EXPECT_EQ(Focused(), "B00");  // the top-left one, not its right neighbour
  EXPECT_EQ(Nav().highlightCanvas(), canvas_);
  ASSERT_NE(Nav().highlightObject(), nullptr);
  // The frame sits a little outside the focused button.
  const Rect frame = Nav().highlightObject()->GetComponent<RectTransform>()->rect();
  const Rect button = Find("B00")->GetComponent<RectTransform>()->drawnRect();
  EXPECT_LT(frame.x, button.x);
  EXPECT_GT(frame.xMax(), button.xMax());
  EXPECT_LT(frame.y, button.y);
  EXPECT_GT(frame.yMax(), button.yMax());
  Key("Right");
  EXPECT_EQ(Focused(), "B10");
}

TEST_F(UiFocusTest, APointerPressHidesTheFrameUntilTheNextKey) {
  Grid(panel_);
  Scope(panel_);
  Key("Down");
  ASSERT_TRUE(Nav().highlightShown());
  Input::QueueMouse(0, true, {20, 20});
  Frames();
  Input::QueueMouse(0, false, {20, 20});
  Frames();
  EXPECT_FALSE(Nav().highlightShown());
  EXPECT_EQ(Nav().highlightCanvas(), nullptr);
  // The next key shows the focus where it was, without moving it.
  Key("Down");
  EXPECT_EQ(Focused(), "B00");
  EXPECT_TRUE(Nav().highlightShown());
}

TEST_F(UiFocusTest, ANewScopeStartsAtItsDefaultFocus) {
  GameObject* first = Box(panel_, "First", {-500, 0}, {600, 600});
  GameObject* popup = Box(panel_, "Popup", {500, 0}, {600, 600});
  Clickable(first, "A", {0, 0});
  Clickable(popup, "Close", {-150, 150});
  GameObject* ok = Clickable(popup, "Ok", {0, -150});
  Scope(first);
  Key("Down");
  EXPECT_EQ(Focused(), "A");
  Scope(popup, ok);
  Frames();
  EXPECT_EQ(Focused(), "Ok");
  // Without a default the top-left-most one.
  Scope(first);
  Scope(popup);
  Frames();
  EXPECT_EQ(Focused(), "Close");
}

TEST_F(UiFocusTest, SubmitPressesTheFocusedButtonOnceAsATouchWould) {
  Grid(panel_);
  Scope(panel_);
  Key("Down");
  Key("Right");
  ASSERT_EQ(Focused(), "B10");
  Input::QueueKey("Return", true);
  Frames();
  EXPECT_TRUE(clicks_.empty());  // a touch clicks on release
  EXPECT_TRUE(Find("B10")->GetComponent<Button>()->isPressed());
  Input::QueueKey("Return", false);
  Frames();
  EXPECT_EQ(clicks_, std::vector<std::string>{"B10"});
  EXPECT_FALSE(Find("B10")->GetComponent<Button>()->isPressed());
}

TEST_F(UiFocusTest, SubmitReachesAClickHandlerThatIsNoButton) {
  std::vector<std::string> log;
  GameObject* entry = Box(panel_, "Entry", {0, 0}, {300, 120});
  entry->AddComponent<Image>();
  entry->AddComponent<ClickLog>()->log = &log;
  Scope(panel_);
  Key("Down");
  Key("Return");
  EXPECT_EQ(log, (std::vector<std::string>{"down", "up", "click"}));
}

TEST_F(UiFocusTest, MovingAwayWhileSubmitIsHeldLetsGoWithoutAClick) {
  Grid(panel_);
  Scope(panel_);
  Key("Down");
  Input::QueueKey("Return", true);
  Frames();
  Key("Right");
  Input::QueueKey("Return", false);
  Frames();
  EXPECT_TRUE(clicks_.empty());
  EXPECT_FALSE(Find("B00")->GetComponent<Button>()->isPressed());
}

struct GoneCase {
  const char* name;
  void (*remove)(GameObject*);
};

class UiFocusGoneTest : public UiFocusTest, public testing::WithParamInterface<GoneCase> {};

TEST_P(UiFocusGoneTest, TheFocusMovesToTheNearestRemainingButton) {
  Clickable(panel_, "Far", {-700, 0});
  Clickable(panel_, "Gone", {0, 0});
  Clickable(panel_, "Near", {250, 0});
  Scope(panel_);
  Key("Down");
  Nav().SetFocus(Find("Gone"));
  GetParam().remove(Find("Gone"));
  Frames(2);
  EXPECT_EQ(Focused(), "Near");
}

INSTANTIATE_TEST_SUITE_P(Ui, UiFocusGoneTest, testing::Values(
    GoneCase{"Destroyed", [](GameObject* go) { Destroy(go); }},
    GoneCase{"Deactivated", [](GameObject* go) { go->SetActive(false); }},
    GoneCase{"MadeNonInteractable", [](GameObject* go) { go->GetComponent<Button>()->interactable = false; }}),
    [](const auto& info) { return std::string(info.param.name); });

struct HoldCase {
  int frames;  // frames the key is held, at 60 a second
  int moves;   // moves it makes: one at the press, then repeats after 0.4 s every 0.12 s
};

class UiFocusHoldTest : public UiFocusTest, public testing::WithParamInterface<HoldCase> {};

TEST_P(UiFocusHoldTest, AHeldDirectionRepeatsAfterADelay) {
  for (int i = 0; i < 12; ++i) Clickable(panel_, Named('R', i), {-880.f + 160.f * i, 0}, {120, 100});
  Scope(panel_);
  Key("Left");  // shows the focus on R0
  Input::QueueKey("Right", true);
  Frames(GetParam().frames);
  Input::QueueKey("Right", false);
  Frames();
  EXPECT_EQ(Focused(), Named('R', GetParam().moves));
}

INSTANTIATE_TEST_SUITE_P(Ui, UiFocusHoldTest, testing::Values(
    HoldCase{1, 1}, HoldCase{20, 1}, HoldCase{23, 1}, HoldCase{26, 2}, HoldCase{30, 2}, HoldCase{34, 3},
    HoldCase{60, 6}),
    [](const auto& info) { return "Held" + std::to_string(info.param.frames); });

TEST_F(UiFocusTest, AFocusedEntryOutsideItsListViewIsScrolledIntoView) {
  // A 600×400 viewport over a column of ten 120-high entries, 150 apart, the first at the top.
  GameObject* list = Box(panel_, "List", {}, {600, 400});
  list->AddComponent<Image>()->raycastTarget = false;
  list->AddComponent<RectMask2D>();
  GameObject* content = Box(list, "Content", {}, {600, 1500});
  auto* contentRt = content->GetComponent<RectTransform>();
  contentRt->anchorMin = contentRt->anchorMax = {0.5f, 1.f};
  contentRt->pivot = {0.5f, 1.f};
  auto* scroll = list->AddComponent<ScrollRect>();
  scroll->content = contentRt;
  scroll->horizontal = false;
  for (int i = 0; i < 10; ++i) {
    GameObject* entry = Clickable(content, Named('E', i), {0, -75.f - 150.f * i}, {560, 120});
    auto* rt = entry->GetComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0.5f, 1.f};
  }
  Scope(panel_);
  Key("Down");
  ASSERT_EQ(Focused(), "E0");
  const Rect view = list->GetComponent<RectTransform>()->rect();
  for (int i = 1; i <= 6; ++i) {
    Key("Down");
    ASSERT_EQ(Focused(), Named('E', i));
    const Rect r = Find("List/Content/E" + std::to_string(i))->GetComponent<RectTransform>()->rect();
    EXPECT_GE(r.y, view.y - 0.01f) << "E" << i;
    EXPECT_LE(r.yMax(), view.yMax() + 0.01f) << "E" << i;
  }
  // And back up: the first entry's top shows again.
  for (int i = 0; i < 6; ++i) Key("Up");
  const Rect first = Find("List/Content/E0")->GetComponent<RectTransform>()->rect();
  EXPECT_LE(first.yMax(), view.yMax() + 0.01f);
  EXPECT_GE(first.y, view.y - 0.01f);
}

}  // namespace
