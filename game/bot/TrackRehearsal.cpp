#include "game/bot/TrackRehearsal.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/bot/TrackAutopilot.h"
#include "game/catalog/VehicleAssets.h"
#include "game/common/GlobalConstantsController.h"
#include "game/terrain/TerrainBuilder.h"
#include "game/track_objects/TrackObjectKinds.h"
#include "game/vehicle/PlayerController.h"
#include "game/vehicle/TrackState.h"

namespace game {

using engine::Vector2;
using json = nlohmann::json;

namespace {

// Seconds the car rests before the start, and from a death to the respawn.
constexpr double kRest = 0.5;
constexpr double kRespawnDelay = 1.0;

const json* Child(const json& object, const std::string& name) {
  auto it = object.find("children");
  if (it == object.end()) return nullptr;
  for (const json& c : *it)
    if (c.value("name", "") == name) return &c;
  return nullptr;
}

// Unlike `Child`, which answers null for an object without children, this throws when the scene
// has no "objects" array; null means only that no root object has the name.
const json* Root(const json& scene, const std::string& name) {
  for (const json& o : scene.at("objects"))
    if (o.value("name", "") == name) return &o;
  return nullptr;
}

// The object's own position, without its parents'; an object with no transform or position counts
// as being at the origin.
Vector2 PositionOf(const json& object) {
  auto t = object.find("transform");
  if (t == object.end() || !t->contains("position")) return {};
  const json& p = (*t)["position"];
  return {p[0].get<float>(), p[1].get<float>()};
}

// Points stay relative to the object. Several edge colliders on one object are joined into a
// single list, in component order.
std::vector<Vector2> EdgePoints(const json& object) {
  std::vector<Vector2> out;
  auto comps = object.find("components");
  if (comps == object.end()) return out;
  for (const json& c : *comps)
    if (c.value("type", "") == "EdgeCollider2D" && c.contains("fields") && c["fields"].contains("points"))
      for (const json& p : c["fields"]["points"]) out.push_back({p[0].get<float>(), p[1].get<float>()});
  return out;
}

std::vector<std::vector<Vector2>> Lines(const json* group) {
  std::vector<std::vector<Vector2>> out;
  if (!group || !group->contains("children")) return out;
  for (const json& c : (*group)["children"]) {
    const Vector2 at = PositionOf(c);
    auto pts = EdgePoints(c);
    // The points are moved from the child's space by its own position only: a child at (10, 2)
    // with a point (3, 0) gives (13, 2). The positions of the groups above it are not added.
    for (Vector2& p : pts) p += at;
    // A single point makes no line, so such a child is dropped.
    if (pts.size() >= 2) out.push_back(std::move(pts));
  }
  return out;
}

// The race around the rehearsal: start after a rest, checkpoints by position, respawn at
// the last one after a death, finish at the flag's x.
class RehearsalRace : public ITrackState {
 public:
  bool started = false, crossed = false, crashed = false, insidePortal = false;
  int deaths = 0, respawns = 0;
  PlayerController* car = nullptr;

  bool IsTrackStarted() const override { return started; }
  bool IsTrackFinished() const override { return crossed; }
  bool IsPlayerCrossFinishLine() const override { return crossed; }
  bool IsPlayerInsidePortal() const override { return insidePortal; }
  bool IsPlayerCrashed() const override { return crashed; }
  bool IsPaused() const override { return false; }
  bool IsSimpleTrack() const override { return true; }
  void PlayerDied() override {
    // One crash counts once however often it is reported, and nothing counts after the finish.
    // `crashed` is set before the car is told to die, so a report coming back from that call would
    // stop here.
    if (crossed || crashed) return;
    crashed = true;
    started = false;
    ++deaths;
    if (car && car->IsALive()) car->Die();
  }
  void PlayerExitedFromPortal() override { insidePortal = false; }
};

// A field a compiled object sets on one of its components, or null.
const json* FieldOf(const json& object, const std::string& field) {
  auto comps = object.find("components");
  if (comps == object.end()) return nullptr;
  // The first component that sets the field wins. The pointer leads into the scene's JSON.
  for (const json& c : *comps)
    if (c.contains("fields") && c["fields"].contains(field)) return &c["fields"][field];
  return nullptr;
}

// A lift stands in as a platform that rises while the car stands on it.
struct LiftStandIn {
  engine::Rigidbody2D* body = nullptr;
  // Where the lift starts and returns to on a respawn; its top is `bottom.y + rise`.
  Vector2 bottom;
  float rise = 0.f, width = 0.f;
  bool moving = false;  ///< started by the car's arrival, it runs to the top
};

struct PortalStandIn {
  engine::GameObject* entrance = nullptr;
  engine::GameObject* exit = nullptr;
  // Set on entry, so a portal takes the car once; a respawn works it out again from where the car
  // comes back.
  bool used = false;
};

// In units per second: a step of 0.02 s raises a lift by 0.06.
constexpr float kLiftSpeed = 3.f;
// The drawbridge template's deck (its child "Deck") reaches this far from the hinge.
constexpr float kDrawbridgeDeck = 9.f;

using Piece = std::pair<const json*, const TrackObjectKind*>;

// Every object of the group with its kind. One whose template is no kind of track object
// stops the rehearsal before anything is made: skipping it could pass a track that the
// race cannot be driven on.
std::vector<Piece> KindsOf(const json* objects) {
  std::vector<Piece> out;
  if (!objects || !objects->contains("children")) return out;
  for (const json& o : (*objects)["children"]) {
    const std::string tmpl = o.value("template", "");
    const TrackObjectKind* kind = FindTrackObjectKindByTemplate(tmpl);
    if (!kind)
      throw engine::ContentError("the rehearsal has no stand-in for \"Objects/" + o.value("name", "") +
                                 "\": its template \"" + tmpl + "\" is no kind of track object");
    out.push_back({&o, kind});
  }
  return out;
}

// One run: the road and the stand-ins, the car with the autopilot, then fixed steps to
// the finish, the time limit or the frame limit.
class Rehearsal {
 public:
  // Scene and options are held by reference, so both must live until `Run` returns.
  Rehearsal(const json& scene, const RehearsalOptions& options) : scene_(scene), options_(options) {}

  RehearsalResult Run() {
    objects_ = Root(scene_, "Objects");
    // This comes first because it may throw, and at this point no game object exists yet.
    const std::vector<Piece> pieces = KindsOf(objects_);
    ReadMarkers();
    BuildRoad();
    for (const auto& [object, kind] : pieces) StandIn(*object, *kind);
    // `PassCheckpoints` walks the list with an index that only goes forward, so the checkpoints
    // must be in order of x, whatever their order in the scene.
    std::sort(checkpoints_.begin(), checkpoints_.end(), [](Vector2 a, Vector2 b) { return a.x < b.x; });
    if (!SpawnCar()) return result_;
    AttachAutopilot();
    Drive();
    TakeResult();
    return result_;
  }

 private:
  void ReadMarkers() {
    const json* startObject = Root(scene_, "Start");
    const json* finishObject = Root(scene_, "Finish");
    start_ = startObject ? PositionOf(*startObject) : Vector2{0.f, 1.f};
    // With no finish object the line lies out of reach, and the run ends by the time or frame
    // limit instead.
    finishX_ = finishObject ? PositionOf(*finishObject).x : 1e9f;
  }

  void BuildRoad() {
    const json* terrain = Root(scene_, "Terrain");
    const json* curves = terrain ? Child(*terrain, "Curves") : nullptr;
    TerrainLayout layout;
    if (curves) {
      layout.grounds = Lines(Child(*curves, "StaticCurves"));
      layout.pits = Lines(Child(*curves, "DeathGrounds"));
    }
    root_ = engine::GameObject::Create("Rehearsal");
    made_ = TerrainBuilder::CreateCurves(layout, &root_->transform());
  }

  void StandIn(const json& o, const TrackObjectKind& kind) {
    switch (kind.rehearsal) {
      case ERehearsalModel::CHECKPOINT: checkpoints_.push_back(PositionOf(o)); break;
      case ERehearsalModel::STATIC_GROUND: AddGround(o, kind); break;
      case ERehearsalModel::LIFT: AddLift(o, kind); break;
      case ERehearsalModel::PORTAL: AddPortal(o, kind); break;
      // The start and the finish are found by their root names; the rest has no bearing
      // on the drive, or is met by the race's own autopilot runs (the hazards).
      case ERehearsalModel::START:
      case ERehearsalModel::FINISH:
      case ERehearsalModel::PORTAL_EXIT:
      case ERehearsalModel::PICKUP:
      case ERehearsalModel::SCENERY:
      case ERehearsalModel::DEADLY: break;
    }
  }

  void AddGround(const json& o, const TrackObjectKind& kind) {
    // Here the points stay local and the piece itself is placed at the object's position, unlike
    // the road lines, whose points are shifted. A drawbridge at x = 20 with no points of its own
    // gets a deck from 20 to 29.
    auto pts = EdgePoints(o);
    // The drawbridge's deck is a child of its template.
    if (pts.empty() && kind.component == "RotatedBridge") pts = {{0.f, 0.f}, {kDrawbridgeDeck, 0.f}};
    if (pts.size() < 2) return;
    engine::GameObject* piece = engine::GameObject::Create(std::string(kind.component), made_.staticCurves);
    piece->SetTag("Ground");
    const Vector2 at = PositionOf(o);
    piece->transform().SetPosition({at.x, at.y, 0.f});
    auto* edge = piece->AddComponent<engine::EdgeCollider2D>();
    edge->SetOneSided(true);
    edge->SetMaterial({0.9f, 0.f});
    edge->SetPoints(pts);
  }

  void AddLift(const json& o, const TrackObjectKind& kind) {
    auto pts = EdgePoints(o);
    // Each lift names its top by its own field, as an offset from where it starts.
    const json* up = FieldOf(o, kind.component == "LiftedTrack" ? "upPosition" : "secondPosition");
    // Without a line to stand on or a known top the lift cannot be modelled. Its kind is noted in
    // the result and the run goes on without it.
    if (pts.size() < 2 || !up) {
      result_.unrehearsed.emplace_back(kind.component);
      return;
    }
    LiftStandIn lift;
    lift.bottom = PositionOf(o);
    // Only the height of the offset is used: a top at (2, 5) makes the lift rise 5 straight up
    // from its start.
    lift.rise = (*up)[1].get<float>();
    // This relies on the points running from left to right.
    lift.width = pts.back().x - pts.front().x;
    engine::GameObject* piece = engine::GameObject::Create(std::string(kind.component), &root_->transform());
    piece->SetTag("Ground");
    piece->transform().SetPosition({lift.bottom.x, lift.bottom.y, 0.f});
    lift.body = piece->AddComponent<engine::Rigidbody2D>();
    // A kinematic body is not pushed by gravity or by the car's weight; it goes only where
    // `MoveLifts` and the respawn put it.
    lift.body->SetBodyType(engine::RigidbodyType2D::Kinematic);
    auto* edge = piece->AddComponent<engine::EdgeCollider2D>();
    edge->SetMaterial({0.9f, 0.f});
    edge->SetPoints(pts);
    lifts_.push_back(lift);
  }

  void AddPortal(const json& o, const TrackObjectKind& kind) {
    const json* exitPath = FieldOf(o, "portalExit");
    const json* exitObject = nullptr;
    if (exitPath && exitPath->is_string()) {
      const std::string path = exitPath->get<std::string>();
      // Drops the path up to its first slash: "Objects/Exit" looks for "Exit". Without a slash
      // `find` gives npos, adding one wraps to 0, and the whole string is the name. `objects_` is
      // not null here, since the portal itself was found in it.
      exitObject = Child(*objects_, path.substr(path.find('/') + 1));
    }
    if (!exitObject) {
      result_.unrehearsed.emplace_back(kind.component);
      return;
    }
    PortalStandIn portal;
    const Vector2 a = PositionOf(o), b = PositionOf(*exitObject);
    portal.entrance = engine::GameObject::Create("Portal", &root_->transform());
    portal.entrance->transform().SetPosition({a.x, a.y, 0.f});
    portal.exit = engine::GameObject::Create("Portal exit", &root_->transform());
    portal.exit->transform().SetPosition({b.x, b.y, 0.f});
    portals_.push_back(portal);
  }

  bool SpawnCar() {
    const VehicleEntity* entity = VehicleAssets::GetVehicleEntity(options_.vehicleId);
    const engine::Template* prefab = entity ? engine::Resources::LoadTemplate(entity->TemplateName) : nullptr;
    if (!prefab) return false;
    // The race becomes current before the car is made, so whatever the car asks of the track state
    // while being created or set up is answered by this race.
    TrackState::SetCurrent(&race_);
    engine::GameObject* carObject = engine::Instantiate(*prefab, {start_.x, start_.y, 0.f}, 0.f, &root_->transform());
    const float s = GlobalConstantsController::Constants().VehicleTrackScale;
    carObject->transform().SetLocalScale({s, s, 1.f});
    car_ = carObject->GetComponent<PlayerController>();
    race_.car = car_;
    car_->SetupPlayer(entity, nullptr, nullptr);
    car_->ResetPlayer({start_.x, start_.y, 0.f});
    return true;
  }

  void AttachAutopilot() {
    bot_ = root_->AddComponent<TrackAutopilot>();
    // Replaces the default route through the input buttons, so the pedals reach this car directly:
    // gas is the right press, brake the left. Both states are sent on every call, releases
    // included.
    bot_->pedalSink = [car = car_](const AutopilotPedals& p) {
      if (p.gas)
        car->OnPressedDownRight();
      else
        car->OnReleasedUpRight();
      if (p.brake)
        car->OnPressedDownLeft();
      else
        car->OnReleasedUpLeft();
    };
    bot_->Drive(car_);
    // Until a checkpoint is passed, a death leads back to the start.
    respawnAt_ = start_;
  }

  void Drive() {
    engine::Engine& engine = engine::Engine::Get();
    // The race clock stands still during rests and falls back on a respawn, so a car that keeps
    // dying might never reach the time limit. The frame count always grows and ends such a run: a
    // 60 s limit with a step of 0.02 s allows about 6000 frames.
    const int maxFrames = static_cast<int>((options_.timeoutSeconds + 60.0) / options_.step);
    for (int frame = 0; frame < maxFrames && !race_.crossed && raceTime_ < options_.timeoutSeconds; ++frame) {
      // The engine moves first; `Step` then judges the position the car has reached in this frame.
      engine.Frame(options_.step);
      ++result_.frames;
      Step();
    }
  }

  // One fixed step of the small race: the rest before a start, the wait after a death,
  // or the car on its way.
  void Step() {
    // Resting comes before all else, so no race time passes and no checkpoint, lift or portal is
    // looked at until the car has been started.
    if (restLeft_ > 0.0) return Rest();
    if (race_.crashed) return WaitToRespawn();
    raceTime_ += options_.step;
    // Read once for the whole step: a portal entered below does not change the position that the
    // fall and finish checks use.
    const engine::Vector3 p = car_->transform().position();
    PassCheckpoints(p);
    PassSplits(p);
    MoveLifts(p);
    EnterPortals(p);
    // Far below every road: fallen off the world.
    if (p.y < -200.f) race_.PlayerDied();
    if (p.x >= finishX_) race_.crossed = true;
  }

  // Serves both the first start and each respawn. The race clock begins to run on the frame after
  // the one that starts the car.
  void Rest() {
    restLeft_ -= options_.step;
    if (restLeft_ > 0.0) return;
    race_.started = true;
    car_->OnStartLevel();
  }

  void WaitToRespawn() {
    deadFor_ += options_.step;
    if (deadFor_ < kRespawnDelay) return;
    deadFor_ = 0.0;
    race_.crashed = false;
    ++race_.respawns;
    // The failed stretch and the wait are not charged: with a checkpoint passed at 12 s and a
    // crash at 15 s, the clock goes on from 12 s. Passed checkpoints stay passed, as
    // `nextCheckpoint_` is left alone.
    raceTime_ = raceTimeAtCheckpoint_;
    car_->ResetPlayer({respawnAt_.x, respawnAt_.y, 0.f});
    restLeft_ = kRest;
    // Lifts go back down and wait for the car again; one left at its top would not be there to
    // carry it on the next try.
    for (LiftStandIn& lift : lifts_) {
      lift.body->SetPosition(lift.bottom);
      lift.moving = false;
    }
    // Portals left of the respawn point count as used, because `EnterPortals` has no right-hand
    // limit and could take the car from beyond them. Those ahead open again: respawning at x = 50
    // closes an entrance at 40 and opens one at 60.
    for (PortalStandIn& portal : portals_) portal.used = portal.entrance->transform().position().x < respawnAt_.x;
  }

  void PassCheckpoints(engine::Vector3 p) {
    // A loop, since one step may carry the car past several checkpoints, as a portal does. With
    // checkpoints at 10 and 20 and the car now at 25, the respawn point is the one at 20.
    while (nextCheckpoint_ < checkpoints_.size() && p.x >= checkpoints_[nextCheckpoint_].x) {
      respawnAt_ = {checkpoints_[nextCheckpoint_].x, checkpoints_[nextCheckpoint_].y + 0.65f};
      raceTimeAtCheckpoint_ = raceTime_;
      ++nextCheckpoint_;
    }
  }

  void PassSplits(engine::Vector3 p) {
    // A split the car never passes stays at -1.
    result_.splitTimesMs.resize(options_.splitsX.size(), -1);
    for (size_t i = 0; i < options_.splitsX.size(); ++i) {
      const bool beyond = p.x >= options_.splitsX[i];
      // The time is taken only on the step that goes from before the split to beyond it. A respawn
      // behind the split clears the mark, so the next crossing overwrites the time, in keeping
      // with the clock that was set back. A split first passed at 20 s and again at 21 s after a
      // respawn reports 21000.
      if (beyond && !beyondSplit_[i]) result_.splitTimesMs[i] = static_cast<int>(std::lround(raceTime_ * 1000.0));
      beyondSplit_[i] = beyond;
    }
  }

  void MoveLifts(engine::Vector3 p) {
    const float step = static_cast<float>(options_.step);
    for (LiftStandIn& lift : lifts_) {
      const engine::Vector3 at = lift.body->transform().position();
      // Starts only under a car that is on the ground; one flying over leaves the lift down. The
      // span reaches one unit past the lift's right end: at x = 30 and 4 wide, it answers between
      // 30 and 35.
      if (car_->IsGrounded() && p.x > at.x && p.x < at.x + lift.width + 1.f) lift.moving = true;
      // The last step is cut short so that the lift stops exactly at its top: with the top at 6
      // and the lift at 5.98, a step of 0.06 ends at 6.
      if (lift.moving && at.y < lift.bottom.y + lift.rise)
        lift.body->MovePosition({at.x, std::min(at.y + kLiftSpeed * step, lift.bottom.y + lift.rise)});
    }
  }

  void EnterPortals(engine::Vector3 p) {
    for (PortalStandIn& portal : portals_) {
      const engine::Vector3 at = portal.entrance->transform().position();
      // The car is taken from one unit before the entrance onwards, and only within 4 units of its
      // height, so a road well above or below passes by. While one passage is under way no other
      // portal can begin.
      if (!portal.used && !race_.insidePortal && p.x >= at.x - 1.f && std::fabs(p.y - at.y) < 4.f) {
        // Both marks are set before the car is sent off, so a report of its exit during that call
        // would not be overwritten.
        portal.used = true;
        race_.insidePortal = true;
        car_->MoveThroughPortal(at, portal.exit->transform().position(), &portal.entrance->transform(),
                                &portal.exit->transform());
      }
    }
  }

  void TakeResult() {
    // Car and autopilot live under `root_`, so everything wanted from them has to be read before
    // it is destroyed at the end.
    const engine::Vector3 p = car_->transform().position();
    result_.finished = race_.crossed;
    result_.raceTimeMs = static_cast<int>(std::lround(raceTime_ * 1000.0));
    result_.deaths = race_.deaths;
    result_.respawns = race_.respawns;
    result_.forwardFlips = bot_->ForwardFlips();
    result_.backFlips = bot_->BackFlips();
    result_.finalPosition = {p.x, p.y};
    // Needed for a run that ended before its first driving step, where `PassSplits` never sized
    // the list.
    result_.splitTimesMs.resize(options_.splitsX.size(), -1);
    // The track state was given the address of `race_`, which goes away with this object, so it is
    // withdrawn here.
    TrackState::ClearCurrent(&race_);
    engine::Destroy(root_);
  }

  const json& scene_;
  const RehearsalOptions& options_;
  RehearsalResult result_;
  const json* objects_ = nullptr;
  Vector2 start_;
  float finishX_ = 0.f;
  engine::GameObject* root_ = nullptr;
  TerrainCurves made_;
  std::vector<Vector2> checkpoints_;
  std::vector<LiftStandIn> lifts_;
  // Sized from `options_`, which must therefore stay declared above it: members are initialised in
  // the order of declaration.
  std::vector<bool> beyondSplit_ = std::vector<bool>(options_.splitsX.size(), false);
  std::vector<PortalStandIn> portals_;
  RehearsalRace race_;
  PlayerController* car_ = nullptr;
  TrackAutopilot* bot_ = nullptr;
  Vector2 respawnAt_;
  size_t nextCheckpoint_ = 0;
  // All in seconds. `restLeft_` starts full, so the car rests before its first start as it does
  // after a respawn.
  double raceTime_ = 0.0, restLeft_ = kRest, deadFor_ = 0.0, raceTimeAtCheckpoint_ = 0.0;
};

}  // namespace

// Each call uses a fresh `Rehearsal`, so no clock, checkpoint or tally carries over. An object of
// an unknown kind comes out as the `ContentError` thrown by `KindsOf`.
RehearsalResult TrackRehearsal::Run(const json& scene, const RehearsalOptions& options) {
  return Rehearsal(scene, options).Run();
}

}  // namespace game
