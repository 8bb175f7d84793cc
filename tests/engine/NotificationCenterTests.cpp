// The desktop notification centre: its file's format, taking over an earlier run's list,
// unreadable files replaced, write failures logged without stopping anything, channels
// required, and the data folder's centre following the folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "engine/platform/NotificationFile.h"

namespace fs = std::filesystem;
using engine::DesktopNotificationCenter;

namespace {

// 2026-12-27 11:32:51 as ticks of the engine's clock.
constexpr int64_t kTicks = (1798371171LL + 62'135'596'800LL) * 10'000'000LL;
// 3,600 seconds × 10,000,000 ticks a second.
constexpr int64_t kHourTicks = 36'000'000'000LL;

// Gives each test its own folder, named after the process id and the test, so that parallel runs
// do not share a file. A log listener collects lines of Warning level and above in problems_,
// which lets a test check what was logged as well as what was written.
class NotificationCenterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("ridgeline-notify-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A folder left by an earlier process with the same id would otherwise be read as a pending
    // list.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    listener_ = engine::Log::AddListener([this](engine::LogLevel level, std::string_view line) {
      if (level >= engine::LogLevel::Warning) problems_.emplace_back(line);
    });
  }
  void TearDown() override {
    // The listener captures this, so it has to go before the fixture does.
    engine::Log::RemoveListener(listener_);
    engine::NotificationCenter::Install(nullptr);
    fs::remove_all(dir_);
  }
  fs::path file() const { return dir_ / "Reminders.json"; }
  std::string Read() const {
    std::string text;
    // An EXPECT, because the ASSERT macros only work in functions that return void.
    EXPECT_TRUE(engine::files::ReadFile(file(), text));
    return text;
  }
  static engine::Notification Note(const char* title, int64_t ticks = kTicks) {
    return {title, std::string("text of ") + title, "notify_icon", ticks};
  }
  static engine::NotificationChannel Channel(const char* id) { return {id, "Name", "Description"}; }

  fs::path dir_;
  std::vector<std::string> problems_;
  int listener_ = 0;
};

TEST_F(NotificationCenterTest, FileListsEveryPendingNotificationWithItsLocalDateTime) {
  DesktopNotificationCenter center(file());
  center.RegisterChannel(Channel("main"));
  EXPECT_TRUE(center.Schedule(Note("A"), "main"));
  EXPECT_TRUE(center.Schedule(Note("B", kTicks + kHourTicks), "main"));
  // Both sides are compared as parsed JSON, so spacing and key order do not matter, but the order
  // of the reminders does.
  const nlohmann::json expected = nlohmann::json::parse(
      R"({"reminders": [
    {"title": "A", "text": "text of A", "smallIcon": "notify_icon", "channel": "main",
     "fireTime": "2026-12-27T11:32:51", "fireTimeTicks": )" +
      std::to_string(kTicks) + R"(},
    {"title": "B", "text": "text of B", "smallIcon": "notify_icon", "channel": "main",
     "fireTime": "2026-12-27T12:32:51", "fireTimeTicks": )" +
      std::to_string(kTicks + kHourTicks) + "}]}");
  EXPECT_EQ(nlohmann::json::parse(Read()), expected);
  center.CancelAll();
  EXPECT_EQ(nlohmann::json::parse(Read()), nlohmann::json::parse(R"({"reminders": []})"));
  EXPECT_TRUE(problems_.empty());
}

TEST_F(NotificationCenterTest, ANewCentreTakesOverTheListOnDisk) {
  {
    DesktopNotificationCenter first(file());
    // The inner scope ends the first centre before the second one reads the file, as between two
    // runs.
    first.RegisterChannel(Channel("main"));
    first.Schedule(Note("Ünïcode ✓"), "main");
  }
  DesktopNotificationCenter second(file());
  const auto pending = second.Pending();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].notification.title, "Ünïcode ✓");
  EXPECT_EQ(pending[0].notification.fireTimeTicks, kTicks);
  EXPECT_EQ(pending[0].channelId, "main");
  EXPECT_TRUE(second.Channels().empty());  // channels are registered by each run
  EXPECT_TRUE(problems_.empty());
}

TEST_F(NotificationCenterTest, UnreadableFilesStartEmptyAndAreReplacedWhole) {
  // Covers an empty file, broken JSON, values of the wrong type at each level, a missing
  // fireTimeTicks, one that is text, and bytes that are not valid UTF-8.
  const char* contents[] = {
      "", "{not json", "[]", R"({"reminders": 5})", R"({"reminders": [7]})",
      R"({"reminders": [{"title": "A", "text": "B", "channel": "c"}]})",
      R"({"reminders": [{"title": "A", "text": "B", "channel": "c", "fireTimeTicks": "soon"}]})",
      "\xff\xfe{}"};
  for (const char* text : contents) {
    std::ofstream(file(), std::ios::binary | std::ios::trunc) << text;
    // Cleared for each file, so the count below means one warning per load.
    problems_.clear();
    DesktopNotificationCenter center(file());
    EXPECT_TRUE(center.Pending().empty()) << text;
    EXPECT_EQ(problems_.size(), 1u) << text;
    // The list is already empty here, yet CancelAll still writes, and that replaces the bad
    // contents.
    center.CancelAll();
    EXPECT_EQ(Read(), DesktopNotificationCenter::Serialize({})) << text;
  }
}

TEST_F(NotificationCenterTest, AWriteFailureIsLoggedAndTheListStaysInMemory) {
  // A regular file stands where the parent folder would be, so the path below it cannot be
  // created.
  std::ofstream(dir_ / "blocker") << "a file where the folder should be";
  DesktopNotificationCenter center(dir_ / "blocker" / "Reminders.json");
  center.RegisterChannel(Channel("main"));
  EXPECT_NO_THROW(center.CancelAll());
  EXPECT_TRUE(center.Schedule(Note("A"), "main"));
  EXPECT_EQ(center.Pending().size(), 1u);
  // One warning for each failed write, the one from CancelAll and the one from Schedule.
  ASSERT_EQ(problems_.size(), 2u);
  EXPECT_NE(problems_[0].find("not saved"), std::string::npos) << problems_[0];
}

TEST_F(NotificationCenterTest, AnUnknownChannelSchedulesNothing) {
  DesktopNotificationCenter center(file());
  center.RegisterChannel(Channel("main"));
  EXPECT_FALSE(center.Schedule(Note("A"), "other"));
  EXPECT_TRUE(center.Pending().empty());
  // Creating a centre, registering a channel and a refused Schedule all leave the disk untouched.
  EXPECT_FALSE(fs::exists(file()));
  ASSERT_EQ(problems_.size(), 1u);
  // Registering again replaces the channel rather than adding a second one.
  engine::NotificationChannel loud = Channel("main");
  loud.importance = 4;
  center.RegisterChannel(loud);
  ASSERT_EQ(center.Channels().size(), 1u);
  EXPECT_EQ(center.Channels()[0].importance, 4);
}

TEST_F(NotificationCenterTest, ABatchOfChangesIsWrittenOnceWhenTheOutermostEnds) {
  DesktopNotificationCenter center(file());
  center.RegisterChannel(Channel("main"));
  center.BeginChanges();
  center.EndChanges();
  EXPECT_FALSE(fs::exists(file()));  // nothing changed, nothing written
  // Outside a batch a change is written at once, so before holds the list with only "old".
  center.Schedule(Note("old"), "main");
  const std::string before = Read();
  center.BeginChanges();
  center.CancelAll();
  center.Schedule(Note("A"), "main");
  center.BeginChanges();
  center.Schedule(Note("B"), "main");
  // This closes the inner batch only. The outer one is still open, so the file must keep its
  // earlier text.
  center.EndChanges();
  EXPECT_EQ(Read(), before);
  center.EndChanges();
  EXPECT_EQ(Read(), DesktopNotificationCenter::Serialize(center.Pending()));
  EXPECT_EQ(center.Pending().size(), 2u);
  center.EndChanges();  // an unmatched end changes nothing
  // Written at once again, which shows that the extra end did not upset the batch state.
  center.CancelAll();
  EXPECT_EQ(Read(), DesktopNotificationCenter::Serialize({}));
}

TEST_F(NotificationCenterTest, TheDataFolderCentreFollowsTheFolder) {
  engine::Application::SetPersistentDataPath(dir_ / "one");
  engine::NotificationCenter::Current().CancelAll();
  EXPECT_TRUE(fs::exists(dir_ / "one" / "Reminders.json"));
  engine::Application::SetPersistentDataPath(dir_ / "two");
  // Current() is asked again after the folder changes, and its write must land in the new one. The
  // test creates neither "one" nor "two" itself.
  engine::NotificationCenter::Current().CancelAll();
  EXPECT_TRUE(fs::exists(dir_ / "two" / "Reminders.json"));
}

}  // namespace
