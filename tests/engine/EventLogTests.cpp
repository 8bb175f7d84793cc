// The JSON-lines files of the analytics stand-ins: appended whole lines, one rotated copy
// at the cap, a failure logged once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/EventLog.h"

namespace {

namespace fs = std::filesystem;

// Appends lines to real files in a temporary folder and reads them back to check appending,
// rotation and failure. The rotation test compares the current file and its rotated copy after
// each append, and the last test counts logged warnings instead of reading a file. A file that
// does not exist reads as no lines here, which the rotation test relies on until the first
// rotation creates the copy.
std::vector<std::string> Lines(const fs::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The process id keeps parallel test processes apart, and the static counter gives each test in
// one process its own folder.
class EventLogTest : public testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    dir_ = fs::temp_directory_path() / ("ridgeline-eventlog-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(EventLogTest, LinesAreAppendedToWhatAnEarlierRunLeft) {
  const fs::path file = dir_ / "Analytics" / "Metrics.jsonl";
  {
    // The scope destroys this log before the second one opens the same path, so the second append
    // shows that existing content is kept.
    engine::EventLog log(file);
    EXPECT_FALSE(fs::exists(file)) << "the file appears with its first line";
    EXPECT_TRUE(log.Append(R"({"event":"a"})"));
  }
  engine::EventLog again(file);
  EXPECT_TRUE(again.Append(R"({"event":"b"})"));
  EXPECT_EQ(Lines(file), (std::vector<std::string>{R"({"event":"a"})", R"({"event":"b"})"}));
}

TEST_F(EventLogTest, TheFileRotatesAtTheCapKeepingOneOlderCopy) {
  const fs::path file = dir_ / "Social.jsonl";
  // 9 bytes a line with its break: three fit in 30, the fourth starts a new file.
  engine::EventLog log(file, 30);
  struct Step {
    const char* line;
    std::vector<std::string> current;
    std::vector<std::string> rotated;
  };
  const Step steps[] = {
      {"line-001", {"line-001"}, {}},
      {"line-002", {"line-001", "line-002"}, {}},
      {"line-003", {"line-001", "line-002", "line-003"}, {}},
      {"line-004", {"line-004"}, {"line-001", "line-002", "line-003"}},
      {"line-005", {"line-004", "line-005"}, {"line-001", "line-002", "line-003"}},
      {"line-006", {"line-004", "line-005", "line-006"}, {"line-001", "line-002", "line-003"}},
      {"line-007", {"line-007"}, {"line-004", "line-005", "line-006"}},
  };
  for (const Step& s : steps) {
    ASSERT_TRUE(log.Append(s.line));
    EXPECT_EQ(Lines(file), s.current) << s.line;
    // Only one older copy exists: line-007 rotates again, and line-001 to line-003 are gone for
    // good.
    EXPECT_EQ(Lines(log.RotatedPath()), s.rotated) << s.line;
  }
  EXPECT_EQ(log.RotatedPath(), dir_ / "Social.jsonl.1");
}

TEST_F(EventLogTest, ALineLongerThanTheCapStillGoesIn) {
  // The first line has 11 characters, more than the cap of 4 on its own, yet an empty file takes
  // it. The next append then rotates it out.
  engine::EventLog log(dir_ / "Metrics.jsonl", 4);
  EXPECT_TRUE(log.Append("a-long-line"));
  EXPECT_TRUE(log.Append("another"));
  EXPECT_EQ(Lines(dir_ / "Metrics.jsonl"), std::vector<std::string>{"another"});
  EXPECT_EQ(Lines(dir_ / "Metrics.jsonl.1"), std::vector<std::string>{"a-long-line"});
}

TEST_F(EventLogTest, AFileThatCannotBeWrittenIsReportedOnce) {
  fs::create_directories(dir_);
  // A plain file with the folder's name makes it impossible to create the log below it.
  std::ofstream(dir_ / "Analytics") << "a file where the folder should be";
  std::vector<std::string> warnings;
  const int listener = engine::Log::AddListener([&](engine::LogLevel level, std::string_view line) {
    if (level == engine::LogLevel::Warning) warnings.emplace_back(line);
  });
  engine::EventLog log(dir_ / "Analytics" / "Metrics.jsonl");
  EXPECT_FALSE(log.Append("one"));
  EXPECT_FALSE(log.Append("two"));
  EXPECT_FALSE(log.Append("three"));
  // The listener holds a reference to the local vector, so it is removed before the ASSERT, which
  // could return early.
  engine::Log::RemoveListener(listener);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("Metrics.jsonl"), std::string::npos);
  EXPECT_TRUE(log.HasFailed());
}

}  // namespace
