/*
 * Turns a touch into one reward: the action plays the flash, lets the derived class report to the
 * race and play its sound, then kills the object, which hides its group. Reset and show bring the
 * group back, so one object serves many attempts.
 */
#include "game/track_objects/Collectables.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "game/audio/WindowsSounds.h"
#include "game/track_objects/TrackObjectsRace.h"

namespace game {

RIDGELINE_COMPONENT(SoftCurrencyTrackObject);
RIDGELINE_COMPONENT(CollectableTrackObject);

namespace {
// A pick-up with no image still reports, with a default-made sprite.
engine::Sprite SpriteOf(engine::SpriteRenderer* renderer) { return renderer ? renderer->sprite() : engine::Sprite(); }
}  // namespace

void BaseCollectableTrackObject::Fields(engine::FieldVisitor& v) {
  v("image", image);
  v("coinGroup", coinGroup);
  v("flash", flash);
}

void BaseCollectableTrackObject::SetGroupVisible(bool visible) {
  if (coinGroup) coinGroup->SetActive(visible);
}

void BaseCollectableTrackObject::OnAwake() {
  StaticTrackObject::OnAwake();
  InitSoundSource();
}

void BaseCollectableTrackObject::OnResetObject() {
  StaticTrackObject::OnResetObject();
  SetGroupVisible(true);
  if (flash) flash->Stop();
  StopOtherSound();
}

void BaseCollectableTrackObject::OnShowObject() {
  StaticTrackObject::OnShowObject();
  SetGroupVisible(true);
}

void BaseCollectableTrackObject::OnHideObject() {
  StaticTrackObject::OnHideObject();
  SetGroupVisible(false);
}

void BaseCollectableTrackObject::OnActionObject() {
  // An inactive object is turned away before it can report a second reward.
  if (!IsActive()) return;
  if (flash) flash->Play();
  OnCaughtObject();
  // Dying comes last, so the pick-up is reported while its group still shows.
  DieObject();
}

void BaseCollectableTrackObject::OnDieObject() {
  StaticTrackObject::OnDieObject();
  // Hides only coinGroup and leaves the flash alone, so a burst begun in OnActionObject can play
  // on unless it sits inside that group.
  SetGroupVisible(false);
}

void SoftCurrencyTrackObject::Fields(engine::FieldVisitor& v) {
  BaseCollectableTrackObject::Fields(v);
  v("currencyAmount", currencyAmount);
}

void SoftCurrencyTrackObject::OnCaughtObject() {
  TrackObjectsRace::PickupSoftCurrency(currencyAmount, transform().position(), SpriteOf(image));
  PlayOtherSound(WindowsSounds::PickupSoftCurrency());
}

void CollectableTrackObject::Fields(engine::FieldVisitor& v) {
  BaseCollectableTrackObject::Fields(v);
  v("amount", amount);
}

void CollectableTrackObject::OnCaughtObject() {
  TrackObjectsRace::PickupCollectableObject(amount, transform().position(), SpriteOf(image));
  PlayOtherSound(WindowsSounds::PickupCollectableObject());
}

}  // namespace game
