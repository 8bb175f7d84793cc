#include "game/vehicle/sandbox/DriveSandbox.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/platform/CommandLine.h"
#include "engine/ui/Text.h"
#include "game/vehicle/PlayerController.h"
#include "game/vehicle/TrackCameraController.h"
#include "game/vehicle/sandbox/DriveSandboxVehicles.h"

namespace game {

RIDGELINE_COMPONENT(DriveSandbox);
RIDGELINE_COMPONENT(DriveSandboxFinish);
RIDGELINE_COMPONENT(DriveSandboxParallax);
RIDGELINE_COMPONENT(DriveSandboxReadout);

namespace {

void Say(const std::string& text) {
  std::string line = "Drive: ";
  line.append(text);
  engine::Log::Info(line);
}

}  // namespace

void DriveSandbox::Fields(engine::FieldVisitor& v) {
  v("vehicleId", vehicleId);
  v("trackCamera", trackCamera);
  v("playerLayer", playerLayer);
  v("startMarker", startMarker);
  v("finishMarker", finishMarker);
  v("startDelay", startDelay);
  v("restartDelay", restartDelay);
  v("bringCloserTime", bringCloserTime);
}

void DriveSandbox::Awake() {
  TrackState::SetCurrent(this);
  // The sandbox runs without the start-up, so the tuning record may still be empty.
  if (GlobalConstantsController::Constants().VehicleTrackScale <= 0.f)
    GlobalConstantsController::SetConstants(
        DriveSandboxVehicles::WithVehicleConstants(GlobalConstantsController::Constants()));
  if (engine::CommandLine::Has("vehicle")) {
    long long id = 0;
    if (auto error = engine::CommandLine::GetInt("vehicle", id)) {
      engine::Log::Error("Drive: " + *error);
    } else {
      vehicleId = static_cast<int>(id);
    }
  }
}

void DriveSandbox::OnDestroy() {
  TrackState::ClearCurrent(this);
  if (!playerCar) return;
  playerCar->onTakeOff.RemoveAll(this);
  playerCar->onTouchedGround.RemoveAll(this);
  playerCar->onForwardRotated.RemoveAll(this);
  playerCar->onBackRotated.RemoveAll(this);
  playerCar->onCrash.RemoveAll(this);
  playerCar->onVehicleDestroyed.RemoveAll(this);
  playerCar = nullptr;
}

void DriveSandbox::Start() {
  SpawnVehicle();
  RestartTrack();
}

engine::Vector3 DriveSandbox::StartPosition() const {
  return startMarker ? startMarker->transform().position() : engine::Vector3{0.f, 2.f, 0.f};
}

void DriveSandbox::SpawnVehicle() {
  std::optional<VehicleEntity> entity = DriveSandboxVehicles::Find(vehicleId);
  if (!entity) {
    engine::Log::Error("Drive: no vehicle with id " + std::to_string(vehicleId) + " (ids 1-" +
                       std::to_string(DriveSandboxVehicles::Count()) + "); driving vehicle 1");
    vehicleId = 1;
    entity = DriveSandboxVehicles::Find(1);
  }
  const engine::Template* prefab = engine::Resources::LoadTemplate(entity->TemplateName);
  if (!prefab) {
    engine::Log::Error("Drive: vehicle template " + entity->TemplateName + " is missing");
    return;
  }
  engine::Transform* parent = playerLayer ? &playerLayer->transform() : nullptr;
  engine::GameObject* car = engine::Instantiate(*prefab, StartPosition(), 0.f, parent);
  const float s = GlobalConstantsController::Constants().VehicleTrackScale;
  car->transform().SetLocalScale({s, s, 1.f});
  playerCar = car->GetComponent<PlayerController>();
  if (!playerCar) {
    engine::Log::Error("Drive: " + entity->TemplateName + " has no PlayerController");
    return;
  }
  playerCar->SetupPlayer(&*entity, startMarker ? &startMarker->transform() : nullptr,
                         finishMarker ? &finishMarker->transform() : nullptr);
  if (trackCamera) trackCamera->SetTarget(playerCar);
  SubscribeLog();
  Say("vehicle " + std::to_string(vehicleId) + " " + DriveSandboxVehicles::Name(vehicleId) + " on the road");
}

// Log lines let automation scripts wait for what happens on the road.
void DriveSandbox::SubscribeLog() {
  playerCar->onTakeOff.Add(this, std::function<void()>([] { Say("take-off"); }));
  playerCar->onTouchedGround.Add(this, std::function<void()>([this] {
    if (isTrackStarted) Say("landed");
  }));
  playerCar->onForwardRotated.Add(this, std::function<void(int)>([](int n) { Say("forward flips " + std::to_string(n)); }));
  playerCar->onBackRotated.Add(this, std::function<void(int)>([](int n) { Say("back flips " + std::to_string(n)); }));
  playerCar->onCrash.Add(this, std::function<void()>([] { Say("crash"); }));
  playerCar->onVehicleDestroyed.Add(this, std::function<void()>([this] { playerCar = nullptr; }));
}

void DriveSandbox::RestartTrack() {
  StopAllRoutines();
  isTrackStarted = isTrackFinished = isPlayerCrossFinishLine = isPlayerCrashed = isPlayerInsidePortal = false;
  wasGasPressed = wasBreakPressed = false;
  touches.clear();
  if (playerCar) playerCar->ResetPlayer(StartPosition());
  if (trackCamera) trackCamera->ResetCamera();
  startRoutine = StartRoutine(StartAfterRest());
}

engine::Routine DriveSandbox::StartAfterRest() {
  co_await engine::WaitSeconds(startDelay);
  while (isPaused) co_await engine::NextFrame();
  isTrackStarted = true;
  if (playerCar) playerCar->OnStartLevel();
  Say("race started");
}

void DriveSandbox::PlayerDied() {
  if (isTrackFinished) return;
  isTrackStarted = false;
  isPlayerCrashed = true;
  if (!playerCar || !playerCar->IsALive()) return;
  playerCar->Die();
  Say("vehicle died");
  StopAllRoutines();
  StartRoutine(AfterDeath());
}

engine::Routine DriveSandbox::AfterDeath() {
  if (trackCamera) co_await trackCamera->BringCloserToPlayerAsync(bringCloserTime);
  co_await engine::WaitSeconds(restartDelay);
  Say("restart");
  RestartTrack();
}

void DriveSandbox::PlayerCrossFinishLine() {
  if (isPlayerCrossFinishLine) return;
  isPlayerCrossFinishLine = true;
  Say("finish line crossed");
  StartRoutine(AfterFinish());
}

engine::Routine DriveSandbox::AfterFinish() {
  co_await engine::WaitSeconds(1.0);
  isTrackStarted = false;
  isTrackFinished = true;
  co_await engine::WaitSeconds(restartDelay);
  RestartTrack();
}

void DriveSandbox::SetPause(bool paused) {
  if (paused == isPaused) return;
  isPaused = paused;
  if (playerCar) playerCar->SetPause(paused);
  wasGasPressed = wasBreakPressed = false;
  touches.clear();
  Say(paused ? "paused" : "resumed");
}

void DriveSandbox::Update() {
  ReportPosition();
  if (engine::Input::GetKeyDown("P")) SetPause(!isPaused);
  if (engine::Input::GetKeyDown("R")) RestartTrack();
  if (!playerCar || isPlayerCrashed || !isTrackStarted || isPaused) return;
  ReadPedals();
}

// Once a second of race time, where the car is: for scripts and for tuning by eye.
void DriveSandbox::ReportPosition() {
  if (!playerCar || !isTrackStarted) return;
  reportClock += engine::Time::deltaTime();
  if (reportClock < 1.f) return;
  reportClock -= 1.f;
  const engine::Vector3 p = playerCar->transform().position();
  char text[160];
  std::snprintf(text, sizeof text, "at x %.1f y %.1f speed %.1f angle %.0f%s", p.x, p.y,
                playerCar->VehicleVelocity().Magnitude(), engine::math::WrapDegrees(playerCar->transform().rotation()),
                playerCar->IsGrounded() ? "" : " (in the air)");
  engine::Log::Debug(std::string("Drive: ") + text);
}

void DriveSandbox::PressLeft(bool down) {
  if (down) playerCar->OnPressedDownLeft();
  else playerCar->OnReleasedUpLeft();
}

void DriveSandbox::PressRight(bool down) {
  if (down) playerCar->OnPressedDownRight();
  else playerCar->OnReleasedUpRight();
}

// The screen splits at half its width: left is the brake, right the gas. A finger that
// slides across the middle switches pedals once per crossing.
void DriveSandbox::ReadPedals() {
  const float half = static_cast<float>(engine::Screen::width() / 2);
  const auto& current = engine::Input::touches();
  if (current.empty()) {
    bool left = false, right = false;
    for (const auto& [finger, position] : touches) (position.x < half ? left : right) = true;
    PressLeft(left);
    PressRight(right);
    wasGasPressed = wasBreakPressed = false;
    touches.clear();
    return;
  }
  for (const engine::Touch& t : current) {
    const bool isLeft = t.position.x < half;
    switch (t.phase) {
      case engine::TouchPhase::Began:
        touches[t.fingerId] = t.position;
        isLeft ? PressLeft(true) : PressRight(true);
        break;
      case engine::TouchPhase::Ended:
      case engine::TouchPhase::Canceled:
        isLeft ? PressLeft(false) : PressRight(false);
        touches.erase(t.fingerId);
        break;
      case engine::TouchPhase::Moved:
        touches[t.fingerId] = t.position;
        if (isLeft && !wasBreakPressed) {
          PressLeft(true);
          PressRight(false);
          wasGasPressed = false;
          wasBreakPressed = true;
        }
        if (!isLeft && !wasGasPressed) {
          PressRight(true);
          PressLeft(false);
          wasGasPressed = true;
          wasBreakPressed = false;
        }
        break;
      case engine::TouchPhase::Stationary: break;
    }
  }
}

void DriveSandboxReadout::Fields(engine::FieldVisitor& v) {
  v("sandbox", sandbox);
  v("speedLabel", speedLabel);
  v("distanceLabel", distanceLabel);
  v("flipsLabel", flipsLabel);
}

void DriveSandboxReadout::Subscribe() {
  watched = sandbox ? sandbox->Player() : nullptr;
  if (!watched) return;
  watched->onSpeedHUDChanged.Add(this, std::function<void(int)>([this](int v) { speed = v; dirty = true; }));
  watched->onDistanceChanged.Add(this, std::function<void(int)>([this](int d) {
    distance = d;
    if (d == 0) flips = 0;  // a reset starts the count again
    dirty = true;
  }));
  watched->onForwardRotated.Add(this, std::function<void(int)>([this](int n) { flips += n; dirty = true; }));
  watched->onBackRotated.Add(this, std::function<void(int)>([this](int n) { flips += n; dirty = true; }));
  watched->onVehicleDestroyed.Add(this, std::function<void()>([this] { watched = nullptr; }));
}

void DriveSandboxReadout::OnDestroy() {
  if (!watched) return;
  watched->onSpeedHUDChanged.RemoveAll(this);
  watched->onDistanceChanged.RemoveAll(this);
  watched->onForwardRotated.RemoveAll(this);
  watched->onBackRotated.RemoveAll(this);
  watched->onVehicleDestroyed.RemoveAll(this);
  watched = nullptr;
}

void DriveSandboxReadout::Update() {
  if (!watched && sandbox && sandbox->Player()) Subscribe();
  if (!dirty) return;
  dirty = false;
  if (speedLabel) speedLabel->text = std::to_string(std::max(speed, 0));
  if (distanceLabel) distanceLabel->text = std::to_string(std::max(distance, 0)) + " m";
  if (flipsLabel) flipsLabel->text = std::to_string(flips);
}

void DriveSandboxFinish::Fields(engine::FieldVisitor& v) { v("sandbox", sandbox); }

void DriveSandboxFinish::ActionObject() {
  if (sandbox) sandbox->PlayerCrossFinishLine();
}

void DriveSandboxParallax::Fields(engine::FieldVisitor& v) {
  v("cameraObject", cameraObject);
  v("follow", follow);
}

void DriveSandboxParallax::Start() {
  origin = transform().position();
  if (cameraObject) cameraOrigin = cameraObject->transform().position();
}

void DriveSandboxParallax::LateUpdate() {
  if (!cameraObject) return;
  const engine::Vector3 moved = cameraObject->transform().position() - cameraOrigin;
  transform().SetPosition({origin.x + moved.x * follow.x, origin.y + moved.y * follow.y, origin.z});
}

}  // namespace game
