// The automation `tap`: an object by its path, or by its name alone when no root has that
// name; the errors a script writer reads when a name finds nothing, several objects, or
// only inactive ones.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/automation/Automation.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

using namespace engine;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// A bare engine with input, the null renderer and a 1920×1080 screen, holding a dialog
// of buttons on one canvas:
//   Canvas/Dialog/OkButton, Canvas/Dialog/Hidden (inactive), Canvas/Dialog/Play,
//   Canvas/Dialog/Twin and Canvas/Dialog/Spare/Twin, Canvas/Dialog/Sleeper (inactive),
//   and the root Loose, which no canvas holds.
class UiTapTest : public testing::Test {
 protected:
  void SetUp() override {
    previousRoot_ = Resources::Root();
    Resources::SetRoot(RIDGELINE_RESOURCES);
    Input::Reset();
    Screen::SetSize(1920, 1080);
    engine_ = std::make_unique<Engine>();
    engine_->AddHook(FrameSlot::Input, [] { Input::BeginFrame(); });
    Renderer::Current();
    canvas_ = GameObject::Create("Canvas")->AddComponent<Canvas>();
    dialog_ = Box(canvas_->gameObject(), "Dialog", {}, {1600, 900});
    Tappable(dialog_, "OkButton", {-500, 300});
    Tappable(dialog_, "Hidden", {-250, 300})->SetActive(false);
    Tappable(dialog_, "Play", {0, 300});
    Tappable(dialog_, "Twin", {250, 300});
    Tappable(Box(dialog_, "Spare", {0, -200}, {800, 300}), "Twin", {0, 0});
    Tappable(dialog_, "Sleeper", {500, 300})->SetActive(false);
    GameObject::Create("Loose");
    Frames();
  }
  void TearDown() override {
    engine_.reset();
    Input::Reset();
    Screen::SetSize(1280, 720);
    if (!previousRoot_.empty()) Resources::SetRoot(previousRoot_);
  }

  static GameObject* Box(GameObject* parent, const char* name, Vector2 pos, Vector2 size) {
    GameObject* go = GameObject::Create(name, &parent->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return go;
  }
  // A 200×120 button that counts its clicks under its own name.
  GameObject* Tappable(GameObject* parent, const char* name, Vector2 pos) {
    GameObject* go = Box(parent, name, pos, {200, 120});
    go->AddComponent<Image>();
    GameObject* self = go;
    go->AddComponent<Button>()->onClick.Add(this, [this, self] { clicks_.push_back(self->Path()); });
    return go;
  }
  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) engine_->Frame(kFrame);
  }
  // Taps and lets the press and the release reach the button; the error text otherwise.
  std::optional<std::string> Tap(const std::string& what) {
    auto error = UiSystem::Current().Tap(what);
    Frames(3);
    return error;
  }

  std::unique_ptr<Engine> engine_;
  std::string previousRoot_;
  Canvas* canvas_ = nullptr;
  GameObject* dialog_ = nullptr;
  std::vector<std::string> clicks_;
};

struct FoundCase {
  const char* name;
  const char* what;
  const char* tapped;  // the path of the button that must see the click
};

void PrintTo(const FoundCase& c, std::ostream* out) { *out << c.what; }

class UiTapFoundTest : public UiTapTest, public testing::WithParamInterface<FoundCase> {};

TEST_P(UiTapFoundTest, ClicksTheOneButtonMeant) {
  const auto error = Tap(GetParam().what);
  EXPECT_FALSE(error.has_value()) << error.value_or("");
  EXPECT_EQ(clicks_, std::vector<std::string>{GetParam().tapped});
}

INSTANTIATE_TEST_SUITE_P(Ui, UiTapFoundTest, testing::Values(
    FoundCase{"Path", "Canvas/Dialog/OkButton", "Canvas/Dialog/OkButton"},
    FoundCase{"Name", "OkButton", "Canvas/Dialog/OkButton"},
    FoundCase{"PathWhereTheNameFitsTwo", "Canvas/Dialog/Spare/Twin", "Canvas/Dialog/Spare/Twin"}),
    [](const auto& info) { return std::string(info.param.name); });

struct FailCase {
  const char* name;
  const char* what;
  std::vector<const char*> said;     // every text the error must hold
  std::vector<const char*> notSaid;  // texts it must not hold
};

void PrintTo(const FailCase& c, std::ostream* out) { *out << c.what; }

class UiTapFailTest : public UiTapTest, public testing::WithParamInterface<FailCase> {};

TEST_P(UiTapFailTest, SaysWhyAndTapsNothing) {
  const auto error = Tap(GetParam().what);
  ASSERT_TRUE(error.has_value());
  EXPECT_THAT(*error, HasSubstr(std::string("tap ") + GetParam().what + ":"));
  for (const char* text : GetParam().said) EXPECT_THAT(*error, HasSubstr(text));
  for (const char* text : GetParam().notSaid) EXPECT_THAT(*error, Not(HasSubstr(text)));
  EXPECT_TRUE(clicks_.empty());
}

INSTANTIATE_TEST_SUITE_P(Ui, UiTapFailTest, testing::Values(
    FailCase{"UnknownName", "Missing", {"no such object", "named Missing"}, {}},
    FailCase{"UnknownPath", "Canvas/Dialog/Missing", {"no such object"}, {}},
    FailCase{"InactiveByPath", "Canvas/Dialog/Hidden", {"inactive"}, {}},
    FailCase{"InactiveByName", "Hidden", {"inactive", "Canvas/Dialog/Hidden"}, {}},
    FailCase{"NameFitsTwo", "Twin", {"2 active UI objects", "Canvas/Dialog/Twin", "Canvas/Dialog/Spare/Twin"}, {"more"}},
    FailCase{"RootUnderNoCanvas", "Loose", {"not under any canvas"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A tap stands for a player's press at the object's centre, so it fails where that press
// would reach something else: a panel on top, or nothing at all.
TEST_F(UiTapTest, APressThatWouldReachSomethingElseIsNoTap) {
  GameObject* cover = Box(dialog_, "Cover", {-500, 300}, {300, 200});
  cover->AddComponent<Image>();
  Tappable(dialog_, "Ghost", {-500, -300})->GetComponent<Image>()->raycastTarget = false;
  GameObject* play = nullptr;
  for (const auto& child : dialog_->transform().children())
    if (child->name() == "Play") play = child.get();
  ASSERT_NE(play, nullptr);
  GameObject* label = Box(play, "Label", {}, {150, 60});
  label->AddComponent<Image>()->raycastTarget = false;
  Frames();

  auto error = Tap("OkButton");
  ASSERT_TRUE(error.has_value());
  EXPECT_THAT(*error, HasSubstr("covered by Canvas/Dialog/Cover"));
  error = Tap("Ghost");
  ASSERT_TRUE(error.has_value());
  EXPECT_THAT(*error, HasSubstr("nothing at its centre takes a tap"));
  EXPECT_TRUE(clicks_.empty());

  // A part of a button that lets the pointer through taps the button it belongs to.
  error = Tap("Canvas/Dialog/Play/Label");
  EXPECT_FALSE(error.has_value()) << error.value_or("");
  EXPECT_EQ(clicks_, std::vector<std::string>{"Canvas/Dialog/Play"});
}

TEST_F(UiTapTest, ABareNameOnlyCountsActiveObjectsUnderAnEnabledCanvas) {
  // Another Sleeper, active, on a disabled canvas of its own: neither it nor the inactive
  // one can take a tap.
  Canvas* off = GameObject::Create("Drawer")->AddComponent<Canvas>();
  Tappable(off->gameObject(), "Sleeper", {});
  off->SetEnabled(false);
  Frames();
  auto error = Tap("Sleeper");
  ASSERT_TRUE(error.has_value());
  EXPECT_THAT(*error, HasSubstr("inactive"));
  EXPECT_THAT(*error, HasSubstr("Canvas/Dialog/Sleeper"));
  // Waking the inactive one leaves exactly one candidate.
  dialog_->transform().Find("Sleeper")->gameObject()->SetActive(true);
  Frames();
  EXPECT_EQ(Tap("Sleeper"), std::nullopt);
  EXPECT_EQ(clicks_, std::vector<std::string>{"Canvas/Dialog/Sleeper"});
}

TEST_F(UiTapTest, ABareNameSearchesThePersistentSceneToo) {
  Canvas* overlay = GameObject::Create("Overlay")->AddComponent<Canvas>();
  overlay->sortingOrder = 5;
  Tappable(overlay->gameObject(), "Resume", {0, -300});
  DontDestroyOnLoad(overlay->gameObject());
  Frames();
  EXPECT_EQ(Tap("Resume"), std::nullopt);
  EXPECT_EQ(clicks_, std::vector<std::string>{"Overlay/Resume"});
  // A second Resume in the active scene makes the name ambiguous.
  Tappable(dialog_, "Resume", {-500, -300});
  Frames();
  auto error = Tap("Resume");
  ASSERT_TRUE(error.has_value());
  EXPECT_THAT(*error, HasSubstr("Canvas/Dialog/Resume"));
  EXPECT_THAT(*error, HasSubstr("Overlay/Resume"));
}

TEST_F(UiTapTest, ANameSharedWithACoveredObjectMeansTheOneAFingerReaches) {
  // A popup over the dialog: both have a Close, but the popup's panel covers the dialog's.
  Tappable(dialog_, "Close", {-500, -300});
  Canvas* popup = GameObject::Create("Popup")->AddComponent<Canvas>();
  popup->sortingOrder = 5;
  GameObject* panel = Box(popup->gameObject(), "Panel", {-300, -200}, {900, 600});
  panel->AddComponent<Image>();
  Tappable(panel, "Close", {200, 0});
  Frames();
  EXPECT_EQ(Tap("Close"), std::nullopt);
  EXPECT_EQ(clicks_, std::vector<std::string>{"Popup/Panel/Close"});
  // Moved off the panel's edge, both could take a press again: the name is ambiguous.
  panel->GetComponent<RectTransform>()->anchoredPosition = {500, 200};
  Frames();
  auto error = Tap("Close");
  ASSERT_TRUE(error.has_value());
  EXPECT_THAT(*error, HasSubstr("2 active UI objects"));
  EXPECT_EQ(clicks_.size(), 1u);
}

TEST_F(UiTapTest, ManyCandidatesAreNamedUpToEightThenCounted) {
  for (int i = 0; i < 11; ++i) {
    GameObject* row = Box(dialog_, ("Row" + std::to_string(i)).c_str(), {0, -400 + 10.f * i}, {100, 10});
    Box(row, "Cell", {}, {100, 10});
  }
  Frames();
  auto error = Tap("Cell");
  ASSERT_TRUE(error.has_value());
  EXPECT_THAT(*error, HasSubstr("11 active UI objects"));
  for (int i = 0; i < 8; ++i) EXPECT_THAT(*error, HasSubstr("Canvas/Dialog/Row" + std::to_string(i) + "/Cell"));
  EXPECT_THAT(*error, Not(HasSubstr("Row8/Cell")));
  EXPECT_THAT(*error, HasSubstr("and 3 more"));
}

TEST_F(UiTapTest, ARootOfThatNameWinsOverObjectsBelowOtherRoots) {
  // "Play" is both a root canvas holding a button and a button inside the dialog: the
  // name is a valid path, so it means the root, as it always did.
  Canvas* play = GameObject::Create("Play")->AddComponent<Canvas>();
  play->sortingOrder = 10;
  play->gameObject()->AddComponent<Image>();
  play->gameObject()->AddComponent<Button>()->onClick.Add(this, [this] { clicks_.push_back("Play"); });
  Frames();
  EXPECT_EQ(Tap("Play"), std::nullopt);
  EXPECT_EQ(clicks_, std::vector<std::string>{"Play"});
}

TEST_F(UiTapTest, AScriptTapByNameFailsWithTheCandidates) {
  Automation script(AutomationScript::Parse("tap OkButton\nframes 3\ntap Twin\n", "tap.auto"));
  for (int i = 0; i < 10 && !script.finished() && !script.failed(); ++i) {
    script.Step();
    Frames();
  }
  EXPECT_EQ(clicks_, std::vector<std::string>{"Canvas/Dialog/OkButton"});
  ASSERT_TRUE(script.failed());
  EXPECT_THAT(script.failure(), HasSubstr("tap.auto:3:"));
  EXPECT_THAT(script.failure(), HasSubstr("Canvas/Dialog/Spare/Twin"));
}

}  // namespace
