// The endless generated track's strategy on a small scene built in code: a start area, a
// paths layer, the two triggers, and path templates written for each test into a
// resources folder of its own (the real resources linked beside them, for the car).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/Sprite.h"
#include "game/terrain/TerrainTheme.h"
#include "game/common/GlobalVersionController.h"
#include "game/race/generated/GeneratedPath.h"
#include "game/race/generated/GeneratedTrackStrategy.h"
#include "game/race/generated/TrackRegenTriger.h"
#include "game/terrain/GroundControllers.h"
#include "tests/game/RaceTestKit.h"

namespace {

using game::GeneratedPath;
using game::GeneratedTrackStrategy;
using game::TrackController;
using game::TrackRegenTriger;
using json = nlohmann::ordered_json;
namespace fs = std::filesystem;

/// One path template: a road of `length` that climbs `rise` with a bump in the middle, an
/// optional pit, and `coins` coins above it.
struct PathSpec {
  // Numbers the template: PathTemplate and WritePaths both build "GeneratedPath" plus this id when
  // `name` is empty, so the name inside the file and the file's own name agree.
  int id = 1;
  float length = 60.f;
  // Height of the exit above the entry. A negative value makes the road descend, so that the next
  // path must start lower.
  float rise = 0.f;
  int coins = 2;
  bool pit = false;
  std::string name;  ///< the template's name when not "GeneratedPath<id>"
  std::string theme;
};

// Builds one object with a single EdgeCollider2D. It carries either isTrigger or oneSided, not
// both: a pit senses the car, while a road holds it from one side. The caller adds the name,
// because the template refers to its grounds by name.
json Edge(const std::vector<std::pair<float, float>>& points, const char* tag, bool trigger) {
  json p = json::array();
  for (auto [x, y] : points) p.push_back({x, y});
  json fields{{"points", p}};
  if (trigger) fields["isTrigger"] = true;
  else fields["oneSided"] = true;
  return {{"tag", tag}, {"components", json::array({{{"type", "EdgeCollider2D"}, {"fields", fields}}})}};
}

// Builds the prefab in local coordinates, with the entry at (0, 0) and the exit at (length, rise).
// The strategy can then chain templates by putting one's entry on the previous one's exit, which
// ExpectChained checks.
json PathTemplate(const PathSpec& s) {
  const float l = s.length, r = s.rise;
  json grounds = json::array(), pits = json::array(), coins = json::array();
  if (s.pit) {
    // The road is split and 20% of the length is left open. With length 65 the grounds run from 0
    // to 26 and from 39 to 65, and the pit's trigger spans the 13 units between them, 6 below the
    // road.
    json a = Edge({{0, 0}, {0.4f * l, 0}}, "Ground", false), b = Edge({{0.6f * l, r}, {l, r}}, "Ground", false);
    a["name"] = "Ground 1";
    b["name"] = "Ground 2";
    grounds = json::array({a, b});
    json pit = Edge({{0.4f * l, -6}, {0.6f * l, r - 6}}, "DeathGround", true);
    pit["name"] = "Pit 1";
    pits.push_back(pit);
  } else {
    // The first and last quarters are level, so neighbouring paths meet without a kink. With
    // length 60 and rise 4 the points are (0, 0), (15, 0), (30, 3), (45, 4) and (60, 4). The extra
    // 1 keeps a bump in the middle even when the rise is 0.
    json g = Edge({{0, 0}, {0.25f * l, 0}, {0.5f * l, 0.5f * r + 1.f}, {0.75f * l, r}, {l, r}}, "Ground", false);
    g["name"] = "Ground 1";
    grounds.push_back(g);
  }
  // Coins start a tenth of the way in and stand 3 apart at a fixed height of 2.5, whatever the
  // rise: at x 6 and 9 for two coins on a road of 60.
  for (int i = 0; i < s.coins; ++i)
    coins.push_back({{"template", "Prefabs/Track/SoftCurrency"},
                     {"name", "Coin " + std::to_string(i + 1)},
                     {"transform", {{"position", {0.1f * l + 3.f * static_cast<float>(i), 2.5f}}}}});
  // The exit belongs to the last ground. With a pit that is the second piece; naming the first
  // would put the exit at the edge of the gap instead of the end of the path.
  const std::string last = s.pit ? "StaticCurves/Ground 2" : "StaticCurves/Ground 1";
  return {{"name", s.name.empty() ? "GeneratedPath" + std::to_string(s.id) : s.name},
          {"components", json::array({{{"type", "GeneratedPath"},
                                       {"fields",
                                        {{"startGroundCollider", "StaticCurves/Ground 1"},
                                         {"endGroundCollider", last},
                                         {"staticCurves", "StaticCurves"},
                                         {"deathGrounds", "DeathGrounds"},
                                         {"dynamicCurves", "Objects"},
                                         {"portalsGroup", "Objects"},
                                         {"softCurrencyObjects", "Coins"},
                                         {"theme", s.theme}}}}})},
          {"children", json::array({{{"name", "StaticCurves"}, {"children", grounds}},
                                    {{"name", "DeathGrounds"}, {"children", pits}},
                                    {{"name", "Coins"}, {"children", coins}},
                                    {{"name", "Objects"}}})}};
}

// The real resources, linked entry by entry, except the generated paths' folder.
void LinkResources(const fs::path& from, const fs::path& to, const fs::path& skip) {
  // Creates the target as a real folder before anything is linked into it. The recursion relies on
  // this for each ancestor of the skipped folder.
  fs::create_directories(to);
  for (const auto& entry : fs::directory_iterator(from)) {
    const fs::path target = to / entry.path().filename();
    // The skipped folder is neither linked nor created here. WritePaths makes a real one in its
    // place, so the test templates do not land in the real resources through a link.
    if (entry.path() == skip) continue;
    // The path from the entry to the skipped folder starts with ".." unless the entry contains
    // that folder. For the entry "Prefabs" it is "Track/GeneratedTrackPaths", so the function
    // descends; for a folder beside it the result starts with "../Prefabs", so one link covers the
    // whole folder.
    const std::string rel = fs::relative(skip, entry.path()).generic_string();
    if (entry.is_directory() && rel.rfind("..", 0) != 0)
      LinkResources(entry.path(), target, skip);  // an ancestor of the skipped folder
    else
      fs::create_symlink(entry.path(), target);
  }
}

// Fixture for the generated track. A test writes its templates with WritePaths, makes the scene
// with BuildScene and then calls Create or CreateAndStart, in that order: the templates must be in
// the resource index before the strategy lays out its first paths.
class GeneratedTrackTest : public race_test::RaceTest {
 protected:
  void SetUp() override {
    RaceTest::SetUp();
    root_ = dir_ / "resources";
    const fs::path real = RIDGELINE_RESOURCES;
    LinkResources(real, root_, real / "Prefabs/Track/GeneratedTrackPaths");
    // The root is switched first and the cache emptied after it, so assets loaded under an earlier
    // root are not served in place of this test's own.
    ASSERT_TRUE(engine::Resources::SetRoot(root_));
    engine::Resources::ClearCache();
    game::ConstantsData c = race_test::RaceConstants();
    // The tests count on these values: four paths are shown after creation, and one regeneration
    // retires one path and adds one. Changing them breaks the literal 4s and the "oldest goes,
    // rest move up" comparison below.
    c.GenerationTrackPathAmount = 4;
    c.RegenTrackPathsTriggerEdge = 2;
    c.RegenTrackPathsAmount = 1;
    game::GlobalConstantsController::SetConstants(c);
    game::GlobalGameController::LoadTrack(9999);
  }

  // Tests reuse names such as GeneratedPath1 with different contents, so the cache is emptied
  // before the next test can meet a template from this one.
  void TearDown() override {
    engine::Resources::ClearCache();
    RaceTest::TearDown();
  }

  // Can be called again for another folder; files written earlier stay. A failed assertion in here
  // leaves only this helper, and the test itself goes on.
  void WritePaths(const std::vector<PathSpec>& specs, const char* folder = "Paths") {
    const fs::path dir = root_ / "Prefabs/Track/GeneratedTrackPaths" / folder;
    fs::create_directories(dir);
    for (const PathSpec& s : specs) {
      const std::string name = s.name.empty() ? "GeneratedPath" + std::to_string(s.id) : s.name;
      // The temporary stream closes at the end of this statement, so each file is complete before
      // the index is read below.
      std::ofstream(dir / (name + ".prefab")) << PathTemplate(s).dump(1);
    }
    ASSERT_TRUE(engine::Resources::SetRoot(root_));  // the index is read when the root is set
  }

  // Makes ids 1 to n with lengths 55, 60, 65 and so on, so that a wrong placement shows up as a
  // gap. Odd ids climb by `rise`, even ones descend by half of it, and every third has a pit
  // unless `pits` is false. Paths(3, 2) gives the rises 2, -1 and 2, with a pit in the third.
  static std::vector<PathSpec> Paths(int n, float rise = 0.f, bool pits = true) {
    std::vector<PathSpec> specs;
    for (int i = 1; i <= n; ++i)
      specs.push_back({i, 50.f + 5.f * static_cast<float>(i), (i % 2 ? rise : -0.5f * rise), 2, pits && i % 3 == 0, {}, {}});
    return specs;
  }

  // The object stays inactive until its collider and role are set. The partner is not known yet,
  // so BuildScene links the two triggers after both have been switched on.
  TrackRegenTriger* MakeTrigger(const char* name, bool main) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->SetActive(false);
    auto* box = go->AddComponent<engine::BoxCollider2D>();
    // A thin, tall wall: the road climbs and descends from path to path, and the car should cross
    // the trigger at any of those heights.
    box->SetSize({1.f, 80.f});
    box->SetTrigger(true);
    auto* t = go->AddComponent<TrackRegenTriger>();
    t->innerCollider = box;
    t->mainTrigger = main;
    go->SetActive(true);
    return t;
  }

  /// The generated scene: a start area from −40 to 10, its ground, the layer, the triggers.
  void BuildScene() {
    // Builds the terrain first, then the layer and triggers, and the track last, because the
    // strategy is handed pointers to all of them. Nothing is laid out for the tests to look at
    // until Create.
    engine::GameObject* terrain = engine::GameObject::Create("Terrain");
    ground = terrain->AddComponent<game::GroundController>();
    grass = terrain->AddComponent<game::GrassController>();
    grass->LowEdgeOfGround = -0.6f;
    engine::GameObject* curves = engine::GameObject::Create("StaticCurves", &terrain->transform());
    engine::GameObject* road = engine::GameObject::Create("Start Road", &curves->transform());
    road->SetTag("Ground");
    auto* edge = road->AddComponent<engine::EdgeCollider2D>();
    edge->SetOneSided(true);
    // The right end, (10, 0), is where the first generated path has to join. The same collider is
    // given to the strategy as startGroundCollider.
    edge->SetPoints({{-40.f, 0.f}, {10.f, 0.f}});
    layer = engine::GameObject::Create("GeneratedPaths");
    begin = MakeTrigger("RegenTriggerBegin", true);
    end = MakeTrigger("RegenTriggerEnd", false);
    // The link goes both ways because each trigger re-arms or hands over to the other as the car
    // passes.
    begin->connectedTriger = end;
    end->connectedTriger = begin;
    start = race_test::MakeObject<game::StartPlayerPositionObject>("Start", {0.f, 0.7f, 0.f}, nullptr);
    light = race_test::MakeLight({3.f, 0.f, 0.f});
    engine::GameObject* track = engine::GameObject::Create("Track");
    // Kept inactive while the controller and strategy get their references, and switched on at the
    // end of this method once both are complete.
    track->SetActive(false);
    engine::GameObject::Create("PlayerLayer", &track->transform());
    controller = track->AddComponent<TrackController>();
    controller->startPlayerPositionMarker = start;
    controller->startingTrafficLight = light;
    gen = track->AddComponent<GeneratedTrackStrategy>();
    gen->groundController = ground;
    gen->grassController = grass;
    gen->staticCurves = curves;
    gen->startGroundCollider = edge;
    gen->generatedPathsLayer = layer;
    gen->trackRegenTrigerBeginPart = begin;
    gen->trackRegenTrigerEndPart = end;
    // The base fixture's pointer and `gen` name the same component; `gen` keeps the concrete type
    // for the checks in this file.
    strategy = gen;
    track->SetActive(true);
  }

  // Keeps the order from left to right, so two results are equal only when the same paths lie in
  // the same order.
  std::vector<int> ShownIds() const {
    std::vector<int> ids;
    for (const GeneratedPath* p : gen->ShowingTrackPaths()) ids.push_back(p->PathId());
    return ids;
  }

  /// Every shown path starts where the piece before it ends; the first one at the start
  /// area's end after a creation, restart or respawn.
  void ExpectChained(const char* when, bool fromStart = true) {
    // Walks the shown paths from left to right, carrying each exit forward as the point where the
    // next entry must be. This checks the colliders; the seam check at the end looks at the ground
    // built from them.
    const auto& shown = gen->ShowingTrackPaths();
    ASSERT_FALSE(shown.empty()) << when;
    // After a regeneration the oldest path is gone and nothing is left to measure the first one
    // against. It is then compared with its own entry, which passes trivially, and the real checks
    // begin with the second path.
    engine::Vector2 previous = fromStart ? gen->StartGenerationPathPoint()
                                         : GeneratedPath::CalcPathPoint(shown.front()->startGroundCollider, true);
    for (const GeneratedPath* p : shown) {
      const engine::Vector2 entry = GeneratedPath::CalcPathPoint(p->startGroundCollider, true);
      EXPECT_NEAR(entry.x, previous.x, 1e-4f) << when << ", path " << p->PathId();
      EXPECT_NEAR(entry.y, previous.y, 1e-4f) << when << ", path " << p->PathId();
      EXPECT_TRUE(p->gameObject()->activeSelf()) << when;
      previous = p->GetEndTrackPathPoint();
    }
    // Filled in by MaxSeamGap with the number of joints it looked at. Four shown paths give four
    // joints while the start area's ground is there, and three once it is gone. The count matters
    // because a gap of 0 over no joints would prove nothing.
    int seams = 0;
    EXPECT_LT(gen->MaxSeamGap(&seams), 1e-3f) << when << ": the built ground steps at a seam";
    // The start area's ground goes at the first regeneration, far behind the car.
    EXPECT_EQ(seams, static_cast<int>(shown.size()) - (fromStart ? 0 : 1)) << when;
  }

  fs::path root_;
  // These point to scene objects created in BuildScene and are null until it has run. The fixture
  // does not delete them.
  game::GroundController* ground = nullptr;
  game::GrassController* grass = nullptr;
  engine::GameObject* layer = nullptr;
  TrackRegenTriger* begin = nullptr;
  TrackRegenTriger* end = nullptr;
  GeneratedTrackStrategy* gen = nullptr;
};

TEST(GeneratedPathNames, TheIdComesFromTheNameOrTheNameIsRefused) {
  // The optional result keeps id 0 apart from a refusal. Spaces around the number and one
  // "(Clone)" at the end are accepted, while a sign, letters after the number or text after
  // "(Clone)" make the whole name invalid.
  const std::vector<std::pair<std::string, std::optional<int>>> cases = {
      {"GeneratedPath12", 12}, {"GeneratedPath12(Clone)", 12}, {"GeneratedPath 7 ", 7},
      {"GeneratedPath0", 0},   {"GeneratedPath", std::nullopt}, {"GeneratedPathX", std::nullopt},
      {"GeneratedPath3b", std::nullopt}, {"Path3", std::nullopt}, {"GeneratedPath-2", std::nullopt},
      {"GeneratedPath3(Clone)x", std::nullopt}};
  for (const auto& [name, id] : cases) EXPECT_EQ(GeneratedPath::ParsePathId(name), id) << name;
}

TEST_F(GeneratedTrackTest, FewerTemplatesThanShownAreAllMadeAndShownAtOnce) {
  // Three templates against the four the constants ask for: the strategy has to settle for three
  // instead of repeating one or waiting for a fourth.
  WritePaths(Paths(3, 2.f));
  BuildScene();
  Create();
  EXPECT_EQ(gen->TrackPaths().size(), 3u);
  EXPECT_EQ(gen->ShowingTrackPaths().size(), 3u);
  EXPECT_EQ(gen->DeferredTemplatesCount(), 0u);
  EXPECT_EQ(gen->RunningRoutineCount(), 0u) << "nothing is left to make later";
  ExpectChained("after creation");
}

TEST_F(GeneratedTrackTest, TheRestAreMadeOneASecondAndEveryPathMeetsThePieceBefore) {
  // Four of the seven are made at creation, which leaves three for the routine that makes one a
  // second.
  WritePaths(Paths(7, 3.f));
  BuildScene();
  Create();
  EXPECT_EQ(gen->TrackPaths().size(), 4u) << "only the shown ones at first";
  ExpectChained("after creation");
  // The extra 0.05 s takes the clock clearly past the first second, so frame rounding cannot leave
  // the count at 4. The next wait brings the total to 3.05 s, enough for the remaining two.
  Seconds(1.05);
  EXPECT_EQ(gen->TrackPaths().size(), 5u);
  Seconds(2.0);
  EXPECT_EQ(gen->TrackPaths().size(), 7u);
  EXPECT_EQ(gen->DeferredTemplatesCount(), 0u);
  // Four of seven paths are shown, so three are spare. By the fourth regeneration a path retired
  // earlier must come back, which checks that a reused path is moved to its new place and not left
  // at its old one.
  for (int i = 0; i < 5; ++i) {
    TrackController::RegenTrackPaths();
    ExpectChained(("after regeneration " + std::to_string(i + 1)).c_str(), false);
  }
  // Back to the start area, so the chain is measured from the start point again, with the start
  // area's joint included.
  TrackController::RestartTrack();
  ExpectChained("after a restart");
  TrackController::RespawnTrack(game::ETrackRespawnType::FREE);
  ExpectChained("after a respawn");
  Steps(1);  // the replaced meshes go at the end of the frame
  ExpectChained("a frame later");
}

TEST_F(GeneratedTrackTest, ThePoolHandsOutEveryPathNotShownOnceBeforeAnyRepeats) {
  WritePaths(Paths(9));
  BuildScene();
  Create();
  // Five templates are left after creation and are made one a second, so 6 s is enough for the
  // pool to cover all nine.
  Seconds(6.0);
  ASSERT_EQ(gen->TrackPaths().size(), 9u);
  // Drain the pool as it stands, then watch whole refills.
  while (!gen->TrackPathIdxList().empty()) gen->GetNextTrackPathId();
  for (int refill = 0; refill < 4; ++refill) {
    // Taken before drawing. With nine paths and four shown, each refill should hold the five
    // others; drawing ids alone does not change what is shown.
    std::set<int> expected;
    for (const GeneratedPath* p : gen->TrackPaths())
      if (!gen->IsTrackPartShown(p->PathId())) expected.insert(p->PathId());
    // A multiset keeps repeats. Comparing as sets finds missing or foreign ids, and comparing
    // sizes finds doubles: 5, 6, 6, 7, 8, 9 matches as a set but has six entries instead of five.
    std::multiset<int> drawn;
    // The list is empty when a round begins and is refilled inside the first call, so the draw has
    // to come before the test. A plain while loop would draw nothing.
    do drawn.insert(gen->GetNextTrackPathId());
    while (!gen->TrackPathIdxList().empty());
    EXPECT_EQ(std::set<int>(drawn.begin(), drawn.end()), expected) << "refill " << refill;
    EXPECT_EQ(drawn.size(), expected.size()) << "an id came twice within refill " << refill;
  }
}

TEST_F(GeneratedTrackTest, ARegenerationShowsNewPathsAndResetsOnlyTheirObjects) {
  WritePaths(Paths(8));
  BuildScene();
  Create();
  Seconds(5.0);
  // A copy, because the regeneration changes the strategy's own list. `after` below is a reference
  // to that live list and is read once the change is done.
  const std::vector<GeneratedPath*> before = gen->ShowingTrackPaths();
  // A coin caught on every shown path.
  for (GeneratedPath* p : before) p->SoftCurrencyTrackObjects().front()->HideObject();
  TrackController::RegenTrackPaths();
  const std::vector<GeneratedPath*>& after = gen->ShowingTrackPaths();
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(std::vector<GeneratedPath*>(after.begin(), after.end() - 1),
            std::vector<GeneratedPath*>(before.begin() + 1, before.end()))
      << "the oldest goes, the rest move up";
  // Parked means switched off, not destroyed: the path's object is still there for a later reuse.
  EXPECT_FALSE(before.front()->gameObject()->activeSelf()) << "the retired path is parked";
  EXPECT_EQ(std::count(before.begin(), before.end(), after.back()), 0) << "a path not shown before";
  // Stops before the last entry, which is the new path. A coin caught on a kept path must stay
  // caught, or the player could collect it twice.
  for (size_t i = 0; i + 1 < after.size(); ++i)
    EXPECT_FALSE(after[i]->SoftCurrencyTrackObjects().front()->IsActive()) << "kept path " << after[i]->PathId();
  EXPECT_TRUE(after.back()->SoftCurrencyTrackObjects().front()->IsActive()) << "the new path's coins are fresh";
  EXPECT_EQ(gen->RegenerationsCount(), 1);
}

TEST_F(GeneratedTrackTest, ARestartLaysOutANewOrderFromTheStart) {
  WritePaths(Paths(10));
  BuildScene();
  Create();
  Seconds(7.0);
  // Holds the distinct layouts seen: the one from creation and up to six from restarts.
  std::set<std::vector<int>> orders{ShownIds()};
  for (int i = 0; i < 6; ++i) {
    TrackController::RestartTrack();
    ASSERT_EQ(gen->ShowingTrackPaths().size(), 4u);
    orders.insert(ShownIds());
    ExpectChained("after a restart");
  }
  // The order is drawn at random, so a repeat is allowed. At least four different layouts among
  // the seven are required.
  EXPECT_GT(orders.size(), 3u) << "restarts keep laying out the same order";
}

TEST_F(GeneratedTrackTest, TriggersFireOnlyForThePlayerAndOnlyWhileActive) {
  WritePaths(Paths(6));
  BuildScene();
  Create();
  // Makes a bare collider whose owner has the given tag. The test calls OnTriggerEnter2D itself,
  // so no physics step or real car is needed.
  auto collider = [](const char* tag) {
    engine::GameObject* go = engine::GameObject::Create(std::string("Toucher ") + tag);
    go->SetTag(tag);
    return go->AddComponent<engine::CircleCollider2D>();
  };
  engine::CircleCollider2D* stone = collider("Untagged");
  engine::CircleCollider2D* car = collider("Player");
  ASSERT_TRUE(begin->IsActive() && end->IsActive());
  begin->OnTriggerEnter2D(stone);
  EXPECT_EQ(gen->RegenerationsCount(), 0) << "only the car's colliders count";
  EXPECT_TRUE(begin->IsActive());
  // The main trigger regenerates and hands over to its partner.
  begin->OnTriggerEnter2D(car);
  EXPECT_EQ(gen->RegenerationsCount(), 1);
  EXPECT_FALSE(begin->IsActive());
  // The collider is switched off together with the trigger's state, not just ignored by the
  // handler.
  EXPECT_FALSE(begin->innerCollider->enabled());
  begin->OnTriggerEnter2D(car);
  EXPECT_EQ(gen->RegenerationsCount(), 1) << "an inactive trigger stays silent";
  // The partner moves both ahead and re-arms the main one.
  const engine::Vector3 was = begin->transform().position();
  end->OnTriggerEnter2D(car);
  EXPECT_FALSE(end->IsActive());
  EXPECT_TRUE(begin->IsActive());
  // Both triggers have moved: the main one to the end of the second shown path (index 1), its
  // partner to the end of the third (index 2), so the car meets the main one first again.
  EXPECT_GT(begin->transform().position().x, was.x);
  EXPECT_NEAR(begin->transform().position().x, gen->ShowingTrackPaths()[1]->GetEndTrackPathPoint().x, 1e-4f);
  EXPECT_NEAR(end->transform().position().x, gen->ShowingTrackPaths()[2]->GetEndTrackPathPoint().x, 1e-4f);
  // The partner only moves and re-arms; the count still stands at the one regeneration made by the
  // main trigger.
  EXPECT_EQ(gen->RegenerationsCount(), 1);
}

TEST_F(GeneratedTrackTest, TheCarDrivingOnKeepsTheRoadAheadAndTheBestDistanceIsSaved) {
  // Gentle slopes and no pits, so the car can drive far enough to reach the triggers more than
  // once.
  WritePaths(Paths(8, 1.f, false));
  BuildScene();
  CreateAndStart();
  // Ends early if the car dies. The check on the number of regenerations after the loop then tells
  // whether it got far enough to prove anything.
  for (int second = 0; second < 40 && Car()->IsALive(); ++second) {
    engine::Input::QueueButton("gas", true);
    Seconds(1.0);
    // The road never ends within sight: at least two paths' worth lies ahead.
    const float carX = Car()->transform().position().x;
    const GeneratedPath* last = gen->GetLastShowingTrackPath();
    ASSERT_NE(last, nullptr);
    EXPECT_GT(last->GetEndTrackPathPoint().x - carX, 100.f) << "at second " << second;
  }
  EXPECT_GE(gen->RegenerationsCount(), 2) << "the car never reached a trigger";
  const int best = Car()->VehicleMaxDistance();
  // Without this, a car that never moved would pass the comparisons below with 0 on both sides.
  ASSERT_GT(best, 0);
  // Checked before the death is reported, so the value must have been stored while driving.
  // PlayerDied afterwards must leave it unchanged.
  EXPECT_EQ(player->Stats().genTrackMaxDistance, best) << "the best distance is kept while it grows";
  TrackController::PlayerDied();
  EXPECT_EQ(player->Stats().genTrackMaxDistance, best);
}

TEST_F(GeneratedTrackTest, TestingModeShowsTheTestingSetEndToEndAndNeverRegenerates) {
  // The ordinary set is written too, so the empty TrackPaths below shows that it was passed over,
  // not that it was absent.
  WritePaths(Paths(5));
  WritePaths({{901, 40.f, 2.f, 1, false, {}, {}}, {902, 45.f, -1.f, 1, true, {}, {}}, {903, 50.f, 0.f, 1, false, {}, {}}},
             "Testing");
  game::GlobalGameController::IsTestingTrackGenerator = true;
  globals_->AddComponent<game::GlobalVersionController>();
  game::Version debug;
  debug.debug = true;
  game::GlobalVersionController::UseVersion(debug);
  BuildScene();
  Create();
  // The flag is static and outlives the fixture. It is reset right after Create, before an
  // assertion can end the test early and leave it on for the next one.
  game::GlobalGameController::IsTestingTrackGenerator = false;
  ASSERT_EQ(gen->TrackPathsTesting().size(), 3u);
  EXPECT_TRUE(gen->TrackPaths().empty());
  // ExpectChained reads the list of shown paths; the testing set has its own list, so its chain is
  // walked by hand.
  engine::Vector2 previous = gen->StartGenerationPathPoint();
  for (const GeneratedPath* p : gen->TrackPathsTesting()) {
    EXPECT_NEAR((GeneratedPath::CalcPathPoint(p->startGroundCollider, true) - previous).Magnitude(), 0.f, 1e-4f);
    previous = p->GetEndTrackPathPoint();
  }
}

TEST_F(GeneratedTrackTest, TheGroundAndTheSkyFollowEachPathsTheme) {
  // Each theme comes twice among six paths. Four are shown, and at most two of those can be
  // Meadow, so the search below finds a path of another theme whatever order is drawn.
  const char* themes[] = {"Snow", "Desert", "Meadow", "Snow", "Desert", "Meadow"};
  std::vector<PathSpec> specs = Paths(6);
  for (size_t i = 0; i < specs.size(); ++i) specs[i].theme = themes[i];
  WritePaths(specs);
  engine::GameObject* cam = engine::GameObject::Create("Main Camera");
  auto* camera = cam->AddComponent<engine::Camera>();
  game::TerrainTheme meadow;
  ASSERT_TRUE(game::TerrainTheme::Find("Meadow", meadow));
  engine::GameObject* background = meadow.CreateBackground();
  ASSERT_NE(background, nullptr);
  background->SetName("Background");
  BuildScene();
  // Set once BuildScene has made the strategy and before Create lays out the ground.
  gen->startTheme = "Meadow";
  Create();
  // Each piece's ground is drawn in its path's theme.
  for (const GeneratedPath* p : gen->ShowingTrackPaths()) {
    // The middle of the path is well away from the seams, where two themes meet.
    const engine::Vector2 mid = (p->GetStartTrackPathPoint() + p->GetEndTrackPathPoint()) * 0.5f;
    EXPECT_EQ(gen->ThemeAt(mid.x), p->theme);
  }
  EXPECT_EQ(gen->ThemeAt(gen->StartGenerationPathPoint().x - 5.f), "Meadow") << "the start area";
  // The view moves onto a path of another theme: the meadow sky fades out, that one in.
  const GeneratedPath* other = nullptr;
  for (const GeneratedPath* p : gen->ShowingTrackPaths())
    if (!other && p->theme != "Meadow") other = p;
  ASSERT_NE(other, nullptr);
  cam->transform().SetPosition({other->GetStartTrackPathPoint().x + 1.f, 0.f, -10.f});
  // Early enough to catch the fade half way. The later 1.2 s bring the total to 1.5 s, by which
  // time it must be over.
  Seconds(0.3);
  EXPECT_TRUE(gen->Backdrop().IsFading());
  // Collected once, with inactive children included, and read again after the restart to see that
  // the same sprites got their full alpha back.
  const auto sprites = background->GetComponentsInChildren<engine::SpriteRenderer>(true);
  ASSERT_FALSE(sprites.empty());
  EXPECT_LT(sprites.front()->color.a, 0.9f) << "the meadow sky is fading out";
  Seconds(1.2);
  EXPECT_FALSE(gen->Backdrop().IsFading());
  EXPECT_EQ(gen->Backdrop().Theme(), other->theme);
  EXPECT_FALSE(background->activeSelf()) << "the meadow sky is hidden once the new one is up";
  game::TerrainTheme shown;
  game::TerrainTheme::Find(other->theme, shown);
  EXPECT_EQ(camera->backgroundColor, shown.SkyColor());
  // A restart puts the car back in the start area: its sky at once.
  TrackController::RestartTrack();
  // No time passes between the restart and these checks, so the meadow sky must return at once
  // instead of fading in.
  EXPECT_TRUE(background->activeSelf());
  EXPECT_EQ(gen->Backdrop().Theme(), "Meadow");
  EXPECT_FLOAT_EQ(sprites.front()->color.a, 1.f);
}

}  // namespace
