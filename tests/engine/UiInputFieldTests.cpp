// The text field: what typing puts in through its content filter, what Backspace, Return,
// Escape and a press elsewhere do to an edit, that the keys of an edit belong to it and
// not to the focus navigation, and the automation `type` command with its errors. A bare
// engine ticked at a fixed step; taps, keys and typed text come in through the real input
// path.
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
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

using namespace engine;
using ::testing::HasSubstr;

namespace {

// Works one field and one button through queued input, then reads back the field's text, what its
// Text component shows, the focus and the recorded events. Queued keys, taps and text take effect
// in the next ticked frame, so the helpers queue first and tick after. An edit that ends adds its
// text to a list, which lets a test check the final text and that the end was raised just once.
// The later tests run automation scripts against the same scene, one step per frame.
constexpr double kFrame = 1.0 / 60.0;

// A 1920×1080 screen with one canvas holding `Field` (a number field with its Text and
// placeholder) and the button `Other`; Return and the arrows bound as the game binds them.
class UiInputFieldTest : public testing::Test {
 protected:
  void SetUp() override {
    previousRoot_ = Resources::Root();
    Resources::SetRoot(RIDGELINE_RESOURCES);
    Input::Reset();
    Input::BindButton(FocusNavigator::kUp, {"Up"});
    Input::BindButton(FocusNavigator::kDown, {"Down"});
    Input::BindButton(FocusNavigator::kSubmit, {"Return"});
    // Escape is also bound as an ordinary button, so during an edit one press has two possible
    // readers. The Escape test checks that the field claims it.
    Input::BindButton("back", {"Escape"});
    Screen::SetSize(1920, 1080);
    engine_ = std::make_unique<Engine>();
    // The bare engine gets its input step here. With BeginFrame in the Input slot, whatever was
    // queued before a Frame call is seen within that same frame.
    engine_->AddHook(FrameSlot::Input, [] { Input::BeginFrame(); });
    Renderer::Current();
    canvas_ = GameObject::Create("Canvas")->AddComponent<Canvas>();
    canvas_->gameObject()->AddComponent<RectTransform>();
    field_ = MakeField(canvas_->gameObject(), "Field", {0, 200});
    field_->onEndEdit.Add(this, [this](const std::string& text) { ended_.push_back(text); });
    GameObject* other = Box(canvas_->gameObject(), "Other", {0, -200});
    other->AddComponent<Image>();
    other->AddComponent<Button>()->onClick.Add(this, [this] { ++otherClicks_; });
    Frames();
  }
  // The engine goes first, and with it the scene that canvas_ and field_ point into. Input, the
  // screen size and the resource root are global and outlive the test, so they are put back for
  // the next one.
  void TearDown() override {
    engine_.reset();
    Input::Reset();
    Screen::SetSize(1280, 720);
    if (!previousRoot_.empty()) Resources::SetRoot(previousRoot_);
  }

  static GameObject* Box(GameObject* parent, const char* name, Vector2 pos, Vector2 size = {400, 100}) {
    GameObject* go = GameObject::Create(name, &parent->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return go;
  }
  // The Image is what a press hits. Both child texts have raycastTarget off, since they cover the
  // field at the same size and would otherwise take the hit themselves. The field accepts integers
  // unless a test changes contentType before typing.
  static InputField* MakeField(GameObject* parent, const char* name, Vector2 pos) {
    GameObject* go = Box(parent, name, pos);
    go->AddComponent<Image>();
    auto* field = go->AddComponent<InputField>();
    field->contentType = InputContentType::IntegerNumber;
    GameObject* text = Box(go, "Text", {});
    field->textComponent = text->AddComponent<Text>();
    field->textComponent->raycastTarget = false;
    GameObject* placeholder = Box(go, "Placeholder", {});
    auto* hint = placeholder->AddComponent<Text>();
    hint->text = "coins";
    hint->raycastTarget = false;
    field->placeholder = hint;
    return field;
  }
  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) engine_->Frame(kFrame);
  }
  // Press and release get a frame each. A test that must look at the state between the two queues
  // the key itself.
  void Key(const char* name) {
    Input::QueueKey(name, true);
    Frames();
    Input::QueueKey(name, false);
    Frames();
  }
  // A nullopt result means the tap was accepted. A failed ASSERT leaves only this helper, and the
  // test body carries on after it. The three frames let the press and release play out before the
  // caller looks.
  void Tap(const char* name) {
    ASSERT_EQ(UiSystem::Current().Tap(name), std::nullopt);
    Frames(3);
  }
  // Text travels separately from key presses, and the whole string arrives within one frame.
  void Type(const std::string& text) {
    Input::QueueText(text);
    Frames();
  }
  bool PlaceholderShown() const { return field_->placeholder->isActiveAndEnabled(); }

  std::unique_ptr<Engine> engine_;
  std::string previousRoot_;
  Canvas* canvas_ = nullptr;
  InputField* field_ = nullptr;
  // One entry per ended edit. Comparing the whole vector catches a second onEndEdit as well as a
  // wrong text.
  std::vector<std::string> ended_;
  // Stays empty unless a test subscribes to onValueChanged itself.
  std::vector<std::string> changed_;
  int otherClicks_ = 0;
};

struct FilterCase {
  const char* name;
  InputContentType type;
  // 0 means no limit: the Digits case has 0 and keeps all three digits.
  int limit;
  std::vector<const char*> typed;  // one entry per frame of typing
  const char* shown;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const FilterCase& c, std::ostream* out) { *out << c.name; }

class UiInputFieldFilterTest : public UiInputFieldTest, public testing::WithParamInterface<FilterCase> {};

TEST_P(UiInputFieldFilterTest, TypedTextPassesTheFilterAndReturnEndsTheEdit) {
  field_->contentType = GetParam().type;
  field_->characterLimit = GetParam().limit;
  Tap("Field");
  ASSERT_TRUE(field_->isFocused());
  EXPECT_TRUE(Input::textInputActive());
  for (const char* typed : GetParam().typed) Type(typed);
  EXPECT_EQ(field_->text(), GetParam().shown);
  // The caret exists only in the displayed Text: after typing 123 the component holds "123|" while
  // text() is "123". Once the edit ends, both are equal again.
  EXPECT_EQ(field_->textComponent->text, std::string(GetParam().shown) + "|") << "the caret follows the text";
  Key("Return");
  EXPECT_FALSE(field_->isFocused());
  EXPECT_FALSE(Input::textInputActive());
  EXPECT_EQ(field_->textComponent->text, GetParam().shown);
  EXPECT_EQ(ended_, std::vector<std::string>{GetParam().shown});
}

// In MinusOnlyFirst, "5-" leaves 5 because the minus is not first, "-" adds nothing, and "--7"
// adds only the 7, giving 57. In LimitCountsCharacters, each letter takes two bytes in UTF-8, so a
// limit of 3 counted in bytes would cut the second letter in half. The names become test names and
// must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Ui, UiInputFieldFilterTest, testing::Values(
    FilterCase{"Digits", InputContentType::IntegerNumber, 0, {"1", "2", "3"}, "123"},
    FilterCase{"LettersDropped", InputContentType::IntegerNumber, 0, {"12a", "b3"}, "123"},
    FilterCase{"LeadingMinus", InputContentType::IntegerNumber, 0, {"-", "5"}, "-5"},
    FilterCase{"MinusOnlyFirst", InputContentType::IntegerNumber, 0, {"5-", "-", "--7"}, "57"},
    FilterCase{"SpacesDropped", InputContentType::IntegerNumber, 0, {" 7", " "}, "7"},
    FilterCase{"Limit", InputContentType::IntegerNumber, 3, {"12345"}, "123"},
    FilterCase{"StandardTakesAnyText", InputContentType::Standard, 0, {"Ab ", "жё-1"}, "Ab жё-1"},
    FilterCase{"LimitCountsCharacters", InputContentType::Standard, 3, {"жёжё"}, "жёж"}),
    [](const auto& info) { return std::string(info.param.name); });

// Ж is two bytes in UTF-8, so removing a single byte would leave a broken character behind. The
// third Backspace meets an empty field and must neither fail nor end the edit.
TEST_F(UiInputFieldTest, BackspaceTakesOutWholeCharacters) {
  field_->contentType = InputContentType::Standard;
  Tap("Field");
  Type("aЖ");
  Key("Backspace");
  EXPECT_EQ(field_->text(), "a");
  Key("Backspace");
  Key("Backspace");
  EXPECT_EQ(field_->text(), "");
  EXPECT_TRUE(field_->isFocused());
}

TEST_F(UiInputFieldTest, EscapeRestoresTheTextAndClosesNothing) {
  field_->SetText("42");
  Tap("Field");
  Type("7");
  EXPECT_EQ(field_->text(), "427");
  // Queued by hand rather than through Key, because KeyboardBusy has to be read in the frame of
  // the press, before the release frame clears it.
  Input::QueueKey("Escape", true);
  Frames();
  EXPECT_TRUE(InputField::KeyboardBusy()) << "the back key of this frame belongs to the field";
  Input::QueueKey("Escape", false);
  Frames();
  EXPECT_FALSE(InputField::KeyboardBusy());
  EXPECT_FALSE(field_->isFocused());
  EXPECT_EQ(field_->text(), "42");
  // Cancelling raises onEndEdit too, with the restored text and not the typed 427.
  EXPECT_EQ(ended_, std::vector<std::string>{"42"});
}

// The 5 arrives in a frame with no edit open. It must not be kept and turn up when the later tap
// starts one.
TEST_F(UiInputFieldTest, TextTypedOutsideAnEditIsDropped) {
  Type("5");
  Tap("Field");
  EXPECT_EQ(field_->text(), "");
}

TEST_F(UiInputFieldTest, APressElsewhereEndsTheEditAndStillReachesItsButton) {
  Tap("Field");
  Type("9");
  Tap("Other");
  EXPECT_FALSE(field_->isFocused());
  EXPECT_EQ(ended_, std::vector<std::string>{"9"});
  EXPECT_EQ(otherClicks_, 1);
}

TEST_F(UiInputFieldTest, ThePlaceholderStandsInForAnEmptyFieldOnly) {
  EXPECT_TRUE(PlaceholderShown());
  Tap("Field");
  EXPECT_FALSE(PlaceholderShown()) << "the caret shows where typing goes";
  Type("3");
  Key("Return");
  EXPECT_FALSE(PlaceholderShown());
  // No frame is ticked after this call, so SetText itself must bring the placeholder back.
  field_->SetText("");
  EXPECT_TRUE(PlaceholderShown());
}

TEST_F(UiInputFieldTest, SetTextFiltersAndRaisesNothing) {
  field_->SetText("-12x3");
  EXPECT_EQ(field_->text(), "-123");
  EXPECT_TRUE(ended_.empty());
}

// The tap itself is still accepted; it just starts no edit. TypeAndSubmit reports the refusal by
// returning false and leaves the text alone.
TEST_F(UiInputFieldTest, AFieldThatTakesNoInputIsNotEdited) {
  field_->interactable = false;
  Frames();
  Tap("Field");
  EXPECT_FALSE(field_->isFocused());
  EXPECT_FALSE(field_->TypeAndSubmit("5"));
  EXPECT_EQ(field_->text(), "");
}

TEST_F(UiInputFieldTest, KeysEditTheFocusedFieldAndMoveNothingWhileItIsEdited) {
  UiSystem::Current().focus().SetScope(canvas_->gameObject(), field_->gameObject());
  Frames();
  Key("Down");  // shows the frame on the field
  ASSERT_EQ(UiSystem::Current().focus().focused(), field_->gameObject());
  Key("Return");
  ASSERT_TRUE(field_->isFocused()) << "Return on the focused field starts its edit";
  Type("25");
  Key("Down");
  EXPECT_EQ(UiSystem::Current().focus().focused(), field_->gameObject()) << "an arrow moves no focus while editing";
  Key("Return");
  EXPECT_FALSE(field_->isFocused());
  EXPECT_EQ(field_->text(), "25");
  // Return is also the submit button and the focus is still on the field, so these frames give a
  // late submit the chance to reopen the edit.
  Frames(3);
  EXPECT_FALSE(field_->isFocused()) << "the Return that ended the edit does not start another";
  EXPECT_EQ(otherClicks_, 0);
  // With the edit over, the arrow moves the focus again, to the button below the field.
  Key("Down");
  EXPECT_EQ(UiSystem::Current().focus().focused()->name(), "Other");
}

TEST_F(UiInputFieldTest, AnotherFieldTakesTheEditOver) {
  InputField* second = MakeField(canvas_->gameObject(), "Second", {600, 200});
  Frames();
  Tap("Field");
  Type("1");
  Tap("Second");
  EXPECT_FALSE(field_->isFocused());
  EXPECT_TRUE(second->isFocused());
  EXPECT_EQ(InputField::editing(), second);
  // Ending the first edit must not switch off the text input that the second field now needs.
  EXPECT_TRUE(Input::textInputActive());
  Type("2");
  EXPECT_EQ(field_->text(), "1");
  EXPECT_EQ(second->text(), "2");
}

TEST_F(UiInputFieldTest, AnEditEndsWhenItsFieldGoes) {
  Tap("Field");
  Type("8");
  // No frame runs before the checks, so deactivating the object must end the edit at once. Unlike
  // Escape, this keeps the typed text.
  field_->gameObject()->SetActive(false);
  EXPECT_EQ(InputField::editing(), nullptr);
  EXPECT_FALSE(Input::textInputActive());
  EXPECT_EQ(ended_, std::vector<std::string>{"8"});
}

// ---- the automation command ----

std::optional<std::string> RunScript(Engine& engine, const std::string& text) {
  Automation script(AutomationScript::Parse(text, "type.auto"));
  // Each step runs before its frame, so the input it queues is handled in the same round. The
  // bound of 20 keeps a stuck script from hanging the test, and a longer script needs a higher
  // one.
  for (int i = 0; i < 20 && !script.finished(); ++i) {
    script.Step();
    engine.Frame(kFrame);
  }
  if (script.failed()) return script.failure();
  return std::nullopt;
}

TEST_F(UiInputFieldTest, TypeCommandTypesThroughTheFilterAndEndsTheEdit) {
  field_->onValueChanged.Add(this, [this](const std::string& text) { changed_.push_back(text); });
  EXPECT_EQ(RunScript(*engine_, "type Field 5x00\n"), std::nullopt);
  EXPECT_EQ(field_->text(), "500");
  EXPECT_FALSE(field_->isFocused());
  EXPECT_EQ(ended_, std::vector<std::string>{"500"});
  // One entry shows that the command sets its text in a single change: 5x00 loses the x and is
  // reported as 500, not digit by digit.
  EXPECT_EQ(changed_, std::vector<std::string>{"500"});
  EXPECT_EQ(RunScript(*engine_, "type Field\n"), std::nullopt) << "no text empties the field";
  EXPECT_EQ(field_->text(), "");
}

// The A is no digit, so the number filter leaves 42, and Return then ends the edit as a player's
// key would.
TEST_F(UiInputFieldTest, KeysOfAScriptTypeTheirCharacterIntoAnEdit) {
  EXPECT_EQ(RunScript(*engine_, "tap Field\nframes 3\nkey 4\nkey 2\nkey A\nkey Return\n"), std::nullopt);
  EXPECT_EQ(field_->text(), "42");
  EXPECT_EQ(ended_, std::vector<std::string>{"42"});
}

struct TypeErrorCase {
  const char* name;
  const char* script;
  const char* said;
};

void PrintTo(const TypeErrorCase& c, std::ostream* out) { *out << c.name; }

class UiInputFieldTypeErrorTest : public UiInputFieldTest, public testing::WithParamInterface<TypeErrorCase> {};

// All cases share this scene. The two Twin fields have different parents, so the name alone
// matches both while their paths differ.
TEST_P(UiInputFieldTypeErrorTest, SaysWhyAndTypesNothing) {
  MakeField(Box(canvas_->gameObject(), "Pair", {0, 0}, {1800, 100}), "Twin", {-400, 0});
  MakeField(canvas_->gameObject(), "Twin", {400, 0});
  GameObject* off = MakeField(canvas_->gameObject(), "Off", {400, -400})->gameObject();
  off->SetActive(false);
  Frames();
  const std::optional<std::string> failure = RunScript(*engine_, GetParam().script);
  ASSERT_TRUE(failure.has_value());
  EXPECT_THAT(*failure, HasSubstr(GetParam().said));
  EXPECT_EQ(field_->text(), "");
  EXPECT_TRUE(ended_.empty());
}

// The TwoFields text stops after "(Canvas/", which leaves the order of the listed paths open.
INSTANTIATE_TEST_SUITE_P(Ui, UiInputFieldTypeErrorTest, testing::Values(
    TypeErrorCase{"NoSuchField", "type Nothing 5\n", "type Nothing: no active text field of that name"},
    TypeErrorCase{"AButtonIsNoField", "type Other 5\n", "type Other: no active text field of that name"},
    TypeErrorCase{"InactiveField", "type Off 5\n", "type Off: no active text field of that name"},
    TypeErrorCase{"TwoFields", "type Twin 5\n", "2 active text fields have that name (Canvas/"}),
    [](const auto& info) { return std::string(info.param.name); });

// A missing name already fails in parsing, before any engine or scene is needed. A missing text is
// valid and empties the field.
TEST(UiInputFieldParse, TypeNeedsAName) {
  EXPECT_THROW(AutomationScript::Parse("type\n", "type.auto"), std::exception);
}

}  // namespace
