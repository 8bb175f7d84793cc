// Files, preferences, random numbers, the clock and system info.
#include <gtest/gtest.h>

#include <chrono>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Files.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Random.h"
#include "engine/platform/SystemInfo.h"

namespace fs = std::filesystem;

namespace {

using engine::Clock;
using engine::Prefs;
using engine::Random;
using engine::SystemInfo;

// Ticks count 100 ns steps from 0001-01-01, so the seconds are shifted by the 62,135,596,800
// between that date and 1970 and then scaled. UnixToTicks(0) gives 621355968000000000, the
// constant some date cases below use directly. The largest input here, the end of year 9999, gives
// about 3.2e18, which still fits in int64_t.
constexpr int64_t UnixToTicks(int64_t unixSeconds) {
  return (unixSeconds + 62'135'596'800) * 10'000'000;
}

// EXPECT rather than ASSERT, because gtest's ASSERT macros need a void function. A failed read
// marks the test as failed, and the caller still gets a string to compare.
std::string ReadAll(const fs::path& path) {
  std::string text;
  EXPECT_TRUE(engine::files::ReadFile(path, text)) << path;
  return text;
}

// Goes around the engine's own writer so a test can plant any content, corrupt bytes included.
// Binary mode keeps the bytes unchanged, and the temporary stream closes at the end of the
// statement, so the file is complete on return.
void WriteRaw(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Directory iteration has no defined order, so the names are sorted to let tests compare whole
// lists. Subfolders are listed too, but not entered.
std::vector<std::string> FileNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A fresh folder per test, removed afterwards.
class TempDirTest : public testing::Test {
 protected:
  // The pid keeps parallel test processes apart, and the static counter keeps tests within one
  // process apart. Pids are reused, so a folder of the same name left by an earlier run is removed
  // before the new one is made.
  void SetUp() override {
    static int counter = 0;
    dir = fs::temp_directory_path() /
          ("ridgeline-platform-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  fs::path dir;
};

// Collects log lines of one level while alive.
class LogCapture {
 public:
  // The listener holds this object's address, so the object must not move or be copied while
  // registered. The lines member is declared before id_ and is therefore already constructed when
  // registration happens in id_'s initializer. Messages arrive as views and are copied into
  // strings.
  explicit LogCapture(engine::LogLevel level)
      : id_(engine::Log::AddListener([this, level](engine::LogLevel l, std::string_view m) {
          if (l == level) lines.emplace_back(m);
        })) {}
  ~LogCapture() { engine::Log::RemoveListener(id_); }

  bool Contains(std::string_view text) const {
    for (const auto& line : lines)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }

  std::vector<std::string> lines;

 private:
  int id_;
};

// Sets an environment variable (nullptr unsets it) and restores it afterwards.
class ScopedEnv {
 public:
  // The old value is copied before Apply runs, since setenv may invalidate the pointer getenv
  // returned. An absent variable leaves old_ empty, so the destructor unsets it again instead of
  // setting it to an empty string.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    Apply(value);
  }
  ~ScopedEnv() { Apply(old_ ? old_->c_str() : nullptr); }

 private:
  // The last setenv argument makes it overwrite an existing value. tzset makes the C library
  // reread TZ; without it, local time conversions could keep using the previous zone. For other
  // variables the call changes nothing.
  void Apply(const char* value) {
    if (value) ::setenv(name_.c_str(), value, 1);
    else ::unsetenv(name_.c_str());
    ::tzset();
  }
  std::string name_;
  std::optional<std::string> old_;
};

// Fixes the process-wide clock for one scope. The destructor goes back to the system clock, not to
// an earlier pin, so two of these must not be nested.
class PinnedClock {
 public:
  explicit PinnedClock(int64_t utcTicks) { Clock::SetFixedUtcNow(utcTicks); }
  ~PinnedClock() { Clock::SetFixedUtcNow(std::nullopt); }
};

// ---- Files ----

using FilesTest = TempDirTest;

// A failed read must leave the output string as it was, so a caller's previous content survives.
// Folders need their own check because Linux lets a folder be opened for reading and fails only at
// the read itself.
TEST_F(FilesTest, ReadFileReportsMissingAndFolders) {
  std::string out = "untouched";
  EXPECT_FALSE(engine::files::ReadFile(dir / "missing", out));
  EXPECT_FALSE(engine::files::ReadFile(dir, out));
  EXPECT_EQ(out, "untouched");
}

TEST_F(FilesTest, WriteAtomicCreatesFoldersKeepsBytesAndLeavesNoTemp) {
  const fs::path path = dir / "a" / "b" / "save.bin";
  // The length is given because the text holds a zero byte, where the plain constructor would
  // stop. Eleven counts the ten characters written here plus the literal's own terminator, so the
  // data ends in a zero byte as well.
  const std::string bytes("one\0two\r\n\xff", 11);
  engine::files::WriteFileAtomic(path, bytes);
  EXPECT_EQ(ReadAll(path), bytes);

  // A shorter second write shows that the old content is replaced as a whole: an overwrite in
  // place without truncation would leave the old tail behind. The folder listing then shows that
  // no temp file stayed.
  engine::files::WriteFileAtomic(path, "shorter");
  EXPECT_EQ(ReadAll(path), "shorter");
  EXPECT_EQ(FileNames(path.parent_path()), std::vector<std::string>{"save.bin"});
}

TEST_F(FilesTest, FailedWriteThrowsNamingPathAndKeepsPreviousFile) {
  const fs::path path = dir / "profile.json";
  WriteRaw(path, "previous");
  // The temp name is taken by a folder, so the save cannot even start.
  fs::create_directory(path.string() + ".tmp");
  // Written out instead of EXPECT_THROW because the message itself is checked: it must hold both
  // the target path and the system's reason, here the text for opening a folder as a file.
  try {
    engine::files::WriteFileAtomic(path, "new");
    FAIL() << "expected an exception";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("Is a directory"), std::string::npos) << e.what();
  }
  EXPECT_EQ(ReadAll(path), "previous");
}

TEST_F(FilesTest, FailedRenameRemovesTempFile) {
  // A non-empty folder at the target cannot be replaced by a file.
  const fs::path path = dir / "replay";
  // The temp file can be written here, since its name is free, and the failure comes only when it
  // is renamed over the folder. If the cleanup were skipped, the listing below would also show the
  // temp file.
  fs::create_directories(path / "inside");
  EXPECT_THROW(engine::files::WriteFileAtomic(path, "data"), std::runtime_error);
  EXPECT_EQ(FileNames(dir), std::vector<std::string>{"replay"});
  EXPECT_TRUE(fs::is_directory(path / "inside"));
}

// A parent folder cannot be created where a regular file stands. EXPECT_THROW also accepts derived
// types, so a std::filesystem::filesystem_error would pass as a std::runtime_error.
TEST_F(FilesTest, FolderThatIsAFileFails) {
  WriteRaw(dir / "blocker", "x");
  EXPECT_THROW(engine::files::WriteFileAtomic(dir / "blocker" / "save.json", "data"), std::runtime_error);
  EXPECT_EQ(ReadAll(dir / "blocker"), "x");
}

TEST_F(FilesTest, MoveAsideUsesLocalTimestampAndNumbersClashes) {
  ScopedEnv tz("TZ", "XST-2");  // two hours ahead of UTC
  PinnedClock clock(UnixToTicks(1710498030));  // 2024-03-15 10:20:30 UTC
  const fs::path path = dir / "settings.json";
  // The stamp is local time: 10:20:30 UTC plus two hours gives 122030.
  const std::string expected = path.string() + ".unreadable-20240315-122030";

  // The file is rewritten in each round because the move takes it away. With the clock pinned, the
  // three moves share one timestamp, so the second and third must find free names by adding -1 and
  // -2.
  std::vector<fs::path> moved;
  for (int i = 0; i < 3; ++i) {
    WriteRaw(path, "bad " + std::to_string(i));
    moved.push_back(engine::files::MoveAside(path, "unreadable"));
  }
  EXPECT_EQ(moved[0], fs::path(expected));
  EXPECT_EQ(moved[1], fs::path(expected + "-1"));
  EXPECT_EQ(moved[2], fs::path(expected + "-2"));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ReadAll(moved[i]), "bad " + std::to_string(i));
  EXPECT_FALSE(fs::exists(path));
}

// Failure is reported by an empty path and an error line naming the file, not by an exception.
TEST_F(FilesTest, MoveAsideOfMissingFileFails) {
  LogCapture errors(engine::LogLevel::Error);
  EXPECT_TRUE(engine::files::MoveAside(dir / "nothing", "unreadable").empty());
  EXPECT_TRUE(errors.Contains("nothing"));
}

// ---- Prefs ----

class PrefsTest : public TempDirTest {
 protected:
  // Prefs is one store for the whole process. Closing it first drops whatever an earlier test
  // left, so a test that skips Open starts with an empty store in memory.
  void SetUp() override {
    TempDirTest::SetUp();
    Prefs::Close();
    path = dir / "prefs.json";
  }
  // The store is closed while its folder still exists, because Close writes unsaved changes to the
  // open file.
  void TearDown() override {
    Prefs::Close();
    TempDirTest::TearDown();
  }

  // rfind with position 0 matches only at the start of the name, which makes it a prefix test.
  std::vector<std::string> AsideFiles() const {
    std::vector<std::string> names;
    for (const auto& name : FileNames(dir))
      if (name.rfind("prefs.json.unreadable-", 0) == 0) names.push_back(name);
    return names;
  }

  fs::path path;
};

TEST_F(PrefsTest, ValuesSurviveCloseAndReopen) {
  Prefs::Open(path);
  EXPECT_FALSE(Prefs::IsDirty());
  Prefs::SetInt("coins", 42);
  Prefs::SetInt("min", INT_MIN);
  Prefs::SetInt("max", INT_MAX);
  Prefs::SetFloat("volume", 0.1f);
  // The smallest normal float, negated: printing it with too few digits would change its value on
  // reading.
  Prefs::SetFloat("tiny", -1.17549435e-38f);
  Prefs::SetString("name", "Ёжик \"quoted\"\n");
  Prefs::SetString("empty", "");
  EXPECT_TRUE(Prefs::IsDirty());
  EXPECT_TRUE(Prefs::Close());
  // Close empties the memory as well as saving, so the values read after the second Open can only
  // have come from the file.
  EXPECT_FALSE(Prefs::HasKey("coins"));

  Prefs::Open(path);
  EXPECT_FALSE(Prefs::IsDirty());
  EXPECT_EQ(Prefs::GetInt("coins"), 42);
  EXPECT_EQ(Prefs::GetInt("min"), INT_MIN);
  EXPECT_EQ(Prefs::GetInt("max"), INT_MAX);
  EXPECT_EQ(Prefs::GetFloat("volume"), 0.1f);  // exact: floats must round-trip bit for bit
  EXPECT_EQ(Prefs::GetFloat("tiny"), -1.17549435e-38f);
  EXPECT_EQ(Prefs::GetString("name"), "Ёжик \"quoted\"\n");
  EXPECT_TRUE(Prefs::HasKey("empty"));
  EXPECT_EQ(FileNames(dir), std::vector<std::string>{"prefs.json"});
}

// Both sides are parsed before comparing, so key order and whitespace in the file do not matter,
// only its structure and values.
TEST_F(PrefsTest, FileHasOneSectionPerType) {
  Prefs::Open(path);
  Prefs::SetInt("i", 3);
  Prefs::SetFloat("f", 1.5f);
  Prefs::SetString("s", "x");
  ASSERT_TRUE(Prefs::Save());
  const auto json = nlohmann::json::parse(ReadAll(path));
  EXPECT_EQ(json, nlohmann::json::parse(R"({"ints":{"i":3},"floats":{"f":1.5},"strings":{"s":"x"}})"));
}

// Reads do not convert between types: the float 2.5 read as an int gives the default 7, not 2.
// Without an explicit default the results are 0, 0.f and an empty string. The store is used
// without Open here, so nothing touches the disk.
TEST_F(PrefsTest, WrongTypeReadsGiveTheDefault) {
  Prefs::SetInt("i", 5);
  Prefs::SetFloat("f", 2.5f);
  Prefs::SetString("s", "text");
  EXPECT_EQ(Prefs::GetFloat("i", -1.f), -1.f);
  EXPECT_EQ(Prefs::GetString("i", "def"), "def");
  EXPECT_EQ(Prefs::GetInt("f", 7), 7);
  EXPECT_EQ(Prefs::GetString("f"), "");
  EXPECT_EQ(Prefs::GetInt("s"), 0);
  EXPECT_EQ(Prefs::GetFloat("s"), 0.f);
  EXPECT_EQ(Prefs::GetInt("missing", 9), 9);
}

// A key has one type at a time. Setting it with another type removes the old entry, which keeps
// the name from appearing in two sections of the file, a state that loading treats as corrupt.
TEST_F(PrefsTest, SettingAnotherTypeReplacesTheKey) {
  Prefs::SetInt("k", 1);
  Prefs::SetString("k", "now a string");
  EXPECT_EQ(Prefs::GetInt("k", -5), -5);
  EXPECT_EQ(Prefs::GetString("k"), "now a string");
  Prefs::SetFloat("k", 3.f);
  EXPECT_EQ(Prefs::GetString("k", "gone"), "gone");
  EXPECT_EQ(Prefs::GetFloat("k"), 3.f);
}

TEST_F(PrefsTest, DirtyOnlyAfterRealChanges) {
  Prefs::Open(path);
  Prefs::SetInt("a", 1);
  ASSERT_TRUE(Prefs::Save());
  EXPECT_FALSE(Prefs::IsDirty());

  // Setting an equal value or deleting an absent key must not mark the store dirty.
  Prefs::SetInt("a", 1);
  Prefs::DeleteKey("missing");
  EXPECT_FALSE(Prefs::IsDirty());

  Prefs::DeleteKey("a");
  EXPECT_TRUE(Prefs::IsDirty());
  EXPECT_FALSE(Prefs::HasKey("a"));
  ASSERT_TRUE(Prefs::Save());

  Prefs::DeleteAll();
  EXPECT_FALSE(Prefs::IsDirty());  // already empty
  // The dirty flag records that a change happened, not a difference from the file. The store is
  // empty again here, just as it was last saved, yet it stays dirty.
  Prefs::SetString("b", "x");
  Prefs::DeleteAll();
  EXPECT_TRUE(Prefs::IsDirty());
  EXPECT_FALSE(Prefs::HasKey("b"));
}

TEST_F(PrefsTest, NonFiniteFloatsAreRefused) {
  Prefs::Open(path);
  Prefs::SetFloat("f", 1.f);
  ASSERT_TRUE(Prefs::Save());
  // JSON has no form for NaN or infinity, so such values are refused at the setter and the old
  // value stays. The capture starts after the save, so the two lines counted below are one warning
  // per refused call.
  LogCapture warnings(engine::LogLevel::Warning);
  Prefs::SetFloat("f", std::nanf(""));
  Prefs::SetFloat("f", INFINITY);
  EXPECT_EQ(Prefs::GetFloat("f"), 1.f);
  EXPECT_FALSE(Prefs::IsDirty());
  EXPECT_EQ(warnings.lines.size(), 2u);
}

// Without an open file, Save reports success and writes nothing.
TEST_F(PrefsTest, BeforeOpenTheStoreIsMemoryOnly) {
  Prefs::SetInt("a", 3);
  EXPECT_EQ(Prefs::GetInt("a"), 3);
  EXPECT_TRUE(Prefs::Save());
  EXPECT_TRUE(FileNames(dir).empty());

  // Opening loads the file in place of what was in memory.
  WriteRaw(path, R"({"ints":{"b":4}})");
  Prefs::Open(path);
  EXPECT_FALSE(Prefs::HasKey("a"));
  EXPECT_EQ(Prefs::GetInt("b"), 4);
}

// Sections may be absent and unknown top-level keys are skipped; neither makes a file count as
// corrupt.
TEST_F(PrefsTest, UnknownSectionsAndMissingSectionsAreFine) {
  WriteRaw(path, R"({"version":2,"strings":{"s":"x"}})");
  Prefs::Open(path);
  EXPECT_EQ(Prefs::GetString("s"), "x");
  EXPECT_TRUE(AsideFiles().empty());
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the one from PrefsTest.
class CorruptPrefsTest : public PrefsTest, public testing::WithParamInterface<const char*> {};

TEST_P(CorruptPrefsTest, IsMovedAsideNotLost) {
  const std::string corrupt = GetParam();
  WriteRaw(path, corrupt);
  LogCapture errors(engine::LogLevel::Error);
  Prefs::Open(path);

  // Loading is all or nothing. Several of the contents below hold a key "a", one of them with a
  // valid int entry, and none of it may reach the store.
  EXPECT_FALSE(Prefs::HasKey("a"));
  EXPECT_TRUE(errors.Contains(path.string())) << "the error names the file";
  const auto aside = AsideFiles();
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(ReadAll(dir / aside[0]), corrupt);
  EXPECT_FALSE(fs::exists(path));

  // The next save writes a fresh file and leaves the kept one alone.
  Prefs::SetInt("fresh", 1);
  ASSERT_TRUE(Prefs::Save());
  EXPECT_EQ(ReadAll(dir / aside[0]), corrupt);
  EXPECT_EQ(FileNames(dir).size(), 2u);
}

// Some contents are not JSON, others are JSON of the wrong shape or type. The range cases are
// 3000000000, above INT_MAX (2147483647), -2147483649, one below INT_MIN, and 1e300, beyond the
// float limit of about 3.4e38. One case repeats a key in two sections. The last has a byte that is
// not valid UTF-8 and needs an ordinary literal, since raw strings do not process escapes.
INSTANTIATE_TEST_SUITE_P(Contents, CorruptPrefsTest,
                         testing::Values("", "{not json", "[1,2]", R"({"ints":[]})",
                                         R"({"ints":{"a":1.5}})", R"({"ints":{"a":3000000000}})",
                                         R"({"ints":{"a":-2147483649}})", R"({"floats":{"a":"x"}})",
                                         R"({"floats":{"a":1e300}})", R"({"strings":{"a":1}})",
                                         R"({"ints":{"a":1},"strings":{"a":"b"}})",
                                         "{\"strings\":{\"a\":\"\xff\"}}"));

// The folder is renamed as a whole, so its content must still be inside under the new name.
TEST_F(PrefsTest, UnreadableFolderInPlaceOfFileIsMovedAside) {
  fs::create_directories(path / "junk");
  Prefs::Open(path);
  ASSERT_EQ(AsideFiles().size(), 1u);
  EXPECT_TRUE(fs::is_directory(dir / AsideFiles()[0] / "junk"));
}

TEST_F(PrefsTest, FailedSaveReturnsFalseAndStaysDirty) {
  Prefs::Open(path);
  Prefs::SetInt("a", 1);
  // The folder appears after Open, so loading succeeds and only the save meets it. Being
  // non-empty, it cannot be replaced by a file.
  fs::create_directories(path / "blocker");
  LogCapture errors(engine::LogLevel::Error);
  EXPECT_FALSE(Prefs::Save());
  EXPECT_TRUE(Prefs::IsDirty());
  EXPECT_TRUE(errors.Contains(path.string()));

  // Because the failed save left the store dirty, the same change can be saved again once the
  // obstacle is gone.
  fs::remove_all(path);
  EXPECT_TRUE(Prefs::Save());
  EXPECT_FALSE(Prefs::IsDirty());
}

// ---- Random ----

TEST(RandomTest, SameSeedGivesSameSequence) {
  // Draws of different kinds are interleaved because they share one generator: a call that took a
  // varying number of raw values would shift everything after it. The shift by 11 leaves 53 bits,
  // which a double holds exactly, so no difference is lost to rounding.
  auto draw = [] {
    std::vector<double> values;
    for (int i = 0; i < 200; ++i) {
      values.push_back(Random::Range(-1000, 1000));
      values.push_back(Random::Range(-2.f, 5.f));
      values.push_back(Random::Value());
      values.push_back(static_cast<double>(Random::Generator()() >> 11));
    }
    return values;
  };
  Random::Seed(123);
  EXPECT_EQ(Random::CurrentSeed(), 123u);
  const auto first = draw();
  Random::Seed(123);
  EXPECT_EQ(draw(), first);
  Random::Seed(124);
  EXPECT_NE(draw(), first);
}

// Replays and seeded runs depend on these exact numbers; a change to the mapping breaks them.
TEST(RandomTest, MappingIsStable) {
  // The raw sequence is the standard engine's, seeded with exactly the given number.
  Random::Seed(5489);
  // The C++ standard fixes the 10,000th output of mt19937_64 under its default seed, 5489.
  // Skipping 9999 makes the next draw that one.
  Random::Generator().discard(9999);
  EXPECT_EQ(Random::Generator()(), 9981545732273789042ull);

  // The expected numbers depend on the order of the calls as well as the seed: six ints, then the
  // unit value, then the float range. An extra draw in between would change what follows it.
  Random::Seed(42);
  std::vector<int> ints;
  for (int i = 0; i < 6; ++i) ints.push_back(Random::Range(0, 100));
  const float value = Random::Value();
  const float range = Random::Range(10.f, 20.f);
  EXPECT_EQ(ints, (std::vector<int>{6, 24, 50, 62, 81, 28}));
  EXPECT_EQ(value, 0.574570358f);
  EXPECT_EQ(range, 13.7288771f);
}

// For a normal range the highest result is max - 1, as max is excluded. An empty or reversed range
// gives min, so both expectations equal min there.
struct IntRangeCase {
  int min;
  int max;
  int expectedLow;   // smallest value that must come out
  int expectedHigh;  // largest value that must come out
};

class RandomIntRangeTest : public testing::TestWithParam<IntRangeCase> {};

// With at most ten possible values, 20,000 draws make missing an end practically impossible, and
// the fixed seed makes the outcome repeatable. Starting low and high at opposite extremes lets the
// first draw set both.
TEST_P(RandomIntRangeTest, StaysInBoundsAndReachesBothEnds) {
  const IntRangeCase c = GetParam();
  Random::Seed(7);
  int low = INT_MAX;
  int high = INT_MIN;
  for (int i = 0; i < 20000; ++i) {
    const int v = Random::Range(c.min, c.max);
    low = std::min(low, v);
    high = std::max(high, v);
  }
  EXPECT_EQ(low, c.expectedLow);
  EXPECT_EQ(high, c.expectedHigh);
}

// {0, 10} must give 0 to 9, {5, 5} gives 5 and the reversed {10, 3} gives 10. The last two rows
// sit at the limits of int, where careless arithmetic on the bounds would overflow.
INSTANTIATE_TEST_SUITE_P(Ranges, RandomIntRangeTest,
                         testing::Values(IntRangeCase{0, 10, 0, 9}, IntRangeCase{-5, 5, -5, 4},
                                         IntRangeCase{7, 8, 7, 7}, IntRangeCase{-3, -1, -3, -2},
                                         IntRangeCase{5, 5, 5, 5}, IntRangeCase{10, 3, 10, 10},
                                         IntRangeCase{INT_MAX - 1, INT_MAX, INT_MAX - 1, INT_MAX - 1},
                                         IntRangeCase{INT_MIN, INT_MIN + 3, INT_MIN, INT_MIN + 2}));

// The width of this range, 4294967295, does not fit in an int. About 500 of the 1000 draws should
// be negative with a standard deviation near 16, so the limits of 400 and 600 leave more than six
// deviations on either side.
TEST(RandomTest, FullIntRangeCoversBothSigns) {
  Random::Seed(11);
  int negatives = 0;
  for (int i = 0; i < 1000; ++i) negatives += Random::Range(INT_MIN, INT_MAX) < 0;
  EXPECT_GT(negatives, 400);
  EXPECT_LT(negatives, 600);
}

struct FloatRangeCase {
  float min;
  float max;
};

class RandomFloatRangeTest : public testing::TestWithParam<FloatRangeCase> {};

// Unlike the int version, a float range may return its upper bound and accepts its bounds in
// either order, so they are sorted before checking: {5, -5} is tested as -5 to 5.
TEST_P(RandomFloatRangeTest, StaysWithinBounds) {
  const FloatRangeCase c = GetParam();
  const float lo = std::min(c.min, c.max);
  const float hi = std::max(c.min, c.max);
  Random::Seed(3);
  float seenLow = hi;
  float seenHigh = lo;
  for (int i = 0; i < 20000; ++i) {
    const float v = Random::Range(c.min, c.max);
    ASSERT_GE(v, lo);
    ASSERT_LE(v, hi);
    seenLow = std::min(seenLow, v);
    seenHigh = std::max(seenHigh, v);
  }
  // Draws spread over the whole interval, not a corner of it.
  EXPECT_LE(seenLow, lo + (hi - lo) * 0.01f);
  EXPECT_GE(seenHigh, hi - (hi - lo) * 0.01f);
}

// Near 1e6 floats lie 0.0625 apart, so the 1% margin of 0.01 rounds away and that row must hit
// both ends exactly. For {3, 3} the margin is zero and each draw must equal 3.
INSTANTIATE_TEST_SUITE_P(Ranges, RandomFloatRangeTest,
                         testing::Values(FloatRangeCase{0.f, 1.f}, FloatRangeCase{-2.5f, 2.5f},
                                         FloatRangeCase{3.f, 3.f}, FloatRangeCase{5.f, -5.f},
                                         FloatRangeCase{1e6f, 1e6f + 1.f},
                                         FloatRangeCase{-1e30f, 1e30f}));

// Both ends are allowed, 1 included. The mean of 20,000 uniform draws has a standard deviation of
// about 0.002, so the tolerance of 0.01 is roughly five of them.
TEST(RandomTest, ValueCoversUnitInterval) {
  Random::Seed(99);
  float low = 1.f;
  float high = 0.f;
  double sum = 0;
  for (int i = 0; i < 20000; ++i) {
    const float v = Random::Value();
    ASSERT_GE(v, 0.f);
    ASSERT_LE(v, 1.f);
    low = std::min(low, v);
    high = std::max(high, v);
    sum += v;
  }
  EXPECT_LT(low, 0.001f);
  EXPECT_GT(high, 0.999f);
  EXPECT_NEAR(sum / 20000, 0.5, 0.01);
}

// ---- Clock ----

struct DateCase {
  int64_t ticks;
  int year;
  int dayOfYear;
};

class ClockDateTest : public testing::TestWithParam<DateCase> {};

TEST_P(ClockDateTest, YearAndDayOfYear) {
  const DateCase c = GetParam();
  EXPECT_EQ(Clock::Year(c.ticks), c.year);
  EXPECT_EQ(Clock::DayOfYear(c.ticks), c.dayOfYear);
}

// Days count from 1. March 1 is day 31 + 28 + 1 = 60 in 2023 and 31 + 29 + 1 = 61 in 2024. Century
// years are leap only when divisible by 400, hence 366 for 2000 and 365 for 1900. The rows one
// tick before a new year catch rounding up into the next one.
INSTANTIATE_TEST_SUITE_P(
    Dates, ClockDateTest,
    testing::Values(DateCase{0, 1, 1},                                  // 0001-01-01
                    DateCase{621355968000000000, 1970, 1},              // 1970-01-01
                    DateCase{621355968000000000 - 1, 1969, 365},        // last tick of 1969
                    DateCase{UnixToTicks(1735603200), 2024, 366},       // 2024-12-31
                    DateCase{UnixToTicks(1677628800), 2023, 60},        // 2023-03-01
                    DateCase{UnixToTicks(1709251200), 2024, 61},        // 2024-03-01
                    DateCase{UnixToTicks(1704067199) + 9999999, 2023, 365},  // 2023-12-31 23:59:59.9999999
                    DateCase{UnixToTicks(978220800), 2000, 366},        // 2000-12-31, leap by 400
                    DateCase{UnixToTicks(-2177539200), 1900, 365},      // 1900-12-31, not leap
                    DateCase{UnixToTicks(-11670998400), 1600, 60},      // 1600-02-29
                    DateCase{UnixToTicks(253402300799), 9999, 365}));   // 9999-12-31 23:59:59

// The extra 1234567 ticks are 0.1234567 s and must be dropped, leaving second 7.
TEST(ClockTest, ToDateTimeSplitsFields) {
  const Clock::DateTime t = Clock::ToDateTime(UnixToTicks(1709214307) + 1234567);  // 2024-02-29 13:45:07.12
  EXPECT_EQ(t.year, 2024);
  EXPECT_EQ(t.month, 2);
  EXPECT_EQ(t.day, 29);
  EXPECT_EQ(t.hour, 13);
  EXPECT_EQ(t.minute, 45);
  EXPECT_EQ(t.second, 7);
}

// The added 5,000,000 ticks are half a second, which appears as the final 500 in the milliseconds.
// UTC0 makes the local offset zero, so the local reading equals the pinned one.
TEST(ClockTest, PinnedClockDrivesEveryReading) {
  ScopedEnv tz("TZ", "UTC0");
  const int64_t pinned = UnixToTicks(1710498030) + 5'000'000;  // 2024-03-15 10:20:30.5
  PinnedClock clock(pinned);
  EXPECT_EQ(Clock::UtcNowTicks(), pinned);
  EXPECT_EQ(Clock::UnixMillis(), 1710498030500);
  EXPECT_EQ(Clock::LocalUtcOffsetTicks(), 0);
  EXPECT_EQ(Clock::LocalNowTicks(), pinned);
}

// One tick before 1970 is -0.0001 ms. Integer division in C++ would cut that to 0, while rounding
// down gives -1.
TEST(ClockTest, UnixMillisFloorsBeforeTheEpoch) {
  PinnedClock clock(621355968000000000 - 1);
  EXPECT_EQ(Clock::UnixMillis(), -1);
}

TEST(ClockTest, SystemClockMatchesTime) {
  Clock::SetFixedUtcNow(std::nullopt);
  // std::time may read a coarser clock that lags a tick behind; compare with the same clock family.
  auto unixNow = [] {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  };
  // The reading is taken between two others, so it must lie between them however slowly the test
  // runs. The conversion below reverses UnixToTicks and drops the fraction, as the two outer
  // readings do.
  const int64_t before = unixNow();
  const int64_t ticks = Clock::UtcNowTicks();
  const int64_t after = unixNow();
  const int64_t seconds = ticks / 10'000'000 - 62'135'596'800;
  EXPECT_GE(seconds, before);
  EXPECT_LE(seconds, after);
}

// The offset is positive east of UTC, the opposite of the sign inside a POSIX TZ string:
// "XST-5:30" goes with +330.
struct OffsetCase {
  const char* tz;
  int64_t unixSeconds;
  int64_t offsetMinutes;
};

class ClockOffsetTest : public testing::TestWithParam<OffsetCase> {};

TEST_P(ClockOffsetTest, LocalOffsetAtThePinnedInstant) {
  const OffsetCase c = GetParam();
  ScopedEnv tz("TZ", c.tz);
  const int64_t utc = UnixToTicks(c.unixSeconds);
  PinnedClock clock(utc);
  // For example, 330 minutes become 198,000,000,000 ticks. The offset must be the one in force at
  // the pinned instant, not on the day the test runs.
  const int64_t offset = c.offsetMinutes * 60 * 10'000'000;
  EXPECT_EQ(Clock::LocalUtcOffsetTicks(), offset);
  EXPECT_EQ(Clock::LocalNowTicks(), utc + offset);
}

// The two EST5EDT rows share one rule, daylight time from the second Sunday of March to the first
// Sunday of November, and differ only in the instant.
INSTANTIATE_TEST_SUITE_P(
    Zones, ClockOffsetTest,
    testing::Values(OffsetCase{"UTC0", 1705276800, 0},
                    OffsetCase{"XST-5:30", 1705276800, 330},                  // POSIX signs are west-positive
                    OffsetCase{"EST5EDT,M3.2.0,M11.1.0", 1705276800, -300},   // January: standard time
                    OffsetCase{"EST5EDT,M3.2.0,M11.1.0", 1719792000, -240})); // July: daylight time

// ---- SystemInfo ----

struct UrlCase {
  const char* url;
  bool openable;
};

class OpenUrlTest : public testing::TestWithParam<UrlCase> {
 protected:
  // The headless flag and the list of opened addresses belong to the process, so they are set up
  // before each case and reset after it. The list then holds this case's calls alone.
  void SetUp() override {
    SystemInfo::SetHeadless(true);
    SystemInfo::ClearOpenedURLs();
  }
  void TearDown() override {
    SystemInfo::ClearOpenedURLs();
    SystemInfo::SetHeadless(false);
  }
};

TEST_P(OpenUrlTest, OnlyWebAddressesAreOpened) {
  const UrlCase c = GetParam();
  LogCapture infos(engine::LogLevel::Info);
  LogCapture warnings(engine::LogLevel::Warning);
  EXPECT_EQ(SystemInfo::IsOpenableURL(c.url), c.openable);
  EXPECT_EQ(SystemInfo::OpenURL(c.url), c.openable);
  if (c.openable) {
    EXPECT_EQ(SystemInfo::OpenedURLs(), std::vector<std::string>{c.url});
    EXPECT_TRUE(infos.Contains(std::string("Open URL: ") + c.url));
  } else {
    EXPECT_TRUE(SystemInfo::OpenedURLs().empty());
    // One warning for both calls above: OpenURL reports the refusal, while asking IsOpenableURL
    // stays silent.
    ASSERT_EQ(warnings.lines.size(), 1u);
    EXPECT_EQ(warnings.lines[0].find('\n'), std::string::npos) << "a refused address cannot split the log line";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, OpenUrlTest,
    testing::Values(UrlCase{"https://example.com/store?id=1&x=%20", true},
                    UrlCase{"http://example.com", true}, UrlCase{"HTTPS://Example.com", true},
                    UrlCase{"javascript:alert(1)", false}, UrlCase{"file:///etc/passwd", false},
                    UrlCase{"https://example.com/a b", false},
                    UrlCase{"https://example.com/\nrm -rf", false},
                    UrlCase{"https://example.com/\t", false}, UrlCase{"", false},
                    UrlCase{"https://", false}, UrlCase{"https:///etc/passwd", false},
                    UrlCase{"httpx://example.com", false}, UrlCase{" https://example.com", false},
                    UrlCase{"mailto:someone@example.com", false}));

struct LocaleCase {
  const char* name;
  const char* code;
};

class LanguageCodeTest : public testing::TestWithParam<LocaleCase> {};

TEST_P(LanguageCodeTest, ParsesLocaleNames) {
  EXPECT_EQ(SystemInfo::LanguageCodeOf(GetParam().name), GetParam().code);
}

// A name counts when exactly two letters stand before the end or one of the separators _ - . @,
// and the result is lower case. "fil_PH" has three letters, "e1" has a digit, and "C" and "POSIX"
// name no language, so these give an empty code.
INSTANTIATE_TEST_SUITE_P(Names, LanguageCodeTest,
                         testing::Values(LocaleCase{"de_DE.UTF-8", "de"}, LocaleCase{"pt-BR", "pt"},
                                         LocaleCase{"RU", "ru"}, LocaleCase{"en", "en"},
                                         LocaleCase{"sr@latin", "sr"}, LocaleCase{"fr.UTF-8", "fr"},
                                         LocaleCase{"zh-Hant-TW", "zh"}, LocaleCase{"C", ""},
                                         LocaleCase{"C.UTF-8", ""}, LocaleCase{"POSIX", ""},
                                         LocaleCase{"fil_PH", ""}, LocaleCase{"", ""},
                                         LocaleCase{"e1", ""}));

// The other locale variables are unset so that LANG alone decides when no override applies. An
// override that does not parse as a language is ignored, not reported as the language, so "de"
// returns.
TEST(SystemInfoTest, LanguageOverrideWinsAndClears) {
  ScopedEnv language("LANGUAGE", nullptr);
  ScopedEnv all("LC_ALL", nullptr);
  ScopedEnv messages("LC_MESSAGES", nullptr);
  ScopedEnv lang("LANG", "de_DE.UTF-8");
  SystemInfo::SetLanguageOverride("RU");
  EXPECT_EQ(SystemInfo::Language(), "ru");
  SystemInfo::SetLanguageOverride("not a language");
  EXPECT_EQ(SystemInfo::Language(), "de");
  SystemInfo::SetLanguageOverride("pt-BR");
  EXPECT_EQ(SystemInfo::Language(), "pt");
  SystemInfo::SetLanguageOverride("");
  EXPECT_EQ(SystemInfo::Language(), "de");
}

// A null pointer means the variable is unset, which is how ScopedEnv treats it.
struct EnvLanguageCase {
  const char* lcAll;
  const char* lang;
  const char* expected;
};

class EnvLanguageTest : public testing::TestWithParam<EnvLanguageCase> {};

TEST_P(EnvLanguageTest, ComesFromTheEnvironment) {
  const EnvLanguageCase c = GetParam();
  ScopedEnv language("LANGUAGE", nullptr);
  ScopedEnv messages("LC_MESSAGES", nullptr);
  ScopedEnv all("LC_ALL", c.lcAll);
  ScopedEnv lang("LANG", c.lang);
  // The override is process-wide and would win over the environment, so it is cleared before
  // reading.
  SystemInfo::SetLanguageOverride("");
  EXPECT_EQ(SystemInfo::Language(), c.expected);
}

// When the environment names no language, as with "C" or nothing set, the result falls back to
// "en" instead of the empty code that LanguageCodeOf gives.
INSTANTIATE_TEST_SUITE_P(Environments, EnvLanguageTest,
                         testing::Values(EnvLanguageCase{nullptr, "ru_RU.UTF-8", "ru"},
                                         EnvLanguageCase{"fr_FR.UTF-8", nullptr, "fr"},
                                         EnvLanguageCase{nullptr, "C", "en"},
                                         EnvLanguageCase{nullptr, "C.UTF-8", "en"},
                                         EnvLanguageCase{nullptr, nullptr, "en"}));

}  // namespace
