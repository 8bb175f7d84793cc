/*
 * Implements two kinds of one-shot hint trigger for tracks. An action passes the hint to the race
 * through TrackRace and then kills the object, whose cleared active flag blocks further actions
 * until a reset.
 */
#include "game/race/hints/TrackHintObjects.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "game/race/goals/TrackRace.h"

namespace game {

RIDGELINE_COMPONENT(TrackHintObject);
RIDGELINE_COMPONENT(TrackRoadSignHintObject);

void TrackHintObject::Fields(engine::FieldVisitor& v) { v("hint", hint); }

void TrackHintObject::OnActionObject() {
  if (!IsActive()) return;
  TrackRace::ShowTrackHint(hint);
  DieObject();
}

void TrackHintObject::OnResetObject() {
  SetActiveFlag(true);
  gameObject()->SetActive(true);
}

// The whole object goes, unlike the road sign, which loses just its collider.
void TrackHintObject::OnDieObject() {
  SetActiveFlag(false);
  gameObject()->SetActive(false);
}

void TrackRoadSignHintObject::Fields(engine::FieldVisitor& v) {
  v("hintCollider", hintCollider);
  v("hintLocKey", hintLocKey);
  v("hintOffsetY", hintOffsetY);
  v("fadeHintAnimDelay", fadeHintAnimDelay);
}

void TrackRoadSignHintObject::OnActionObject() {
  if (!IsActive()) return;
  // The offset applies to height alone: a sign at y 3 with an offset of 2 shows its message at y
  // 5.
  const engine::Vector3 at = transform().position() + engine::Vector3{0.f, static_cast<float>(hintOffsetY), 0.f};
  TrackRace::ShowTrackMessageHint(at, hintLocKey, fadeHintAnimDelay);
  DieObject();
}

void TrackRoadSignHintObject::OnResetObject() {
  SetActiveFlag(true);
  if (hintCollider) hintCollider->SetEnabled(true);
}

// Disabling the collider alone ends the contacts while the sign itself stays in view on the track.
void TrackRoadSignHintObject::OnDieObject() {
  SetActiveFlag(false);
  if (hintCollider) hintCollider->SetEnabled(false);
}

}  // namespace game
