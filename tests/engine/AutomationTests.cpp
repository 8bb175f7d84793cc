// Automation scripts: parse-time checks that name the line, the comment and line-ending
// rules, and scripts run in-process against a hand-ticked engine (waits, input, touches,
// log expectations, quit).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/automation/Automation.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"

using namespace engine;
using ::testing::HasSubstr;

namespace {

// One bad command and the message parts it must produce. The name becomes the test's suffix, so it
// has to be unique and made of letters, digits or underscores. The expected parts are substrings
// that must all appear, in no particular order.
struct ParseErrorCase {
  const char* name;
  const char* line;
  std::vector<const char*> expected;
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the same namespace
// as the struct. Without it a failure would show raw bytes instead of the script line.
void PrintTo(const ParseErrorCase& c, std::ostream* out) { *out << c.line; }

// The NaN rows are separate from the negative ones because NaN compares false with both bounds: a
// check written as "less than zero is an error" would let it through. The finger 3000000000 is
// above 2147483647, so it does not fit a signed 32-bit integer and has to be refused rather than
// wrapped.
const ParseErrorCase kParseErrors[] = {
    {"UnknownCommand", "jump 3", {"unknown command 'jump'"}},
    {"WaitWithoutSeconds", "wait", {"wait", "usage"}},
    {"WaitWithTwoArguments", "wait 1 2", {"wait", "usage"}},
    {"FramesWithoutCount", "frames", {"frames", "usage"}},
    {"PressWithoutName", "press", {"press", "usage"}},
    {"TouchTooFew", "touch down 0.5", {"touch", "usage"}},
    {"TouchTooMany", "touch down 0.5 0.5 1 2", {"touch", "usage"}},
    {"QuitWithArgument", "quit now", {"quit", "usage"}},
    {"DumpWithoutTarget", "dump", {"dump", "usage"}},
    {"ExpectLogWithoutRegex", "expect-log 5", {"expect-log", "usage"}},
    {"WaitNotANumber", "wait soon", {"wait", "'soon'"}},
    {"WaitNegative", "wait -1", {"wait", "'-1'"}},
    {"WaitTrailingJunk", "wait 1s", {"wait", "'1s'"}},
    {"FramesFraction", "frames 2.5", {"frames", "'2.5'"}},
    {"FramesNegative", "frames -3", {"frames", "'-3'"}},
    {"ExpectLogBadSeconds", "expect-log ten Ready", {"expect-log", "'ten'"}},
    {"TouchBadFinger", "touch down 0.5 0.5 -1", {"touch", "FINGER", "'-1'"}},
    {"PressUnknownName", "press turbo", {"press", "unknown input name 'turbo'"}},
    {"ReleaseUnknownName", "release nitro", {"release", "unknown input name 'nitro'"}},
    {"BadRegex", "expect-log 1 ([unclosed", {"expect-log", "bad regular expression", "([unclosed"}},
    {"TouchXAboveOne", "touch down 1.5 0.5", {"touch", "X", "'1.5'"}},
    {"TouchYBelowZero", "touch move 0.5 -0.1", {"touch", "Y", "'-0.1'"}},
    {"TouchBadPhase", "touch hover 0.5 0.5", {"touch", "'hover'"}},
    {"ScreenshotNotPng", "screenshot shot.jpg", {"screenshot", ".png", "'shot.jpg'"}},
    {"AppBadNotice", "app sleep", {"app", "'sleep'"}},
    {"WaitNaN", "wait nan", {"wait", "'nan'"}},
    {"ExpectLogNaN", "expect-log nan Ready", {"expect-log", "'nan'"}},
    {"TouchNaN", "touch down nan 0.5", {"touch", "'nan'"}},
    {"FingerReservedRange", "touch down 0.5 0.5 3000000000", {"touch", "FINGER", "'3000000000'"}},
};

class AutomationParseErrorTest : public ::testing::TestWithParam<ParseErrorCase> {};

// A single pattern serves the whole table: the bad command sits in the middle of an otherwise
// valid script, so the number in the message must come from the bad line and not from the start or
// end of the text.
TEST_P(AutomationParseErrorTest, NamesSourceLineAndCommand) {
  const ParseErrorCase& c = GetParam();
  // The bad line is line 4, after a good command, a comment and a blank line.
  const std::string text = std::string("frames 1\n# warm up\n\n") + c.line + "\nquit\n";
  try {
    AutomationScript::Parse(text, "cases.auto");
    FAIL() << "no ContentError for: " << c.line;
  } catch (const ContentError& e) {
    // The prefix proves that comment and blank lines still count towards line numbers; counting
    // commands alone would give 2 here.
    EXPECT_THAT(e.what(), ::testing::StartsWith("cases.auto:4: "));
    for (const char* part : c.expected) EXPECT_THAT(e.what(), HasSubstr(part));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, AutomationParseErrorTest, ::testing::ValuesIn(kParseErrors),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AutomationParseTest, CommentsBlankLinesAndCrlfAreIgnored) {
  const AutomationScript script = AutomationScript::Parse(
      "# heading comment\r\n"
      "\r\n"
      "frames 1   # trailing comment\r\n"
      "   \t\r\n"
      "expect-log 1 Lap #2 done: [0-9]+ s\r\n"
      "  press   gas\r\n"
      "quit",
      "crlf.auto");
  ASSERT_EQ(script.source(), "crlf.auto");
  const auto& cmds = script.commands();
  ASSERT_EQ(cmds.size(), 4u);
  EXPECT_EQ(cmds[0].line, 3);
  EXPECT_EQ(cmds[0].name, "frames");
  EXPECT_EQ(cmds[0].args, (std::vector<std::string>{"1"}));
  EXPECT_EQ(cmds[1].line, 5);
  EXPECT_EQ(cmds[1].name, "expect-log");
  // The pattern is the rest of the line taken as one argument, inner spaces included. Its " #2"
  // survives although the same space and hash start a comment on the frames line, so comment
  // stripping has to depend on the command.
  EXPECT_EQ(cmds[1].args, (std::vector<std::string>{"1", "Lap #2 done: [0-9]+ s"}));
  EXPECT_EQ(cmds[2].line, 6);
  // Text() gives the command with single spaces, whatever indentation and spacing the source had.
  // The carriage return must be gone too, or the name would not match.
  EXPECT_EQ(cmds[2].Text(), "press gas");
  // The last line has no line ending and must still be read.
  EXPECT_EQ(cmds[3].line, 7);
  EXPECT_EQ(cmds[3].name, "quit");
  EXPECT_TRUE(cmds[3].args.empty());
}

// Runs scripts beside a hand-ticked engine, as the runner does: Step, then the frame.
class AutomationRunTest : public ::testing::Test {
 protected:
  // Application, Input and Screen keep static state that outlives a fixture, so each test puts it
  // into a known state first. The touch cases rely on the size being set again afterwards.
  void SetUp() override {
    Application::ResetForTests();
    Input::Reset();
    Screen::SetSize(1280, 720);
    // Input::BeginFrame runs inside engine.Frame, which Tick calls after Step. A press made by a
    // Step is therefore visible to Input queries at the end of that same tick.
    engine.AddHook(FrameSlot::Input, [] { Input::BeginFrame(); });
  }
  void TearDown() override {
    Application::ResetForTests();
    Input::Reset();
    Screen::SetSize(1280, 720);
  }

  // A parse error leaves here as an exception, before any Automation exists. The source name is
  // fixed because the failure tests look for "test.auto:" followed by a line number.
  static std::unique_ptr<Automation> Start(const std::string& text) {
    return std::make_unique<Automation>(AutomationScript::Parse(text, "test.auto"));
  }
  void Tick(Automation& a) {
    a.Step();
    engine.Frame(1.0 / 60.0);
  }
  // Frames run before the script finishes; -1 when it is still going after `limit`.
  int FramesUntilFinished(Automation& a, int limit = 600) {
    // The count is of frames already run when a Step finds the script finished, so a script that
    // ends in its first Step gives 0. The default limit of 600 is ten seconds at 60 frames a
    // second, well beyond the waits used here.
    for (int frames = 0; frames <= limit; ++frames) {
      a.Step();
      if (a.finished()) return frames;
      engine.Frame(1.0 / 60.0);
    }
    return -1;
  }

  Engine engine;
};

// A script and the exact number of 1/60 s frames it should take. The time scale defaults to normal
// speed, so only the paused case has to name it.
struct WaitCase {
  const char* script;
  int frames;
  float timeScale = 1.f;
};

void PrintTo(const WaitCase& c, std::ostream* out) { *out << c.script << " at time scale " << c.timeScale; }

// The parameter comes in through WithParamInterface because AutomationRunTest already derives from
// Test; TestWithParam would add a second Test base.
class AutomationWaitTest : public AutomationRunTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(AutomationWaitTest, TakesTheExpectedFrames) {
  engine.time().timeScale = GetParam().timeScale;
  auto a = Start(GetParam().script);
  EXPECT_EQ(FramesUntilFinished(*a), GetParam().frames);
  // A failed script also counts as finished, so the frame count alone would not tell a completed
  // wait from an error.
  EXPECT_FALSE(a->failed()) << a->failure();
}

// Half a second at 1/60 s per frame is 30 frames. In the chained case 0.1 s is 6 frames and 0.25 s
// is 15, which with the 2 between them makes 23, so moving from one command to the next must not
// cost an extra frame.
INSTANTIATE_TEST_SUITE_P(Cases, AutomationWaitTest,
                         ::testing::Values(WaitCase{"wait 0.5", 30}, WaitCase{"frames 5", 5}, WaitCase{"frames 0", 0},
                                           WaitCase{"wait 0", 1},  // at least one frame
                                           WaitCase{"wait 0.1\nframes 2\nwait 0.25", 6 + 2 + 15},
                                           // Waits are on unscaled time: a paused game does not stall them.
                                           WaitCase{"wait 0.5", 30, 0.f}));

// Both presses and the start of "frames 2" happen in the first Step, so the inputs are held for
// ticks 1 and 2. The third Step releases both before its frame, which is why ticks 3 and 4 read
// false. The down edge shows on the first tick alone.
TEST_F(AutomationRunTest, PressAndReleaseHoldButtonsAndKeys) {
  auto a = Start("press gas\npress Space\nframes 2\nrelease gas\nrelease Space\nframes 2");
  std::vector<bool> gas, gasDown, space;
  for (int i = 0; i < 4; ++i) {
    Tick(*a);
    gas.push_back(Input::GetButton("gas"));
    gasDown.push_back(Input::GetButtonDown("gas"));
    space.push_back(Input::GetKey("Space"));
  }
  EXPECT_EQ(gas, (std::vector<bool>{true, true, false, false}));
  EXPECT_EQ(gasDown, (std::vector<bool>{true, false, false, false}));
  EXPECT_EQ(space, (std::vector<bool>{true, true, false, false}));
  EXPECT_FALSE(a->failed()) << a->failure();
}

// The coordinates are kept as text because they are pasted into the script as written.
struct TouchCase {
  int width;
  int height;
  const char* x;
  const char* y;
  Vector2 pixels;  // origin at the bottom left
};

void PrintTo(const TouchCase& c, std::ostream* out) {
  *out << c.x << ", " << c.y << " on " << c.width << "x" << c.height;
}

class AutomationTouchTest : public AutomationRunTest, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(AutomationTouchTest, FractionsFromTheTopLeftBecomePixelsFromTheBottomLeft) {
  const TouchCase& c = GetParam();
  Screen::SetSize(c.width, c.height);
  auto a = Start(std::string("touch down ") + c.x + " " + c.y + "\nframes 2\ntouch up " + c.x + " " + c.y);
  std::vector<TouchPhase> phases;
  for (int i = 0; i < 3; ++i) {
    Tick(*a);
    // The touch still counts in the frame where it ends, so code reading touches can see the Ended
    // phase. It is gone one tick later, which the last check covers.
    ASSERT_EQ(Input::touchCount(), 1) << "frame " << i;
    EXPECT_EQ(Input::touches()[0].position, c.pixels) << "frame " << i;
    phases.push_back(Input::touches()[0].phase);
  }
  EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Stationary, TouchPhase::Ended}));
  Tick(*a);
  EXPECT_EQ(Input::touchCount(), 0);
}

// X is scaled by the width, and Y is flipped first: 0.25 of 1280 is 320, and (1 - 0.1) of 720 is
// 648. On 800x600, 0.75 down leaves (1 - 0.75) of 600, or 150. The far corner maps to the full
// size, 1280 and 720, not to the last pixel index.
INSTANTIATE_TEST_SUITE_P(Cases, AutomationTouchTest,
                         ::testing::Values(TouchCase{1280, 720, "0.25", "0.1", {320, 648}},
                                           TouchCase{1280, 720, "0", "1", {0, 0}},
                                           TouchCase{1280, 720, "1", "0", {1280, 720}},
                                           TouchCase{800, 600, "0.5", "0.75", {400, 150}}));

TEST_F(AutomationRunTest, HighestFingerIdIsATouch) {
  std::unique_ptr<Automation> a;
  // The pointer is declared outside because the macro wraps its statement in a block of its own.
  // Parsing and stepping are checked separately, as an id could pass one and be refused by the
  // other.
  ASSERT_NO_THROW(a = Start("touch down 0.5 0.5 99"));
  EXPECT_NO_THROW(Tick(*a));
  EXPECT_EQ(Input::touchCount(), 1);
}

TEST_F(AutomationRunTest, ExpectLogThatNeverComesFailsWithThePatternAndRecentLines) {
  auto a = Start("frames 1\nexpect-log 0.2 never-appears");
  Log::Info("alpha line");
  Log::Warning("beta line");
  Tick(*a);  // frames 1
  // The clock is read after the tick that uses up "frames 1", because the expectation's timeout
  // starts with the next Step.
  const double start = Time::unscaledTime();
  int frames = FramesUntilFinished(*a);
  ASSERT_GE(frames, 0);
  ASSERT_TRUE(a->failed());
  const double waited = Time::unscaledTime() - start;
  // The timeout must pass before the script fails, but by no more than one frame: between 0.2 s
  // and about 0.2167 s. The small extra term absorbs rounding in the summed frame times.
  EXPECT_GT(waited, 0.2);
  EXPECT_LE(waited, 0.2 + 1.0 / 60.0 + 1e-9);
  const std::string& f = a->failure();
  EXPECT_THAT(f, HasSubstr("test.auto:2:"));
  EXPECT_THAT(f, HasSubstr("never-appears"));
  EXPECT_THAT(f, HasSubstr("last log lines"));
  EXPECT_THAT(f, HasSubstr("alpha line"));
  EXPECT_THAT(f, HasSubstr("beta line"));
  // Once failed, the script stays stopped.
  Tick(*a);
  EXPECT_TRUE(a->finished());
}

TEST_F(AutomationRunTest, ExpectLogWaitsForALineLoggedLaterAndIgnoresTheLevel) {
  // The pattern is anchored at both ends, so it matches only if the text searched is the bare
  // message, without a level or other prefix.
  auto a = Start("expect-log 1 ^Track ready: [0-9]+$\nquit");
  // Five ticks are about 0.083 s, far inside the one second allowed, so the script is still
  // waiting and has not timed out.
  for (int i = 0; i < 5; ++i) Tick(*a);
  EXPECT_FALSE(a->finished());
  Log::Info("Track ready: 12");
  // A single Step both matches the line and goes on to run quit.
  Tick(*a);
  EXPECT_TRUE(a->finished());
  EXPECT_FALSE(a->failed()) << a->failure();
  EXPECT_TRUE(Application::IsQuitRequested());
}

struct OrderCase {
  const char* name;
  std::vector<const char*> logged;
  int failingLine;  // 0: the script succeeds
};

void PrintTo(const OrderCase& c, std::ostream* out) { *out << c.name; }

class AutomationOrderTest : public AutomationRunTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(AutomationOrderTest, ExpectationsConsumeLinesInOrder) {
  auto a = Start("expect-log 1 first step\nexpect-log 0.1 second step");
  // Both lines are logged before the first Step, so an expectation must also accept lines that
  // arrived before it began waiting.
  for (const char* line : GetParam().logged) Log::Info(line);
  ASSERT_GE(FramesUntilFinished(*a), 0);
  if (GetParam().failingLine == 0) {
    EXPECT_FALSE(a->failed()) << a->failure();
  } else {
    ASSERT_TRUE(a->failed());
    EXPECT_THAT(a->failure(), HasSubstr("test.auto:" + std::to_string(GetParam().failingLine) + ":"));
    EXPECT_THAT(a->failure(), HasSubstr("second step"));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, AutomationOrderTest,
                         ::testing::Values(OrderCase{"InOrder", {"the first step", "the second step"}, 0},
                                           OrderCase{"Reversed", {"the second step", "the first step"}, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AutomationRunTest, QuitRequestsTheAppToQuit) {
  auto a = Start("frames 2\nquit");
  Tick(*a);
  Tick(*a);
  // The two ticks use up "frames 2"; quit belongs to the third Step and must not come early.
  EXPECT_FALSE(Application::IsQuitRequested());
  Tick(*a);
  EXPECT_TRUE(Application::IsQuitRequested());
  EXPECT_TRUE(a->finished());
}

TEST_F(AutomationRunTest, DumpPrintsOneLineOfJsonOrFailsForAMissingObject) {
  GameObject::Create("Car");
  auto a = Start("dump object Car\ndump time\ndump object Nowhere");
  ::testing::internal::CaptureStdout();
  // Dumps take no frames, so one Step runs all three commands. Output is captured around this call
  // alone, and the two good dumps must be printed before the third stops the script.
  a->Step();
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_THAT(out, HasSubstr("DUMP object {"));
  EXPECT_THAT(out, HasSubstr("\"name\":\"Car\""));
  EXPECT_THAT(out, HasSubstr("DUMP time {"));
  ASSERT_TRUE(a->failed());
  EXPECT_THAT(a->failure(), HasSubstr("test.auto:3:"));
  EXPECT_THAT(a->failure(), HasSubstr("'Nowhere'"));
}

}  // namespace
