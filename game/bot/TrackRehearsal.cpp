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

const json* Root(const json& scene, const std::string& name) {
  for (const json& o : scene.at("objects"))
    if (o.value("name", "") == name) return &o;
  return nullptr;
}

Vector2 PositionOf(const json& object) {
  auto t = object.find("transform");
  if (t == object.end() || !t->contains("position")) return {};
  const json& p = (*t)["position"];
  return {p[0].get<float>(), p[1].get<float>()};
}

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
    for (Vector2& p : pts) p += at;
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
  for (const json& c : *comps)
    if (c.contains("fields") && c["fields"].contains(field)) return &c["fields"][field];
  return nullptr;
}

// A lift stands in as a platform that rises while the car stands on it.
struct LiftStandIn {
  engine::Rigidbody2D* body = nullptr;
  Vector2 bottom;
  float rise = 0.f, width = 0.f;
  bool moving = false;  ///< started by the car's arrival, it runs to the top
};

struct PortalStandIn {
  engine::GameObject* entrance = nullptr;
  engine::GameObject* exit = nullptr;
  bool used = false;
};

constexpr float kLiftSpeed = 3.f;

}  // namespace

RehearsalResult TrackRehearsal::Run(const json& scene, const RehearsalOptions& options) {
  RehearsalResult result;
  const json* terrain = Root(scene, "Terrain");
  const json* curves = terrain ? Child(*terrain, "Curves") : nullptr;
  TerrainLayout layout;
  if (curves) {
    layout.grounds = Lines(Child(*curves, "StaticCurves"));
    layout.pits = Lines(Child(*curves, "DeathGrounds"));
  }
  const json* startObject = Root(scene, "Start");
  const json* finishObject = Root(scene, "Finish");
  const Vector2 start = startObject ? PositionOf(*startObject) : Vector2{0.f, 1.f};
  const float finishX = finishObject ? PositionOf(*finishObject).x : 1e9f;

  engine::GameObject* root = engine::GameObject::Create("Rehearsal");
  TerrainCurves made = TerrainBuilder::CreateCurves(layout, &root->transform());
  std::vector<Vector2> checkpoints;
  std::vector<LiftStandIn> lifts;
  std::vector<PortalStandIn> portals;
  if (const json* objects = Root(scene, "Objects"); objects && objects->contains("children")) {
    for (const json& o : (*objects)["children"]) {
      const std::string tmpl = o.value("template", "");
      const std::string kind = tmpl.substr(tmpl.find_last_of('/') + 1);
      if (kind == "TrackCheckpoint") checkpoints.push_back(PositionOf(o));
      static const char* const standIns[] = {"FallingDownTrack", "DisappearTrack", "SuspensionBridge", "SimpleGround",
                                             "RotatedBridge", "RestrictedRotatedTrack", "RotationTrack"};
      if (std::find(std::begin(standIns), std::end(standIns), kind) != std::end(standIns)) {
        auto pts = EdgePoints(o);
        // The drawbridge's deck is a child of its template: 9 units from its hinge.
        if (pts.empty() && kind == "RotatedBridge") pts = {{0.f, 0.f}, {9.f, 0.f}};
        if (pts.size() < 2) continue;
        engine::GameObject* piece = engine::GameObject::Create(kind, made.staticCurves);
        piece->SetTag("Ground");
        const Vector2 at = PositionOf(o);
        piece->transform().SetPosition({at.x, at.y, 0.f});
        auto* edge = piece->AddComponent<engine::EdgeCollider2D>();
        edge->SetOneSided(true);
        edge->SetMaterial({0.9f, 0.f});
        edge->SetPoints(pts);
      }
      if (kind == "LiftedTrack" || kind == "SimpleLift") {
        auto pts = EdgePoints(o);
        const json* up = FieldOf(o, kind == "LiftedTrack" ? "upPosition" : "secondPosition");
        if (pts.size() < 2 || !up) {
          result.unrehearsed.push_back(kind);
          continue;
        }
        LiftStandIn lift;
        lift.bottom = PositionOf(o);
        lift.rise = (*up)[1].get<float>();
        lift.width = pts.back().x - pts.front().x;
        engine::GameObject* piece = engine::GameObject::Create(kind, &root->transform());
        piece->SetTag("Ground");
        piece->transform().SetPosition({lift.bottom.x, lift.bottom.y, 0.f});
        lift.body = piece->AddComponent<engine::Rigidbody2D>();
        lift.body->SetBodyType(engine::RigidbodyType2D::Kinematic);
        auto* edge = piece->AddComponent<engine::EdgeCollider2D>();
        edge->SetMaterial({0.9f, 0.f});
        edge->SetPoints(pts);
        lifts.push_back(lift);
      }
      if (kind == "PortalEntrance") {
        const json* exitPath = FieldOf(o, "portalExit");
        const json* exitObject = nullptr;
        if (exitPath && exitPath->is_string()) {
          const std::string path = exitPath->get<std::string>();
          exitObject = Child(*objects, path.substr(path.find('/') + 1));
        }
        if (!exitObject) {
          result.unrehearsed.push_back(kind);
          continue;
        }
        PortalStandIn portal;
        const Vector2 a = PositionOf(o), b = PositionOf(*exitObject);
        portal.entrance = engine::GameObject::Create("Portal", &root->transform());
        portal.entrance->transform().SetPosition({a.x, a.y, 0.f});
        portal.exit = engine::GameObject::Create("Portal exit", &root->transform());
        portal.exit->transform().SetPosition({b.x, b.y, 0.f});
        portals.push_back(portal);
      }
    }
  }
  std::sort(checkpoints.begin(), checkpoints.end(), [](Vector2 a, Vector2 b) { return a.x < b.x; });

  const VehicleEntity* entity = VehicleAssets::GetVehicleEntity(options.vehicleId);
  const engine::Template* prefab = entity ? engine::Resources::LoadTemplate(entity->TemplateName) : nullptr;
  if (!prefab) return result;
  RehearsalRace race;
  TrackState::SetCurrent(&race);
  engine::GameObject* carObject = engine::Instantiate(*prefab, {start.x, start.y, 0.f}, 0.f, &root->transform());
  const float s = GlobalConstantsController::Constants().VehicleTrackScale;
  carObject->transform().SetLocalScale({s, s, 1.f});
  PlayerController* car = carObject->GetComponent<PlayerController>();
  race.car = car;
  car->SetupPlayer(entity, nullptr, nullptr);
  car->ResetPlayer({start.x, start.y, 0.f});

  TrackAutopilot* bot = root->AddComponent<TrackAutopilot>();
  bot->pedalSink = [car](const AutopilotPedals& p) {
    if (p.gas)
      car->OnPressedDownRight();
    else
      car->OnReleasedUpRight();
    if (p.brake)
      car->OnPressedDownLeft();
    else
      car->OnReleasedUpLeft();
  };
  bot->Drive(car);

  engine::Engine& engine = engine::Engine::Get();
  Vector2 respawnAt = start;
  size_t nextCheckpoint = 0;
  double raceTime = 0.0, restLeft = kRest, deadFor = 0.0, raceTimeAtCheckpoint = 0.0;
  const int maxFrames = static_cast<int>((options.timeoutSeconds + 60.0) / options.step);
  for (int frame = 0; frame < maxFrames && !race.crossed && raceTime < options.timeoutSeconds; ++frame) {
    engine.Frame(options.step);
    ++result.frames;
    if (restLeft > 0.0) {
      restLeft -= options.step;
      if (restLeft <= 0.0) {
        race.started = true;
        car->OnStartLevel();
      }
      continue;
    }
    if (race.crashed) {
      deadFor += options.step;
      if (deadFor >= kRespawnDelay) {
        deadFor = 0.0;
        race.crashed = false;
        ++race.respawns;
        raceTime = raceTimeAtCheckpoint;
        car->ResetPlayer({respawnAt.x, respawnAt.y, 0.f});
        restLeft = kRest;
        for (LiftStandIn& lift : lifts) {
          lift.body->SetPosition(lift.bottom);
          lift.moving = false;
        }
        for (PortalStandIn& portal : portals) portal.used = portal.entrance->transform().position().x < respawnAt.x;
      }
      continue;
    }
    raceTime += options.step;
    const engine::Vector3 p = car->transform().position();
    while (nextCheckpoint < checkpoints.size() && p.x >= checkpoints[nextCheckpoint].x) {
      respawnAt = {checkpoints[nextCheckpoint].x, checkpoints[nextCheckpoint].y + 0.65f};
      raceTimeAtCheckpoint = raceTime;
      ++nextCheckpoint;
    }
    for (LiftStandIn& lift : lifts) {
      const engine::Vector3 at = lift.body->transform().position();
      if (car->IsGrounded() && p.x > at.x && p.x < at.x + lift.width + 1.f) lift.moving = true;
      if (lift.moving && at.y < lift.bottom.y + lift.rise)
        lift.body->MovePosition({at.x, std::min(at.y + kLiftSpeed * static_cast<float>(options.step),
                                                lift.bottom.y + lift.rise)});
    }
    for (PortalStandIn& portal : portals) {
      const engine::Vector3 at = portal.entrance->transform().position();
      if (!portal.used && !race.insidePortal && p.x >= at.x - 1.f && std::fabs(p.y - at.y) < 4.f) {
        portal.used = true;
        race.insidePortal = true;
        car->MoveThroughPortal(at, portal.exit->transform().position(), &portal.entrance->transform(),
                               &portal.exit->transform());
      }
    }
    // Far below every road: fallen off the world.
    if (p.y < -200.f) race.PlayerDied();
    if (p.x >= finishX) race.crossed = true;
  }
  const engine::Vector3 p = car->transform().position();
  result.finished = race.crossed;
  result.raceTimeMs = static_cast<int>(std::lround(raceTime * 1000.0));
  result.deaths = race.deaths;
  result.respawns = race.respawns;
  result.forwardFlips = bot->ForwardFlips();
  result.backFlips = bot->BackFlips();
  result.finalPosition = {p.x, p.y};
  TrackState::ClearCurrent(&race);
  engine::Destroy(root);
  return result;
}

}  // namespace game
