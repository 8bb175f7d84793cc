/*
 * Both pieces turn a contact of the car into a countdown, and the frame step turns its end into an
 * action and later into death, which deactivates the game object. FallingDownTrack switches its
 * body between held and falling and uses further countdowns for the trigger and for death.
 * DisappearTrack drops its band and collider at once, then waits for its particles to finish. The
 * same object serves the next attempt, so a reset must first reactivate it and then undo what the
 * sequence changed.
 */
#include "game/track_objects/FallingTracks.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "game/audio/SoundPreset.h"
#include "game/common/GameLog.h"

namespace game {

RIDGELINE_COMPONENT(FallingDownTrack);
RIDGELINE_COMPONENT(DisappearTrack);

namespace {

// Both classes share these kinds, but each object keeps its own countdowns, so the kinds of one
// never reach the other.
enum Countdown { kFall = 0, kBecomeTrigger = 1, kDie = 2, kDisappear = 3 };

}  // namespace

// --- Falling platform ---------------------------------------------------------------------

void FallingDownTrack::Fields(engine::FieldVisitor& v) {
  DynamicTrackObject::Fields(v);
  v("timeToBeginFall", timeToBeginFall);
  v("timeToDie", timeToDie);
  v("edgeCollider", edgeCollider);
  v("timeToBecomeTrigger", timeToBecomeTrigger);
  v("objectRigidbody", objectRigidbody);
}

// The resting state, used at awake, pause, death and reset: no gravity and every axis frozen, so a
// car's weight cannot push the piece down.
void FallingDownTrack::Hold() {
  if (!objectRigidbody) return;
  objectRigidbody->SetGravityScale(DEFAULT_GRAVITY_SCALE);
  objectRigidbody->SetConstraints(engine::RigidbodyConstraints2D::FreezeAll);
}

void FallingDownTrack::Drop() {
  if (!objectRigidbody) return;
  objectRigidbody->SetGravityScale(FALL_DOWN_GRAVITY_SCALE);
  // Position is freed but rotation stays locked, so the piece falls without tipping under the car.
  objectRigidbody->SetConstraints(engine::RigidbodyConstraints2D::FreezeRotation);
}

void FallingDownTrack::OnAwake() {
  DynamicTrackObject::OnAwake();
  if (!objectRigidbody) objectRigidbody = gameObject()->GetComponent<engine::Rigidbody2D>();
  if (!edgeCollider) edgeCollider = gameObject()->GetComponent<engine::EdgeCollider2D>();
  if (edgeCollider) edgeCollider->SetEnabled(true);
  Hold();
}

void FallingDownTrack::OnCollisionEnter2D(const engine::Collision2D& collision) {
  if (!IsActive() || actionByOuterTrigger || !IsPlayerContact(collision)) return;
  // With the default times an unpaused piece touched at 0 s starts to fall at 2 s, lets the car
  // through at 5 s and dies at 7 s. The last two delays both count from the start of the fall.
  countdowns_.Start(kFall, timeToBeginFall);
  if (objectRigidbody) objectRigidbody->SetLinearDrag(kTouchedDrag);
}

void FallingDownTrack::OnFrameStep() {
  if (IsPaused() || !countdowns_.Any()) return;
  // ActionObject starts new countdowns inside this loop. That works because Advance returned a
  // separate list, and the new delays first advance on the next frame.
  for (int ended : countdowns_.Advance(engine::Time::deltaTime())) {
    if (ended == kFall) ActionObject();
    else if (ended == kBecomeTrigger && edgeCollider) edgeCollider->SetTrigger(true);
    else if (ended == kDie) DieObject();
    if (!gameObject()->activeSelf()) return;  // died: the remaining delays are void
  }
}

void FallingDownTrack::OnActionObject() {
  if (!IsActive()) return;
  isStartFalling_ = true;
  if (objectRigidbody) {
    Drop();
    // Started only when there is a body to drop; the death countdown below runs either way, so a
    // piece with no body still disappears.
    countdowns_.Start(kBecomeTrigger, timeToBecomeTrigger);
  }
  countdowns_.Start(kDie, timeToDie);
}

void FallingDownTrack::OnDieObject() {
  DynamicTrackObject::OnDieObject();
  Hold();
  // Delays left by other contacts are dropped, so none can fire once the object is active again.
  countdowns_.Cancel();
  gameObject()->SetActive(false);
}

void FallingDownTrack::OnResetObject() {
  // Death switched the object off, so it is switched on before the base class and the components
  // are reset.
  gameObject()->SetActive(true);
  DynamicTrackObject::OnResetObject();
  countdowns_.Cancel();
  Hold();
  if (objectRigidbody) {
    // A piece reset mid-fall must not carry its fall into the next attempt.
    objectRigidbody->SetVelocity({});
    objectRigidbody->SetAngularVelocity(0.f);
  }
  if (edgeCollider) {
    edgeCollider->SetEnabled(true);
    // The fall may have turned the road into a trigger; it must be solid again or the car would
    // drop through it on the next attempt.
    edgeCollider->SetTrigger(false);
  }
  isStartFalling_ = false;
}

void FallingDownTrack::OnSetPauseObject(bool paused) {
  DynamicTrackObject::OnSetPauseObject(paused);
  // An untouched piece is already held. Without the isStartFalling_ test, ending a pause would
  // drop a piece that the car has not reached.
  if (!IsActive() || !isStartFalling_) return;
  if (paused) Hold();
  else Drop();
}

// --- Vanishing platform -------------------------------------------------------------------

void DisappearTrack::Fields(engine::FieldVisitor& v) {
  DynamicTrackObject::Fields(v);
  v("timeToDisapear", timeToDisapear);
  v("edgeCollider", edgeCollider);
  v("disappearFXtransform", disappearFXtransform);
  v("crackSound", crackSound);
  v("warningMinAlpha", warningMinAlpha);
  v("warningStartRate", warningStartRate);
  v("warningEndRate", warningEndRate);
}

void DisappearTrack::OnAwake() {
  DynamicTrackObject::OnAwake();
  if (!edgeCollider) edgeCollider = gameObject()->GetComponent<engine::EdgeCollider2D>();
  if (edgeCollider) edgeCollider->SetEnabled(true);
  // The effect and the flicker both need the band. Without it disappearFX_ and band_ stay null,
  // and the piece dies as soon as its delay ends.
  if (decors()) {
    CreateEffect();
    if (engine::GameObject* band = decors()->decorObject()) band_ = band->GetComponent<engine::MeshRenderer>();
  }
  if (crackSound) InitSoundSource();
}

void DisappearTrack::CreateEffect() {
  if (disappearFXtransform.empty()) return;
  const engine::Template* fx = engine::Resources::LoadTemplate(disappearFXtransform.path);
  if (!fx) {
    // A missing template is only logged: disappearFX_ stays null, and OnActionObject then skips
    // the dissolve.
    GameLog::GetLogger<DisappearTrack>().Warning("no dissolve effect " + disappearFXtransform.path);
    return;
  }
  engine::GameObject* go = engine::Instantiate(*fx, &transform());
  disappearFX_ = go->GetComponent<engine::ParticleSystem>();
  if (!disappearFX_) {
    GameLog::GetLogger<DisappearTrack>().Warning(disappearFXtransform.path + " has no particle system");
    return;
  }
  disappearFX_->shape = engine::ParticleShape::MeshTriangles;
  // Particles leave from the triangles of the band's own mesh, so the effect takes the shape of
  // the road.
  disappearFX_->SetShapeMesh(decors()->decorMesh());
  // The band is drawn at the anchor with its vertices relative to it; the effect sits
  // there too so the particles leave from the band itself.
  go->transform().SetLocalPosition({rotationAnchor().x, rotationAnchor().y, 0.f});
  // Stopped and emptied so that nothing shows before the piece really dissolves.
  disappearFX_->Stop();
  disappearFX_->Clear();
}

void DisappearTrack::OnCollisionEnter2D(const engine::Collision2D& collision) {
  if (!IsActive() || actionByOuterTrigger || !IsPlayerContact(collision)) return;
  countdowns_.Start(kDisappear, timeToDisapear);
  // Later contacts add delays but do not restart the warning, so the flicker stays in step with
  // the first touch, whose delay ends first.
  if (!warning_) StartWarning();
}

// The ice looks as solid as any road until it goes; the crack and the flicker tell a
// first-time player, before it vanishes, that this piece will not hold.
void DisappearTrack::StartWarning() {
  warning_ = true;
  warningTime_ = 0.f;
  GameLog::GetLogger<DisappearTrack>().Debug("cracking under the car");
  PlayOtherSound(crackSound);
}

// The flicker quickens from the start rate to the end rate over the delay; its phase is
// the integral of the rate, so the quickening has no jumps.
float DisappearTrack::WarningAlphaAt(float time) const {
  // The floor keeps the division below valid when the delay is zero, and the clamp holds the phase
  // at its final value once the delay is over.
  const float span = std::max(timeToDisapear, 1e-3f);
  const float t = std::clamp(time, 0.f, span);
  // With the default rates of 1.5 and 3 over 2 s, the end gives 3 + 1.5 = 4.5 cycles. A half cycle
  // is the bottom of a flicker, so the band goes at its faintest, 0.3.
  const float cycles = warningStartRate * t + (warningEndRate - warningStartRate) * t * t / (2.f * span);
  // Runs from 0 to 1 and back once a cycle, starting at 0, so the first touch causes no jump in
  // opacity.
  const float dip = 0.5f * (1.f - std::cos(2.f * engine::math::kPi * cycles));
  return 1.f - (1.f - warningMinAlpha) * dip;
}

void DisappearTrack::ShowBandAlpha(float alpha) {
  if (!band_) return;
  engine::Color c = band_->color;
  c.a = alpha;
  band_->color = c;
}

void DisappearTrack::OnFrameStep() {
  // Comes before the pause test, so a dissolve under way ends with its particles even while the
  // piece is paused.
  if (dissolving_) {
    if (!disappearFX_ || !disappearFX_->isPlaying()) DieObject();
    return;
  }
  if (IsPaused() || !countdowns_.Any()) return;
  if (warning_) {
    warningTime_ += engine::Time::deltaTime();
    ShowBandAlpha(WarningAlphaAt(warningTime_));
  }
  for (int ended : countdowns_.Advance(engine::Time::deltaTime()))
    if (ended == kDisappear) ActionObject();
}

void DisappearTrack::OnActionObject() {
  // Several contacts can end their delays during the dissolve; dissolving_ keeps them from
  // starting the effect again.
  if (!IsActive() || dissolving_) return;
  isStartFalling_ = true;
  if (decors()) decors()->Disable();
  // The collider goes together with the band, so the car falls at once and does not wait for the
  // particles.
  if (edgeCollider) edgeCollider->SetEnabled(false);
  if (disappearFX_) {
    disappearFX_->Clear();
    disappearFX_->Play();
    dissolving_ = true;
  } else {
    // With no effect to wait for, OnFrameStep would have nothing to finish, so the piece dies
    // here.
    DieObject();
  }
}

void DisappearTrack::OnDieObject() {
  DynamicTrackObject::OnDieObject();
  dissolving_ = false;
  countdowns_.Cancel();
  gameObject()->SetActive(false);
}

void DisappearTrack::OnResetObject() {
  gameObject()->SetActive(true);
  DynamicTrackObject::OnResetObject();
  countdowns_.Cancel();
  dissolving_ = false;
  warning_ = false;
  warningTime_ = 0.f;
  // The flicker can stop at any opacity, so the band is made solid again for the next attempt.
  ShowBandAlpha(1.f);
  if (disappearFX_) {
    disappearFX_->Stop();
    disappearFX_->Clear();
  }
  if (edgeCollider) {
    edgeCollider->SetEnabled(true);
    edgeCollider->SetTrigger(false);
  }
  isStartFalling_ = false;
}

}  // namespace game
