/*
 * Turns an action on an active checkpoint into lit signs, a save reported through TrackObjectsRace
 * and a sound, then ends with DieObject. Waking and resetting both darken the signs, so each run
 * begins with them unlit.
 */
#include "game/track_objects/TrackCheckpoint.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/audio/WindowsSounds.h"
#include "game/track_objects/StartingTrafficLight.h"
#include "game/track_objects/TrackObjectsRace.h"

namespace game {

RIDGELINE_COMPONENT(TrackCheckpoint);

void TrackCheckpoint::Fields(engine::FieldVisitor& v) {
  SimpleDynamicTrackObject::Fields(v);
  v("checkpointSignList", checkpointSignList);
}

engine::Vector3 TrackCheckpoint::GetPosition() const { return transform().position(); }

void TrackCheckpoint::SetSigns(bool lit) {
  for (StartingTrafficLightLamp* sign : checkpointSignList)
    if (sign) sign->SetActiveLamp(lit);
}

void TrackCheckpoint::OnAwake() {
  SimpleDynamicTrackObject::OnAwake();
  InitSoundSource();
  SetSigns(false);
  isInitialized = true;
}

void TrackCheckpoint::OnResetObject() {
  SimpleDynamicTrackObject::OnResetObject();
  SetSigns(false);
  StopOtherSound();
}

void TrackCheckpoint::OnActionObject() {
  // An inactive checkpoint ignores the action as a whole, so signs, save and sound happen together
  // or not at all.
  if (!IsActive()) return;
  SetSigns(true);
  // Passes the checkpoint itself, from which the race can read GetPosition.
  TrackObjectsRace::SaveCheckpoint(this);
  PlayOtherSound(WindowsSounds::TrackActiveCheckpoint());
  DieObject();
}

}  // namespace game
