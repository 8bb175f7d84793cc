/*
 * Builds a hand-made track from its scene groups and brings its objects back to their starting
 * state for each attempt. CreateTrack fills unset groups, builds the ground, sorts the objects
 * into lists by kind, sets up the portals and ends with the same RestartTrack that later attempts
 * use. The lists are filled there, so resets, pausing and checkpoint calls have nothing to work on
 * before it has run. RestartTrack leaves the race timer and the checkpoints alone; both have
 * methods of their own.
 */
#include "game/race/TrackStrategy.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Random.h"
#include "engine/render/LineRenderer.h"
#include "game/common/GlobalConstantsController.h"
#include "game/race/TrackController.h"
#include "game/terrain/GroundControllers.h"
#include "game/track_objects/Collectables.h"
#include "game/track_objects/TrackCheckpoint.h"
#include "game/track_objects/TrackPortals.h"

namespace game {

RIDGELINE_COMPONENT(TrackStrategy);
RIDGELINE_COMPONENT(TutorialTrackStrategy);

namespace {

constexpr const char* kTerrain = "Terrain";
constexpr const char* kStaticCurves = "Terrain/Curves/StaticCurves";
constexpr const char* kDeathCurves = "Terrain/Curves/DeathGrounds";
constexpr const char* kObjects = "Objects";

bool IsHint(const engine::GameObject& go) { return go.CompareTag("TrackHint") || go.CompareTag("TrackRoadSignHint"); }

// Objects with a list of their own; everything else that is a track object moves.
bool HasOwnList(const engine::GameObject& go) {
  // Several groups may be the same scene object, so BuildDynamicObjects must leave these kinds
  // out. Otherwise a coin under "Objects" would land in both the coin list and the moving list and
  // be reset twice per attempt.
  return go.GetComponent<BaseCollectableTrackObject>() || go.GetComponent<TrackCheckpoint>() ||
         go.GetComponent<TrackPortalEntranceTrigger>() || IsHint(go);
}

}  // namespace

// ---- shared ----

void HandMadeTrackStrategy::Fields(engine::FieldVisitor& v) {
  BaseTrackStrategy::Fields(v);
  v("staticCurves", staticCurves);
  v("dynamicCurves", dynamicCurves);
  v("deathCurves", deathCurves);
  v("softCurrencyObjects", softCurrencyObjects);
  v("trackHintsObjects", trackHintsObjects);
  v("portalsGroup", portalsGroup);
  v("checkpointObjects", checkpointObjects);
}

void HandMadeTrackStrategy::FindSceneGroups() {
  FindInScene(groundController, kTerrain);
  FindInScene(grassController, kTerrain);
  FindInScene(staticCurves, kStaticCurves);
  FindInScene(deathCurves, kDeathCurves);
  // Pointers to the fields, so that FindInScene can fill the fields themselves. All five fall back
  // to one parent, whose children the Build methods then split by kind.
  for (engine::GameObject** group :
       {&dynamicCurves, &softCurrencyObjects, &trackHintsObjects, &portalsGroup, &checkpointObjects})
    FindInScene(*group, kObjects);
}

void HandMadeTrackStrategy::GeneratedStaticGrounds() {
  engine::Transform* grounds = staticCurves ? &staticCurves->transform() : nullptr;
  engine::Transform* pits = deathCurves ? &deathCurves->transform() : nullptr;
  // Both controllers work from the same two roots. A missing controller is skipped, while a
  // missing group is passed on as null.
  for (BaseGroundController* c : {static_cast<BaseGroundController*>(groundController),
                                  static_cast<BaseGroundController*>(grassController)}) {
    if (!c) continue;
    c->InitGround(grounds, pits);
    c->CreateStaticGround(grounds);
  }
}

void HandMadeTrackStrategy::BuildDynamicObjects() {
  dynamicTrackObjects = TrackObjectsOf(dynamicCurves, [](const engine::GameObject& go) { return !HasOwnList(go); });
}

void HandMadeTrackStrategy::BuildSoftCurrency() {
  softCurrencyTrackObjects = TrackObjectsOf(softCurrencyObjects, [](const engine::GameObject& go) {
    return go.GetComponent<SoftCurrencyTrackObject>() != nullptr;
  });
}

void HandMadeTrackStrategy::BuildHints() { trackHintsObjectsList = TrackObjectsOf(trackHintsObjects, IsHint); }

void HandMadeTrackStrategy::BuildDeathCurves() {
  deathCurvesLineRendererList = BuildList<engine::LineRenderer>(deathCurves);
}

void HandMadeTrackStrategy::BuildPortals() { portalTrackObjects = BuildList<TrackPortalEntrance>(portalsGroup); }

void HandMadeTrackStrategy::BuildCheckpoints() {
  checkpointsObjectsList = TrackObjectsOf(checkpointObjects, [](const engine::GameObject& go) {
    return go.GetComponent<TrackCheckpoint>() != nullptr;
  });
}

void HandMadeTrackStrategy::SetupPortals() {
  // The car is looked up at this moment, so it has to exist before CreateTrack runs.
  for (TrackPortalEntrance* portal : portalTrackObjects) portal->SetupPortal(TrackController::PlayerCar());
}

// Not part of RestartTrack: TrackRespawn::RespawnPosition calls this when no checkpoint is saved,
// so passed checkpoints keep their state while the car comes back to one of them.
void HandMadeTrackStrategy::ResetCheckpoints() { ResetDynamicObjects(checkpointsObjectsList); }

void HandMadeTrackStrategy::UpdateTrackTimer() {
  // Seconds to milliseconds: a frame of 0.02 s adds 20. Paused frames add nothing.
  if (!isPaused) trackTimer += engine::Time::deltaTime() * 1000.f;
}

void HandMadeTrackStrategy::PauseProcessing(bool paused) {
  SetPauseDynamicObjects(dynamicTrackObjects, paused);
  isPaused = paused;
}

BaseTrackStrategy::TimeSpan HandMadeTrackStrategy::GetTrackTime() const {
  // Rounds to the nearest whole number: 1234.6 becomes 1235, where a plain cast would give 1234.
  return TimeSpan(static_cast<TimeSpan::rep>(std::lround(trackTimer)));
}

std::vector<engine::Transform*> HandMadeTrackStrategy::GetCheckpointsTransforms() const {
  std::vector<engine::Transform*> list;
  for (BaseTrackObject* checkpoint : checkpointsObjectsList) list.push_back(&checkpoint->transform());
  return list;
}

// ---- ordinary packs ----

void TrackStrategy::Fields(engine::FieldVisitor& v) {
  HandMadeTrackStrategy::Fields(v);
  v("collectableObjects", collectableObjects);
}

void TrackStrategy::OnAwake() { instance = this; }

void TrackStrategy::OnDestroyObject() {
  // Another strategy may have awakened already and taken the pointer, which must then stay as it
  // is.
  if (instance == this) instance = nullptr;
}

void TrackStrategy::FindSceneGroups() {
  HandMadeTrackStrategy::FindSceneGroups();
  FindInScene(collectableObjects, kObjects);
}

void TrackStrategy::CreateTrack() {
  FindSceneGroups();
  GeneratedStaticGrounds();
  BuildDynamicObjects();
  BuildSoftCurrency();
  BuildHints();
  collectableTrackObjects = TrackObjectsOf(collectableObjects, [](const engine::GameObject& go) {
    return go.GetComponent<CollectableTrackObject>() != nullptr;
  });
  BuildDeathCurves();
  BuildPortals();
  BuildCheckpoints();
  ResetDeathGroundLineRenderer(deathCurvesLineRendererList);
  SetupPortals();
  // Needs the lists above filled, since it also makes the first random choice of collectables.
  RestartTrack();
}

void TrackStrategy::RestartTrack() {
  ResetDynamicObjects(softCurrencyTrackObjects);
  ResetDynamicObjects(trackHintsObjectsList);
  ResetDynamicObjects(collectableTrackObjects);
  ResetDynamicObjects(dynamicTrackObjects);
  // Comes last, so that nothing the resets do to a collectable can undo the choice made here.
  PlaceCollectables();
}

// Each pass starts at a random index and walks once around the list, showing the first hidden
// candidate that is far enough from those already shown. With 5 collectables and a start of 3 the
// order is 3, 4, 0, 1, 2. A pass that finds no place shows nothing, so fewer than n may appear.
void TrackStrategy::PlaceCollectables() {
  // Hiding comes first because IsActive below stands for "chosen in this round"; a collectable
  // left over from the last attempt would be passed over.
  for (BaseTrackObject* c : collectableTrackObjects) c->HideObject();
  const ConstantsData& k = GlobalConstantsController::Constants();
  const int count = static_cast<int>(collectableTrackObjects.size());
  // An empty list makes n at most 0, so the loop does not start and the modulo by count is not
  // reached.
  const int n = std::min(k.CollectablesTrackMaxAmount, count);
  const float minDistance = k.CollectablesMinTrackDistanceBetweenObjects;
  std::vector<BaseTrackObject*> shown;
  for (int pass = 0; pass < n; ++pass) {
    const int start = engine::Random::Range(0, count);
    for (int step = 0; step < count; ++step) {
      BaseTrackObject* candidate = collectableTrackObjects[static_cast<size_t>((start + step) % count)];
      if (candidate->IsActive()) continue;  // shown already
      const engine::Vector3 p = candidate->transform().position();
      bool farEnough = true;
      // A candidate at exactly minDistance from another still counts as too close.
      for (const BaseTrackObject* other : shown)
        if ((other->transform().position() - p).Magnitude() <= minDistance) farEnough = false;
      if (!farEnough) continue;
      candidate->ShowObject();
      shown.push_back(candidate);
      break;
    }
  }
}

// ---- tutorial packs ----

void TutorialTrackStrategy::Fields(engine::FieldVisitor& v) {
  HandMadeTrackStrategy::Fields(v);
  v("startTrackHintType", startTrackHintType);
}

void TutorialTrackStrategy::OnAwake() { instance = this; }

void TutorialTrackStrategy::OnDestroyObject() {
  if (instance == this) instance = nullptr;
}

void TutorialTrackStrategy::CreateTrack() {
  FindSceneGroups();
  GeneratedStaticGrounds();
  BuildDynamicObjects();
  BuildSoftCurrency();
  BuildDeathCurves();
  BuildHints();
  BuildCheckpoints();
  BuildPortals();
  ResetDeathGroundLineRenderer(deathCurvesLineRendererList);
  SetupPortals();
  RestartTrack();
}

void TutorialTrackStrategy::RestartTrack() {
  ResetDynamicObjects(softCurrencyTrackObjects);
  ResetDynamicObjects(dynamicTrackObjects);
  ResetDynamicObjects(trackHintsObjectsList);
}

}  // namespace game
