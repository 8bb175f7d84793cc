/*
 * Builds an endless road by stringing path instances end to end behind the start area and
 * recycling them. CreateTrack finds the scene's objects, makes the first instances and calls
 * PrepareTrack, which draws random ids, places the paths and builds all ground from the start.
 * Later a regeneration retires the front of the shown list, draws replacements and builds ground
 * for the tail alone. The list of made paths, the shown list in road order and the pool of undrawn
 * ids are shared by these steps, so a path must leave the shown list before a draw can pick it
 * again. Test mode lays out a fixed row instead and never regenerates.
 */
#include "game/race/generated/GeneratedTrackStrategy.h"

#include <algorithm>
#include <functional>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/platform/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "game/common/CustomExtensions.h"
#include "game/common/GameFlow.h"
#include "game/common/GameLog.h"
#include "game/common/GlobalConstantsController.h"
#include "game/common/GlobalVersionController.h"
#include "game/profile/Player.h"
#include "game/race/RaceLog.h"
#include "game/race/TrackController.h"
#include "game/race/generated/GeneratedPath.h"
#include "game/race/generated/TrackRegenTriger.h"
#include "game/terrain/GroundControllers.h"
#include "game/terrain/TerrainTheme.h"
#include "game/track_objects/BaseTrackObject.h"
#include "game/vehicle/PlayerController.h"

namespace game {

RIDGELINE_COMPONENT(GeneratedTrackStrategy);

namespace {

engine::Transform* TransformOf(engine::GameObject* go) { return go ? &go->transform() : nullptr; }

// Every template of a folder, in name order, each once.
std::vector<const engine::Template*> LoadTemplates(std::string_view folder) {
  std::vector<const engine::Template*> list;
  for (const std::string& path : engine::Resources::List(folder, engine::ResourceKind::Template))
    if (const engine::Template* t = engine::Resources::LoadTemplate(path)) list.push_back(t);
    else RaceLog().Error("Generated track: the path template " + path + " cannot be loaded");
  return list;
}

}  // namespace

void GeneratedTrackStrategy::Fields(engine::FieldVisitor& v) {
  BaseTrackStrategy::Fields(v);
  v("staticCurves", staticCurves);
  v("startGroundCollider", startGroundCollider);
  v("generatedPathsLayer", generatedPathsLayer);
  v("trackRegenTrigerBeginPart", trackRegenTrigerBeginPart);
  v("trackRegenTrigerEndPart", trackRegenTrigerEndPart);
  v("startTheme", startTheme);
}

// The static curves must be looked up before the collider search, which walks their children. That
// search keeps the edge whose end point lies furthest right: with ends at x 40 and 95, the second
// wins. Edges without points are skipped because they have no end to compare.
void GeneratedTrackStrategy::FindSceneGroups() {
  FindInScene(groundController, "Terrain");
  FindInScene(grassController, "Terrain");
  FindInScene(staticCurves, "Terrain/Curves/StaticCurves");
  FindInScene(generatedPathsLayer, "GeneratedPaths");
  FindInScene(trackRegenTrigerBeginPart, "RegenTriggerBegin");
  FindInScene(trackRegenTrigerEndPart, "RegenTriggerEnd");
  // The start area's last ground curve, when the scene names none.
  if (!startGroundCollider && staticCurves)
    for (const auto& child : staticCurves->transform().children())
      if (auto* edge = child->GetComponent<engine::EdgeCollider2D>(); edge && !edge->points().empty())
        if (!startGroundCollider || GeneratedPath::CalcPathPoint(edge, false).x >
                                        GeneratedPath::CalcPathPoint(startGroundCollider, false).x)
          startGroundCollider = edge;
}

// ---- life ----

void GeneratedTrackStrategy::OnAwake() { instance = this; }

// The routine is stopped so that it does not go on adding paths to a destroyed strategy. The
// static pointer is cleared only if it still names this object, so a strategy that has since
// registered itself stays reachable.
void GeneratedTrackStrategy::OnDestroyObject() {
  StopRoutine(creation);
  if (instance == this) instance = nullptr;
}

// A missing version or game flow counts as normal play, so both the debug build and the switch
// must be confirmed before the test layout is used.
bool GeneratedTrackStrategy::IsTestingMode() {
  const Version* version = GlobalVersionController::CurrentVersion();
  const IGameFlow* flow = GameFlow::Current();
  return version && version->debug && flow && flow->IsTestingTrackGenerator();
}

void GeneratedTrackStrategy::CreateTrack() {
  BaseTrackStrategy::CreateTrack();
  FindSceneGroups();
  // Has to be known before either mode lays out paths, since the first path is placed at this
  // point. Without a start collider the point keeps its previous value.
  if (startGroundCollider) startGenerationPathPoint = GeneratedPath::CalcPathPoint(startGroundCollider, false);
  firstPath = true;
  // The best distance is kept as it grows (saved with the profile's next save, and at
  // once at a death), so a run that ends any other way keeps it too.
  if (PlayerController* car = TrackController::PlayerCar())
    car->onDistanceChanged.Add(this, std::function<void(int)>([](int distance) {
      if (Player* player = Player::Current()) player->UpdateStatsGenTrackMaxDistance(distance, false);
    }));
  FindInScene(camera, "Main Camera");
  engine::GameObject* background = nullptr;
  FindInScene(background, "Background");
  // Comes before the mode's own creation because preparing the track already asks the backdrop to
  // show the start theme.
  backdrop.Setup(background, startTheme, camera);
  if (IsTestingMode())
    CreateTrackTestMode();
  else
    CreateTrackPlayMode();
}

// The sky follows the ground in the middle of the view.
void GeneratedTrackStrategy::Update() {
  // The camera is found in CreateTrack, so frames before that have no view to follow.
  if (!camera) return;
  backdrop.Show(ThemeAt(camera->transform().position().x), false);
  backdrop.Tick(engine::Time::deltaTime());
}

// Each path covers its start x but not its end x, so a joint belongs to the path on its right:
// with paths over 100 to 200 and 200 to 300, x 200 gives the second one's theme. Beyond the last
// end the last path's theme holds. A path with an empty theme is passed over, and the start theme
// is the fallback. The reference returned points into a path or this object, so it must not
// outlive them.
const std::string& GeneratedTrackStrategy::ThemeAt(float x) const {
  const std::vector<GeneratedPath*>& paths = trackPathsTesting.empty() ? showingTrackPaths : trackPathsTesting;
  for (const GeneratedPath* path : paths)
    if (x >= path->GetStartTrackPathPoint().x && x < path->GetEndTrackPathPoint().x && !path->theme.empty())
      return path->theme;
  if (!paths.empty() && x >= paths.back()->GetEndTrackPathPoint().x && !paths.back()->theme.empty())
    return paths.back()->theme;
  return startTheme;
}

// Makes one instance at the parking position, 1000 units below the origin, and leaves it inactive
// until it is shown. A template that yields no path component is logged, its object destroyed and
// null returned, so callers must check. A missing id is only logged and the path is still
// returned.
GeneratedPath* GeneratedTrackStrategy::CreatePath(const engine::Template& prefab) {
  engine::GameObject* go =
      engine::Instantiate(prefab, generationPathPosition, 0.f, TransformOf(generatedPathsLayer));
  GeneratedPath* path = go ? go->GetComponent<GeneratedPath>() : nullptr;
  if (!path) {
    RaceLog().Error("Generated track: a path template has no GeneratedPath: " + (go ? go->name() : std::string("?")));
    if (go) engine::Destroy(go);
    return nullptr;
  }
  path->Setup();
  if (!path->HasValidId()) RaceLog().Error("Generated track: the path name " + go->name() + " carries no id");
  go->SetActive(false);
  return path;
}

void GeneratedTrackStrategy::CreateTrackPlayMode() {
  std::vector<const engine::Template*> templates = LoadTemplates(GENERATED_TRACK_PATHS);
  // Shuffled before the split, so which templates are ready for the first attempt differs from run
  // to run. With 12 templates and an amount of 4, four are made now and eight wait for the
  // routine, about eight seconds' worth.
  CustomExtensions::Shuffle(templates);
  const int amount = GlobalConstantsController::Constants().GenerationTrackPathAmount;
  deferred.clear();
  deferredNext = 0;
  for (size_t i = 0; i < templates.size(); ++i) {
    // The index counts templates, not successes: one that fails to instantiate uses up its place,
    // and the list of paths may end up shorter than the amount.
    if (static_cast<int>(i) < amount) {
      if (GeneratedPath* path = CreatePath(*templates[i])) trackPaths.push_back(path);
    } else {
      deferred.push_back(templates[i]);
    }
  }
  if (trackPaths.empty()) RaceLog().Error("Generated track: no path templates under " + std::string(GENERATED_TRACK_PATHS));
  PrepareTrack();
  // Started after the track is prepared, so the first layout uses just the paths made above.
  if (!deferred.empty()) creation = StartRoutine(CreateAllTrackPathsAsync());
}

// One instance a second: preparing the track makes only the shown ones.
engine::Routine GeneratedTrackStrategy::CreateAllTrackPathsAsync() {
  while (deferredNext < deferred.size()) {
    co_await engine::WaitSeconds(CREATE_TRACK_PATH_DELAY);
    // A path added here can be drawn only after the id pool is next refilled, as the pool is not
    // touched.
    if (GeneratedPath* path = CreatePath(*deferred[deferredNext])) trackPaths.push_back(path);
    // Moves on even when creation failed, so a broken template is tried once and does not hold up
    // the rest.
    ++deferredNext;
  }
}

// Lays every test template in folder order, without shuffling or deferring. Each path is
// positioned before its objects and ground are reset, and the start ground is built first so that
// the pieces are created from left to right.
void GeneratedTrackStrategy::CreateTrackTestMode() {
  BuildGround(startGround = GroundGroupOf(nullptr), staticCurves, nullptr, startTheme);
  GeneratedPath* previous = nullptr;
  for (const engine::Template* prefab : LoadTemplates(GENERATED_TRACK_PATHS_FOR_TEST)) {
    GeneratedPath* path = CreatePath(*prefab);
    if (!path) continue;
    path->gameObject()->SetActive(true);
    path->SetPosition(firstPath || !previous ? startGenerationPathPoint : previous->GetEndTrackPathPoint());
    firstPath = false;
    ResetTrackPathObjects(path);
    ResetTrackPathGround(path);
    trackPathsTesting.push_back(path);
    previous = path;
  }
}

// ---- laying out ----

void GeneratedTrackStrategy::PrepareTrack() {
  // Both triggers begin an attempt active; the alternation starts with the first contact.
  for (TrackRegenTriger* t : {trackRegenTrigerBeginPart, trackRegenTrigerEndPart})
    if (t) t->SetTrigerActive(true);
  backdrop.Show(startTheme, true);  // the attempt starts in the start area
  // The test paths are already active and in place, so only their objects and ground are renewed.
  if (IsTestingMode()) return RebuildFromStart(trackPathsTesting);
  const int amount = GlobalConstantsController::Constants().GenerationTrackPathAmount;
  // Capped by the paths that exist, since failed templates can leave fewer than the amount. The
  // shown list must be empty on entry, or these paths would be added behind the old ones;
  // RestartTrack sees to that.
  const int shown = std::min(static_cast<int>(trackPaths.size()), amount);
  for (int i = 0; i < shown; ++i) ShowTrackPath(GetNextTrackPathId());
  MoveTrackTriggers();
  // Clears the ground of every path, not just the shown ones: a path hidden by a restart may not
  // be drawn again, and its old meshes would otherwise stay in the scene.
  for (const auto& [path, group] : pathGrounds) ClearGround(group);
  RebuildFromStart(showingTrackPaths);
}

// Every piece of ground is built again, the start area's first: one texture chain.
void GeneratedTrackStrategy::RebuildFromStart(const std::vector<GeneratedPath*>& paths) {
  ForgetGroundChain();
  startGround = GroundGroupOf(nullptr);
  ClearGround(startGround);
  BuildGround(startGround, staticCurves, nullptr, startTheme);
  for (GeneratedPath* path : paths) {
    ResetTrackPathObjects(path);
    ResetTrackPathGround(path);
  }
}

bool GeneratedTrackStrategy::IsTrackPartShown(int id) const {
  return std::any_of(showingTrackPaths.begin(), showingTrackPaths.end(),
                     [id](const GeneratedPath* p) { return p->PathId() == id; });
}

// Draws from a pool without putting ids back, so each pooled path comes up once before a refill.
// The refill takes the ids not shown at that moment: with 6 paths of which 2 remain shown after a
// retirement, 4 ids go in, the one just retired among them. Returns -1 when every path is already
// shown.
int GeneratedTrackStrategy::GetNextTrackPathId() {
  if (trackPathIdxList.empty())
    for (const GeneratedPath* path : trackPaths)
      if (!IsTrackPartShown(path->PathId())) trackPathIdxList.push_back(path->PathId());
  if (trackPathIdxList.empty()) return -1;
  const int at = engine::Random::Range(0, static_cast<int>(trackPathIdxList.size()));
  const int id = trackPathIdxList[static_cast<size_t>(at)];
  trackPathIdxList.erase(trackPathIdxList.begin() + at);
  return id;
}

GeneratedPath* GeneratedTrackStrategy::GetLastShowingTrackPath() const {
  return showingTrackPaths.empty() ? nullptr : showingTrackPaths.back();
}

// An id that no path carries, such as -1 from an empty draw, changes nothing. The position is
// taken from the last shown path, so it must be set before this path joins the list, or the path
// would attach to itself.
void GeneratedTrackStrategy::ShowTrackPath(int pathId) {
  for (GeneratedPath* path : trackPaths) {
    if (path->PathId() != pathId) continue;
    path->gameObject()->SetActive(true);
    if (firstPath) {
      firstPath = false;
      path->SetPosition(startGenerationPathPoint);
    } else if (GeneratedPath* last = GetLastShowingTrackPath()) {
      path->SetPosition(last->GetEndTrackPathPoint());
    }
    showingTrackPaths.push_back(path);
    const engine::Vector2 at = path->GetStartTrackPathPoint();
    RaceLog().Debug("Generated track: path " + std::to_string(pathId) + " (" + path->theme + ") shown at " +
                    std::to_string(static_cast<int>(at.x)) + " " + std::to_string(static_cast<int>(at.y)));
  }
}

// Emptying the pool as well makes the next draw refill it from all paths, including those created
// since the last fill. Ground is not touched here; PrepareTrack clears it.
void GeneratedTrackStrategy::HideAllTrackPaths() {
  for (GeneratedPath* path : trackPaths) path->gameObject()->SetActive(false);
  showingTrackPaths.clear();
  trackPathIdxList.clear();
}

// With an edge of 2, the begin trigger goes to the end of the second shown path and the end
// trigger to the end of the third. If too few paths are shown for an index to match, that trigger
// stays where it was.
void GeneratedTrackStrategy::MoveTrackTriggers() {
  if (IsTestingMode() || !trackRegenTrigerBeginPart || !trackRegenTrigerEndPart) return;
  const int edge = GlobalConstantsController::Constants().RegenTrackPathsTriggerEdge;
  for (size_t i = 0; i < showingTrackPaths.size(); ++i) {
    const engine::Vector2 end = showingTrackPaths[i]->GetEndTrackPathPoint();
    if (static_cast<int>(i) + 1 == edge) trackRegenTrigerBeginPart->SetupPosition(end);
    if (static_cast<int>(i) == edge) trackRegenTrigerEndPart->SetupPosition(end);
  }
}

// The retired paths take their ground with them; the ones that stay keep theirs, so the
// road under and behind the car does not change, and the new ones continue the texture
// of the last piece.
void GeneratedTrackStrategy::RegenTrackPaths() {
  if (IsTestingMode()) return;
  // With 5 shown and an amount of 2, the first two are retired, three stay and two are appended.
  // The cap keeps the erase within the list.
  const int k = std::min(GlobalConstantsController::Constants().RegenTrackPathsAmount,
                         static_cast<int>(showingTrackPaths.size()));
  if (k <= 0) return;
  for (int i = 0; i < k; ++i) {
    GeneratedPath* old = showingTrackPaths[static_cast<size_t>(i)];
    for (GeneratedPath* path : trackPaths)
      if (path->PathId() == old->PathId()) path->gameObject()->SetActive(false);
    ClearGround(GroundGroupOf(old));
  }
  // Must come before the draws below, because a refill skips whatever is still listed as shown.
  showingTrackPaths.erase(showingTrackPaths.begin(), showingTrackPaths.begin() + k);
  ClearGround(startGround);
  for (int i = 0; i < k; ++i) ShowTrackPath(GetNextTrackPathId());
  const size_t count = showingTrackPaths.size();
  // Visits just the tail, indexes 3 and 4 in the case of 5 shown and 2 replaced. The ground chain
  // is not forgotten here, unlike in a full rebuild, which lets the new pieces carry on from the
  // last one built.
  for (size_t a = count - std::min(count, static_cast<size_t>(k)); a < count; ++a) {
    ResetTrackPathObjects(showingTrackPaths[a]);
    ResetTrackPathGround(showingTrackPaths[a]);
  }
  ++regenerations;
  RaceLog().Info("Generated track: regeneration " + std::to_string(regenerations));
}

void GeneratedTrackStrategy::ResetTrackPathObjects(GeneratedPath* path) {
  if (!path) return;
  ResetDynamicObjects(path->SoftCurrencyTrackObjects());
  ResetDynamicObjects(path->DynamicTrackObjects());
  ResetDeathGroundLineRenderer(path->DeathCurvesLineRendererList());
}

void GeneratedTrackStrategy::ResetTrackPathGround(GeneratedPath* path) {
  if (!path) return;
  engine::GameObject* group = GroundGroupOf(path);
  ClearGround(group);
  BuildGround(group, path->StaticCurves(), path->DeathGrounds(), path->theme);
}

// ---- ground pieces ----

engine::GameObject* GeneratedTrackStrategy::GroundGroupOf(const GeneratedPath* path) {
  if (!path && startGround) return startGround;
  for (const auto& [owner, group] : pathGrounds)
    if (owner == path) return group;
  BaseGroundController* c = groundController ? static_cast<BaseGroundController*>(groundController) : grassController;
  engine::Transform* parent = c ? &c->meshParent() : nullptr;
  engine::GameObject* group = engine::GameObject::Create(
      path ? "Path Ground " + std::to_string(path->PathId()) : std::string("Start Ground"), parent);
  if (path) pathGrounds.emplace_back(path, group);
  return group;
}

// Fills one group with both the ground and the grass meshes of a piece. An empty or unknown theme
// applies nothing, leaving the controllers with whatever art they hold.
void GeneratedTrackStrategy::BuildGround(engine::GameObject* group, engine::GameObject* curves,
                                         engine::GameObject* pits, const std::string& theme) {
  TerrainTheme art;
  if (!theme.empty() && TerrainTheme::Find(theme, art)) art.Apply(groundController, grassController);
  for (BaseGroundController* c : {static_cast<BaseGroundController*>(groundController),
                                  static_cast<BaseGroundController*>(grassController)}) {
    if (!c) continue;
    engine::GameObject* parent = c->staticGrounds;
    // The controller's parent for new meshes is swapped for this piece's group while it builds,
    // then put back, so each piece can later be cleared on its own.
    c->staticGrounds = group;
    c->InitGround(TransformOf(curves), TransformOf(pits));
    c->CreateStaticGround(TransformOf(curves));
    c->staticGrounds = parent;
  }
}

// Destroys the meshes but keeps the group, since startGround and pathGrounds go on pointing at it.
void GeneratedTrackStrategy::ClearGround(engine::GameObject* group) {
  if (!group) return;
  for (const auto& child : group->transform().children()) engine::Destroy(child.get());
}

void GeneratedTrackStrategy::ForgetGroundChain() {
  if (groundController) groundController->ForgetPreviousPiece();
  if (grassController) grassController->ForgetPreviousPiece();
}

namespace {

// Where a piece's ground and grass strips begin and end, from their built meshes.
struct PieceEnds {
  int strips = 0;
  engine::Vector2 begin[2], end[2];
};

// Destroyed children may still be listed after a clear, so they are skipped. Strips are numbered
// in child order and at most two are read. Fewer than four vertices, that is two pairs, cannot
// give both a beginning and an end.
PieceEnds EndsOf(const engine::GameObject* group) {
  PieceEnds ends;
  if (!group) return ends;
  for (const auto& child : group->transform().children()) {
    if (child->IsDestroyed() || child->name() != "ground" || ends.strips == 2) continue;
    const auto* renderer = child->GetComponent<engine::MeshRenderer>();
    const engine::Mesh* mesh = renderer ? renderer->mesh() : nullptr;
    if (!mesh || mesh->vertices().size() < 4) continue;
    // Vertices come in (top, bottom) pairs from left to right, in world units.
    const std::vector<engine::Vector3>& v = mesh->vertices();
    const engine::Vector2 at = child->transform().position().XY();
    ends.begin[ends.strips] = at + v.front().XY();
    // The last pair is (top, bottom), so the second from the end is the top vertex: index 6 of 8,
    // compared with index 0 at the beginning.
    ends.end[ends.strips] = at + v[v.size() - 2].XY();
    ++ends.strips;
  }
  return ends;
}

}  // namespace

// Collects the pieces in road order and compares each with the one before it, strip by strip. An
// end at (100, 5) followed by a beginning at (103, 9) gives a gap of 5. The start area drops out
// once a regeneration has cleared its meshes. A pair counts as a seam even if one side has no
// strips to compare.
float GeneratedTrackStrategy::MaxSeamGap(int* seams) const {
  std::vector<const engine::GameObject*> pieces;
  if (startGround && EndsOf(startGround).strips > 0) pieces.push_back(startGround);
  for (const GeneratedPath* path : showingTrackPaths)
    for (const auto& [owner, group] : pathGrounds)
      if (owner == path) pieces.push_back(group);
  float worst = 0.f;
  int measured = 0;
  for (size_t i = 1; i < pieces.size(); ++i) {
    const PieceEnds a = EndsOf(pieces[i - 1]), b = EndsOf(pieces[i]);
    for (int s = 0; s < std::min(a.strips, b.strips); ++s)
      worst = std::max(worst, (a.end[s] - b.begin[s]).Magnitude());
    ++measured;
  }
  if (seams) *seams = measured;
  return worst;
}

// ---- attempts ----

void GeneratedTrackStrategy::RestartTrack() {
  // Test paths keep their places across restarts. In play the shown list is emptied and firstPath
  // set again, so the new first path attaches to the start area rather than to an old path.
  if (!IsTestingMode()) {
    HideAllTrackPaths();
    firstPath = true;
  }
  PrepareTrack();
}

// Covers both lists because the paths in use sit in one or the other depending on the mode.
void GeneratedTrackStrategy::PauseProcessing(bool paused) {
  for (GeneratedPath* path : showingTrackPaths) SetPauseDynamicObjects(path->DynamicTrackObjects(), paused);
  for (GeneratedPath* path : trackPathsTesting) SetPauseDynamicObjects(path->DynamicTrackObjects(), paused);
}

void GeneratedTrackStrategy::OnPlayerDie() {
  const PlayerController* car = TrackController::PlayerCar();
  if (Player* player = Player::Current(); player && car)
    player->UpdateStatsGenTrackMaxDistance(car->VehicleMaxDistance(), true);
}

// Leaving through the pause window keeps the run's distance as a death would.
void GeneratedTrackStrategy::BeforeMoveToLobby() { OnPlayerDie(); }

}  // namespace game
