// What the player meets around the game itself: the data folder (and moving the one of
// earlier builds into it), the command line's -h and its checks of counts, the exit code,
// the screenshot note's fade and fitting the window into the display.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>
#include <algorithm>

#include "engine/platform/Application.h"
#include "engine/platform/CommandLine.h"
#include "engine/platform/Files.h"
#include "engine/render/ScreenNote.h"
#include "engine/render/Window.h"

namespace fs = std::filesystem;

namespace {

// This uses EXPECT because the fatal ASSERT macros need a function returning void. After a failed
// read the test goes on, and the caller's comparison runs as well.
std::string ReadAll(const fs::path& path) {
  std::string text;
  EXPECT_TRUE(engine::files::ReadFile(path, text)) << path;
  return text;
}

// Directory iteration has no defined order, so the names are sorted to make two listings
// comparable. Only the top level is listed, with folders among the names.
std::vector<std::string> FileNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// ---- Moving the old data folder ----

// Earlier builds kept the player's files one level deeper, in <data>/Ridgeline/.
class DataFolderMoveTest : public testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    // The process id keeps parallel test runs apart and the counter keeps tests within one process
    // apart. Anything left under the same name by an earlier run is removed before use.
    dir = fs::temp_directory_path() / ("ridgeline-desktop-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  void Put(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement, so the contents are written out
    // before the move under test starts.
    std::ofstream(file, std::ios::binary) << text;
  }
  // The source of the moves lies inside their destination, dir. That is why a move has to cope
  // with meeting its own source folder.
  fs::path Old() const { return dir / "Ridgeline"; }

  fs::path dir;
};

TEST_F(DataFolderMoveTest, EverythingComesUpOneLevelAndTheOldFolderGoes) {
  Put(Old() / "prefs.json", "prefs");
  Put(Old() / "Data/PlayerData.json", "profile");
  Put(Old() / "Data/Replays/Track_101.json", "replay");
  Put(Old() / "screenshot-2026-01-01-1.png", "png");
  const engine::files::MoveReport report = engine::files::MoveFolderContents(Old(), dir);
  EXPECT_TRUE(report.errors.empty());
  EXPECT_TRUE(report.keptAside.empty());
  // Four files count as three moves: prefs.json, the screenshot, and the Data folder, which goes
  // across as one entry because nothing of that name is in the way.
  EXPECT_EQ(report.moved, 3);
  EXPECT_EQ(ReadAll(dir / "prefs.json"), "prefs");
  EXPECT_EQ(ReadAll(dir / "Data/PlayerData.json"), "profile");
  EXPECT_EQ(ReadAll(dir / "Data/Replays/Track_101.json"), "replay");
  EXPECT_EQ(ReadAll(dir / "screenshot-2026-01-01-1.png"), "png");
  EXPECT_FALSE(fs::exists(Old()));
}

TEST_F(DataFolderMoveTest, ATakenNameKeepsBothFilesAndFoldersMerge) {
  Put(dir / "prefs.json", "new prefs");
  Put(dir / "Data/Settings.json", "new settings");
  Put(Old() / "prefs.json", "old prefs");
  Put(Old() / "Data/PlayerData.json", "profile");
  Put(Old() / "Data/Settings.json", "old settings");
  // A folder of the game's name inside the old one meets the old folder itself.
  Put(Old() / "Ridgeline/notes.txt", "notes");
  const engine::files::MoveReport report = engine::files::MoveFolderContents(Old(), dir);
  EXPECT_TRUE(report.errors.empty());
  // The three are prefs.json, Data/Settings.json and the inner folder. Data itself is not kept
  // aside: it exists on both sides, so its contents are merged and only the clashing file inside
  // it gets a new name.
  EXPECT_EQ(report.keptAside.size(), 3u);
  EXPECT_EQ(ReadAll(dir / "prefs.json"), "new prefs");
  EXPECT_EQ(ReadAll(dir / "prefs.json.old"), "old prefs");
  EXPECT_EQ(ReadAll(dir / "Data/Settings.json"), "new settings");
  EXPECT_EQ(ReadAll(dir / "Data/Settings.json.old"), "old settings");
  EXPECT_EQ(ReadAll(dir / "Data/PlayerData.json"), "profile");
  // This folder's target name is still taken by the folder being emptied, so it gets the suffix as
  // a whole and its contents stay together.
  EXPECT_EQ(ReadAll(dir / "Ridgeline.old/notes.txt"), "notes");
  EXPECT_FALSE(fs::exists(Old()));
}

TEST_F(DataFolderMoveTest, AnInterruptedMoveFinishesOnTheNextStartAndThenNothingHappens) {
  // The first start got as far as the screenshot and one replay before it stopped.
  Put(dir / "screenshot-2026-01-01-1.png", "png");
  Put(dir / "Data/Replays/Track_101.json", "replay 101");
  Put(Old() / "prefs.json", "prefs");
  Put(Old() / "Data/PlayerData.json", "profile");
  Put(Old() / "Data/Replays/Track_102.json", "replay 102");
  Put(dir / "prefs.json.old", "an earlier kept file");
  Put(dir / "prefs.json", "taken");
  // Unlike the calls above, this takes only the data folder and finds the old one inside it.
  engine::Application::MoveOldDataFolder(dir);
  EXPECT_EQ(ReadAll(dir / "Data/PlayerData.json"), "profile");
  EXPECT_EQ(ReadAll(dir / "Data/Replays/Track_101.json"), "replay 101");
  EXPECT_EQ(ReadAll(dir / "Data/Replays/Track_102.json"), "replay 102");
  EXPECT_EQ(ReadAll(dir / "prefs.json.old"), "an earlier kept file");
  // Both prefs.json and prefs.json.old are taken, so the file gets the next numbered name and
  // neither existing file is overwritten.
  EXPECT_EQ(ReadAll(dir / "prefs.json.old-2"), "prefs");
  EXPECT_FALSE(fs::exists(Old()));
  // With the old folder gone, a second call must leave the names alone; another round of suffixes
  // would show up in this listing.
  const std::vector<std::string> before = FileNames(dir);
  engine::Application::MoveOldDataFolder(dir);
  EXPECT_EQ(FileNames(dir), before);
}

TEST_F(DataFolderMoveTest, TheDefaultFolderIsOneLevelUnderTheDataHomeAndTakesTheOldFiles) {
  const char* saved = std::getenv("XDG_DATA_HOME");
  // The value is copied because a later setenv may invalidate the pointer from getenv. The
  // optional also keeps an unset variable distinct from one set to nothing, so the right state can
  // be restored.
  const std::optional<std::string> previous = saved ? std::optional<std::string>(saved) : std::nullopt;
  ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
  // With the data home set to dir, the default folder is Old() itself, so the earlier layout is
  // one more level down, inside it.
  Put(Old() / "Ridgeline" / "Data/PlayerData.json", "profile");
  // Asking for the path also performs the move, so the files must be in place before this call.
  // The environment is restored straight afterwards, ahead of the checks.
  const fs::path folder = engine::Application::DefaultDataPath();
  if (previous) ::setenv("XDG_DATA_HOME", previous->c_str(), 1);
  else ::unsetenv("XDG_DATA_HOME");
  // Appending an empty component adds a trailing separator, and filesystem paths with and without
  // one compare as different. The returned folder must therefore end in a separator.
  EXPECT_EQ(folder, Old() / "");
  EXPECT_EQ(ReadAll(folder / "Data/PlayerData.json"), "profile");
  EXPECT_FALSE(fs::exists(folder / "Ridgeline"));
}

// ---- Command line ----

TEST(CommandLineTest, DashHIsTheHelpFlag) {
  engine::CommandLine::AddFlag("help", "", "list every flag and exit");
  const char* argv[] = {"ridgeline", "-h"};
  // Parse returns an error message or nothing, so nullopt means success. The first argument is the
  // program name and is counted in the 2.
  EXPECT_EQ(engine::CommandLine::Parse(2, argv), std::nullopt);
  EXPECT_TRUE(engine::CommandLine::Has("help"));
  // Flags are held in static state, so they are cleared to keep them out of later tests.
  engine::CommandLine::Clear();
}

TEST(CommandLineTest, CountsAndDurationsMustNotBeNegative) {
  struct Case {
    const char* value;
    bool accepted;
    const char* error;
  };
  // NaN must be refused along with the negatives although "less than zero" is false for it. Text
  // that is not a number gets a different message, so the two faults stay distinguishable.
  const Case cases[] = {
      {"0", true, ""},
      {"2.5", true, ""},
      {"-1", false, "--test-seconds must not be negative, got '-1'"},
      {"-0.5", false, "--test-seconds must not be negative, got '-0.5'"},
      {"nan", false, "--test-seconds must not be negative, got 'nan'"},
      {"abc", false, "--test-seconds expects a number, got 'abc'"},
  };
  engine::CommandLine::AddFlag("test-seconds", "S", "a duration");
  for (const Case& c : cases) {
    const char* argv[] = {"ridgeline", "--test-seconds", c.value};
    // Parsing succeeds even for the bad values, and "-1" is taken as the flag's value rather than
    // as another flag. The range check belongs to GetNonNegative, called below.
    ASSERT_EQ(engine::CommandLine::Parse(3, argv), std::nullopt) << c.value;
    double out = -7.0;
    const std::optional<std::string> error = engine::CommandLine::GetNonNegative("test-seconds", out);
    EXPECT_EQ(!error, c.accepted) << c.value;
    EXPECT_EQ(error.value_or(""), c.error) << c.value;
  }
  engine::CommandLine::Clear();
}

TEST(ApplicationTest, TheHighestExitCodeAskedForWins) {
  engine::Application::ResetForTests();
  EXPECT_EQ(engine::Application::exitCode(), 0);
  // The codes are given in falling order, so a rule where the last call wins would end at 0 and
  // hide the earlier failure.
  engine::Application::SetExitCode(2);
  engine::Application::SetExitCode(1);
  engine::Application::SetExitCode(0);
  EXPECT_EQ(engine::Application::exitCode(), 2);
  engine::Application::ResetForTests();
  EXPECT_EQ(engine::Application::exitCode(), 0);
}

// ---- Screenshot note and window ----

TEST(ScreenNoteTest, HoldsThenFadesOverHalfASecond) {
  struct Case {
    double age;
    float alpha;
  };
  // The note is opaque for 1.5 s, then falls in a straight line to nothing at 2 s: alpha is (2 -
  // age) / 0.5, so 1.75 gives 0.5 and 1.95 gives 0.1. A time before the note was shown gives 0.
  const Case cases[] = {{-0.1, 0.f}, {0.0, 1.f}, {1.5, 1.f}, {1.75, 0.5f}, {1.95, 0.1f}, {2.0, 0.f}, {5.0, 0.f}};
  engine::ScreenNote note;
  EXPECT_EQ(note.AlphaAt(0.0), 0.f) << "nothing shown yet";
  note.Show("Screenshot saved: screenshots/a.png", 10.0);
  for (const Case& c : cases) EXPECT_NEAR(note.AlphaAt(10.0 + c.age), c.alpha, 1e-4) << "age " << c.age;
  note.Show("Screenshot saved: screenshots/b.png", 20.0);
  // The new note is 0.5 s old here and still opaque; measured from the first one, the age would be
  // 10.5 s and the alpha 0.
  EXPECT_EQ(note.AlphaAt(20.5), 1.f) << "a new note starts over";
}

TEST(WindowFitTest, ALargerWindowShrinksIntoTheUsableAreaWithItsTitleBarOnScreen) {
  struct Case {
    const char* what;
    int width, height;
    // The usable area is a real rectangle, but the frame uses the same type for border
    // thicknesses, in the order left, top, right, bottom.
    engine::DesktopRect usable, frame;
    engine::DesktopRect expected;
    bool clamped;
  };
  // A window that fits is centred: (1920 - 1280) / 2 is 320. With the panel and frame, the width
  // is 1280 - 2 - 2 = 1276, the height 688 - 30 - 2 = 656, and the top 32 + 30 = 62, leaving room
  // for the title bar. Each axis shrinks separately, so the tall window keeps its 800 width. On
  // the second display the area's own offset of 1920 is added.
  const Case cases[] = {
      {"fits: centred as asked", 1280, 720, {0, 0, 1920, 1080}, {}, {320, 180, 1280, 720}, false},
      {"too wide and tall", 1920, 1080, {0, 0, 1280, 720}, {}, {0, 0, 1280, 720}, true},
      {"a panel above and a frame", 1920, 1080, {0, 32, 1280, 688}, {2, 30, 2, 2}, {2, 62, 1276, 656}, true},
      {"only too tall", 800, 1000, {0, 0, 1280, 720}, {}, {240, 0, 800, 720}, true},
      {"a second display", 3000, 500, {1920, 0, 2560, 1440}, {}, {1920, 470, 2560, 500}, true},
  };
  for (const Case& c : cases) {
    // The result describes the window's contents without its frame, and clamped is set when either
    // dimension had to shrink.
    const engine::WindowPlacement fit = engine::FitWindowToDisplay(c.width, c.height, c.usable, c.frame);
    EXPECT_EQ(fit.clamped, c.clamped) << c.what;
    EXPECT_EQ(fit.rect.x, c.expected.x) << c.what;
    EXPECT_EQ(fit.rect.y, c.expected.y) << c.what;
    EXPECT_EQ(fit.rect.width, c.expected.width) << c.what;
    EXPECT_EQ(fit.rect.height, c.expected.height) << c.what;
  }
}

}  // namespace
