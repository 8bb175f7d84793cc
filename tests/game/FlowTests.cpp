// Logging, resource and file helpers, the binary table encoding and the small platform
// helpers of the game's flow.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/platform/Application.h"
#include "engine/platform/Random.h"
#include "engine/platform/SystemInfo.h"
#include "game/common/BinaryTable.h"
#include "game/common/CustomExtensions.h"
#include "game/common/FileUtils.h"
#include "game/common/GameLog.h"
#include "game/common/PlatformUtils.h"
#include "game/common/UserUtils.h"

namespace fs = std::filesystem;

namespace {

using game::BinaryTableReader;
using game::BinaryTableWriter;
using game::CustomExtensions;
using game::EndOfDataError;
using game::FileUtils;
using game::GameLog;
using game::MalformedDataError;

using Bytes = std::vector<uint8_t>;

// Holds its own copy of the text, because the listener is handed a string_view that need not stay
// valid after the callback returns.
struct LogLine {
  engine::LogLevel level;
  std::string text;
};

// Every log line written while alive.
class LogCapture {
 public:
  // The listener captures this object's address and appends to lines. lines is declared before
  // id_, so it is already constructed when the initializer of id_ registers the listener; swapping
  // the two members would let a callback reach an unconstructed vector.
  LogCapture()
      : id_(engine::Log::AddListener(
            [this](engine::LogLevel level, std::string_view text) { lines.push_back({level, std::string(text)}); })) {}
  // Runs before the members are destroyed, so the log holds no callback into a dead vector.
  ~LogCapture() { engine::Log::RemoveListener(id_); }
  // A copy would share id_ and remove the same listener twice, while new lines would still go only
  // to the original.
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // The level must match exactly but the text only as a substring, for tests that care what a
  // message mentions and not how it is worded.
  bool Contains(engine::LogLevel level, std::string_view text) const {
    return std::any_of(lines.begin(), lines.end(), [&](const LogLine& l) {
      return l.level == level && l.text.find(text) != std::string::npos;
    });
  }

  std::vector<LogLine> lines;

 private:
  int id_;
};

// A fresh folder per test, used as the resource root; the previous root comes back afterwards.
class ResourceFolderTest : public testing::Test {
 protected:
  // The process id keeps parallel test processes apart and the counter keeps tests within one
  // process apart, giving names such as ridgeline-flow-4711-0 and then ridgeline-flow-4711-1. The
  // remove_all clears anything left by an earlier process that had the same id.
  void SetUp() override {
    static int counter = 0;
    // Saved before any test can call SetRoot, since the root is global and outlives the test.
    previousRoot = engine::Resources::Root();
    dir = fs::temp_directory_path() /
          ("ridgeline-flow-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    // The root is switched back first, so it does not name a folder that is being deleted.
    engine::Resources::SetRoot(previousRoot);
    fs::remove_all(dir);
  }

  // Creates the parent folders, so a path like "Data/Constants.json" works in an empty folder.
  // Binary mode keeps the bytes exact, and the temporary stream closes at the end of its
  // statement, so the content is flushed before the caller indexes the folder.
  void Write(const std::string& relative, const std::string& content) {
    const fs::path file = dir / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
  }
  // Builds the string from iterators and not from a char pointer, so zero bytes inside a table are
  // kept.
  void Write(const std::string& relative, const Bytes& content) {
    Write(relative, std::string(content.begin(), content.end()));
  }
  // Indexes the folder; call after writing the files.
  void UseAsResources() { ASSERT_TRUE(engine::Resources::SetRoot(dir)); }

  fs::path previousRoot;
  fs::path dir;
};

// ---------------------------------------------------------------------------------------
// GameLog

class GlobalStageController {};
// Only the class name is used: the logger of this type writes the prefix [TrackController], with
// no namespace in it.
class TrackController {};

// IsGameLogEnabled and mode are static, so a value set by one test would leak into the next.
// Resetting on both sides also protects these tests from earlier ones and later ones from these.
class GameLogTest : public testing::Test {
 protected:
  void SetUp() override { GameLog::ResetForTests(); }
  void TearDown() override { GameLog::ResetForTests(); }
};

TEST_F(GameLogTest, SilentUntilEnabledThenWritesTheClassPrefix) {
  GameLog& log = GameLog::GetLogger<GlobalStageController>();
  LogCapture capture;

  log.Debug("d");
  log.Info("i");
  log.Warning("w");
  log.Error("e");
  EXPECT_TRUE(capture.lines.empty());

  // The logger was obtained while logging was off and is used again here, so the flag has to be
  // looked at on each write and not when the logger is made.
  GameLog::IsGameLogEnabled = true;
  log.Info("Changing stage to LOBBY");

  // Exactly one line also shows that the four silenced messages were dropped, not held back and
  // written once logging was enabled.
  ASSERT_EQ(capture.lines.size(), 1u);
  EXPECT_EQ(capture.lines[0].level, engine::LogLevel::Info);
  EXPECT_EQ(capture.lines[0].text, "[GlobalStageController] Changing stage to LOBBY");
}

TEST_F(GameLogTest, EachLevelGoesToTheMatchingEngineLevel) {
  struct Case {
    // A pointer to a const member function, so it can be called through the const logger reference
    // below.
    void (GameLog::*write)(std::string_view) const;
    engine::LogLevel expected;
  };
  const Case cases[] = {
      {&GameLog::Debug, engine::LogLevel::Debug},
      {&GameLog::Info, engine::LogLevel::Info},
      {&GameLog::Warning, engine::LogLevel::Warning},
      {&GameLog::Error, engine::LogLevel::Error},
  };
  GameLog::IsGameLogEnabled = true;
  const GameLog& log = GameLog::GetLogger<TrackController>();
  for (const Case& c : cases) {
    // A new capture for each level, so the count of one and lines[0] refer to this call alone.
    LogCapture capture;
    (log.*c.write)("Track 12 loaded");
    ASSERT_EQ(capture.lines.size(), 1u) << engine::LogLevelName(c.expected);
    EXPECT_EQ(capture.lines[0].level, c.expected);
    EXPECT_EQ(capture.lines[0].text, "[TrackController] Track 12 loaded");
  }
}

TEST_F(GameLogTest, OneLoggerPerClassWhicheverWayItIsAskedFor) {
  GameLog& byType = GameLog::GetLogger<GlobalStageController>();
  EXPECT_EQ(byType.type(), "GlobalStageController");
  // Addresses are compared, not contents: the template and the string overload must reach the same
  // object, with the class name as the key.
  EXPECT_EQ(&GameLog::GetLogger<GlobalStageController>(), &byType);
  EXPECT_EQ(&GameLog::GetLogger("GlobalStageController"), &byType);

  GameLog& other = GameLog::GetLogger<TrackController>();
  EXPECT_NE(&other, &byType);
  EXPECT_EQ(other.type(), "TrackController");

  // A name never asked for before gets its own logger, and keeps it.
  GameLog& named = GameLog::GetLogger("LobbyStage");
  EXPECT_EQ(named.type(), "LobbyStage");
  EXPECT_EQ(&GameLog::GetLogger("LobbyStage"), &named);
}

TEST_F(GameLogTest, LegacyModeWritesWhileDisabledAndConfigureChangesNothing) {
  // Relies on the reset in SetUp, which puts mode back to DISABLED whatever an earlier test chose.
  EXPECT_EQ(GameLog::mode, game::EGameLogMode::DISABLED);
  const GameLog& log = GameLog::GetLogger<TrackController>();
  LogCapture capture;

  GameLog::Configure();
  EXPECT_FALSE(GameLog::IsGameLogEnabled);
  EXPECT_EQ(GameLog::mode, game::EGameLogMode::DISABLED);
  log.Warning("still silent");
  // Choosing NATIVE is not enough to write anything while IsGameLogEnabled is false.
  GameLog::mode = game::EGameLogMode::NATIVE;
  log.Warning("still silent");
  EXPECT_TRUE(capture.lines.empty());

  // LEGACY writes although IsGameLogEnabled is still false, and the line carries the same class
  // prefix as in the enabled case.
  GameLog::mode = game::EGameLogMode::LEGACY;
  log.Warning("legacy");
  ASSERT_EQ(capture.lines.size(), 1u);
  EXPECT_EQ(capture.lines[0].text, "[TrackController] legacy");
}

// ---------------------------------------------------------------------------------------
// FileUtils

TEST(FileUtilsPathTest, TextResourcePathDropsTheLastDotSuffix) {
  struct Case {
    const char* path;
    const char* expected;
  };
  // The cut is made at the last dot of the whole string, folders included, so "Data.v2/Constants"
  // becomes "Data". Only one suffix goes: "a.b.c" keeps "a.b". A leading dot leaves nothing, and a
  // path without a dot comes back as it was.
  const Case cases[] = {
      {"Data/Constants", "Data/Constants"},
      {"version.xml", "version"},
      {"a.b.c", "a.b"},
      {"", ""},
      {".xml", ""},
      {"version.", "version"},
      {".", ""},
      {"a..b", "a."},
      {"Data.v2/Constants", "Data"},
      {"Data/Localization.ru.json", "Data/Localization.ru"},
  };
  // The quotes make the empty path visible in a failure message.
  for (const Case& c : cases) EXPECT_EQ(FileUtils::TextResourcePath(c.path), c.expected) << '"' << c.path << '"';
}

TEST(FileUtilsPathTest, ApplicationPathIsTheDataFolderEndingInSlash) {
  const fs::path folder = fs::temp_directory_path() / ("ridgeline-flow-data-" + std::to_string(::getpid()));
  engine::Application::SetPersistentDataPath(folder);  // no trailing slash given

  const std::string path = FileUtils::GetApplicationPath();
  EXPECT_EQ(path, folder.string() + "/");
  // Removing a folder that does not exist is no error for remove_all, so this works whether or not
  // the calls above created it.
  fs::remove_all(folder);
}

using FileUtilsTest = ResourceFolderTest;

TEST_F(FileUtilsTest, TextLoadsUseTheRightResourcePath) {
  // Resource paths leave out the file's own extension. The two files "a.b.txt" and "a.b.c.txt"
  // hold different text, so the result tells which path was looked up.
  Write("Data/Constants.json", "{\"lives\": 3}");
  Write("version.xml", "<version>1.4</version>");
  Write("a.b.txt", "ab");
  Write("a.b.c.txt", "abc");
  UseAsResources();

  EXPECT_EQ(FileUtils::LoadTextFromResources("Data/Constants"), "{\"lives\": 3}");
  EXPECT_EQ(FileUtils::LoadJsonFromResources("Data/Constants"), "{\"lives\": 3}");

  // The text load cuts "version.xml" to "version", which finds the file; the JSON load looks for a
  // resource called "version.xml" and there is none.
  EXPECT_EQ(FileUtils::LoadTextFromResources("version.xml"), "<version>1.4</version>");
  EXPECT_EQ(FileUtils::LoadJsonFromResources("version.xml"), "") << "JSON loads keep the path as given";

  // The same argument reaches two files: the text load drops ".c" and reads a.b.txt, while the
  // JSON load keeps the path and reads a.b.c.txt.
  EXPECT_EQ(FileUtils::LoadTextFromResources("a.b.c"), "ab");
  EXPECT_EQ(FileUtils::LoadJsonFromResources("a.b.c"), "abc");
}

// A missing resource is reported by an empty value and not by an exception, so callers cannot tell
// it from an empty file.
TEST_F(FileUtilsTest, MissingResourcesGiveEmptyValues) {
  UseAsResources();
  EXPECT_EQ(FileUtils::LoadJsonFromResources("Data/Nothing"), "");
  EXPECT_EQ(FileUtils::LoadTextFromResources("Data/Nothing.json"), "");
  EXPECT_TRUE(FileUtils::LoadBinariesFromResources("Data/Nothing").empty());
}

TEST_F(FileUtilsTest, BinaryResourceIsReadThroughTheReader) {
  // The table takes 17 bytes: 4 for the int32, 1 for the length prefix, 8 for four Cyrillic
  // letters of two UTF-8 bytes each, and 4 for the float.
  BinaryTableWriter writer;
  writer.WriteInt32(2);
  writer.WriteString("Холм");
  writer.WriteSingle(12.5f);
  Write("Data/TracksData.bytes", writer.Bytes());
  UseAsResources();

  EXPECT_EQ(FileUtils::LoadBinariesFromResources("Data/TracksData"), writer.Bytes());

  // Counted outside the callback, because the checks inside it would pass unnoticed if it were
  // never called.
  int calls = 0;
  FileUtils::LoadBinariesFromResources("Data/TracksData", [&](BinaryTableReader& reader) {
    ++calls;
    EXPECT_EQ(reader.ReadInt32(), 2);
    EXPECT_EQ(reader.ReadString(), "Холм");
    EXPECT_EQ(reader.ReadSingle(), 12.5f);
    EXPECT_EQ(reader.Remaining(), 0u);
  });
  EXPECT_EQ(calls, 1);
}

TEST_F(FileUtilsTest, EndOfDataInAResourceNamesItsFile) {
  Write("Data/VehiclesData.bytes", Bytes{1, 0});
  UseAsResources();
  // Caught by hand because the message matters as well as the type. It has to name the file with
  // its .bytes extension, although the load was asked for without one.
  try {
    FileUtils::LoadBinariesFromResources("Data/VehiclesData", [](BinaryTableReader& reader) { reader.ReadInt32(); });
    FAIL() << "a 2-byte table cannot hold an int32";
  } catch (const EndOfDataError& e) {
    EXPECT_NE(std::string(e.what()).find("Data/VehiclesData.bytes"), std::string::npos) << e.what();
  }
}

// A missing table is handled like an empty one: the callback still runs, with a reader of size 0,
// and the error comes from its first read. A loader that reads nothing would therefore not notice
// that the file is absent.
TEST_F(FileUtilsTest, MissingOrEmptyResourceGivesAReaderThatFailsOnFirstRead) {
  Write("Data/Empty.bytes", "");
  UseAsResources();
  for (const char* path : {"Data/Empty", "Data/Missing"}) {
    bool called = false;
    EXPECT_THROW(FileUtils::LoadBinariesFromResources(path,
                                                      [&](BinaryTableReader& reader) {
                                                        called = true;
                                                        EXPECT_EQ(reader.Size(), 0u);
                                                        reader.ReadBoolean();
                                                      }),
                 EndOfDataError)
        << path;
    EXPECT_TRUE(called) << path;
  }
}

TEST(FileUtilsLoadBinariesTest, ErrorsFromOnLoadReachTheCallerUnchanged) {
  // A type local to this test, so catching it proves that the exception was passed through as it
  // is and not wrapped or replaced by a reader error.
  struct TableRejected : std::runtime_error {
    using std::runtime_error::runtime_error;
  };
  const Bytes bytes{7, 0, 0, 0};
  try {
    FileUtils::LoadBinaries(bytes, [](BinaryTableReader& reader) {
      EXPECT_EQ(reader.ReadInt32(), 7);
      throw TableRejected("unknown track kind 7");
    });
    FAIL() << "the error was swallowed";
  } catch (const TableRejected& e) {
    EXPECT_STREQ(e.what(), "unknown track kind 7");
  }
}

// ---------------------------------------------------------------------------------------
// Binary table encoding

// The reader over an exact-size heap copy, so a read past the end is a sanitizer error.
class ExactBytes {
 public:
  // Copies the first count bytes, so count must not exceed bytes.size(). A count of 0 is valid and
  // gives an allocation in which no byte may be read.
  ExactBytes(const Bytes& bytes, size_t count) : data_(new uint8_t[count]), size_(count) {
    std::copy_n(bytes.begin(), count, data_.get());
  }
  explicit ExactBytes(const Bytes& bytes) : ExactBytes(bytes, bytes.size()) {}
  // The span points into data_, so this object has to outlive every use of it; the tests declare
  // it before the reader for that reason.
  std::span<const uint8_t> span() const { return {data_.get(), size_}; }

 private:
  std::unique_ptr<uint8_t[]> data_;
  size_t size_;
};

TEST(BinaryTableTest, LengthPrefixesUseSevenBitGroupsLowFirst) {
  struct Case {
    int32_t value;
    Bytes encoded;
  };
  // Each byte carries 7 bits, and its top bit says that another byte follows. For 200 the low
  // seven bits are 0x48, which with the top bit set gives 0xC8, and 200 >> 7 leaves 0x01.
  // INT32_MAX fills four groups with ones and has three bits left, hence the final 0x07.
  const Case cases[] = {
      {0, {0x00}},
      {1, {0x01}},
      {127, {0x7F}},
      {128, {0x80, 0x01}},
      {200, {0xC8, 0x01}},
      {16383, {0xFF, 0x7F}},
      {16384, {0x80, 0x80, 0x01}},
      {INT32_MAX, {0xFF, 0xFF, 0xFF, 0xFF, 0x07}},
  };
  for (const Case& c : cases) {
    BinaryTableWriter writer;
    writer.Write7BitEncodedInt(c.value);
    // Writer and reader are each checked against fixed bytes, since a plain round trip would miss
    // a mistake that both make in the same way.
    EXPECT_EQ(writer.Bytes(), c.encoded) << c.value;

    ExactBytes data(c.encoded);
    BinaryTableReader reader(data.span());
    EXPECT_EQ(reader.Read7BitEncodedInt(), c.value);
    EXPECT_EQ(reader.Remaining(), 0u) << c.value;
  }
  BinaryTableWriter writer;
  // Negative values are refused by the writer instead of being encoded as large unsigned ones.
  EXPECT_THROW(writer.Write7BitEncodedInt(-1), std::invalid_argument);
}

TEST(BinaryTableTest, StringOf200BytesIsPrefixedC801) {
  const std::string text(200, 'r');
  BinaryTableWriter writer;
  writer.WriteString(text);
  const Bytes& bytes = writer.Bytes();
  // Two prefix bytes and 200 letters; one byte can only express lengths up to 127.
  ASSERT_EQ(bytes.size(), 202u);
  EXPECT_EQ(bytes[0], 0xC8);
  EXPECT_EQ(bytes[1], 0x01);
  EXPECT_EQ(std::string(bytes.begin() + 2, bytes.end()), text);
}

TEST(BinaryTableTest, Int32IsLittleEndianTwosComplement) {
  struct Case {
    int32_t value;
    Bytes encoded;
  };
  // The asymmetric value 0x12345678 exposes any wrong byte order, and INT32_MIN has just its top
  // bit set, which lands in the last byte.
  const Case cases[] = {
      {0, {0, 0, 0, 0}},
      {1, {1, 0, 0, 0}},
      {-1, {0xFF, 0xFF, 0xFF, 0xFF}},
      {-2, {0xFE, 0xFF, 0xFF, 0xFF}},
      {0x12345678, {0x78, 0x56, 0x34, 0x12}},
      {INT32_MAX, {0xFF, 0xFF, 0xFF, 0x7F}},
      {INT32_MIN, {0x00, 0x00, 0x00, 0x80}},
  };
  for (const Case& c : cases) {
    BinaryTableWriter writer;
    writer.WriteInt32(c.value);
    EXPECT_EQ(writer.Bytes(), c.encoded) << c.value;
    ExactBytes data(c.encoded);
    BinaryTableReader reader(data.span());
    EXPECT_EQ(reader.ReadInt32(), c.value);
  }
}

TEST(BinaryTableTest, FloatsRoundTripBitForBit) {
  const float values[] = {0.0f,
                          -0.0f,
                          1.0f,
                          -3.25f,
                          0.1f,
                          std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::lowest(),
                          std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN()};
  BinaryTableWriter writer;
  for (float v : values) writer.WriteSingle(v);
  ASSERT_EQ(writer.Bytes().size(), 4 * std::size(values));
  // 1.0f is 0x3F800000, stored low byte first.
  EXPECT_EQ(Bytes(writer.Bytes().begin() + 8, writer.Bytes().begin() + 12), (Bytes{0x00, 0x00, 0x80, 0x3F}));

  ExactBytes data(writer.Bytes());
  BinaryTableReader reader(data.span());
  // Bits are compared because == would hide errors here: NaN never equals itself, and -0.0f equals
  // 0.0f although their sign bits differ.
  for (float v : values) EXPECT_EQ(std::bit_cast<uint32_t>(reader.ReadSingle()), std::bit_cast<uint32_t>(v)) << v;
}

TEST(BinaryTableTest, BooleansAreOneByteAndAnyNonZeroIsTrue) {
  BinaryTableWriter writer;
  writer.WriteBoolean(true);
  writer.WriteBoolean(false);
  EXPECT_EQ(writer.Bytes(), (Bytes{1, 0}));

  // The writer produces only 0 and 1, but the reader takes every other value as true, including
  // 0x80, where only the top bit is set.
  const Bytes bytes{0, 1, 2, 0x80, 0xFF};
  const bool expected[] = {false, true, true, true, true};
  ExactBytes data(bytes);
  BinaryTableReader reader(data.span());
  for (bool e : expected) EXPECT_EQ(reader.ReadBoolean(), e);
}

TEST(BinaryTableTest, StringsRoundTrip) {
  // The last string needs its explicit length of 11, as construction from a char pointer alone
  // would stop at the embedded zero.
  const std::string cases[] = {
      "",
      "a",
      std::string(127, 'x'),  // the longest one-byte prefix
      std::string(128, 'y'),  // the shortest two-byte prefix
      "Трасса «Холмы»",       // length counts UTF-8 bytes, not letters
      std::string("zero\0inside", 11),
  };
  BinaryTableWriter writer;
  for (const std::string& s : cases) writer.WriteString(s);
  // The offsets add up the encoded strings before them: "" takes 1 byte and "a" takes 2, so the
  // prefix of the 127-letter string is at 3. That string takes 128 bytes, so the next prefix
  // starts at 131, where 128 is written as 0x80 0x01.
  EXPECT_EQ(writer.Bytes()[0], 0);
  EXPECT_EQ(writer.Bytes()[1 + 2], 127);
  EXPECT_EQ(writer.Bytes()[1 + 2 + 128], 0x80);
  EXPECT_EQ(writer.Bytes()[1 + 2 + 128 + 1], 0x01);

  ExactBytes data(writer.Bytes());
  BinaryTableReader reader(data.span());
  for (const std::string& s : cases) EXPECT_EQ(reader.ReadString(), s);
  EXPECT_EQ(reader.Remaining(), 0u);
  EXPECT_EQ(reader.Position(), writer.Bytes().size());
}

// A table as the content compiler writes them: a count, then records of every primitive.
Bytes SmallTable() {
  // The result is 152 bytes long. The 130-letter string needs a two-byte prefix, so cutting the
  // table at each byte also cuts through the middle of a prefix.
  BinaryTableWriter writer;
  writer.WriteInt32(2);
  writer.WriteString("Лес");
  writer.WriteSingle(-9.81f);
  writer.WriteBoolean(true);
  writer.WriteString(std::string(130, 'k'));
  writer.WriteInt32(INT32_MIN);
  return writer.TakeBytes();
}

// Must read in exactly the order SmallTable writes, because the encoding stores no type tags. The
// checks are EXPECT and not ASSERT, so a mismatch does not stop the reading, and an EndOfDataError
// passes through to the caller.
void ReadSmallTable(BinaryTableReader& reader) {
  EXPECT_EQ(reader.ReadInt32(), 2);
  EXPECT_EQ(reader.ReadString(), "Лес");
  EXPECT_EQ(reader.ReadSingle(), -9.81f);
  EXPECT_TRUE(reader.ReadBoolean());
  EXPECT_EQ(reader.ReadString(), std::string(130, 'k'));
  EXPECT_EQ(reader.ReadInt32(), INT32_MIN);
}

TEST(BinaryTableTest, WholeTableReadsBackAndThenReportsEndOfData) {
  const Bytes table = SmallTable();
  ExactBytes data(table);
  BinaryTableReader reader(data.span());
  ReadSmallTable(reader);
  EXPECT_EQ(reader.Remaining(), 0u);
  EXPECT_THROW(reader.ReadBoolean(), EndOfDataError);
}

TEST(BinaryTableTest, TableCutAtAnyByteFailsWithEndOfData) {
  const Bytes table = SmallTable();
  // Runs from an empty table to one short of a single byte, 0 to 151. The full size is left out
  // because that table reads without an error.
  for (size_t cut = 0; cut < table.size(); ++cut) {
    ExactBytes data(table, cut);
    BinaryTableReader reader(data.span());
    EXPECT_THROW(ReadSmallTable(reader), EndOfDataError) << "cut at " << cut;
    // A failed read may not move past the data that exists.
    EXPECT_LE(reader.Position(), cut);
  }
}

TEST(BinaryTableTest, FailedReadNamesWhatTheOffsetAndTheSizeAndDoesNotAdvance) {
  struct Case {
    Bytes bytes;
    std::function<void(BinaryTableReader&)> read;
    std::vector<std::string> mentions;
    size_t positionAfter;  // what was read before the failing read stays read
  };
  // In the string cases the offset in the message and the final position differ. In the last one
  // the bool is at 0, the prefix fills 1 to 5 and the text would start at 6, which the message
  // names; the reader then stands at 1, because a failed string read gives back its prefix too.
  const Case cases[] = {
      {{1, 0, 0}, [](BinaryTableReader& r) { r.ReadInt32(); }, {"int32", "offset 0", "3 bytes"}, 0},
      {{1, 2, 3, 4}, [](BinaryTableReader& r) { r.ReadBoolean(); r.ReadSingle(); },
       {"float32", "offset 1", "4 bytes"}, 1},
      {{}, [](BinaryTableReader& r) { r.ReadBoolean(); }, {"bool", "offset 0", "0 bytes"}, 0},
      {{0x80, 0x80}, [](BinaryTableReader& r) { r.ReadString(); }, {"length prefix", "offset 0", "2 bytes"}, 0},
      // The length claims 10 bytes where 3 follow.
      {{0x0A, 'a', 'b', 'c'}, [](BinaryTableReader& r) { r.ReadString(); },
       {"string of 10 bytes", "offset 1", "4 bytes"}, 0},
      // The longest valid length with nothing after it must not allocate or read 2 GB.
      {{0, 0xFF, 0xFF, 0xFF, 0xFF, 0x07}, [](BinaryTableReader& r) { r.ReadBoolean(); r.ReadString(); },
       {"string of 2147483647 bytes", "offset 6", "6 bytes"}, 1},
  };
  for (const Case& c : cases) {
    ExactBytes data(c.bytes);
    // The second argument is the name that errors start with.
    BinaryTableReader reader(data.span(), "Data/Test.bytes");
    try {
      c.read(reader);
      // ADD_FAILURE records the problem and lets the remaining cases run, where FAIL would leave
      // the test.
      ADD_FAILURE() << "no error for " << c.mentions[0];
    } catch (const EndOfDataError& e) {
      const std::string message = e.what();
      // rfind with start position 0 can match only at the beginning, so this is a "starts with"
      // check.
      EXPECT_EQ(message.rfind("Data/Test.bytes: ", 0), 0u) << message;
      for (const std::string& m : c.mentions) EXPECT_NE(message.find(m), std::string::npos) << message;
    }
    EXPECT_EQ(reader.Position(), c.positionAfter) << c.mentions[0];
  }
}

TEST(BinaryTableTest, BadLengthPrefixesAreMalformed) {
  struct Case {
    const char* name;
    Bytes bytes;
  };
  // A valid prefix has at most five bytes, and the fifth is at most 0x07. The fifth byte is
  // shifted by 28 bits, so 0x08 already means 2^31, beyond int32. The second case would decode to
  // 1 but is refused for its length, and 0x87 is refused for its continuation bit.
  const Case cases[] = {
      {"six bytes", {0x80, 0x80, 0x80, 0x80, 0x80, 0x01}},
      {"six bytes of a small value", {0x81, 0x80, 0x80, 0x80, 0x80, 0x00}},
      {"2^31", {0x80, 0x80, 0x80, 0x80, 0x08}},
      {"2^32 - 1", {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
      {"fifth byte with continuation", {0xFF, 0xFF, 0xFF, 0xFF, 0x87}},
  };
  for (const Case& c : cases) {
    Bytes bytes = c.bytes;
    bytes.resize(bytes.size() + 8, 'z');  // data after it must not change the verdict
    ExactBytes data(bytes);
    BinaryTableReader reader(data.span());
    EXPECT_THROW(reader.ReadString(), MalformedDataError) << c.name;
    // The whole prefix is given back, as with a string that runs out of data.
    EXPECT_EQ(reader.Position(), 0u) << c.name;
  }
}

TEST(BinaryTableTest, ClosedReaderRefusesToRead) {
  // Four bytes are enough for an int32, so the refusal below comes from closing the reader and not
  // from a lack of data.
  const Bytes bytes{1, 2, 3, 4};
  BinaryTableReader reader(bytes);
  reader.Close();
  EXPECT_TRUE(reader.IsClosed());
  EXPECT_EQ(reader.Remaining(), 0u);
  EXPECT_THROW(reader.ReadInt32(), std::logic_error);
  EXPECT_THROW(reader.ReadString(), std::logic_error);
}

// ---------------------------------------------------------------------------------------
// CustomExtensions

class FlowPart : public engine::Component {};
class FlowOtherPart : public engine::Component {};

TEST(FlowCustomExtensionsTest, GetOrAddComponentAddsOnceAndReusesWhatIsThere) {
  // Not named again, but it lives until the end of the test, so the game object is created and
  // used while an engine exists.
  engine::Engine engine;
  engine::GameObject* go = engine::GameObject::Create("Car");
  FlowOtherPart* existing = go->AddComponent<FlowOtherPart>();

  // The component that was already there comes back, at the same address, and no second one is
  // added.
  EXPECT_EQ(CustomExtensions::GetOrAddComponent<FlowOtherPart>(go), existing);
  FlowPart* added = CustomExtensions::GetOrAddComponent<FlowPart>(go);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(go->GetComponent<FlowPart>(), added);
  EXPECT_EQ(CustomExtensions::GetOrAddComponent<FlowPart>(go), added);
  EXPECT_EQ(go->components().size(), 2u);

  EXPECT_EQ(CustomExtensions::GetOrAddComponent<FlowPart>(nullptr), nullptr);
}

// The next draw of the shared generator, to tell whether anything drew before it.
int NextDraw() { return engine::Random::Range(0, INT_MAX); }

TEST(FlowCustomExtensionsTest, ShortListsStayAndDrawNothing) {
  engine::Random::Seed(1234);
  // The first draw after seed 1234. Each list is shuffled after seeding again, so if the shuffle
  // drew even once, the next draw would be the second number of the sequence instead of this one.
  const int untouched = NextDraw();

  std::vector<int> empty;
  engine::Random::Seed(1234);
  CustomExtensions::Shuffle(empty);
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(NextDraw(), untouched);

  std::vector<int> one{42};
  engine::Random::Seed(1234);
  CustomExtensions::Shuffle(one);
  EXPECT_EQ(one, std::vector<int>{42});
  EXPECT_EQ(NextDraw(), untouched);
}

TEST(FlowCustomExtensionsTest, SeededShuffleIsARepeatablePermutation) {
  std::vector<int> original(20);
  for (int i = 0; i < 20; ++i) original[i] = i;

  engine::Random::Seed(77);
  std::vector<int> first = original;
  CustomExtensions::Shuffle(first);
  engine::Random::Seed(77);
  std::vector<int> second = original;
  CustomExtensions::Shuffle(second);

  EXPECT_EQ(first, second);
  // A shuffle may in principle return the original order, but the seed is fixed, so this does not
  // vary from run to run.
  EXPECT_NE(first, original);
  // No element is lost or doubled by the swaps.
  EXPECT_TRUE(std::is_permutation(first.begin(), first.end(), original.begin()));
}

TEST(FlowCustomExtensionsTest, ShuffleDrawsFromTheBackWithInclusiveRanges) {
  // The draws the loop must make: k in [0, n - 1] for n = 6 down to 2, swapping k with n - 1.
  constexpr int N = 6;
  engine::Random::Seed(2024);
  std::vector<int> expected{0, 1, 2, 3, 4, 5};
  // The upper bound of Range is exclusive, so for n = 6 the index runs from 0 to 5. Drawing n - 1
  // itself swaps the element with itself and leaves it in place. Six elements take five draws.
  for (int n = N; n > 1; --n) std::swap(expected[engine::Random::Range(0, n)], expected[n - 1]);
  // Taken as the sixth draw, it marks where the generator must stand after the shuffle; a surplus
  // draw would go unseen in the list but would shift every later random number of the game.
  const int afterwards = NextDraw();

  engine::Random::Seed(2024);
  std::vector<int> list{0, 1, 2, 3, 4, 5};
  CustomExtensions::Shuffle(list);
  EXPECT_EQ(list, expected);
  EXPECT_EQ(NextDraw(), afterwards) << "the shuffle drew a different number of times";
}

TEST(FlowCustomExtensionsTest, EveryOrderOfThreeCanComeOut) {
  // Drawing k from [0, n - 2] instead would only ever produce the two rotations.
  std::set<std::vector<char>> seen;
  // Three elements have 3! = 6 orders, one for each pair of draws (three choices, then two). The
  // loop ends as soon as all are seen, and the limit of 200 seeds stops it if some order can never
  // appear.
  for (uint64_t seed = 1; seed <= 200 && seen.size() < 6; ++seed) {
    engine::Random::Seed(seed);
    std::vector<char> list{'a', 'b', 'c'};
    CustomExtensions::Shuffle(list);
    seen.insert(list);
  }
  EXPECT_EQ(seen.size(), 6u);
}

// ---------------------------------------------------------------------------------------
// UserUtils and PlatformUtils

class FlowUserUtilsTest : public ResourceFolderTest {
 protected:
  // The opened addresses are kept in static state, so they are cleared on both sides of each test.
  // The base class sets up first and tears down last.
  void SetUp() override {
    ResourceFolderTest::SetUp();
    engine::SystemInfo::SetHeadless(true);
    engine::SystemInfo::ClearOpenedURLs();
  }
  void TearDown() override {
    engine::SystemInfo::ClearOpenedURLs();
    ResourceFolderTest::TearDown();
  }
};

TEST_F(FlowUserUtilsTest, OpensTheStorePageOfThePackagedSettings) {
  // The settings file the game ships with, from the source tree (tests/data is beside content/).
  const fs::path sourceRoot = fs::path(RIDGELINE_TEST_DATA).parent_path().parent_path();
  // Replaces the temporary folder as the root for this test only; TearDown of the base class
  // restores the earlier root.
  ASSERT_TRUE(engine::Resources::SetRoot(sourceRoot / "content" / "resources"));
  game::UserUtils::OpenNativeStorePage();
  // Comparing the whole list also checks that the page was opened exactly once.
  EXPECT_EQ(engine::SystemInfo::OpenedURLs(),
            std::vector<std::string>{"https://apps.ridgeline.games/details?id=games.ridgeline.app"});
}

TEST_F(FlowUserUtilsTest, IncompleteSettingsOpenNothingAndWarn) {
  struct Case {
    const char* name;
    const char* json;  // nullptr: no settings file at all
  };
  const Case cases[] = {
      {"no file", nullptr},
      {"no package id", R"({"storeAppDetailsUrl": "https://store.example/details?id="})"},
      {"no store address", R"({"packageId": "games.ridgeline.app"})"},
      {"empty package id", R"({"storeAppDetailsUrl": "https://store.example/details?id=", "packageId": ""})"},
      {"not text", R"({"storeAppDetailsUrl": 5, "packageId": "games.ridgeline.app"})"},
      {"broken JSON", R"({"storeAppDetailsUrl": )"},
  };
  for (const Case& c : cases) {
    // Removes the settings of the previous case, which would otherwise still be there for a case
    // that writes no file.
    fs::remove_all(dir / "Data");
    if (c.json) Write("Data/Platform.json", c.json);
    // Indexed anew for each case, because the folder has changed since the last time.
    UseAsResources();
    LogCapture capture;
    game::UserUtils::OpenNativeStorePage();
    // The list is not cleared between cases, so an address opened by one case makes the following
    // ones fail as well.
    EXPECT_TRUE(engine::SystemInfo::OpenedURLs().empty()) << c.name;
    // The capture belongs to this case alone, so a warning from an earlier one cannot satisfy the
    // check.
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "store page")) << c.name;
  }
}

class FlowPlatformUtilsTest : public testing::Test {
 protected:
  void SetUp() override { engine::Application::ResetForTests(); }
  void TearDown() override {
    // The save callback may hold references to locals of the test body, which are gone by now, so
    // it must not stay registered.
    game::PlatformUtils::SetSaveBeforeExit(nullptr);
    engine::Application::ResetForTests();
  }
};

TEST_F(FlowPlatformUtilsTest, ExitToOSSavesBeforeRequestingTheQuit) {
  // Records the quit flag at each save. One entry of false shows three things at once: the save
  // ran, it ran once, and the quit had not yet been requested.
  std::vector<bool> quitRequestedAtSave;
  game::PlatformUtils::SetSaveBeforeExit(
      [&] { quitRequestedAtSave.push_back(engine::Application::IsQuitRequested()); });

  game::PlatformUtils::ExitToOS();

  EXPECT_EQ(quitRequestedAtSave, std::vector<bool>{false});
  EXPECT_TRUE(engine::Application::IsQuitRequested());
}

TEST_F(FlowPlatformUtilsTest, ExitToOSStillQuitsWithoutASaveOrWhenTheSaveFails) {
  game::PlatformUtils::ExitToOS();
  EXPECT_TRUE(engine::Application::IsQuitRequested());

  // Clears the request made by the first exit; without this the second check would pass even if
  // the failing save had prevented the quit.
  engine::Application::ResetForTests();
  // The exception must not escape ExitToOS: its text is logged as an error and the quit goes ahead
  // without the save.
  game::PlatformUtils::SetSaveBeforeExit([] { throw std::runtime_error("disk full"); });
  LogCapture capture;
  game::PlatformUtils::ExitToOS();
  EXPECT_TRUE(engine::Application::IsQuitRequested());
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "disk full"));
}

}  // namespace
