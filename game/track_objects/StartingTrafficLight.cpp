/*
 * Runs the start countdown as a routine that lights three lamps at equal intervals and then
 * reports the start to TrackObjectsRace. An action on the active object begins it, and a reset
 * cancels it, darkens the lamps and reports a stop. isCounting says whether the countdown handle
 * belongs to a running routine, so it has to change together with that handle.
 */
#include "game/track_objects/StartingTrafficLight.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/audio/WindowsSounds.h"
#include "game/common/GlobalConstantsController.h"
#include "game/track_objects/TrackObjectsRace.h"

namespace game {

RIDGELINE_COMPONENT(StartingTrafficLightLamp);
RIDGELINE_COMPONENT(StartingTrafficLight);

void StartingTrafficLightLamp::Fields(engine::FieldVisitor& v) {
  v("activeState", activeState);
  v("inactiveState", inactiveState);
}

void StartingTrafficLightLamp::SetActiveLamp(bool active) {
  // Kept apart from the two looks, so IsLit answers correctly even when a lamp has no state
  // objects.
  lit = active;
  if (activeState) activeState->SetActive(active);
  if (inactiveState) inactiveState->SetActive(!active);
}

void StartingTrafficLight::Fields(engine::FieldVisitor& v) {
  SimpleDynamicTrackObject::Fields(v);
  v("firstLamp", firstLamp);
  v("secondLamp", secondLamp);
  v("thirdLamp", thirdLamp);
}

int StartingTrafficLight::LitLamps() const {
  int n = 0;
  for (const StartingTrafficLightLamp* lamp : {firstLamp, secondLamp, thirdLamp})
    if (lamp && lamp->IsLit()) ++n;
  return n;
}

engine::Vector3 StartingTrafficLight::GetPosition() const { return transform().position(); }

void StartingTrafficLight::SetAllLamps(bool lit) {
  for (StartingTrafficLightLamp* lamp : {firstLamp, secondLamp, thirdLamp})
    if (lamp) lamp->SetActiveLamp(lit);
}

void StartingTrafficLight::OnAwake() {
  SimpleDynamicTrackObject::OnAwake();
  InitSoundSource();
  // Three lamps share the whole time: 1.5 seconds would give 0.5 per lamp.
  timeToOneLamp = GlobalConstantsController::Constants().TimeForStartRace / 3.f;
  SetAllLamps(false);
  StopOtherSound();
  isInitialized = true;
}

void StartingTrafficLight::OnResetObject() {
  SimpleDynamicTrackObject::OnResetObject();
  TrackObjectsRace::StopLevel();
  SetAllLamps(false);
  StopOtherSound();
  // A countdown left running would light lamps again and start the race after the reset.
  if (isCounting) StopRoutine(countdown);
  isCounting = false;
}

void StartingTrafficLight::OnActionObject() {
  if (!IsActive()) return;
  // A second action restarts the countdown from the first lamp, so two routines never light the
  // lamps at once.
  if (isCounting) StopRoutine(countdown);
  isCounting = true;
  countdown = StartRoutine(CountdownRoutine());
}

// Counts unpaused frame time only, so a pause during the countdown holds the lamps and
// resuming carries on with the time already counted.
engine::Routine StartingTrafficLight::CountdownRoutine() {
  StartingTrafficLightLamp* lamps[3] = {firstLamp, secondLamp, thirdLamp};
  float t = 0.f;
  for (int lit = 0; lit < 3;) {
    co_await engine::NextFrame();
    if (IsPaused()) continue;
    t += engine::Time::deltaTime();
    if (t < timeToOneLamp) continue;
    // The overshoot is dropped, so at most one lamp lights per frame. With a 0.5 second step and
    // 0.2 second frames, each lamp lights on the third frame, at 0.6.
    t = 0.f;
    if (lit == 2) PlayOtherSound(WindowsSounds::TrafficLightStartDrive());
    // A missing lamp still uses up its interval, so the length of the countdown stays the same.
    if (lamps[lit]) lamps[lit]->SetActiveLamp(true);
    ++lit;
  }
  // Cleared before the report, so a reset made from within StartLevel does not try to stop this
  // routine.
  isCounting = false;
  TrackObjectsRace::StartLevel();
}

}  // namespace game
