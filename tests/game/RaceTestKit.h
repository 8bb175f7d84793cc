// Shared pieces of the race tests: an engine ticked by hand at the fixed step, the real
// resources (for the car templates), a data folder for the profile, the global game
// controller with a one-vehicle catalogue and a few tracks, and a small track built in
// code — flat road, start marker, starting light, finish flag, an "Objects" group —
// around a TrackController and a strategy.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/platform/Application.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Random.h"
#include "game/catalog/TrackAssets.h"
#include "game/catalog/VehicleAssets.h"
#include "game/flow/GameInput.h"
#include "game/common/GlobalConstantsController.h"
#include "game/flow/GlobalGameController.h"
#include "game/profile/Player.h"
#include "game/race/TrackController.h"
#include "game/race/TrackStrategy.h"
#include "game/track_objects/Collectables.h"
#include "game/track_objects/EndTrackFlag.h"
#include "game/track_objects/StartPlayerPositionObject.h"
#include "game/track_objects/StartingTrafficLight.h"
#include "game/track_objects/TrackCheckpoint.h"
#include "game/vehicle/PlayerController.h"
#include "tests/game/VehicleTestKit.h"

namespace race_test {

namespace fs = std::filesystem;
// Seconds of game time per frame, so 50 frames make one second. Steps passes it to the engine and
// Seconds divides by it.
constexpr double kStep = 0.02;

/// The car's constants of the car tests, and the race's own.
inline game::ConstantsData RaceConstants() {
  // Starts from the car's constants and overrides what the race needs. The tutorial range is pack
  // 1 alone, which keeps tracks 401 and 402 (pack 4) outside it. The respawn prices make the first
  // respawn cost 100 and the one after a bought respawn 150.
  game::ConstantsData c = vehicle_test::VehicleConstants();
  c.DefaultVehicleId = 1;
  c.GeneratedTrackId = 9999;
  c.FirstTutorialTrackSetId = 1;
  c.LastTutorialTrackSetId = 1;
  c.TutorialTrackSetBeforeLobbyId = 1;
  c.TimeForStartRace = 1.5f;
  c.TrackStartHintShowAmount = 3;
  c.CollectablesTrackMaxAmount = 3;
  c.CollectablesMinTrackDistanceBetweenObjects = 60.f;
  c.TrackRespawnPrice = 100;
  c.TrackRespawnAdditionalPrice = 50;
  return c;
}

inline game::VehicleEntity RaceVehicle() {
  game::VehicleEntity e;
  // Has to match DefaultVehicleId in RaceConstants and the id given to SetVehicle in SetUp, since
  // this is the sole vehicle in the catalogue.
  e.Id = 1;
  e.Type = game::EVehicleType::CAR;
  e.Rarity = game::EVehicleRarity::SIMPLE;
  e.TemplateName = "Prefabs/Vehicles/Vehicle_1";
  e.AccelerationForce = 120.f;
  e.Torque = 40.f;
  e.SpeedLimit = 18.f;
  e.MaxAngularVelocity = 300.f;
  e.Mass = 8.f;
  e.GravityScale = 1.f;
  e.ForwardWheelFriction = 0.9f;
  e.BackWheelFriction = 0.9f;
  e.BreakingForce = 0.5f;
  return e;
}

/// A trigger object carrying T, configured before it wakes.
template <class T>
T* MakeObject(const std::string& name, engine::Vector3 at, engine::Transform* parent,
              const std::function<void(engine::GameObject&, T&)>& setup = {}) {
  engine::GameObject* go = engine::GameObject::Create(name, parent);
  // Switched off before the component is added, so T does not wake half configured. The position,
  // colliders, tags and references are all set by the time the object is switched on again below.
  go->SetActive(false);
  go->transform().SetPosition(at);
  T* object = go->AddComponent<T>();
  // An empty function would throw when called, so callers without extra set-up, such as the start
  // marker, skip this step.
  if (setup) setup(*go, *object);
  go->SetActive(true);
  return object;
}

// Both callers run this inside the setup step of MakeObject, while the parent is still inactive,
// so the two state objects are assigned before the parent is switched on.
inline game::StartingTrafficLightLamp* MakeLamp(const std::string& name, engine::Transform* parent) {
  engine::GameObject* go = engine::GameObject::Create(name, parent);
  auto* lamp = go->AddComponent<game::StartingTrafficLightLamp>();
  lamp->activeState = engine::GameObject::Create("On", &go->transform());
  lamp->inactiveState = engine::GameObject::Create("Off", &go->transform());
  return lamp;
}

inline game::StartingTrafficLight* MakeLight(engine::Vector3 at) {
  return MakeObject<game::StartingTrafficLight>(
      "StartingTrafficLight", at, nullptr, [](engine::GameObject& go, game::StartingTrafficLight& light) {
        light.firstLamp = MakeLamp("First", &go.transform());
        light.secondLamp = MakeLamp("Second", &go.transform());
        light.thirdLamp = MakeLamp("Third", &go.transform());
      });
}

// The box is a trigger, so the car passes through it instead of hitting it, and it is 12 units
// tall to catch a car that is off the ground. Tests that do not want to drive there call
// ActionObject directly.
inline game::TrackCheckpoint* MakeCheckpoint(engine::Vector3 at, engine::Transform* parent) {
  return MakeObject<game::TrackCheckpoint>("Checkpoint", at, parent, [](engine::GameObject& go, game::TrackCheckpoint& c) {
    go.SetTag("TrackCheckpoint");
    auto* box = go.AddComponent<engine::BoxCollider2D>();
    box->SetSize({0.8f, 12.f});
    box->SetTrigger(true);
    c.checkpointSignList = {MakeLamp("Sign", &go.transform())};
  });
}

// With the default amount, a coin is worth one unit of soft currency, so the three coins of the
// whole-run test add up to 3.
inline game::SoftCurrencyTrackObject* MakeCoin(engine::Vector3 at, engine::Transform* parent, int amount = 1) {
  return MakeObject<game::SoftCurrencyTrackObject>(
      "Coin", at, parent, [amount](engine::GameObject& go, game::SoftCurrencyTrackObject& coin) {
        go.SetTag("SoftCurrency");
        auto* circle = go.AddComponent<engine::CircleCollider2D>();
        circle->SetRadius(0.45f);
        circle->SetTrigger(true);
        coin.coinGroup = engine::GameObject::Create("Look", &go.transform());
        coin.currencyAmount = amount;
      });
}

// Unlike MakeCoin this adds no collider: the tests look at which collectables are shown, not at
// picking them up.
inline game::CollectableTrackObject* MakeCollectable(engine::Vector3 at, engine::Transform* parent) {
  return MakeObject<game::CollectableTrackObject>(
      "Collectable", at, parent, [](engine::GameObject& go, game::CollectableTrackObject& c) {
        go.SetTag("CollectableObject");
        c.coinGroup = engine::GameObject::Create("Look", &go.transform());
      });
}

/// Engine, resources, profile and catalogues for one test; the track is built by Build().
class RaceTest : public testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    previousRoot_ = engine::Resources::Root();
    ASSERT_TRUE(engine::Resources::SetRoot(RIDGELINE_RESOURCES));
    dir_ = fs::temp_directory_path() / ("ridgeline-race-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    engine::Application::SetPersistentDataPath(dir_);
    engine::Prefs::Open(dir_ / "prefs.json");
    engine::Screen::SetSize(1280, 720);
    // Input state is global, so keys and touches left by an earlier test are cleared before the
    // game's bindings are configured.
    engine::Input::Reset();
    game::GameInput::Configure();
    // A fixed seed makes the random draws, such as the choice of collectables, repeat from run to
    // run.
    engine::Random::Seed(7);
    engine_ = std::make_unique<engine::Engine>();
    // Takes in the queued touches and buttons at the input slot of a frame. Tests rely on this
    // when they queue an event, step one frame and read the result.
    engine_->AddHook(engine::FrameSlot::Input, [] { engine::Input::BeginFrame(); });
    game::GlobalConstantsController::SetConstants(RaceConstants());
    // Comes before the game controller is created, because the player is then given vehicle 1 from
    // this catalogue.
    LoadCatalogues();
    globals_ = engine::GameObject::Create("Globals");
    globals_->AddComponent<game::GlobalGameController>();
    // Borrowed from the game controller and not owned by the fixture, so it must not be used once
    // TearDown has started.
    player = game::GlobalGameController::Player();
    player->SetVehicle(1, false);
  }

  void TearDown() override {
    // The engine goes first, while the catalogues, constants and input still exist for whatever
    // its objects do as they are destroyed.
    engine_.reset();
    game::TrackAssets::Unload();
    game::VehicleAssets::Unload();
    game::GlobalConstantsController::ResetForTests();
    engine::Input::Reset();
    engine::Prefs::Close();
    engine::Resources::SetRoot(previousRoot_);
    fs::remove_all(dir_);
  }

  static void LoadCatalogues() {
    std::vector<game::TrackEntity> tracks;
    for (int id : {101, 401, 402}) {
      game::TrackEntity t;
      t.Id = id;
      // Integer division gives the pack: 101 belongs to pack 1, 401 and 402 to pack 4.
      t.Pack = id / 100;
      t.SceneName = "Track_" + std::to_string(id);
      tracks.push_back(t);
    }
    game::TrackEntity generated;
    // Equals GeneratedTrackId in RaceConstants, which is how this row counts as the generated
    // track. It gets no pack.
    generated.Id = 9999;
    generated.SceneName = "Track_Generated";
    tracks.push_back(generated);
    game::BinaryTableWriter trackWriter;
    game::TrackAssets::Write(tracks, trackWriter);
    const auto trackBytes = trackWriter.TakeBytes();
    game::BinaryTableReader trackReader(trackBytes);
    game::TrackAssets::LoadFrom(trackReader, false);
    game::BinaryTableWriter vehicleWriter;
    game::VehicleAssets::Write({RaceVehicle()}, vehicleWriter);
    const auto vehicleBytes = vehicleWriter.TakeBytes();
    game::BinaryTableReader vehicleReader(vehicleBytes);
    game::VehicleAssets::LoadFrom(vehicleReader, false);
  }

  /// The track: a flat road from x −50 to 400, the start at 0, the light at 3, the finish
  /// at `finishX`, and the strategy of its kind. `objects` runs before anything wakes the
  /// controller, to fill the "Objects" group.
  template <class Strategy = game::TrackStrategy>
  void Build(float finishX = 300.f, const std::function<void(engine::Transform*)>& objects = {}) {
    engine::GameObject* road = engine::GameObject::Create("Road");
    road->SetTag("Ground");
    auto* edge = road->AddComponent<engine::EdgeCollider2D>();
    edge->SetOneSided(true);
    edge->SetMaterial({0.9f, 0.f});
    // The road ends at x = 400, so a finish beyond that would have no ground under it.
    edge->SetPoints({{-50.f, 0.f}, {400.f, 0.f}});
    objectsGroup = engine::GameObject::Create("Objects");
    if (objects) objects(&objectsGroup->transform());
    start = MakeObject<game::StartPlayerPositionObject>("Start", {0.f, 0.7f, 0.f}, nullptr);
    light = MakeLight({3.f, 0.f, 0.f});
    finish = MakeObject<game::EndTrackFlag>("Finish", {finishX, 0.f, 0.f}, nullptr,
                                            [](engine::GameObject& go, game::EndTrackFlag&) {
                                              go.SetTag("EndTrack");
                                              auto* box = go.AddComponent<engine::BoxCollider2D>();
                                              box->SetSize({1.f, 14.f});
                                              box->SetTrigger(true);
                                            });
    engine::GameObject* track = engine::GameObject::Create("Track");
    // Kept inactive while the controller and the strategy are added and given their references.
    // Switching it on at the end wakes both with everything in place.
    track->SetActive(false);
    engine::GameObject::Create("PlayerLayer", &track->transform());
    controller = track->AddComponent<game::TrackController>();
    controller->startPlayerPositionMarker = start;
    controller->startingTrafficLight = light;
    controller->trackFinishPositionMarker = finish;
    Strategy* s = track->AddComponent<Strategy>();
    // The groups share one parent object, so a strategy has to pick out its objects by type and
    // not by the group they are in.
    for (engine::GameObject** group : {&s->dynamicCurves, &s->softCurrencyObjects, &s->trackHintsObjects,
                                       &s->portalsGroup, &s->checkpointObjects})
      *group = objectsGroup;
    // Decided at compile time, because a strategy without this member must still build. The test
    // is for the exact type, so a class derived from TrackStrategy would not get the group either.
    if constexpr (std::is_same_v<Strategy, game::TrackStrategy>) s->collectableObjects = objectsGroup;
    strategy = s;
    track->SetActive(true);
  }

  /// Creates the race; the HUD's answer to the reset is left to the test.
  void Create() { ASSERT_TRUE(game::TrackController::Create(strategy)); }
  /// Creates the race, says the HUD is ready and runs the countdown to green.
  void CreateAndStart() {
    // A failed assertion in Create returns from Create alone; the assertion at the end of this
    // method then reports that the race did not start.
    Create();
    game::TrackController::TrackHUDisReady();
    // The countdown lasts 1.5 s, which is 75 frames; running 80 leaves a margin of five.
    Seconds(1.6);
    ASSERT_TRUE(game::TrackController::IsTrackStarted());
  }

  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine_->Frame(kStep);
  }
  // Rounds to the nearest frame, because 1.6 / 0.02 may come out just under 80 and a plain cast
  // would then drop a frame.
  void Seconds(double s) { Steps(static_cast<int>(s / kStep + 0.5)); }
  game::PlayerController* Car() const { return game::TrackController::PlayerCar(); }

  std::unique_ptr<engine::Engine> engine_;
  fs::path dir_;
  fs::path previousRoot_;
  engine::GameObject* globals_ = nullptr;
  game::Player* player = nullptr;
  // This and the pointers below stay null until Build has run.
  engine::GameObject* objectsGroup = nullptr;
  game::StartPlayerPositionObject* start = nullptr;
  game::StartingTrafficLight* light = nullptr;
  game::EndTrackFlag* finish = nullptr;
  game::TrackController* controller = nullptr;
  game::BaseTrackStrategy* strategy = nullptr;
};

}  // namespace race_test
