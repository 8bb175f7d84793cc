// The content tool: the game's tables compiled from content/data read back (dumped) as the
// values written in the sources; each fault the compiler finds named with file and line;
// the key scan of the game's code; a table made by hand; and the tool's exit codes for
// builds and dumps of broken tables.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/Files.h"
#include "game/catalog/LocalizedAssets.h"
#include "game/common/BinaryTable.h"
#include "game/common/GlobalVersionController.h"
#include "tools/content/ContentBuild.h"
#include "tools/content/TableDump.h"

namespace fs = std::filesystem;
using namespace game::content;

namespace {

// Drives the content compiler both in process, through ReadContent, ValidateContent,
// CompileContent and DumpTable, and as a separate program through RunTool, where the exit code and
// the two output streams are the result. JSON sources become a ContentSet, then a list of compiled
// strings picked by fixed position, and come back through the dump or the game's own reader. Tests
// that need a fault plant it in a scratch folder, so the source tree is only read. Exact values
// and line numbers of the game's content are part of the expectations, so editing that content can
// mean editing cases here.
const fs::path kContent = fs::path(RIDGELINE_SOURCE_DIR) / "content";

struct ToolRun {
  // WEXITSTATUS gives 0 to 255, so -1 can only mean that no run has filled this in.
  int rc = -1;
  std::string out, err;
};

// Raises no error of its own: a file that cannot be read shows only in the returned text, which
// callers compare or parse.
std::string ReadAll(const fs::path& p) {
  std::string text;
  engine::files::ReadFile(p, text);
  return text;
}

// Creates the parent folders, so a case can add a file such as Localization/Zz.json whether or not
// its folder exists. Binary mode keeps table bytes and line ends as given, and the stream is
// closed on return, so a tool started next sees the complete file.
void WriteAll(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// Owns one scratch folder for the life of the object. The process id separates test processes and
// the counter separates folders within one: the second in process 4321 ends in 4321_2. Hold it as
// a single object, since a copy would delete the same folder when it goes.
class TempDir {
 public:
  TempDir() {
    static int counter = 0;
    path_ = fs::temp_directory_path() /
            ("ridgeline_content_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
    // Process ids are reused, so a folder left by an earlier run that was cut short may carry this
    // name.
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() {
    // Destructors are noexcept by default, so a throwing removal would end the whole test program;
    // the error code form lets a failed cleanup pass.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Runs the tool through the shell and waits for it. Callers must put quotes around paths inside
// args; only the tool's own path and the two redirections are quoted here. The output files have
// fixed names, so a later run in the same scratch folder overwrites them, which is fine because
// both are read before returning.
ToolRun RunTool(const std::string& args, const fs::path& scratch) {
  ToolRun run;
  const fs::path out = scratch / "tool.out", err = scratch / "tool.err";
  std::string command = std::string("\"") + RIDGELINE_CONTENT_TOOL + "\" " + args + " >\"" + out.string() + "\" 2>\"" +
                        err.string() + "\"";
  int status = std::system(command.c_str());
  // The status is that of the shell, which passes on the tool's exit code. A tool that cannot be
  // found gives 127, so it fails the checks for 0 and for 1 alike.
  run.rc = WEXITSTATUS(status);
  run.out = ReadAll(out);
  run.err = ReadAll(err);
  return run;
}

// A view without a copy: the string must outlive the span and whatever reads through it.
std::span<const uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// The values a source record gives, or the table's default for a key it leaves out.
nlohmann::json SourceValue(const nlohmann::json& record, const std::string& key, const nlohmann::json& fallback) {
  auto it = record.find(key);
  return it != record.end() ? *it : fallback;
}

// Table numbers are float32 while JSON holds doubles, so 0.34 in a source and its dumped form are
// both narrowed to float before comparing. One float side is enough, because a source may write 11
// where the dump gives 11.0. Other values are compared as text, as the two sides are different
// json types.
void ExpectSameValue(const nlohmann::json& source, const nlohmann::ordered_json& dumped, const std::string& where) {
  if (source.is_number_float() || dumped.is_number_float())
    EXPECT_EQ(source.get<float>(), dumped.get<float>()) << where;
  else
    EXPECT_EQ(source.dump(), dumped.dump()) << where;
}

// --- Round trips of the game's own tables -------------------------------------------------

struct RoundTripCase {
  // Also handed to the tool as its --table argument in the truncation test, so it must be a name
  // the tool knows.
  const char* name;
  TableKind kind;
  size_t output;  ///< index into CompiledOutputs()
  /// Source key → dumped key, and the value a missing source key stands for.
  std::vector<std::tuple<const char*, const char*, nlohmann::json>> keys;
};

// A null fallback marks a key the source must give: the round trip stops if such a key is absent.
// Other fallbacks are the value expected in the dump when the source leaves the key out. The
// output positions must follow the order in which CompileContent returns its tables.
const RoundTripCase kRoundTrips[] = {
    {"tracks", TableKind::Tracks, 0,
     {{"Id", "Id", nullptr}, {"Pack", "Pack", nullptr}, {"UnlockCondition", "UnlockCondition", "NONE"},
      {"UnlockConditionValue", "UnlockConditionValue", 0}, {"SceneName", "SceneName", nullptr},
      {"FirstGoalType", "FirstGoalType", "NONE"}, {"FirstGoalValue", "FirstGoalValue", 0},
      {"SecondGoalType", "SecondGoalType", "NONE"}, {"SecondGoalValue", "SecondGoalValue", 0},
      {"ThirdGoalType", "ThirdGoalType", "NONE"}, {"ThirdGoalValue", "ThirdGoalValue", 0},
      {"IsDebugTrack", "IsDebugTrack", false}}},
    {"hints", TableKind::Hints, 1,
     {{"Id", "Id", nullptr}, {"Type", "Type", nullptr}, {"ImageName", "ImageName", nullptr},
      {"RoadSignImageName", "RoadSignImageName", nullptr}, {"LocTitle", "LocTitle", nullptr},
      {"LocDesc", "LocDesc", nullptr}, {"LocDescShort", "LocDescShort", nullptr}}},
    {"vehicles", TableKind::Vehicles, 2, {}},  // every key is required: compared one to one
    {"localization", TableKind::Localization, 3,
     {{"key", "Key", nullptr}, {"ru", "Russian", nullptr}, {"en", "English", nullptr}, {"es", "Spanish", nullptr},
      {"it", "Italian", nullptr}, {"de", "German", nullptr}, {"fr", "French", nullptr}}},
};

// Gathers the raw records without the compiler's reader, so a reading mistake there cannot hide
// itself. The order matters, since the round trip pairs source and dumped records by index: for
// texts, Localization.json comes first and then the files of the Localization folder.
std::vector<nlohmann::json> SourceRecords(TableKind kind) {
  auto load = [](const fs::path& p) { return nlohmann::json::parse(ReadAll(p)); };
  const fs::path data = kContent / "data";
  std::vector<nlohmann::json> records;
  auto append = [&](const nlohmann::json& array) { records.insert(records.end(), array.begin(), array.end()); };
  switch (kind) {
    case TableKind::Tracks: append(load(data / "Tracks.json")); break;
    case TableKind::Hints: append(load(data / "TrackHints.json")); break;
    case TableKind::Vehicles: append(load(data / "Vehicles.json")); break;
    case TableKind::Localization: {
      append(load(data / "Localization.json"));
      std::vector<fs::path> more;
      if (fs::is_directory(data / "Localization"))
        for (const auto& e : fs::directory_iterator(data / "Localization"))
          if (e.path().extension() == ".json") more.push_back(e.path());
      // A directory iterator lists files in no fixed order; sorting by path makes the pairing by
      // index repeatable.
      std::sort(more.begin(), more.end());
      for (const fs::path& p : more) append(load(p));
      break;
    }
  }
  return records;
}

TEST(ContentToolTest, EveryCompiledTableDumpsBackToItsSourceValues) {
  Diagnostics diagnostics;
  ContentSet content = ReadContent(kContent / "data", diagnostics);
  // The streamed text is evaluated only when the assertion fails, so front() is not called on an
  // empty list.
  ASSERT_TRUE(diagnostics.Empty()) << diagnostics.Errors().front();
  const std::vector<std::string> compiled = CompileContent(content, BuildOptions{});
  for (const RoundTripCase& c : kRoundTrips) {
    SCOPED_TRACE(c.name);
    const std::vector<nlohmann::json> source = SourceRecords(c.kind);
    const nlohmann::ordered_json dumped = DumpTable(Bytes(compiled[c.output]), c.kind, c.name);
    // Stops here on a mismatch, because the loop below indexes both lists with the same i.
    ASSERT_EQ(dumped.size(), source.size());
    for (size_t i = 0; i < source.size(); ++i) {
      const std::string where = std::string(c.name) + " record " + std::to_string(i);
      // With no key list the dump's own keys drive the comparison, so each dumped field must stand
      // in the source under the same name.
      if (c.keys.empty()) {
        for (auto it = dumped[i].begin(); it != dumped[i].end(); ++it) {
          ASSERT_TRUE(source[i].contains(it.key())) << where << " " << it.key();
          ExpectSameValue(source[i][it.key()], it.value(), where + " " + it.key());
        }
        continue;
      }
      // Equal counts mean that a field added to the dump must also be added to the key list in
      // kRoundTrips.
      ASSERT_EQ(dumped[i].size(), c.keys.size()) << where;
      for (const auto& [from, to, fallback] : c.keys) {
        nlohmann::json expected = SourceValue(source[i], from, fallback);
        // A null here is the fallback of a required key, or a null in the source itself; neither
        // can be compared with a dumped value.
        ASSERT_FALSE(expected.is_null()) << where << " lacks " << from;
        ExpectSameValue(expected, dumped[i][to], where + " " + from);
      }
    }
  }
}

TEST(ContentToolTest, TheGamesLoaderReadsTheCompiledTexts) {
  Diagnostics diagnostics;
  ContentSet content = ReadContent(kContent / "data", diagnostics);
  ASSERT_TRUE(diagnostics.Empty());
  // Position 3 is the localization table, as in kRoundTrips. The text is copied into a named
  // string because the returned list dies at the end of this statement, while Bytes only points
  // into its argument.
  const std::string texts = CompileContent(content, BuildOptions{})[3];
  game::BinaryTableReader reader(Bytes(texts));
  game::LocalizedAssets::LoadFrom(reader);
  // Bytes left over would mean that compiler and loader disagree on the layout, even if the texts
  // read so far looked right.
  EXPECT_EQ(reader.Remaining(), 0u);
  const std::pair<const char*, game::ELanguage> languages[] = {
      {"ru", game::ELanguage::RUSSIAN}, {"en", game::ELanguage::ENGLISH}, {"es", game::ELanguage::SPANISH},
      {"it", game::ELanguage::ITALIAN}, {"de", game::ELanguage::GERMAN},  {"fr", game::ELanguage::FRENCH}};
  for (const nlohmann::json& row : SourceRecords(TableKind::Localization))
    for (const auto& [column, language] : languages)
      EXPECT_EQ(game::LocalizedAssets::GetLocaleByKeyRaw(row["key"].get<std::string>(), language), row[column].get<std::string>())
          << row["key"] << " " << column;
  // The loaded texts are reached through static calls, so they are dropped before other tests in
  // this process run.
  game::LocalizedAssets::Unload();
}

TEST(ContentToolTest, TheConstantsAreTheSourceObjectAndReadAsTheGameReadsThem) {
  Diagnostics diagnostics;
  ContentSet content = ReadContent(kContent / "data", diagnostics);
  ASSERT_TRUE(diagnostics.Empty());
  const std::vector<std::string> compiled = CompileContent(content, BuildOptions{});
  // Position 4 is the constants record. It is compared byte for byte, so spacing and line ends
  // must pass through the compiler unchanged too.
  EXPECT_EQ(compiled[4], ReadAll(kContent / "data/Constants.json"));
  const game::ConstantsData k = game::ConstantsData::FromJson(nlohmann::json::parse(compiled[4]));
  // These pin the values in Constants.json, so a deliberate change there has to be repeated here.
  EXPECT_EQ(k.GeneratedTrackId, 9999);
  EXPECT_EQ(k.FirstTutorialTrackSetId, 1);
  EXPECT_EQ(k.LastTutorialTrackSetId, 3);
  EXPECT_EQ(k.TutorialTrackSetBeforeLobbyId, 1);
  EXPECT_EQ(k.VehicleTrackScale, 1.f);
}

// --- Faults, each with its file and line --------------------------------------------------

/// A copy of the game's content in a scratch folder, edited by one case.
class ContentFixture {
 public:
  // Only the data folder is copied, since the cases edit nothing else; the resources are indexed
  // from the source tree, which makes a fixture cheap enough to build for each case.
  ContentFixture() {
    fs::copy(kContent / "data", dir_.path() / "data", fs::copy_options::recursive);
    resources_ = ResourceIndex::FromFolder(kContent / "resources");
  }
  const fs::path& root() const { return dir_.path(); }

  /// Replaces the first `find` in a data file, or writes a new file when `find` is null;
  /// returns the line where the edit stands.
  int Edit(const std::string& file, const char* find, const std::string& replace) {
    const fs::path p = dir_.path() / "data" / file;
    if (!find) {
      WriteAll(p, replace);
      return 1;
    }
    std::string text = ReadAll(p);
    size_t at = text.find(find);
    if (at == std::string::npos) {
      // The sources have moved on and the case's search text must be updated. The failure is
      // recorded without stopping, and 0 is returned because it is no real line.
      ADD_FAILURE() << file << " no longer holds " << find;
      return 0;
    }
    text.replace(at, std::strlen(find), replace);
    WriteAll(p, text);
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
  }

  // Reads the scratch folder afresh, so edits made so far take effect. Reading and validation
  // write to one Diagnostics, so the returned list mixes malformed input with broken rules.
  // Without uses, no keys from code or prefabs are checked, only what the data itself names.
  std::vector<std::string> Faults(const std::vector<KeyUse>& uses = {}) {
    Diagnostics diagnostics;
    ContentSet content = ReadContent(dir_.path() / "data", diagnostics);
    ValidateContent(content, uses, resources_, diagnostics);
    return diagnostics.Errors();
  }

 private:
  TempDir dir_;
  ResourceIndex resources_;
};

TEST(ContentToolTest, TheGamesContentHasNoFaults) {
  ContentFixture fixture;
  // The scan takes the game's real sources, so a new key in the code without a row in the texts
  // fails this test.
  auto uses = ScanCppFolder(fs::path(RIDGELINE_SOURCE_DIR) / "game");
  auto faults = fixture.Faults(uses);
  EXPECT_TRUE(faults.empty()) << faults.front();
}

/// A localisation file added beside the game's own (whose rows another file may hold).
constexpr const char* kRowsWithFaults =
    "[\n"
    "  {\"key\": \"Glossary/Yes\", \"ru\": \"Да\", \"en\": \"Yes\", \"es\": \"Sí\", \"it\": \"Sì\", \"de\": \"Ja\", \"fr\": \"Oui\"},\n"
    "  {\"key\": \"Test/EmptySpanish\", \"ru\": \"а\", \"en\": \"a\", \"es\": \"\", \"it\": \"a\", \"de\": \"a\", \"fr\": \"a\"},\n"
    "  {\"key\": \"Test/NoFrench\", \"ru\": \"а\", \"en\": \"a\", \"es\": \"a\", \"it\": \"a\", \"de\": \"a\"}\n"
    "]\n";

// One planted fault. The edit hits the first match in the file, so the search text has to be
// specific enough to land in the intended record. The message is a fragment, looked for anywhere
// in the reported line.
struct FaultCase {
  const char* name;
  const char* file;
  /// Text replaced in the game's file, or null to add `replace` as a new file.
  const char* find;
  const char* replace;
  const char* message;
  /// Where the fault is reported when not at the edit: the line holding this text.
  const char* lineOf = nullptr;
};

const FaultCase kFaults[] = {
    {"DuplicateVehicleId", "Vehicles.json", "{\"Id\": 2,", "{\"Id\": 1,", "the vehicle id 1 appears twice (first at "},
    {"DuplicateTrackId", "Tracks.json", "{\"Id\": 102,", "{\"Id\": 101,", "the track id 101 appears twice"},
    {"DuplicateHintType", "TrackHints.json", "\"Type\": \"DISAPPEARING_ROAD\"", "\"Type\": \"FALLDOWN_ROAD\"",
     "the hint type FALLDOWN_ROAD appears twice"},
    {"DuplicateTextKeyAcrossFiles", "Localization/Zz.json", nullptr, kRowsWithFaults,
     "the key \"Glossary/Yes\" appears twice (first at ", "\"Glossary/Yes\""},
    {"MissingTemplate", "Vehicles.json", "\"Prefabs/Vehicles/Vehicle_3\"", "\"Prefabs/Vehicles/Vehicle_333\"",
     "the vehicle template \"Prefabs/Vehicles/Vehicle_333\" is not in the resources"},
    {"MissingGarageIcon", "Vehicles.json", "\"GarageIconName\": \"UI/Vehicles/Vehicle_4\"",
     "\"GarageIconName\": \"UI/Vehicles/Vehicle_44\"", "the garage icon \"UI/Vehicles/Vehicle_44\" is not in the resources"},
    {"MissingLockedIcon", "Vehicles.json", "\"UI/Vehicles/Vehicle_5_Locked\"", "\"UI/Vehicles/Vehicle_5_Gone\"",
     "the locked icon \"UI/Vehicles/Vehicle_5_Gone\""},
    {"MissingHintPicture", "TrackHints.json", "\"UI/Hints/SAW\"", "\"UI/Hints/SAWS\"", "the hint picture \"UI/Hints/SAWS\""},
    {"EmptyLanguage", "Localization/Zz.json", nullptr, kRowsWithFaults,
     "the text \"Test/EmptySpanish\" has no Spanish (\"es\") text", "\"Test/EmptySpanish\""},
    {"MissingLanguage", "Localization/Zz.json", nullptr, kRowsWithFaults,
     "the text \"Test/NoFrench\" has no French (\"fr\") text", "\"Test/NoFrench\""},
    {"DataKeyWithoutRow", "Vehicles.json", "\"Vehicle/7/Name\"", "\"Vehicle/77/Name\"",
     "the text key \"Vehicle/77/Name\" has no row in the localisation tables"},
    {"HintKeyWithoutRow", "TrackHints.json", "\"UI/Hint/LIFT/DescShort\"", "\"UI/Hint/LIFT/Brief\"",
     "the text key \"UI/Hint/LIFT/Brief\" has no row"},
    {"UnknownField", "Tracks.json", "\"SceneName\": \"Track_1_2\"", "\"Scene\": \"Track_1_2\"", "unknown field \"Scene\""},
    {"LatinUnlockCondition", "Vehicles.json", "\"Unlock\u0421ondition\": \"NONE\"", "\"UnlockCondition\": \"NONE\"",
     "spelled Unlock\u0421ondition, with a Cyrillic"},
    {"UnknownEnumName", "Vehicles.json", "\"Rarity\": \"EPIC\"", "\"Rarity\": \"MYTHIC\"", "\"Rarity\" must be one of"},
    {"WrongKindOfValue", "Vehicles.json", "\"Mass\": 11,", "\"Mass\": \"heavy\",", "\"Mass\" must be a number"},
    {"NaNVehicleValue", "Vehicles.json", "\"Mass\": 11,", "\"Mass\": \"NaN\",",
     "vehicle 3: \"Mass\" is NaN; the game needs a finite number"},
    {"InfiniteVehicleValue", "Vehicles.json", "\"Torque\": 406,", "\"Torque\": \"-Infinity\",",
     "vehicle 3: \"Torque\" is -Infinity; the game needs a finite number"},
    {"MasslessVehicle", "Vehicles.json", "\"Mass\": 11,", "\"Mass\": 0,", "\"Mass\" must be above 0"},
    {"NegativeFriction", "Vehicles.json", "\"BackWheelFriction\": 0.34,", "\"BackWheelFriction\": -0.3,",
     "\"BackWheelFriction\" cannot be negative"},
    {"WheelBouncingAboveOne", "Vehicles.json", "\"WheelBouncing\": 0.02,", "\"WheelBouncing\": 1.5,",
     "\"WheelBouncing\" lies between 0 and 1"},
    {"PackOutOfOrder", "Tracks.json", "{\"Id\": 304, \"Pack\": 3,", "{\"Id\": 304, \"Pack\": 2,",
     "pack 2 comes after pack 3"},
    {"LaterTrackGivesUnlockRule", "Tracks.json", "{\"Id\": 402, \"Pack\": 4,",
     "{\"Id\": 402, \"Pack\": 4, \"UnlockCondition\": \"STARS\", \"UnlockConditionValue\": 3,",
     "only the first track of a pack gives the pack's unlock rule"},
    {"UnreachableStars", "Tracks.json", "\"UnlockCondition\": \"STARS\", \"UnlockConditionValue\": 38",
     "\"UnlockCondition\": \"STARS\", \"UnlockConditionValue\": 99", "asks for 99 stars; the packs before it give 57"},
    {"PartialGoals", "Tracks.json", ", \"ThirdGoalType\": \"BACK_SPIN_LEVEL\", \"ThirdGoalValue\": 2", "",
     "a track has all three goals or none"},
    {"VehicleGoalNeedsLuck", "Tracks.json", "\"ThirdGoalType\": \"VEHICLE\", \"ThirdGoalValue\": 2,",
     "\"ThirdGoalType\": \"VEHICLE\", \"ThirdGoalValue\": 3,", "which only a random purchase gives"},
    {"TrackIdOutsideItsPack", "Tracks.json", "{\"Id\": 405,", "{\"Id\": 505,", "track ids are pack × 100 + n"},
    {"SecretWithoutRule", "Vehicles.json", "\"Unlock\u0421ondition\": \"CRASHED\"", "\"Unlock\u0421ondition\": \"NONE\"",
     "a secret vehicle cannot be bought; it needs an unlock rule"},
    {"ChancesOff", "Constants.json", "\"DefaultRareVahicleChance\": 30", "\"DefaultRareVahicleChance\": 31",
     "the four rarity chances are percentages that add up to 100", "\"DefaultSimpleVahicleChance\""},
    {"GeneratedTrackWithoutRecord", "Constants.json", "\"GeneratedTrackId\": 9999", "\"GeneratedTrackId\": 9998",
     "\"GeneratedTrackId\" 9998 has no track record"},
    {"RewardVehicleMissing", "Constants.json", "\"ThirdTutorialTrackSetRewardVehicleId\": 19",
     "\"ThirdTutorialTrackSetRewardVehicleId\": 90", "names vehicle 90, which is not in the vehicle table"},
    {"MissingConstant", "Constants.json", "  \"TrackGoalReward\": 50,\n", "", "the constant \"TrackGoalReward\" is missing",
     "{"},
    {"UnknownConstant", "Constants.json", "\"TrackGoalReward\": 50,", "\"TrackGoalRewards\": 50,",
     "unknown constant \"TrackGoalRewards\""},
    {"EmptyGoalRange", "Constants.json", "\"GeneratedTrackGoalSpinMaxValue\": 11", "\"GeneratedTrackGoalSpinMaxValue\": 3",
     "must be a range of at least one value"},
    {"DailyDayMissing", "Constants.json", "    {\"day\": 3, \"reward\": 150},\n", "", "day 3 of the cycle has no reward",
     "\"DailyRewardSoftCurrency\""},
    {"MalformedJson", "TrackHints.json", "\"Id\": 5,", "\"Id\": 5", "malformed JSON"},
};

class ContentFaultTest : public ::testing::TestWithParam<FaultCase> {};

// Edits one file, works out the place where the fault belongs and looks for a report that has both
// that place and the message. Further reports are allowed, because one edit can break several
// rules; the rows added for the localisation cases hold three faults at once.
TEST_P(ContentFaultTest, IsReportedWithFileAndLine) {
  const FaultCase& c = GetParam();
  ContentFixture fixture;
  int line = fixture.Edit(c.file, c.find, c.replace);
  if (c.lineOf) {
    std::string text = ReadAll(fixture.root() / "data" / c.file);
    // Searches the file as it stands after the edit, and the first occurrence counts, so lineOf
    // must still be present there.
    line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(text.find(c.lineOf)), '\n'));
  }
  const std::string place = (fixture.root() / "data" / c.file).string() + ":" + std::to_string(line) + ":";
  const std::vector<std::string> faults = fixture.Faults();
  bool found = false;
  for (const std::string& f : faults) found = found || (f.starts_with(place) && f.find(c.message) != std::string::npos);
  // The full list goes into the failure text, so a changed wording or line number can be read off
  // directly.
  std::string all;
  for (const std::string& f : faults) all += "\n  " + f;
  EXPECT_TRUE(found) << "expected " << place << " ... " << c.message << "\ngot:" << all;
}

// The case name becomes the end of the test's name, so names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ContentFaultTest, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Keys the code uses -------------------------------------------------------------------

TEST(ContentToolTest, TheCodeScanFindsKeyLiteralsOutsideComments) {
  const char* code =
      "// \"UI/InAComment/Title\"\n"                               // 1
      "/* \"UI/InABlock/Title\" */ auto a = \"UI/Used/Title\";\n"  // 2
      "auto b = R\"x(\"UI/InARaw/Title\")x\"; auto q = '\"';\n"     // 3
      "int n = 1'000; auto c = \"Glossary/Yes\";\n"                // 4
      "auto d = \"UI/Prefix/\"; auto e = \"UI/Format {0}\";\n"     // 5
      "auto f = \"Vehicle/3/Name\"; auto g = \"Prefabs/UI/X\";\n"  // 6
      "auto h = \"UI/Escaped\\\"Quote\";\n";                       // 7
  std::vector<std::pair<std::string, int>> found;
  for (const KeyUse& use : ScanCppText(code, "Widget.cpp")) found.emplace_back(use.key, use.place.line);
  // Comparing the full list fixes the order and the lines as well, so lines inside comments must
  // still be counted.
  const std::vector<std::pair<std::string, int>> expected{{"UI/Used/Title", 2}, {"Glossary/Yes", 4}, {"Vehicle/3/Name", 6}};
  EXPECT_EQ(found, expected);
}

TEST(ContentToolTest, ACodeKeyWithoutARowIsAFaultAtItsLine) {
  struct Case {
    const char* literal;
    bool fault;
  };
  const Case cases[] = {
      {"UI/Hint/SAW/Title", false},     // a row of the catalogue
      {"UI/Hint/SAW", false},           // the start of keys built at run time
      {"UI/Panel", false},              // a picture, not a key
      {"UI/Vehicles/Vehicle_", false},  // the start of picture paths built at run time
      {"UI/NoSuchWindow/Title", true},
  };
  // Each literal gets a small function of its own with the literal on the second line, hence the
  // :2: in the expected message. The copied data has no faults of its own, so the count can be
  // exactly 1 or 0.
  for (const Case& c : cases) {
    ContentFixture fixture;
    std::string code = std::string("void F() {\n  Show(\"") + c.literal + "\");\n}\n";
    auto faults = fixture.Faults(ScanCppText(code, "game/ui/Widget.cpp"));
    const std::string expected =
        std::string("game/ui/Widget.cpp:2: the text key \"") + c.literal +
        "\" has no row in the localisation tables (and no resource has that name)";
    EXPECT_EQ(faults.size(), c.fault ? 1u : 0u) << c.literal;
    // The count above is checked without stopping the test, so an empty list has to be kept away
    // from the index below.
    if (c.fault && !faults.empty()) {
      EXPECT_EQ(faults[0], expected);
    }
  }
}

TEST(ContentToolTest, PrefabKeyFieldsMustHaveRows) {
  SourceFile prefab("Prefabs/UI/Panel.prefab",
                    "{\"name\": \"Panel\", \"components\": [\n"
                    "  {\"type\": \"LocalizedText\", \"fields\": {\"localeKey\": \"UI/Hint/SAW/Title\",\n"
                    "    \"localeKeyParams\": [\"UI/Missing/Param\"]}},\n"
                    "  {\"type\": \"Rarity\", \"fields\": {\"list\": [{\"rarityLocKey\": \"UI/Missing/Rarity\"}]}}]}\n");
  ContentFixture fixture;
  auto faults = fixture.Faults(ScanTemplateKeys(prefab));
  const std::vector<std::string> expected{
      "Prefabs/UI/Panel.prefab:3: the text key \"UI/Missing/Param\" has no row in the localisation tables",
      "Prefabs/UI/Panel.prefab:4: the text key \"UI/Missing/Rarity\" has no row in the localisation tables"};
  EXPECT_EQ(faults, expected);
}

// --- Tables made by hand and broken tables --------------------------------------------------

TEST(ContentToolTest, AHandMadeTableWithALongSceneNameAndADebugTrackDumps) {
  TempDir dir;
  game::TrackEntity plain;
  plain.Id = 101;
  plain.Pack = 1;
  plain.SceneName = "Track_1_1";
  game::TrackEntity debug;
  debug.Id = 102;
  debug.Pack = 1;
  // Any length above 127 needs a second length byte, which the short name of the first record does
  // not exercise.
  debug.SceneName = std::string(200, 's');
  debug.FirstGoalType = game::ETrackGoals::TIMING;
  debug.FirstGoalValue = 40;
  debug.IsDebugTrack = true;
  game::BinaryTableWriter writer;
  // A table starts with its record count as an int32, and the records follow without separators.
  writer.WriteInt32(2);
  plain.Write(writer);
  debug.Write(writer);
  const auto& bytes = writer.Bytes();
  // The 200-byte name's length takes two 7-bit groups: 0xC8 0x01.
  const size_t nameAt = 4 + 11 * 4 + 1 + plain.SceneName.size() + 4 * 4;  // count, record 1, four ints
  // The offset works out as 4 + 44 + 1 + 9 + 16 = 74: the count, the first record's eleven ints,
  // its length byte and nine letters, then the four ints ahead of the second name. The check
  // guards the two reads below.
  ASSERT_GT(bytes.size(), nameAt + 1);
  // The low seven bits of 200 are 0x48, and the continuation bit 0x80 makes that 0xC8; 200 shifted
  // right by seven leaves 1 for the next byte.
  EXPECT_EQ(bytes[nameAt], 0xC8);
  EXPECT_EQ(bytes[nameAt + 1], 0x01);
  WriteAll(dir.path() / "TracksData.bytes", std::string(bytes.begin(), bytes.end()));

  ToolRun run = RunTool("dump \"" + (dir.path() / "TracksData.bytes").string() + "\" --table tracks", dir.path());
  ASSERT_EQ(run.rc, 0) << run.err;
  nlohmann::json records = nlohmann::json::parse(run.out);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]["SceneName"], "Track_1_1");
  EXPECT_EQ(records[0]["IsDebugTrack"], false);
  EXPECT_EQ(records[1]["SceneName"].get<std::string>().size(), 200u);
  EXPECT_EQ(records[1]["IsDebugTrack"], true);
  EXPECT_EQ(records[1]["FirstGoalType"], "TIMING");
  EXPECT_EQ(records[1]["FirstGoalValue"], 40);
}

TEST(ContentToolTest, EveryTruncatedTableFailsTheDumpWithTheReadersError) {
  Diagnostics diagnostics;
  ContentSet content = ReadContent(kContent / "data", diagnostics);
  ASSERT_TRUE(diagnostics.Empty());
  const std::vector<std::string> compiled = CompileContent(content, BuildOptions{});
  TempDir dir;
  for (const RoundTripCase& c : kRoundTrips) {
    const std::string& table = compiled[c.output];
    // The cuts fall before the count, inside its four bytes, in the middle of the table and one
    // byte short of the end, so even the smallest loss at the tail must be noticed.
    for (size_t cut : {size_t{0}, size_t{3}, table.size() / 2, table.size() - 1}) {
      SCOPED_TRACE(std::string(c.name) + " cut at " + std::to_string(cut));
      const fs::path file = dir.path() / "table.bytes";
      WriteAll(file, table.substr(0, cut));
      ToolRun run = RunTool("dump \"" + file.string() + "\" --table " + c.name, dir.path());
      EXPECT_NE(run.rc, 0);
      EXPECT_NE(run.err.find("end of data"), std::string::npos) << run.err;
      // Nothing may be printed before the whole table has been read, or a caller could take half a
      // dump for a result.
      EXPECT_TRUE(run.out.empty());
    }
  }
}

TEST(ContentToolTest, TablesTheGameWouldRefuseFailTheDump) {
  game::TrackEntity t;
  t.Id = 7;
  t.SceneName = "S";
  // The count in the header is given apart from the number of records written, so a table can
  // contradict itself. The same record is written each time, which is how two records come to
  // share the id 7.
  auto table = [&](int32_t count, int records, const std::string& tail) {
    game::BinaryTableWriter w;
    w.WriteInt32(count);
    for (int i = 0; i < records; ++i) t.Write(w);
    std::string bytes(w.Bytes().begin(), w.Bytes().end());
    return bytes + tail;
  };
  const struct {
    const char* name;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"trailing bytes", table(1, 1, "xy"), "2 bytes after the last of 1 records"},
      {"negative count", table(-1, 0, ""), "negative record count -1"},
      {"repeated id", table(2, 2, ""), "the track id 7 appears twice"},
  };
  for (const auto& c : cases) {
    try {
      // Called in process, where a refusal arrives as an exception instead of an exit code.
      DumpTable(Bytes(c.bytes), TableKind::Tracks, "T");
      ADD_FAILURE() << c.name << " dumped";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << ": " << e.what();
    }
  }
}

// Two lower-case digits for each byte with no gaps, so 14 becomes 0e. The buffer needs three
// characters: two digits and the closing zero.
std::string Hex(const std::vector<uint8_t>& bytes) {
  std::string out;
  char digits[4];
  for (uint8_t b : bytes) {
    std::snprintf(digits, sizeof digits, "%02x", b);
    out += digits;
  }
  return out;
}

// One record of each table, written and read back, against bytes spelled out from the
// table format: little-endian int32 and float32, strings behind a 7-bit length, a track's
// flag as an int32 and a hint's type as the low byte of an int32.
TEST(ContentToolTest, EachRecordKeepsItsTableBytes) {
  game::TrackEntity track;
  track.Id = 101;
  track.Pack = 1;
  track.UnlockCondition = game::ETrackPackUnlockCondition::STARS;
  track.UnlockConditionValue = 14;
  track.SceneName = "T_1";
  track.FirstGoalType = game::ETrackGoals::TIMING;
  track.FirstGoalValue = 40;
  track.SecondGoalType = game::ETrackGoals::VEHICLE;
  track.SecondGoalValue = 2;
  track.ThirdGoalType = game::ETrackGoals::BACK_SPIN_LEVEL;
  track.ThirdGoalValue = 3;
  track.IsDebugTrack = true;
  game::TrackHintsEntity hint{5, game::ETrackHint::SAW, "a", "b", "c", "d", "e"};
  game::VehicleEntity vehicle;
  vehicle.Id = 3;
  vehicle.Type = game::EVehicleType::BIG_CAR;
  vehicle.Rarity = game::EVehicleRarity::SECRET;
  vehicle.TemplateName = "t";
  vehicle.GarageIconName = "g";
  vehicle.LockedIconName = "l";
  vehicle.LocName = "n";
  // The letter after Unlock in this member is the Cyrillic one, as in the JSON field; the track's
  // field of similar name uses a Latin C.
  vehicle.UnlockСondition = game::EVehicleUnlockCondition::CRASHED;
  vehicle.UnlockParameter = 50;
  // The twelve floats get the distinct values 1 to 12, so two fields swapped in the writer would
  // change the bytes.
  float next = 1;
  for (float* f : {&vehicle.AccelerationForce, &vehicle.Torque, &vehicle.SpeedLimit, &vehicle.MaxAngularVelocity,
                   &vehicle.Mass, &vehicle.LinearDrag, &vehicle.AngularDrag, &vehicle.GravityScale,
                   &vehicle.ForwardWheelFriction, &vehicle.BackWheelFriction, &vehicle.WheelBouncing,
                   &vehicle.BreakingForce})
    *f = next++;

  // Writes a bare record without the leading count, so the expected bytes begin with the record's
  // first field.
  auto bytesOf = [](const auto& record) {
    game::BinaryTableWriter writer;
    record.Write(writer);
    return writer.TakeBytes();
  };
  const std::vector<uint8_t> trackBytes = bytesOf(track), hintBytes = bytesOf(hint), vehicleBytes = bytesOf(vehicle);
  // Read in fours, 65 is the id 101, 0e the unlock value 14 and 28 the goal value 40. In 03545f31
  // the 03 is the length and the rest spells T_1.
  EXPECT_EQ(Hex(trackBytes),
            "65000000" "01000000" "02000000" "0e000000" "03545f31" "01000000" "28000000" "02000000" "02000000"
            "05000000" "03000000" "01000000");
  EXPECT_EQ(Hex(hintBytes), "05000000" "07000000" "0161" "0162" "0163" "0164" "0165");
  // After the three leading ints come four one-letter strings, each a length of 01 and its letter,
  // then the unlock rule and its parameter 0x32, which is 50. The floats run from 1.0, stored as
  // 0000803f, to 12.0, stored as 00004041.
  EXPECT_EQ(Hex(vehicleBytes),
            "03000000" "02000000" "04000000" "0174" "0167" "016c" "016e" "06000000" "32000000"
            "0000803f" "00000040" "00004040" "00008040" "0000a040" "0000c040" "0000e040" "00000041"
            "00001041" "00002041" "00003041" "00004041");

  game::BinaryTableReader trackReader(trackBytes);
  const game::TrackEntity trackBack = game::TrackEntity::Read(trackReader);
  EXPECT_EQ(trackReader.Remaining(), 0u);
  // The records are compared through their dumped form, so a difference is printed with field
  // names.
  EXPECT_EQ(TrackJson(trackBack), TrackJson(track));
  game::BinaryTableReader vehicleReader(vehicleBytes);
  const game::VehicleEntity vehicleBack = game::VehicleEntity::Read(vehicleReader);
  EXPECT_EQ(vehicleReader.Remaining(), 0u);
  EXPECT_EQ(VehicleJson(vehicleBack), VehicleJson(vehicle));

  // A hint's type is the low byte and any non-zero flag is set, as the game has always read them.
  std::vector<uint8_t> wideType = hintBytes;
  // The id fills bytes 0 to 3 and the type starts at byte 4 with its low byte 07, so byte 5 adds
  // 0x100 without touching the part that is read.
  wideType[5] = 0x01;  // type 0x107
  game::BinaryTableReader hintReader(wideType);
  const game::TrackHintsEntity hintBack = game::TrackHintsEntity::Read(hintReader);
  EXPECT_EQ(hintBack.Type, game::ETrackHint::SAW);
  EXPECT_EQ(HintJson(hintBack), HintJson(hint));
  std::vector<uint8_t> flagTwo = trackBytes;
  // The flag is the record's last int32, so its low byte stands four from the end; writing 2 there
  // tells a test for non-zero from a test for exactly 1.
  flagTwo[flagTwo.size() - 4] = 0x02;
  game::BinaryTableReader flagReader(flagTwo);
  EXPECT_TRUE(game::TrackEntity::Read(flagReader).IsDebugTrack);
}

TEST(ContentToolTest, NonFiniteVehicleValuesDumpByNameAndReadBack) {
  TempDir dir;
  game::VehicleEntity v;
  v.Id = 4;
  // JSON has no numbers for NaN and the infinities, so the dump must write them as strings to keep
  // them apart.
  v.Mass = std::numeric_limits<float>::quiet_NaN();
  v.Torque = std::numeric_limits<float>::infinity();
  v.SpeedLimit = -std::numeric_limits<float>::infinity();
  v.LinearDrag = 0.1f;
  game::BinaryTableWriter writer;
  writer.WriteInt32(1);
  v.Write(writer);
  WriteAll(dir.path() / "VehiclesData.bytes", std::string(writer.Bytes().begin(), writer.Bytes().end()));

  ToolRun run = RunTool("dump \"" + (dir.path() / "VehiclesData.bytes").string() + "\" --table vehicles", dir.path());
  ASSERT_EQ(run.rc, 0) << run.err;
  const nlohmann::json records = nlohmann::json::parse(run.out);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]["Mass"], "NaN");
  EXPECT_EQ(records[0]["Torque"], "Infinity");
  EXPECT_EQ(records[0]["SpeedLimit"], "-Infinity");
  // Widened to double, 0.1f is about 0.10000000149, so this holds only if the dump writes the
  // short decimal that reads back as the same float.
  EXPECT_EQ(records[0]["LinearDrag"], 0.1);

  // The dump reads back as a source with the same values; the checks then refuse them.
  Diagnostics diagnostics;
  const auto rows = ReadVehicles(SourceFile("Vehicles.json", run.out), diagnostics);
  // Reading accepts the named values without a fault; refusing them is left to ValidateContent,
  // which is not called here.
  EXPECT_TRUE(diagnostics.Empty()) << diagnostics.Errors().front();
  ASSERT_EQ(rows.size(), 1u);
  // NaN is unequal to itself, so an equality check could not pass.
  EXPECT_TRUE(std::isnan(rows[0].value.Mass));
  EXPECT_EQ(rows[0].value.Torque, std::numeric_limits<float>::infinity());
  EXPECT_EQ(rows[0].value.SpeedLimit, -std::numeric_limits<float>::infinity());
  EXPECT_EQ(rows[0].value.LinearDrag, 0.1f);
}

// --- The whole build ------------------------------------------------------------------------

TEST(ContentToolTest, ABuildWritesEveryTableAndTheVersion) {
  TempDir dir;
  // The whole content folder is copied, not only the data, because the build also needs the track
  // and path sources and this test later damages both kinds.
  fs::copy(kContent, dir.path() / "content", fs::copy_options::recursive);
  const fs::path out = dir.path() / "resources";
  ToolRun run = RunTool("build \"" + (dir.path() / "content").string() + "\" \"" + out.string() +
                            "\" --version-major 2.3 --build-number 41 --debug",
                        dir.path());
  ASSERT_EQ(run.rc, 0) << run.err;
  for (const CompiledOutput& o : CompiledOutputs()) EXPECT_TRUE(fs::exists(out / o.file)) << o.file;
  EXPECT_EQ(game::Version::Parse(ReadAll(out / "version.xml")).ToString(), "2.3 (41) (DEBUG)");
  ToolRun dump = RunTool("dump \"" + (out / "Data/VehiclesData.bytes").string() + "\" --table vehicles", dir.path());
  ASSERT_EQ(dump.rc, 0) << dump.err;
  auto vehicles = nlohmann::json::parse(dump.out);
  // Pins the number of vehicles in the game's table, so adding one means changing this number; the
  // index below counts records from zero.
  ASSERT_EQ(vehicles.size(), 22u);
  EXPECT_EQ(vehicles[18]["Unlock\u0421ondition"], "COMPLETE_TUTORIAL_LEVELSET");
  // The generated track's scene and its paths' templates beside the hand-made scenes.
  EXPECT_TRUE(fs::exists(out / "Scenes/Track_9999.scene"));
  EXPECT_TRUE(fs::exists(out / "Prefabs/Track/GeneratedTrackPaths/Paths/GeneratedPath1.prefab"));
  EXPECT_TRUE(fs::exists(out / "Prefabs/Track/GeneratedTrackPaths/Testing/GeneratedPath901.prefab"));
  // Measures the paths and, with --tracks, writes a scene for each one into the given folder.
  ToolRun paths = RunTool("paths \"" + (dir.path() / "content").string() + "\" --tracks \"" +
                              (dir.path() / "alone").string() + "\"",
                          dir.path());
  EXPECT_EQ(paths.rc, 0) << paths.err;
  EXPECT_NE(paths.out.find("Paths/GeneratedPath1: Meadow, easy, road "), std::string::npos) << paths.out;
  EXPECT_NE(paths.out.find("one cycle of Paths rises "), std::string::npos) << paths.out;
  // A path alone on a small track: a track scene with its finish.
  const auto alone = nlohmann::json::parse(ReadAll(dir.path() / "alone/GeneratedPath901.scene"));
  // The finish is found by position, so a compiler change that puts another object ahead of it
  // shows up here.
  EXPECT_EQ(alone["objects"][6]["name"], "Finish");

  // A fault stops the build, names its place and leaves the previous tables in place.
  const std::string before = ReadAll(out / "Data/TracksData.bytes");
  const fs::path tracks = dir.path() / "content/data/Tracks.json";
  std::string text = ReadAll(tracks);
  text.replace(text.find("{\"Id\": 102,"), 11, "{\"Id\": 101,");
  WriteAll(tracks, text);
  // A path template's name the game could not read its id from.
  const fs::path misnamed = dir.path() / "content/paths/Paths/GeneratedPath_3.path";
  // Renaming removes the source of GeneratedPath3, while its prefab from the first build is still
  // in the output.
  fs::rename(dir.path() / "content/paths/Paths/GeneratedPath3.path", misnamed);
  ToolRun broken = RunTool("build \"" + (dir.path() / "content").string() + "\" \"" + out.string() + "\"", dir.path());
  // Two faults from different sources are planted before this one run, and both must be reported:
  // the build gathers them instead of stopping at the first.
  EXPECT_EQ(broken.rc, 1);
  EXPECT_NE(broken.err.find(tracks.string() + ":3: the track id 101 appears twice"), std::string::npos) << broken.err;
  EXPECT_NE(broken.err.find(misnamed.string() + ":1: a path's file is named for its template"), std::string::npos)
      << broken.err;
  EXPECT_EQ(ReadAll(out / "Data/TracksData.bytes"), before);
  // The source of this prefab now has another name, so the file survives only if a failed build
  // also leaves earlier outputs alone.
  EXPECT_TRUE(fs::exists(out / "Prefabs/Track/GeneratedTrackPaths/Paths/GeneratedPath3.prefab"));
  ToolRun brokenPaths = RunTool("paths \"" + (dir.path() / "content").string() + "\"", dir.path());
  EXPECT_EQ(brokenPaths.rc, 1);
  EXPECT_NE(brokenPaths.err.find(misnamed.string() + ":1: a path's file is named"), std::string::npos) << brokenPaths.err;
}

// What the build compiles may not also be hand-made in the resources: such a file is
// named with the source folder it comes from, and the build stops.
TEST(ContentToolTest, AHandMadeCopyOfACompiledSceneOrPathIsRefused) {
  const struct {
    std::string file;
    const char* from;
  } cases[] = {{"Scenes/Track_9999.scene", "content/tracks"},
               {"Prefabs/Track/GeneratedTrackPaths/Paths/GeneratedPath1.prefab", "content/paths"},
               {"Prefabs/Track/GeneratedTrackPaths/Testing/GeneratedPath901.prefab", "content/paths"}};
  // The content folder holds nothing but the hand-made file, so the refusal must be reported even
  // when the sources it would clash with are absent.
  for (const auto& c : cases) {
    TempDir dir;
    const fs::path file = dir.path() / "content/resources" / c.file;
    fs::create_directories(file.parent_path());
    WriteAll(file, "{}");
    ToolRun run = RunTool("build \"" + (dir.path() / "content").string() + "\" \"" + (dir.path() / "out").string() + "\"",
                          dir.path());
    EXPECT_EQ(run.rc, 1) << c.file;
    EXPECT_NE(run.err.find(file.string() + ": this resource is compiled from " + c.from + "; remove the file"),
              std::string::npos)
        << run.err;
  }
}

TEST(ContentToolTest, TheCheckRefusesAResourceFolderWhoseConstantsTheGameCannotRead) {
  struct Case {
    const char* what;
    std::string constants;  ///< empty: no file
    int rc;
    const char* said;
  };
  // Success is reported on standard output and failure on standard error, so the expected exit
  // code also decides which stream is searched. The good case counts 0 prefabs and scenes because
  // its folder holds only the constants.
  const Case cases[] = {
      {"the game's own", ReadAll(kContent / "data/Constants.json"), 0, "the constants and 0 prefabs and scenes checked"},
      {"a whole number as text", R"({"DefaultVehicleId": "1"})", 1,
       "Data/Constants.json: \"DefaultVehicleId\" must be an integer"},
      {"a list item of the wrong kind", R"({"DailyRewardSoftCurrency": [{"day": 1, "reward": 2.5}]})", 1,
       "\"DailyRewardSoftCurrency[0].reward\" must be an integer"},
      {"not JSON", "{\"TrackGoalReward\": ", 1, "Data/Constants.json: [json.exception.parse_error"},
      {"no constants", "", 1, "Data/Constants: the constants record is missing or empty"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const fs::path resources = dir.path() / "resources";
    fs::create_directories(resources / "Data");
    // The Data folder exists even without the file, so that case tests a missing record and not a
    // missing folder.
    if (!c.constants.empty()) WriteAll(resources / "Data/Constants.json", c.constants);
    ToolRun run = RunTool("check \"" + resources.string() + "\"", dir.path());
    EXPECT_EQ(run.rc, c.rc) << c.what << "\n" << run.err;
    EXPECT_NE((c.rc == 0 ? run.out : run.err).find(c.said), std::string::npos) << c.what << "\n" << run.out << run.err;
  }
}

TEST(ContentToolTest, VersionDocumentsParseAsTheGameReadsThem) {
  // Each case goes through the XML writer and the game's parser and must come out as the displayed
  // text. The third holds an angle bracket and an ampersand, which survive only if they are
  // escaped on writing and restored on reading. The debug and ads flags show as separate suffixes.
  const struct {
    const char* major;
    int build;
    bool debug, ads;
    const char* text;
  } cases[] = {{"0.1", 57, true, false, "0.1 (57) (DEBUG)"},
               {"1.0", 3, false, false, "1.0 (3)"},
               {"1.0 <beta> & co", 0, false, true, "1.0 <beta> & co (0) (ADS TEST)"}};
  for (const auto& c : cases)
    EXPECT_EQ(game::Version::Parse(VersionXml(c.major, c.build, c.debug, c.ads)).ToString(), c.text);
}

}  // namespace
