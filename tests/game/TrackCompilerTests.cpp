// The track compiler: the road a source's segments make, where objects land on it, the
// faults it reports with their lines, the scene it writes, and the folder build that pairs
// sources with catalogue records.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "tools/content/ContentBuild.h"
#include "tools/content/TrackCompiler.h"

namespace fs = std::filesystem;
using game::content::BuildGeometry;
using game::content::CompileTrack;
using game::content::Diagnostics;
using game::content::ParseTrack;
using game::content::TrackRecordInfo;
using ojson = nlohmann::ordered_json;

namespace {

// The id has to match the source's "track 401" header line, or compiling reports a wrong record.
// Both records stand above kFaults, which copies them while the globals of this file are
// initialised in order.
const TrackRecordInfo kRegular{401, 4, "Track_4_1", false};
const TrackRecordInfo kFirstTutorial{101, 1, "Track_1_1", true};

// Each road and objects fragment must end with its own newline, because the section words are
// appended directly after it. A replacement header with a third line moves every later line down
// by one, and with it the line numbers in the reported faults.
std::string Source(const std::string& road, const std::string& objects, const std::string& header = "track 401\ntheme meadow\n") {
  return header + "road\n" + road + "objects\n" + objects;
}

// Puts one error on each line of a single string, so a test can search for the message it expects
// whatever other faults were reported and in whatever order.
std::string AllErrors(const Diagnostics& d) {
  std::string out;
  for (const std::string& e : d.Errors()) out.append(e).append("\n");
  return out;
}

// --- Road geometry ---------------------------------------------------------------------

struct HeightCase {
  // Becomes the test's name suffix, so it must be unique in the table and hold only letters,
  // digits and underscores.
  const char* name;
  const char* road;
  // Measured from the start of the first listed segment. Negative values lie on the lead-in before
  // it, as in the first case, which samples at -20.
  float x;
  float height;
};

// Each case samples one height on one small road, so a failure points at a single segment kind.
class TrackRoad : public ::testing::TestWithParam<HeightCase> {};

TEST_P(TrackRoad, HeightAlongTheRoad) {
  const HeightCase& c = GetParam();
  Diagnostics d;
  // Only the parser and the geometry builder run here, not CompileTrack. The finish at 10 just
  // fills the objects section and plays no part in the height.
  auto src = ParseTrack(Source(c.road, "finish 10\n"), "t.track", d);
  ASSERT_TRUE(src) << AllErrors(d);
  EXPECT_NEAR(BuildGeometry(*src).SurfaceAt(c.x), c.height, 0.02f) << c.road;
}

const HeightCase kHeights[] = {
    {"LeadInIsFlat", "flat 50\n", -20.f, 0.f},
    {"SlopeEndsAtItsRise", "flat 10\nslope 40 6\nflat 20\n", 50.f, 6.f},
    {"SlopeIsHalfWayAtItsMiddle", "flat 10\nslope 40 6\nflat 20\n", 30.f, 3.f},
    {"HillTopsAtItsMiddle", "flat 10\nhill 40 3\nflat 20\n", 30.f, 3.f},
    {"HillComesBackDown", "flat 10\nhill 40 3\nflat 20\n", 55.f, 0.f},
    {"DipBottomsAtItsMiddle", "flat 10\ndip 20 2\nflat 20\n", 20.f, -2.f},
    {"RampRisesToItsLip", "flat 10\nramp 10 2\ngap 5\nflat 20\n", 20.f, 2.f},
    {"RampIsSteepestAtTheLip", "flat 10\nramp 10 2\ngap 5\nflat 20\n", 15.f, 0.5f},
    {"GapLandsLowerByItsDrop", "flat 10\ngap 8 -3\nflat 20\n", 25.f, -3.f},
    {"StepIsSheer", "flat 10\nstep 4\nflat 20\n", 10.2f, 4.f},
    {"BumpsRepeat", "flat 10\nbumps 20 1 2\nflat 20\n", 15.f, 1.f},
};

INSTANTIATE_TEST_SUITE_P(Segments, TrackRoad, ::testing::ValuesIn(kHeights),
                         [](const auto& info) { return std::string(info.param.name); });

// The gap starts where the flat of 30 ends and is 10 long, so the pit spans 30 to 40. Its depth
// comes from the depth option and is separate from the drop of -2, which lowers the far side.
TEST(TrackRoadPits, AGapCutsTheRoadAndKeepsItsDepth) {
  Diagnostics d;
  auto src = ParseTrack(Source("flat 30\ngap 10 -2 depth=7 @pit\nflat 40\n", "finish 60\n"), "t.track", d);
  ASSERT_TRUE(src) << AllErrors(d);
  const auto g = BuildGeometry(*src);
  // Stops the test here on a wrong count, because the checks below index the first pit.
  ASSERT_EQ(g.pits.size(), 1u);
  EXPECT_FLOAT_EQ(g.pits[0].startX, 30.f);
  EXPECT_FLOAT_EQ(g.pits[0].endX, 40.f);
  EXPECT_FLOAT_EQ(g.pits[0].depth, 7.f);
  // A place inside the span gives the pit; 45 is past its far rim at 40 and gives null.
  EXPECT_NE(g.PitAt(35.f), nullptr);
  EXPECT_EQ(g.PitAt(45.f), nullptr);
}

// --- Objects on the road ----------------------------------------------------------------

const ojson* Child(const ojson& parent, const std::string& name) {
  // Looks at direct children only and returns the first match, or null if there is none. The
  // pointer refers into the parent's JSON, so the compiled track must outlive it. The parent must
  // have a "children" array, since a const lookup cannot add a missing key.
  for (const ojson& c : parent["children"])
    if (c["name"] == name) return &c;
  return nullptr;
}

// Finds a top-level scene object by name. A missing one gives a null JSON value instead of a
// pointer, so calls can be chained; reading a key from that value throws, which fails the test.
const ojson& Root(const ojson& scene, const std::string& name) {
  for (const ojson& o : scene["objects"])
    if (o["name"] == name) return o;
  // Static, so the returned reference stays valid after the call.
  static const ojson none;
  return none;
}

// Parses and compiles a source that is expected to be correct. The checks are EXPECT because
// ASSERT can only be used in functions returning void; on failure the errors are printed and the
// caller gets an empty track.
game::content::CompiledTrack Compile(const std::string& text, const TrackRecordInfo& record = kRegular) {
  Diagnostics d;
  auto src = ParseTrack(text, "t.track", d);
  EXPECT_TRUE(src) << AllErrors(d);
  // Without a parsed source there is nothing to dereference for the compile step.
  if (!src) return {};
  auto out = CompileTrack(*src, record, d);
  EXPECT_TRUE(out) << AllErrors(d);
  return out ? *out : game::content::CompiledTrack{};
}

TEST(TrackObjects, PlacedOnTheSurfaceBySegmentNames) {
  // The segments span 0 to 40, 40 to 80 (up) and 80 to 160 (top, at height 8). So up.mid is 60,
  // top+10 is 90, top.end-30 is 130 and top+50 is 130 as well.
  auto t = Compile(Source("flat 40\nslope 40 8 @up\nflat 80 @top\n",
                          "coin up.mid\ncheckpoint top+10\ncollectable top.end-30 up=2\nfinish top+50\n"));
  const ojson& objects = Root(t.scene, "Objects");
  const ojson* coin = Child(objects, "Coin 1");
  ASSERT_NE(coin, nullptr);
  EXPECT_NEAR((*coin)["transform"]["position"][0].get<float>(), 60.f, 1e-3);
  EXPECT_NEAR((*coin)["transform"]["position"][1].get<float>(), 4.f + 1.f, 0.02);  // half way up, 1 above
  const ojson* checkpoint = Child(objects, "Checkpoint 1");
  ASSERT_NE(checkpoint, nullptr);
  EXPECT_NEAR((*checkpoint)["transform"]["position"][0].get<float>(), 90.f, 1e-3);
  // The road is 8 high here, so the checkpoint sits 0.65 above it.
  EXPECT_NEAR((*checkpoint)["transform"]["position"][1].get<float>(), 8.65f, 1e-3);  // where the car respawns
  const ojson* collectable = Child(objects, "collectable 1");
  ASSERT_NE(collectable, nullptr);
  EXPECT_NEAR((*collectable)["transform"]["position"][0].get<float>(), 130.f, 1e-3);
  // The option up=2 replaces the 1 that the coin above gets by default: 8 + 2 = 10.
  EXPECT_NEAR((*collectable)["transform"]["position"][1].get<float>(), 10.f, 1e-3);
  EXPECT_NEAR(Root(t.scene, "Finish")["transform"]["position"][0].get<float>(), 130.f, 1e-3);
  EXPECT_EQ(t.checkpoints, 1);
}

TEST(TrackObjects, ACoinArcTracesTheJump) {
  // The ramp ends at x 50 and the gap runs to 60. Five coins 2.5 apart from kick.end stand at 50,
  // 52.5, 55, 57.5 and 60, so Coin 3 is over the middle of the gap.
  auto t = Compile(Source("flat 40\nramp 10 2 @kick\ngap 10 depth=6\nflat 80\n", "coins kick.end 5 2.5 arc=3\nfinish 110\n"));
  const ojson& objects = Root(t.scene, "Objects");
  const float rim = 2.f;
  const float middle = (*Child(objects, "Coin 3"))["transform"]["position"][1].get<float>();
  const float first = (*Child(objects, "Coin 1"))["transform"]["position"][1].get<float>();
  // The arc adds nothing at its first coin, which keeps the usual 1 above the rim. Heights over
  // the gap count from the rim, not from the pit's floor.
  EXPECT_NEAR(first, rim + 1.f, 0.02);
  EXPECT_NEAR(middle, rim + 3.f + 1.f, 0.02);  // the arc's top over the gap
}

TEST(TrackObjects, APieceAcrossAPitReachesOverBothRims) {
  auto t = Compile(Source("flat 40\ngap 12 depth=8 @fall\nflat 80\n", "falling fall 12\nfinish 100\n"));
  const ojson* slab = Child(Root(t.scene, "Objects"), "falling 1");
  ASSERT_NE(slab, nullptr);
  EXPECT_EQ((*slab)["template"], "Prefabs/Track/FallingDownTrack");
  // The points are relative to the slab's own position at the near rim, x 40. The pit is 12 wide,
  // so reaching over both rims means starting below 0 and ending beyond 12.
  const ojson& points = (*slab)["components"][0]["fields"]["points"];
  EXPECT_LT(points[0][0].get<float>(), 0.f);
  EXPECT_GT(points[1][0].get<float>(), 12.f);
  EXPECT_GT(points[0][1].get<float>(), 0.f);  // above the cliff walls
}

TEST(TrackObjects, PortalNamesItsExitAndBridgesJoinTheGroundCurves) {
  // The portal line takes two places, entrance and exit. The entrance is 10 before the wall on the
  // low road, the exit 10 past it on the road raised by 8.
  auto t = Compile(Source("flat 40\nstep 8 @wall\nflat 40\ngap 10 depth=6 @creek\nflat 80\n",
                          "portal wall-10 wall.end+10\nbridge creek 10\nfinish 140\n"));
  const ojson& objects = Root(t.scene, "Objects");
  const ojson* entrance = Child(objects, "portal 1");
  ASSERT_NE(entrance, nullptr);
  // The entrance refers to its exit by scene path. The prefix "Objects/" is 8 characters long, so
  // cutting it off leaves the name to look up among the children.
  const std::string exitPath = (*entrance)["components"][0]["fields"]["portalExit"];
  ASSERT_EQ(exitPath.rfind("Objects/", 0), 0u);
  const ojson* exit = Child(objects, exitPath.substr(8));
  ASSERT_NE(exit, nullptr);
  EXPECT_EQ((*exit)["template"], "Prefabs/Track/PortalExit");
  EXPECT_NEAR((*exit)["transform"]["position"][1].get<float>(), 9.f, 0.02);  // on top of the wall, 1 up
  const ojson* curves = Child(Root(t.scene, "Terrain"), "Curves");
  ASSERT_NE(curves, nullptr);
  const ojson* statics = Child(*curves, "StaticCurves");
  ASSERT_NE(statics, nullptr);
  // A bridge is written beside the fixed ground curves and must not appear a second time under
  // Objects.
  EXPECT_NE(Child(*statics, "bridge 1"), nullptr);
  EXPECT_EQ(Child(objects, "bridge 1"), nullptr);
}

TEST(TrackScene, FollowsTheTrackLayout) {
  // The tutorial record is needed because a start hint is a fault on a regular track, and the
  // header names track 101 to match it.
  auto t = Compile(Source("flat 40\ngap 10 depth=6\nflat 80\n", "sign 20 DRIVING\nfinish 100\n",
                          "track 101\ntheme meadow\nstart-hint DRIVING\n"),
                   kFirstTutorial);
  std::vector<std::string> names;
  for (const ojson& o : t.scene["objects"]) names.push_back(o["name"]);
  // Compares the whole list, so a top-level object that is added, dropped or moved fails the test.
  EXPECT_EQ(names, (std::vector<std::string>{"Main Camera", "Track", "Background", "Terrain", "Start",
                                             "StartingTrafficLight", "Finish", "Objects"}));
  EXPECT_EQ(Root(t.scene, "Track")["template"], "Prefabs/Track/TrackBase");
  EXPECT_EQ(Root(t.scene, "Track")["components"][0]["fields"]["startTrackHintType"], 1);
  EXPECT_EQ(Root(t.scene, "Background")["template"], "Backgrounds/Meadow");
  const ojson& pits = *Child(*Child(Root(t.scene, "Terrain"), "Curves"), "DeathGrounds");
  // One gap in the road makes one death trigger. The count is asserted first because the next
  // checks index that child.
  ASSERT_EQ(pits["children"].size(), 1u);
  EXPECT_EQ(pits["children"][0]["tag"], "DeathGround");
  EXPECT_EQ(pits["children"][0]["components"][0]["fields"]["isTrigger"], true);
  const ojson* sign = Child(Root(t.scene, "Objects"), "sign 1");
  ASSERT_NE(sign, nullptr);
  // The hint word from the sign line is placed inside the localisation key.
  EXPECT_EQ((*sign)["components"][0]["fields"]["hintLocKey"], "UI/Hint/DRIVING/DescShort");
}

TEST(TrackScene, CanyonIsDrawnAsDesert) {
  // The theme named in a source need not be the name of its background template, unlike meadow in
  // the test above.
  auto t = Compile(Source("flat 100\n", "finish 60\n", "track 401\ntheme canyon\n"));
  EXPECT_EQ(Root(t.scene, "Background")["template"], "Backgrounds/Desert");
}

// --- Faults ----------------------------------------------------------------------------

struct FaultCase {
  const char* name;
  // The complete source, header included, since some cases are about the header itself.
  std::string text;
  TrackRecordInfo record;
  const char* expected;  ///< "file:line: part of the message"
};

// Each source breaks one rule by its numbers or words. With "finish 90" on a road of 100, only 10
// of the required 25 units remain; a checkpoint at 50 is too close to a gap starting at 60; a deck
// of 9 cannot span a pit of 12.
class TrackFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(TrackFaults, NamedWithFileAndLine) {
  const FaultCase& c = GetParam();
  Diagnostics d;
  auto src = ParseTrack(c.text, "t.track", d);
  // Parser and compiler write to the same diagnostics, so a case need not say which of them finds
  // its fault. The compile result is ignored, as only the messages matter.
  if (src) CompileTrack(*src, c.record, d);
  const std::string all = AllErrors(d);
  EXPECT_NE(all.find(c.expected), std::string::npos) << "expected \"" << c.expected << "\" in:\n" << all;
}

// Line numbers: the header takes lines 1-2, "road" is line 3, then the segments, "objects", the objects.
const FaultCase kFaults[] = {
    {"UnknownSegment", Source("flat 50\nloop 10\n", "finish 20\n"), kRegular, "t.track:5: unknown road segment \"loop\""},
    {"BadNumber", Source("flat fifty\n", "finish 20\n"), kRegular, "t.track:4: flat: \"fifty\" is not a number"},
    {"MissingNumber", Source("slope 20\n", "finish 20\n"), kRegular, "t.track:4: slope: expected 2 numbers, got 1"},
    {"TooSteepRamp", Source("flat 50\nramp 4 6\n", "finish 20\n"), kRegular, "t.track:5: ramp: steeper than 45 degrees"},
    {"UnknownObject", Source("flat 100\n", "rocket 20\nfinish 60\n"), kRegular, "t.track:6: unknown object \"rocket\""},
    {"UnknownPlace", Source("flat 100\n", "coin hill.end\nfinish 60\n"), kRegular,
     "t.track:6: coin: \"hill.end\" is not a place"},
    {"UnknownOption", Source("flat 100\n", "coin 20 height=3\nfinish 60\n"), kRegular, "t.track:6: coin: unknown option \"height\""},
    {"BadOverride", Source("flat 100\n", "saw 20 Saw.speed=fast\nfinish 60\n"), kRegular,
     "t.track:6: saw: the override Saw.speed needs a JSON value"},
    {"UnknownHint", Source("flat 100\n", "hint 20 ROCKET\nfinish 60\n"), kRegular, "t.track:6: hint: unknown hint type \"ROCKET\""},
    {"Overlap", Source("flat 40\ngap 12 depth=8\nflat 80\n", "falling 40 12\nvanishing 45 10\nfinish 100\n"), kRegular,
     "t.track:9: vanishing at 45 overlaps the falling of line 8"},
    {"OverAPit", Source("flat 40\ngap 12 depth=8\nflat 80\n", "checkpoint 45\nfinish 100\n"), kRegular,
     "t.track:8: checkpoint at 45 stands over a pit"},
    {"CoinLuresIntoAPit", Source("flat 40\ngap 12 depth=8\nflat 80\n", "coin 46\nfinish 100\n"), kRegular,
     "t.track:8: coin: a coin at 46 hangs low over a pit"},
    {"CoinsOverlap", Source("flat 100\n", "coin 20\ncoin 20.5\nfinish 60\n"), kRegular, "t.track:7: a coin at 20.5 overlaps"},
    {"BeyondTheRoad", Source("flat 100\n", "coin 150\nfinish 60\n"), kRegular, "t.track:6: coin at 150 lies beyond the road"},
    {"NoFinish", Source("flat 100\n", "coin 20\n"), kRegular, "t.track:6: the track has no finish"},
    {"TwoFinishes", Source("flat 100\n", "finish 50\nfinish 60\n"), kRegular, "t.track:7: a second finish (the first is on line 6)"},
    {"NoRoomAfterTheFinish", Source("flat 100\n", "finish 90\n"), kRegular, "t.track:6: leave at least 25 units"},
    {"PitBeforeTheFinish", Source("flat 60\ngap 10 depth=6\nflat 60\n", "finish 90\n"), kRegular,
     "t.track:8: the last stretch before the finish must be calm"},
    {"CheckpointBeforeAJump", Source("flat 60\ngap 10 depth=6\nflat 60\n", "checkpoint 50\nfinish 120\n"), kRegular,
     "t.track:8: checkpoint at 50 is right before a jump"},
    {"LongTrackWithoutCheckpoint", Source("flat 1000\n", "finish 900\n"), kRegular, "t.track:6: a track this long"},
    {"GapTooSoon", Source("flat 10\ngap 10 depth=6\nflat 100\n", "finish 80\n"), kRegular,
     "t.track:5: the first gap comes too soon after the start"},
    {"DrawbridgeTooShort", Source("flat 40\ngap 12 depth=8\nflat 80\n", "drawbridge 40\nfinish 100\n"), kRegular,
     "t.track:8: drawbridge: its deck is 9 long"},
    {"WrongRecord", Source("flat 100\n", "finish 60\n", "track 402\ntheme meadow\n"), kRegular,
     "t.track:1: the source is for track 402, the record is 401"},
    {"MissingTheme", "track 401\nroad\nflat 100\nobjects\nfinish 60\n", kRegular, "t.track:1: the theme is missing"},
    {"UnknownTheme", Source("flat 100\n", "finish 60\n", "track 401\ntheme jungle\n"), kRegular,
     "t.track:2: theme: unknown theme \"jungle\""},
    {"FirstTutorialNeedsAStartHint", Source("flat 100\n", "finish 60\n", "track 101\ntheme meadow\n"), kFirstTutorial,
     "t.track:1: a track of the first tutorial pack needs a start hint"},
    {"StartHintOnARegularTrack", Source("flat 100\n", "finish 60\n", "track 401\ntheme meadow\nstart-hint DRIVING\n"),
     kRegular, "t.track:1: only tutorial tracks show a start hint"},
    {"RepeatedSegmentName", Source("flat 50 @a\nflat 50 @a\n", "finish 60\n"), kRegular,
     "t.track:5: flat: \"@a\" is not a new segment name"},
};

INSTANTIATE_TEST_SUITE_P(Sources, TrackFaults, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// A source the parser did not make (a tool's, a test's) meets the same kinds: an object
// of no kind, or short of its numbers, is a fault on its line, not a crash.
TEST(TrackObjectFaults, ASourceMadeInCodeIsChecked) {
  struct Case {
    const char* kind;
    std::vector<float> numbers;
    const char* expected;
  };
  // The first case also checks that the message goes on to list the known kinds. The second gives
  // a lift two numbers where it takes three.
  const Case cases[] = {{"teleporter", {20.f}, "t.track:6: unknown object \"teleporter\" (coin, coins, collectable"},
                        {"lift", {20.f, 9.f}, "t.track:6: lift: expected 3 number(s)"}};
  for (const Case& c : cases) {
    // Fresh for each case, so an error from the previous one cannot satisfy the search.
    Diagnostics d;
    auto src = ParseTrack(Source("flat 100\n", "coin 20\nfinish 60\n"), "t.track", d);
    ASSERT_TRUE(src) << AllErrors(d);
    // Overwrites the parsed coin in place. It keeps its source line, 6, which is the line the
    // expected messages name.
    src->objects[0].kind = c.kind;
    src->objects[0].numbers = c.numbers;
    EXPECT_FALSE(CompileTrack(*src, kRegular, d));
    EXPECT_NE(AllErrors(d).find(c.expected), std::string::npos) << "expected \"" << c.expected << "\" in:\n" << AllErrors(d);
  }
}

// --- The folder build ------------------------------------------------------------------

TEST(TrackFolder, EveryRecordNeedsItsSourceAndEverySourceItsRecord) {
  // The process id keeps test processes running at the same time out of each other's folder.
  // Removing it first clears files left by an earlier run that had the same id.
  const fs::path dir = fs::temp_directory_path() / ("ridgeline-tracks-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // The stream is a temporary, closed at the end of the statement, so the text is on disk before
  // the folder is compiled.
  std::ofstream(dir / "Track_4_1.track") << Source("flat 100\n", "finish 60\n");
  // Its contents are a valid track 401; the fault lies in the file name, which matches no record's
  // scene.
  std::ofstream(dir / "Track_9_9.track") << Source("flat 100\n", "finish 60\n");
  game::content::ContentSet content;
  // Track 401 has a source in the folder and 402 has none, so each side of the pairing has one
  // entry left over.
  for (auto [id, scene] : {std::pair{401, "Track_4_1"}, std::pair{402, "Track_4_2"}}) {
    game::content::Row<game::TrackEntity> row;
    row.value.Id = id;
    row.value.Pack = 4;
    row.value.SceneName = scene;
    row.place = {"Tracks.json", id - 399};
    content.tracks.push_back(row);
  }
  Diagnostics d;
  auto compiled = game::content::CompileTrackFolder(dir, content, d);
  // Faults in the other entries do not stop the matched pair from being compiled.
  ASSERT_EQ(compiled.size(), 1u);
  EXPECT_EQ(compiled[0].sceneName, "Track_4_1");
  const std::string all = AllErrors(d);
  EXPECT_NE(all.find("Tracks.json:3: track 402 has no source"), std::string::npos) << all;
  EXPECT_NE(all.find("Track_9_9.track:1: no track record has the scene Track_9_9"), std::string::npos) << all;
  fs::remove_all(dir);
}

}  // namespace
