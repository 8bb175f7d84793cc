/*
 * Runs a one-car race loop. Start loads the catalogues, spawns the car and calls RestartTrack,
 * which clears the run flags and schedules the start; a death or a crossed finish line leads back
 * to RestartTrack through a routine, with the same car object reused. The run flags tie it
 * together: Update passes pedals on only while the race is started, unpaused and uncrashed, and
 * the car's code can read the same flags through TrackState. The readout listens to the car's
 * events and rewrites its labels when something changed, and the finish object forwards its
 * trigger to the sandbox.
 */
#include "game/vehicle/sandbox/DriveSandbox.h"

#include <algorithm>
#include <cmath>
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
#include "game/vehicle/sandbox/DriveSandboxGround.h"
#include "game/vehicle/sandbox/DriveSandboxPilot.h"
#include "engine/platform/Application.h"
#include "game/catalog/LocalizedAssets.h"
#include "game/common/GlobalConstantsController.h"

namespace game {

RIDGELINE_COMPONENT(DriveSandbox);
RIDGELINE_COMPONENT(DriveSandboxFinish);
RIDGELINE_COMPONENT(DriveSandboxReadout);

namespace {

// Static initialisation registers the flag, so it is known by the time Awake asks for it; the
// constant itself is not read.
[[maybe_unused]] const bool kAutopilotFlag = [] {
  engine::CommandLine::AddFlag("autopilot", "", "the drive sandbox drives the car itself (gas, brake before crests, level in the air)");
  return true;
}();

// Gives the event lines one common prefix, so a script can match them as "Drive: landed" or
// "Drive: crash".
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
  v("ground", ground);
  v("autopilot", autopilot);
  v("startDelay", startDelay);
  v("restartDelay", restartDelay);
  v("bringCloserTime", bringCloserTime);
}

// The sandbox skips the start-up, so it loads what the car needs the same way: the
// constants, the texts (for the car's name) and the vehicle catalogue, whose load
// measures every car template.
bool DriveSandbox::LoadCatalogues() {
  try {
    if (GlobalConstantsController::instance) GlobalConstantsController::Load();
    if (!LocalizedAssets::isLoaded()) LocalizedAssets::Load();
    if (!VehicleAssets::IsLoaded()) VehicleAssets::Load();
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("Drive: cannot load the game data: ") + e.what());
    return false;
  }
  // SpawnVehicle uses this value as the car's x and y scale, so zero would flatten the car to
  // nothing and a negative one would mirror it.
  if (GlobalConstantsController::Constants().VehicleTrackScale <= 0.f) {
    engine::Log::Error("Drive: \"Data/Constants\" has no VehicleTrackScale");
    return false;
  }
  return true;
}

void DriveSandbox::Awake() {
  // Registered here, before Start spawns the car, so the track state is in place when the car is
  // set up.
  TrackState::SetCurrent(this);
  // The flag can only switch the autopilot on; without it the value set in the scene stands.
  if (engine::CommandLine::Has("autopilot")) autopilot = true;
  if (engine::CommandLine::Has("vehicle")) {
    long long id = 0;
    // A value that does not parse is logged and the scene's vehicleId stays in force.
    if (auto error = engine::CommandLine::GetInt("vehicle", id)) {
      engine::Log::Error("Drive: " + *error);
    } else {
      vehicleId = static_cast<int>(id);
    }
  }
}

void DriveSandbox::OnDestroy() {
  TrackState::ClearCurrent(this);
}

// The catalogue's load builds and drops a copy of every car to measure it, which wants
// the scene complete: so here rather than in Awake.
void DriveSandbox::Start() {
  if (LoadCatalogues()) SpawnVehicle();
  // One check covers a failed load, an unknown id, a missing template and a template without
  // PlayerController, since each of them leaves playerCar empty.
  if (!playerCar) {
    engine::Log::Error("Drive: no car to drive, quitting");
    engine::Application::Quit();
    return;
  }
  RestartTrack();
  if (ground) ground->CreateBackground();
}

std::string DriveSandbox::VehicleName(const VehicleEntity& entity) {
  // A missing English text falls back to the localisation key, so the log line still names the
  // car.
  std::string name = LocalizedAssets::GetLocaleByKeyRaw(entity.LocName, ELanguage::ENGLISH);
  return name.empty() ? entity.LocName : name;
}

engine::Vector3 DriveSandbox::StartPosition() const {
  return startMarker ? startMarker->transform().position() : engine::Vector3{0.f, 2.f, 0.f};
}

// Each early return leaves playerCar empty after logging the reason, and Start then quits. The
// catalogue must be loaded before this runs.
void DriveSandbox::SpawnVehicle() {
  const VehicleEntity* entity = VehicleAssets::GetVehicleEntity(vehicleId);
  if (!entity) {
    // Lists the valid ids separated by spaces, so the error shows what --vehicle accepts.
    std::string ids;
    for (int32_t id : VehicleAssets::GetVehiclesIds()) ids.append(ids.empty() ? "" : " ").append(std::to_string(id));
    engine::Log::Error("Drive: no vehicle with id " + std::to_string(vehicleId) + " in the catalogue (ids: " + ids + ")");
    return;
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
  playerCar->SetupPlayer(entity, startMarker ? &startMarker->transform() : nullptr,
                         finishMarker ? &finishMarker->transform() : nullptr);
  if (trackCamera) trackCamera->SetTarget(playerCar.Get());
  SubscribeLog();
  Say("vehicle " + std::to_string(vehicleId) + " " + VehicleName(*entity) + " on the road");
}

// Log lines let automation scripts wait for what happens on the road.
void DriveSandbox::SubscribeLog() {
  playerCar->onTakeOff.Add(this, std::function<void()>([] { Say("take-off"); }));
  // Ground contact outside a running race, such as the car settling during the rest before the
  // start, is not reported as a landing.
  playerCar->onTouchedGround.Add(this, std::function<void()>([this] {
    if (isTrackStarted) Say("landed");
  }));
  playerCar->onForwardRotated.Add(this, std::function<void(int)>([](int n) { Say("forward flips " + std::to_string(n)); }));
  playerCar->onBackRotated.Add(this, std::function<void(int)>([](int n) { Say("back flips " + std::to_string(n)); }));
  playerCar->onCrash.Add(this, std::function<void()>([] { Say("crash"); }));
}

// Puts the same car back at the start; called for the first run, for the R key and after a death
// or finish. Stopping the routines first drops a pending start or restart, so pressing R twice
// still gives one race start. isPaused is left alone: a restart during a pause waits in
// StartAfterRest until the pause ends.
void DriveSandbox::RestartTrack() {
  StopAllRoutines();
  isTrackStarted = isTrackFinished = isPlayerCrossFinishLine = isPlayerCrashed = isPlayerInsidePortal = false;
  pedals.Clear();
  // Counting begins at the start's own mark, so ground behind it is not reported: a start at x 25
  // gives 2, and the first line logged is "passed x 30".
  passedMark = static_cast<int>(std::floor(StartPosition().x / 10.f));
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

// Crossing the line does not protect the car at once: isTrackFinished is set a second later by
// AfterFinish, and a death within that second cancels that routine and restarts by way of
// AfterDeath. A car that is no longer alive only gets the flags set, with no second restart
// scheduled.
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
  // The rest begins only when the camera move is over, so its length adds to restartDelay.
  co_await engine::WaitSeconds(restartDelay);
  Say("restart");
  // Must stay the last step, because RestartTrack stops this component's routines, this one among
  // them.
  RestartTrack();
}

void DriveSandbox::PlayerCrossFinishLine() {
  // The flag holds until the next restart, so touching the flag again in the same run does not
  // schedule a second AfterFinish.
  if (isPlayerCrossFinishLine) return;
  isPlayerCrossFinishLine = true;
  Say("finish line crossed");
  StartRoutine(AfterFinish());
}

engine::Routine DriveSandbox::AfterFinish() {
  // isTrackStarted stays true for this second, so the pedals still work while the car rolls past
  // the line.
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
  // Forgets the remembered pedals on pausing and on resuming, so a press from before the change is
  // not taken as still held.
  pedals.Clear();
  Say(paused ? "paused" : "resumed");
}

void DriveSandbox::Update() {
  ReportPosition();
  if (engine::Input::GetKeyDown("P")) SetPause(!isPaused);
  if (engine::Input::GetKeyDown("R")) RestartTrack();
  // The P and R keys are handled above this check, so they also work after a crash, during a pause
  // and before the start.
  if (!playerCar || isPlayerCrashed || !isTrackStarted || isPaused) return;
  if (autopilot) Autopilot();
  else ReadPedals();
}

// The plain pedal policy of the tuning, pressing and letting go only on a change.
void DriveSandbox::Autopilot() {
  if (!pilot) pilot = std::make_unique<DriveSandboxPilot>(DriveSandboxGround::Road(), DriveSandboxGround::Pits());
  const DriveSandboxPilot::Pedals want = pilot->Decide(*playerCar);
  // Releases go out before presses, so a change from gas to brake lets go of the right pedal
  // before the left one goes down. The right side is gas and the left side is brake.
  if (pedals.wasGasPressed && !want.gas) PressRight(false);
  if (pedals.wasBreakPressed && !want.brake) PressLeft(false);
  if (want.gas && !pedals.wasGasPressed) PressRight(true);
  if (want.brake && !pedals.wasBreakPressed) PressLeft(true);
  pedals.wasGasPressed = want.gas;
  pedals.wasBreakPressed = want.brake;
}

// Once a second of race time, where the car is: for scripts and for tuning by eye.
void DriveSandbox::ReportPosition() {
  if (!playerCar || !isTrackStarted) return;
  // Every ten metres further than before, once: scripts wait for a place on the course.
  const int mark = static_cast<int>(std::floor(playerCar->transform().position().x / 10.f));
  // Catches up on marks skipped within one frame: with passedMark 1 and the car at x 34, mark is 3
  // and the lines for 20 and 30 are logged. Rolling back and forth over a mark logs nothing new,
  // and marks at or below zero are counted silently.
  for (; passedMark < mark; ++passedMark)
    if (passedMark >= 0) engine::Log::Debug("Drive: passed x " + std::to_string((passedMark + 1) * 10));
  reportClock += engine::Time::deltaTime();
  if (reportClock < 1.f) return;
  // Keeps the remainder instead of zeroing the clock, so late frames do not stretch the interval:
  // 1.02 leaves 0.02 towards the next report.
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

void DriveSandbox::ReadPedals() {
  pedals.Read(engine::Input::touches(), static_cast<float>(engine::Screen::width()),
              [this](bool left, bool down) { left ? PressLeft(down) : PressRight(down); });
}

void DriveSandboxReadout::Fields(engine::FieldVisitor& v) {
  v("sandbox", sandbox);
  v("speedLabel", speedLabel);
  v("distanceLabel", distanceLabel);
  v("flipsLabel", flipsLabel);
}

// Does nothing until the sandbox has a car; Update tries again each frame, so the readout does not
// depend on starting after the sandbox.
void DriveSandboxReadout::Subscribe() {
  watched = sandbox ? sandbox->Player() : nullptr;
  if (!watched) return;
  watched->onSpeedHUDChanged.Add(this, std::function<void(int)>([this](int v) { speed = v; dirty = true; }));
  watched->onDistanceChanged.Add(this, std::function<void(int)>([this](int d) {
    distance = d;
    if (d == 0) flips = 0;  // a reset starts the count again
    dirty = true;
  }));
  // Forward and back flips share one total: an event of 2 forward and one of 1 back show as 3.
  watched->onForwardRotated.Add(this, std::function<void(int)>([this](int n) { flips += n; dirty = true; }));
  watched->onBackRotated.Add(this, std::function<void(int)>([this](int n) { flips += n; dirty = true; }));
}

void DriveSandboxReadout::Update() {
  if (!watched && sandbox && sandbox->Player()) Subscribe();
  if (!dirty) return;
  dirty = false;
  // The values start at -1 until the first event arrives; clamping shows that as 0.
  if (speedLabel) speedLabel->text = std::to_string(std::max(speed, 0));
  if (distanceLabel) distanceLabel->text = std::to_string(std::max(distance, 0)) + " m";
  if (flipsLabel) flipsLabel->text = std::to_string(flips);
}

void DriveSandboxFinish::Fields(engine::FieldVisitor& v) { v("sandbox", sandbox); }

// Can be called repeatedly, since PlayerCrossFinishLine ignores repeats within a run.
void DriveSandboxFinish::ActionObject() {
  if (sandbox) sandbox->PlayerCrossFinishLine();
}

}  // namespace game
