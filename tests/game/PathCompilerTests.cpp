// The generated track's content in the content tool: path sources checked one by one and
// as a set (with their files and lines), the template a path becomes and how the game
// reads it, the generated track's scene with its triggers, and the game's own paths.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/physics/EdgeCollider2D.h"
#include "game/race/generated/GeneratedPath.h"
#include "game/race/generated/GeneratedTrackStrategy.h"
#include "game/race/generated/TrackRegenTriger.h"
#include "game/track_objects/TrackPortals.h"
#include "tools/content/ContentBuild.h"
#include "tools/content/TrackCompiler.h"

namespace fs = std::filesystem;
using game::content::CompiledPath;
using game::content::Diagnostics;
using ojson = nlohmann::ordered_json;

namespace {

// Feeds small path and track sources through the content tool's parser and compiler, then checks
// the diagnostics, the resulting JSON and the objects the engine builds from it. PathText
// assembles a source, and CompileOne and CompileGenerated turn a text into a result, failing the
// test if there is an error. The two table-driven suites look for one expected message among all
// the errors. The tests that start an engine need the built resources in RIDGELINE_RESOURCES,
// while the last test compiles the game's own paths from this folder.
const fs::path kContent = fs::path(RIDGELINE_SOURCE_DIR) / "content";

// Joins the errors into one text, a line for each, so that a test can search it with find and
// print it whole when it fails.
std::string AllErrors(const Diagnostics& d) {
  std::string out;
  for (const std::string& e : d.Errors()) out.append(e).append("\n");
  return out;
}

// Header lines 1-3 (path, theme, difficulty) unless `header` replaces them; "road" follows.
std::string PathText(int id, const std::string& road, const std::string& objects = "", const std::string& header = "") {
  // A given header replaces all three default lines, and the id is then not written anywhere. It
  // must end with its own newline, because "road" is appended straight after it.
  const std::string head = header.empty() ? "path " + std::to_string(id) + "\ntheme meadow\ndifficulty easy\n" : header;
  return head + "road\n" + road + "objects\n" + objects;
}

// The lengths 20 + 8 + 30 make a road from 0 to 58, the range quoted in the message about an
// object off the road. It begins and ends with flats longer than the 10 units a path needs there,
// so a case that uses it fails only for the fault it adds.
const std::string kFlatRoad = "flat 20\ngap 8 depth=6\nflat 30\n";

// Fills in nothing but the constants. The amount is how many paths the generated track shows at
// once, which CompilePathFolder compares with the sources found under Paths. With 0 it asks for
// none, so a case with a single path does not meet that error as well.
game::content::ContentSet ShowingPaths(int amount) {
  game::content::ContentSet content;
  content.constants.valid = true;
  content.constants.data.GenerationTrackPathAmount = amount;
  return content;
}

// A content/paths folder of its own, removed afterwards.
class PathFolder {
 public:
  // The process id separates test processes and the counter separates the folders made within one
  // process, so two cases do not see each other's files.
  PathFolder() : dir_(fs::temp_directory_path() / ("ridgeline-paths-" + std::to_string(::getpid()) + "-" +
                                                    std::to_string(++made_))) {
    // Clears what an interrupted run with the same process id may have left, since a leftover
    // source would be compiled as part of the set.
    fs::remove_all(dir_);
    // The subfolders must exist before Write is called, because opening an ofstream does not
    // create missing folders and Write does not report a failure.
    for (const char* sub : game::content::kPathFolders) fs::create_directories(dir_ / sub);
  }
  ~PathFolder() { fs::remove_all(dir_); }
  void Write(const std::string& relative, const std::string& text) const { std::ofstream(dir_ / relative) << text; }
  const fs::path& path() const { return dir_; }

 private:
  static inline int made_ = 0;
  fs::path dir_;
};

// --- Faults ----------------------------------------------------------------------------

struct PathFaultCase {
  // Becomes the last part of the test's name, so it must be unique in the table and made of
  // letters, digits and underscores.
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;  ///< below content/paths
  int showing;                                             ///< GenerationTrackPathAmount
  // Matched as a substring, so it may leave out the leading folder or the rest of the message.
  const char* expected;                                    ///< "file:line: part of the message"
};

// Holds no state of its own, as the test body creates a new folder for the case it runs.
class PathFaults : public ::testing::TestWithParam<PathFaultCase> {};

// Compiles a whole folder rather than one source, because some faults exist only between files,
// such as an id used twice. Other errors may stand next to the expected one: a case proves that
// its message is there, not that it is the only one.
TEST_P(PathFaults, NamedWithFileAndLine) {
  const PathFaultCase& c = GetParam();
  PathFolder folder;
  for (const auto& [file, text] : c.files) folder.Write(file, text);
  Diagnostics d;
  // The height check is a sum over the set. In HeightsThatRunAway the two sources under Paths
  // climb 9 and 8, which makes the 17 in the message and exceeds 15. The slope of -30 under
  // Testing is left out of the sum, or the result would be -13 and within the limit.
  game::content::CompilePathFolder(folder.path(), ShowingPaths(c.showing), d);
  const std::string all = AllErrors(d);
  EXPECT_NE(all.find(c.expected), std::string::npos) << "expected \"" << c.expected << "\" in:\n" << all;
}

// Line numbers: the header takes lines 1-3, "road" is line 4, then the segments, "objects", the objects.
const PathFaultCase kPathFaults[] = {
    {"NameWithoutTheId", {{"Paths/GeneratedPath.path", PathText(1, kFlatRoad)}}, 0,
     "Paths/GeneratedPath.path:1: a path's file is named for its template: GeneratedPath and a whole number"},
    {"NameOfAnotherPattern", {{"Paths/Path2.path", PathText(2, kFlatRoad)}}, 0, "Paths/Path2.path:1: a path's file is named"},
    {"NameWithASign", {{"Testing/GeneratedPath-3.path", PathText(3, kFlatRoad)}}, 0,
     "Testing/GeneratedPath-3.path:1: a path's file is named"},
    {"NameWithLetters", {{"Paths/GeneratedPath4b.path", PathText(4, kFlatRoad)}}, 0,
     "Paths/GeneratedPath4b.path:1: a path's file is named"},
    {"IdDiffersFromTheName", {{"Paths/GeneratedPath2.path", PathText(3, kFlatRoad)}}, 0,
     "Paths/GeneratedPath2.path:1: the source is for path 3, the file name says 2"},
    {"IdTakenInTheOtherFolder",
     {{"Paths/GeneratedPath5.path", PathText(5, kFlatRoad)}, {"Testing/GeneratedPath5.path", PathText(5, kFlatRoad)}}, 0,
     "Testing/GeneratedPath5.path:1: the path id 5 is taken by "},
    {"FewerThanTheTrackShows", {{"Paths/GeneratedPath1.path", PathText(1, kFlatRoad)},
                                {"Testing/GeneratedPath901.path", PathText(901, kFlatRoad)}}, 2,
     "Paths: only 1 path(s); the generated track shows 2 at once (GenerationTrackPathAmount)"},
    {"EntryOnASlope", {{"Paths/GeneratedPath1.path", PathText(1, "slope 20 2\nflat 20\n")}}, 0,
     "GeneratedPath1.path:5: a path begins with a flat of at least 10 units"},
    {"EntryFlatTooShort", {{"Paths/GeneratedPath1.path", PathText(1, "flat 6\nhill 20 2\nflat 20\n")}}, 0,
     "GeneratedPath1.path:5: a path begins with a flat of at least 10 units"},
    {"ExitOnAHill", {{"Paths/GeneratedPath1.path", PathText(1, "flat 20\nhill 20 2\n")}}, 0,
     "GeneratedPath1.path:6: a path ends with a flat of at least 10 units"},
    {"ExitOverAPit", {{"Paths/GeneratedPath1.path", PathText(1, "flat 20\nflat 5\ngap 8\n")}}, 0,
     "GeneratedPath1.path:7: a path ends with a flat of at least 10 units"},
    {"AFinish", {{"Paths/GeneratedPath1.path", PathText(1, kFlatRoad, "finish 40\n")}}, 0,
     "GeneratedPath1.path:9: a path holds no finish"},
    {"ACheckpoint", {{"Paths/GeneratedPath1.path", PathText(1, kFlatRoad, "coin 4\ncheckpoint 40\n")}}, 0,
     "GeneratedPath1.path:10: a path holds no checkpoint"},
    {"AHint", {{"Paths/GeneratedPath1.path", PathText(1, kFlatRoad, "hint 40 LIFT\n")}}, 0,
     "GeneratedPath1.path:9: a path holds no hint"},
    {"ASign", {{"Paths/GeneratedPath1.path", PathText(1, kFlatRoad, "sign 40 LIFT\n")}}, 0,
     "GeneratedPath1.path:9: a path holds no sign"},
    {"ACollectable", {{"Paths/GeneratedPath1.path", PathText(1, kFlatRoad, "collectable 40\n")}}, 0,
     "GeneratedPath1.path:9: a path holds no collectable"},
    {"AStartLine", {{"Paths/GeneratedPath1.path", PathText(1, kFlatRoad, "", "path 1\ntheme meadow\ndifficulty easy\nstart 4\n")}}, 0,
     "GeneratedPath1.path:4: a path has no start"},
    {"NoDifficulty", {{"Paths/GeneratedPath1.path", PathText(1, kFlatRoad, "", "path 1\ntheme snow\n")}}, 0,
     "GeneratedPath1.path:1: the difficulty is missing"},
    {"UnknownDifficulty", {{"Paths/GeneratedPath1.path", PathText(1, kFlatRoad, "", "path 1\ntheme snow\ndifficulty brutal\n")}}, 0,
     "GeneratedPath1.path:3: difficulty: unknown difficulty \"brutal\""},
    {"ATrackHeader", {{"Paths/GeneratedPath1.path", PathText(1, kFlatRoad, "", "track 1\ntheme snow\n")}}, 0,
     "GeneratedPath1.path:1: a path's source begins with its id: path N"},
    {"HeightsThatRunAway",
     {{"Paths/GeneratedPath1.path", PathText(1, "flat 20\nslope 30 9\nflat 20\n")},
      {"Paths/GeneratedPath2.path", PathText(2, "flat 20\nslope 30 8\nflat 20\n")},
      {"Testing/GeneratedPath901.path", PathText(901, "flat 20\nslope 30 -30\nflat 20\n")}},
     0, "Paths: one cycle of every path climbs 17 units; keep it within ±15"},
    {"AnObjectOffTheRoad", {{"Paths/GeneratedPath1.path", PathText(1, kFlatRoad, "coin -5\n")}}, 0,
     "GeneratedPath1.path:9: coin at -5 lies beyond the road (0 to 58)"},
};

// The lambda names an instance after its case instead of its index, so a failure reads
// Sources/PathFaults.NamedWithFileAndLine/AFinish.
INSTANTIATE_TEST_SUITE_P(Sources, PathFaults, ::testing::ValuesIn(kPathFaults),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PathFolderCheck, AGoodSetHasNoFaultAndKeepsItsFolders) {
  PathFolder folder;
  folder.Write("Paths/GeneratedPath1.path", PathText(1, kFlatRoad, "coins 2 3 3\n"));
  // Drops 3 over its length while the first path ends level, so the two together stay well within
  // the ±15 allowed for one cycle.
  folder.Write("Paths/GeneratedPath2.path", PathText(2, "flat 20\nslope 30 -3\nflat 20\n"));
  folder.Write("Testing/GeneratedPath901.path", PathText(901, kFlatRoad));
  // A file without the .path extension must be passed over without an error and must not add to
  // the three paths expected below.
  folder.Write("Paths/notes.txt", "not a path");
  Diagnostics d;
  // The 2 shown at once is just met by the two sources under Paths. The one under Testing does not
  // count towards it, as the FewerThanTheTrackShows case demonstrates.
  auto paths = game::content::CompilePathFolder(folder.path(), ShowingPaths(2), d);
  EXPECT_TRUE(d.Empty()) << AllErrors(d);
  ASSERT_EQ(paths.size(), 3u);
  // Collecting into a set makes the comparison independent of the order in which the files were
  // read.
  std::set<std::pair<std::string, int>> got;
  for (const CompiledPath& p : paths) got.insert({p.info.folder, p.info.id});
  EXPECT_EQ(got, (std::set<std::pair<std::string, int>>{{"Paths", 1}, {"Paths", 2}, {"Testing", 901}}));
}

// --- The template ----------------------------------------------------------------------

const ojson* Child(const ojson& parent, const std::string& name) {
  // Looks at direct children only and hands back a pointer into parent, so parent must outlive the
  // result; nullptr means no child has that name. The children key has to exist, because
  // operator[] on a const JSON object requires a key that is present.
  for (const ojson& c : parent["children"])
    if (c["name"] == name) return &c;
  return nullptr;
}

// Parses and compiles one text as the path with this folder and id. An error is recorded as a test
// failure together with its messages, and an empty CompiledPath comes back. EXPECT_ is used
// because ASSERT_ can return only from a void function, so the calling test carries on after a
// failure.
CompiledPath CompileOne(const std::string& text, int id, const std::string& folder = "Paths") {
  Diagnostics d;
  auto src = game::content::ParseTrack(text, "p.path", d);
  EXPECT_TRUE(src) << AllErrors(d);
  if (!src) return {};
  auto out = game::content::CompilePath(*src, {folder, id}, d);
  EXPECT_TRUE(out) << AllErrors(d);
  return out ? *out : CompiledPath{};
}

// A wall with a portal through it, a creek with a bridge, a saw, coins; ends 2 lower.
const std::string kMixedPath = PathText(7,
                                        "flat 20\nstep 9 @wall\nflat 30\ngap 10 depth=6 @creek\nflat 20\n"
                                        "slope 20 -11\nflat 15\n",
                                        "portal wall-13 wall.end+12\ncoins 2 3 3\nbridge creek 10\nsaw creek.end+8 up=3\n",
                                        "path 7\ntheme desert\ndifficulty hard\n");

TEST(PathTemplate, RootGroupsAndReferences) {
  const CompiledPath p = CompileOne(kMixedPath, 7);
  EXPECT_EQ(p.prefab["name"], "GeneratedPath7");
  std::vector<std::string> groups;
  // Collected in the order they are written, so a changed order of the groups fails the comparison
  // as well as a missing one.
  for (const ojson& c : p.prefab["children"]) groups.push_back(c["name"]);
  EXPECT_EQ(groups, (std::vector<std::string>{"StaticCurves", "DeathGrounds", "Coins", "Objects"}));
  const ojson& fields = p.prefab["components"][0]["fields"];
  EXPECT_EQ(p.prefab["components"][0]["type"], "GeneratedPath");
  // The references are paths from the template's root object, so they have to change together with
  // the names of the groups and their children.
  EXPECT_EQ(fields["startGroundCollider"], "StaticCurves/Ground 1");
  EXPECT_EQ(fields["endGroundCollider"], "StaticCurves/Ground 2");  // the creek cuts the road in two
  EXPECT_EQ(fields["staticCurves"], "StaticCurves");
  EXPECT_EQ(fields["deathGrounds"], "DeathGrounds");
  EXPECT_EQ(fields["dynamicCurves"], "Objects");
  // Names the same group as dynamicCurves: portals are placed among the other objects and have no
  // group of their own.
  EXPECT_EQ(fields["portalsGroup"], "Objects");
  EXPECT_EQ(fields["softCurrencyObjects"], "Coins");
  // The source says desert in lower case, while the field carries the capitalised form.
  EXPECT_EQ(fields["theme"], "Desert");

  const ojson& statics = *Child(p.prefab, "StaticCurves");
  ASSERT_EQ(statics["children"].size(), 3u);  // two ground curves, then the bridge
  EXPECT_EQ(statics["children"][0]["tag"], "Ground");
  // Reaches the component by its position, so another one placed in front of it would break this
  // check.
  EXPECT_EQ(statics["children"][0]["components"][0]["fields"]["oneSided"], true);
  EXPECT_EQ(statics["children"][2]["template"], "Prefabs/Track/SuspensionBridge");
  const ojson& pits = *Child(p.prefab, "DeathGrounds");
  ASSERT_EQ(pits["children"].size(), 1u);
  EXPECT_EQ(pits["children"][0]["tag"], "DeathGround");
  EXPECT_EQ(pits["children"][0]["components"][0]["fields"]["isTrigger"], true);
  // The single coins line of the source becomes three separate objects.
  EXPECT_EQ((*Child(p.prefab, "Coins"))["children"].size(), 3u);
  const ojson& objects = *Child(p.prefab, "Objects");
  const ojson* entrance = Child(objects, "portal 1");
  ASSERT_NE(entrance, nullptr);
  // One portal line makes two objects, an entrance and an exit with the same number, and the
  // entrance holds the path to its exit.
  EXPECT_EQ((*entrance)["components"][0]["fields"]["portalExit"], "Objects/PortalExit 1");
  EXPECT_NE(Child(objects, "PortalExit 1"), nullptr);
  EXPECT_NE(Child(objects, "saw 1"), nullptr);
  // The segments with a length of their own add up to 20 + 30 + 10 + 20 + 20 + 15 = 115, and the
  // step accounts for the remaining 0.1.
  EXPECT_NEAR(p.length, 115.1f, 1e-3f);
  // The step goes up 9 and the slope goes down 11, so the path ends 2 below its entry; the creek
  // changes nothing, whatever its depth.
  EXPECT_FLOAT_EQ(p.rise, -2.f);
  EXPECT_EQ(p.pits, 1);
}

// The game's side: the template instantiates, every reference lands on its object, the
// entry is the root's origin and the exit the last ground curve's end.
TEST(PathTemplate, TheGameReadsItsEntryExitAndGroups) {
  // The compiled template refers to other prefabs by name, such as the suspension bridge, so
  // Resources must point at the built ones before Instantiate runs.
  ASSERT_TRUE(engine::Resources::SetRoot(RIDGELINE_RESOURCES)) << "build the resources first";
  engine::Engine engine;
  const CompiledPath p = CompileOne(kMixedPath, 7);
  // Dumping and parsing again turns the tool's ordered JSON into the plain type used here, and
  // sends the data through text as a file would.
  engine::Template prefab(nlohmann::json::parse(p.prefab.dump()), "GeneratedPath7");
  // Placed away from the origin so that local and world points differ: the collider's first point
  // stays (0, 0), while CalcPathPoint has to give (100, 50).
  engine::GameObject* root = engine::Instantiate(prefab, {100.f, 50.f, 0.f}, 0.f);
  auto* path = root->GetComponent<game::GeneratedPath>();
  ASSERT_NE(path, nullptr);
  ASSERT_NE(path->startGroundCollider, nullptr);
  ASSERT_NE(path->endGroundCollider, nullptr);
  for (engine::GameObject* group : {path->staticCurves, path->deathGrounds, path->dynamicCurves,
                                    path->softCurrencyObjects, path->portalsGroup})
    ASSERT_NE(group, nullptr);
  EXPECT_EQ(path->staticCurves->name(), "StaticCurves");
  EXPECT_EQ(path->softCurrencyObjects->name(), "Coins");
  EXPECT_EQ(path->startGroundCollider->points().front(), (engine::Vector2{0.f, 0.f}));
  EXPECT_EQ(game::GeneratedPath::CalcPathPoint(path->startGroundCollider, true), (engine::Vector2{100.f, 50.f}));
  // The flag chooses the end of the curve: true gave the first point above, false gives the last.
  // With a length of 115.1 and a rise of -2, the exit lies near (215.1, 48).
  const engine::Vector2 exit = game::GeneratedPath::CalcPathPoint(path->endGroundCollider, false);
  EXPECT_NEAR(exit.x, 100.f + p.length, 1e-3f);
  EXPECT_NEAR(exit.y, 50.f + p.rise, 1e-3f);

  path->Setup();
  EXPECT_TRUE(path->HasValidId());
  EXPECT_EQ(path->PathId(), 7);
  EXPECT_EQ(path->SoftCurrencyTrackObjects().size(), 3u);
  // The list has one entry for the pair, since the exit is reached through its entrance and is not
  // listed itself.
  ASSERT_EQ(path->PortalTrackObjects().size(), 1u);
  EXPECT_NE(path->PortalTrackObjects()[0]->portalExit, nullptr);
  engine::Destroy(root);
}

TEST(PathTemplate, WritingKeepsTheFoldersAndRemovesStaleTemplates) {
  const fs::path out = fs::temp_directory_path() / ("ridgeline-path-out-" + std::to_string(::getpid()));
  fs::remove_all(out);
  const fs::path folder = out / game::content::kPathTemplatesFolder;
  fs::create_directories(folder / "Paths");
  // Plays the part of a path whose source is gone. It must disappear when the two given paths are
  // written, and the returned count of 2 covers the files written, not the one removed.
  std::ofstream(folder / "Paths/GeneratedPath99.prefab") << "{}";
  std::vector<CompiledPath> paths{CompileOne(PathText(1, kFlatRoad, "coins 2 3 3\n"), 1),
                                  CompileOne(PathText(901, kFlatRoad), 901, "Testing")};
  const int written =
      game::content::WritePathPrefabs(paths, out, game::content::ResourceIndex::FromFolder(kContent / "resources"));
  EXPECT_EQ(written, 2);
  EXPECT_TRUE(fs::exists(folder / "Paths/GeneratedPath1.prefab"));
  EXPECT_TRUE(fs::exists(folder / "Testing/GeneratedPath901.prefab"));
  EXPECT_FALSE(fs::exists(folder / "Paths/GeneratedPath99.prefab"));
  EXPECT_TRUE(game::content::IsCompiledPathPrefab("Prefabs/Track/GeneratedTrackPaths/Testing/GeneratedPath901.prefab"));
  // The base prefab lies one folder above the compiled paths and must not be taken for one,
  // although both locations begin with Prefabs/Track/GeneratedTrack.
  EXPECT_FALSE(game::content::IsCompiledPathPrefab("Prefabs/Track/GeneratedTrackBase.prefab"));
  fs::remove_all(out);
}

// --- The generated track's scene -------------------------------------------------------

const game::content::TrackRecordInfo kGenerated{9999, 0, "Track_9999", false, true};
// A hand-made track's record, with pack 4 where kGenerated has 0. Compiling a source marked as
// generated with it is one of the faults below.
const game::content::TrackRecordInfo kRegular{401, 4, "Track_4_1", false};

const ojson& Root(const ojson& scene, const std::string& name) {
  for (const ojson& o : scene["objects"])
    if (o["name"] == name) return o;
  // Static, so that the returned reference stays valid when no root has the name. The value is
  // null, and looking up a key in it throws, so a missing object ends the test with an error
  // instead of passing unnoticed.
  static const ojson none;
  return none;
}

// Works like CompileOne, but for a track source compiled against the kGenerated record: errors are
// reported here and an empty track comes back.
game::content::CompiledTrack CompileGenerated(const std::string& text) {
  Diagnostics d;
  auto src = game::content::ParseTrack(text, "g.track", d);
  EXPECT_TRUE(src) << AllErrors(d);
  if (!src) return {};
  auto out = game::content::CompileTrack(*src, kGenerated, d);
  EXPECT_TRUE(out) << AllErrors(d);
  return out ? *out : game::content::CompiledTrack{};
}

// Meets the rules that the fault cases further down break one at a time: the generated line is
// present, there are no objects, and the road ends with a flat longer than 10 units.
const std::string kStartArea = "track 9999\ngenerated\ntheme snow\nroad\nflat 20\nhill 20 2\nflat 30\n";

TEST(GeneratedScene, RootsAndTheStrategysReferences) {
  const auto t = CompileGenerated(kStartArea);
  std::vector<std::string> names;
  for (const ojson& o : t.scene["objects"]) names.push_back(o["name"]);
  // The roots are compared as a list, so their order in the scene file counts as well as their
  // names.
  EXPECT_EQ(names, (std::vector<std::string>{"Main Camera", "Track", "Background", "Terrain", "Start",
                                             "StartingTrafficLight", "GeneratedPaths", "RegenTriggerBegin",
                                             "RegenTriggerEnd"}));
  const ojson& track = Root(t.scene, "Track");
  EXPECT_EQ(track["template"], "Prefabs/Track/GeneratedTrackBase");
  EXPECT_EQ(track["components"][0]["type"], "GeneratedTrackStrategy");
  const ojson& f = track["components"][0]["fields"];
  EXPECT_EQ(f["startTheme"], "Snow");
  EXPECT_EQ(f["generatedPathsLayer"], "GeneratedPaths");
  EXPECT_EQ(f["staticCurves"], "Terrain/Curves/StaticCurves");
  EXPECT_EQ(f["startGroundCollider"], "Terrain/Curves/StaticCurves/Ground 1");
  EXPECT_EQ(f["trackRegenTrigerBeginPart"], "RegenTriggerBegin");
  EXPECT_EQ(f["trackRegenTrigerEndPart"], "RegenTriggerEnd");
  // This field and grassController name the same root object, so renaming Terrain affects both of
  // them and the curve paths above.
  EXPECT_EQ(f["groundController"], "Terrain");
  EXPECT_EQ(f["grassController"], "Terrain");
  EXPECT_EQ(Root(t.scene, "Background")["template"], "Backgrounds/Snow");
  EXPECT_EQ(Root(t.scene, "GeneratedPaths")["transform"]["position"], ojson::array({0, 0}));
  // The layer is written without children: no path is part of the scene file itself.
  EXPECT_FALSE(Root(t.scene, "GeneratedPaths").contains("children"));
  for (const char* trigger : {"RegenTriggerBegin", "RegenTriggerEnd"}) {
    EXPECT_EQ(Root(t.scene, trigger)["template"], "Prefabs/Track/TrackRegenTriger") << trigger;
    EXPECT_EQ(Root(t.scene, trigger)["transform"]["position"], ojson::array({0, 0})) << trigger;
  }
}

// Built as the game builds it: the begin part regenerates and hands over to the end part,
// which moves the triggers and hands back; the first path joins the start area's end.
TEST(GeneratedScene, TheTriggersAreWiredToEachOther) {
  ASSERT_TRUE(engine::Resources::SetRoot(RIDGELINE_RESOURCES)) << "build the resources first";
  engine::Engine engine;
  const auto t = CompileGenerated(kStartArea);
  auto scene = engine::BuildScene("Track_9999", nlohmann::json::parse(t.scene.dump()), "g.track");
  auto* strategy = scene->Find("Track")->GetComponent<game::GeneratedTrackStrategy>();
  ASSERT_NE(strategy, nullptr);
  auto* begin = scene->Find("RegenTriggerBegin")->GetComponent<game::TrackRegenTriger>();
  auto* end = scene->Find("RegenTriggerEnd")->GetComponent<game::TrackRegenTriger>();
  ASSERT_NE(begin, nullptr);
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(strategy->trackRegenTrigerBeginPart, begin);
  EXPECT_EQ(strategy->trackRegenTrigerEndPart, end);
  // Just one of the two is the main trigger, and each refers to the other. If both had the same
  // flag or one link were missing, the hand-over between them could not go back and forth.
  EXPECT_TRUE(begin->mainTrigger);
  EXPECT_FALSE(end->mainTrigger);
  EXPECT_EQ(begin->connectedTriger, end);
  EXPECT_EQ(end->connectedTriger, begin);
  EXPECT_NE(begin->innerCollider, nullptr);
  EXPECT_EQ(strategy->generatedPathsLayer, scene->Find("GeneratedPaths"));
  EXPECT_EQ(strategy->staticCurves, scene->Find("Terrain/Curves/StaticCurves"));
  ASSERT_NE(strategy->startGroundCollider, nullptr);
  // The three segments of the start area add up to 20 + 20 + 30 = 70. The hill comes back down to
  // the height it began at, so the road ends at 0.
  EXPECT_EQ(strategy->startGroundCollider->points().back(), (engine::Vector2{70.f, 0.f}));
}

// Unlike a path case, this one carries a single text and the record it is compiled for, because
// some faults lie in the two not matching. The expected text is again only a part of the message.
struct GeneratedFaultCase {
  const char* name;
  std::string text;
  game::content::TrackRecordInfo record;
  const char* expected;
};

class GeneratedFaults : public ::testing::TestWithParam<GeneratedFaultCase> {};

TEST_P(GeneratedFaults, NamedWithFileAndLine) {
  const GeneratedFaultCase& c = GetParam();
  Diagnostics d;
  auto src = game::content::ParseTrack(c.text, "g.track", d);
  // A fault may come from the parser or from the compiler. Without a parsed source, compiling is
  // skipped and the errors gathered so far are searched; the compiled track itself is of no
  // interest here.
  if (src) game::content::CompileTrack(*src, c.record, d);
  const std::string all = AllErrors(d);
  EXPECT_NE(all.find(c.expected), std::string::npos) << "expected \"" << c.expected << "\" in:\n" << all;
}

const GeneratedFaultCase kGeneratedFaults[] = {
    {"NotSaidToBeGenerated", "track 9999\ntheme snow\nroad\nflat 40\n", kGenerated,
     "g.track:1: the generated track's source says what it is"},
    {"GeneratedOnAHandMadeRecord", "track 401\ngenerated\ntheme snow\nroad\nflat 40\n", kRegular,
     "g.track:1: only the generated track's record (Pack 0) is generated"},
    {"AnObjectInTheStartArea", "track 9999\ngenerated\ntheme snow\nroad\nflat 40\nobjects\ncoin 20\n", kGenerated,
     "g.track:7: the generated track's start area holds no coin"},
    {"StartAreaEndingOnASlope", "track 9999\ngenerated\ntheme snow\nroad\nflat 40\nslope 20 2\n", kGenerated,
     "g.track:6: the start area ends with a flat of at least 10 units"},
    {"APathAsATrack", PathText(3, kFlatRoad), kRegular, "g.track:1: a path (path N) is a piece of the generated track"},
    {"ADifficultyOnATrack", "track 401\ntheme snow\ndifficulty hard\nroad\nflat 100\nobjects\nfinish 60\n", kRegular,
     "g.track:3: only a path has a difficulty"},
};

INSTANTIATE_TEST_SUITE_P(Sources, GeneratedFaults, ::testing::ValuesIn(kGeneratedFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The game's own paths --------------------------------------------------------------

const std::vector<CompiledPath>& GamePaths() {
  // Compiled once, on the first call, and kept for later calls. An error in the game's content is
  // therefore reported in the test that calls first, and a later caller would get the same list
  // without the message.
  static const std::vector<CompiledPath> paths = [] {
    Diagnostics d;
    auto content = game::content::ReadContent(kContent / "data", d);
    auto out = game::content::CompilePathFolder(kContent / "paths", content, d);
    EXPECT_TRUE(d.Empty()) << AllErrors(d);
    return out;
  }();
  return paths;
}

// A set for an endless run: enough paths, each a few seconds long, every theme and
// difficulty, and every kind of piece somewhere.
TEST(GamePaths, ASetForAnEndlessRun) {
  int playable = 0, testing = 0;
  std::set<std::string> themes, difficulties, kinds;
  for (const CompiledPath& p : GamePaths()) {
    (p.info.folder == "Paths" ? playable : testing) += 1;
    EXPECT_GE(p.length, 60.f) << p.info.Name();
    EXPECT_LE(p.length, 200.f) << p.info.Name();
    // The comparison works both ways: a path under Testing with an id below 901 fails, and so does
    // a playable path with an id of 901 or more.
    EXPECT_EQ(p.info.folder == "Testing", p.info.id >= 901) << p.info.Name();
    themes.insert(p.source.theme);
    difficulties.insert(p.source.difficulty);
    for (const auto& o : p.source.objects) kinds.insert(o.kind);
    // A pit is a gap segment of the road and not an object, so it is added under a name of its own
    // to be looked up with the other kinds.
    for (const auto& s : p.source.road)
      if (s.kind == "gap") kinds.insert("pit");
  }
  EXPECT_GE(playable, 12);
  EXPECT_GE(testing, 3);
  // Compared as exact sets, so a theme that is new to the paths fails here just like a missing
  // one. Themes are stored capitalised, while difficulties keep the lower case of the source.
  EXPECT_EQ(themes, (std::set<std::string>{"Desert", "Meadow", "Snow"}));
  EXPECT_EQ(difficulties, (std::set<std::string>{"easy", "hard", "medium"}));
  // Unlike the themes, this list is a minimum: a kind that is not named here may appear in the
  // paths without failing the test.
  for (const char* kind : {"coins", "seesaw", "lift", "simplelift", "falling", "vanishing", "portal", "pit", "bridge",
                           "plank", "rotating", "saw", "windmill", "drawbridge"})
    EXPECT_TRUE(kinds.count(kind)) << "no path has a " << kind;
}

}  // namespace
