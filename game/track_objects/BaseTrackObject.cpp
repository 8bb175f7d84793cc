/*
 * Routes the engine's callbacks to the On... hooks, which subclasses override in place of the
 * callbacks themselves. The one-shot sound source is optional: until InitSoundSource has run,
 * playing and stopping do nothing.
 */
#include "game/track_objects/BaseTrackObject.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/audio/GlobalAudioController.h"
#include "game/audio/SoundPreset.h"

namespace game {

void BaseTrackObject::Awake() { OnAwake(); }
void BaseTrackObject::OnDestroy() { OnDestroyObject(); }
void BaseTrackObject::Update() { OnFrameStep(); }
void BaseTrackObject::LateUpdate() { OnAfterFrameStep(); }
void BaseTrackObject::FixedUpdate() { OnPhysicsStep(); }

void BaseTrackObject::InitSoundSource() {
  // Repeated calls keep the first source instead of adding another component.
  if (otherAudioSource) return;
  otherAudioSource = gameObject()->AddComponent<engine::AudioSource>();
  GlobalAudioController::SetupSoundsAudioSource(otherAudioSource, kOtherSoundPriority, false);
}

void BaseTrackObject::PlayOtherSound(const SoundPreset* preset) {
  if (otherAudioSource) GlobalAudioController::PlaySound(otherAudioSource, preset);
}

void BaseTrackObject::StopOtherSound() {
  if (otherAudioSource) otherAudioSource->Stop();
}

void SimpleDynamicTrackObject::Fields(engine::FieldVisitor& v) { v("actionByOuterTrigger", actionByOuterTrigger); }

// Records the placement that OnResetObject restores, so an override must call this one or reset
// falls back to unset positions.
void SimpleDynamicTrackObject::OnAwake() {
  BaseTrackObject::OnAwake();
  startPosition = transform().position();
  startLocalPosition = transform().localPosition();
}

void SimpleDynamicTrackObject::OnResetObject() {
  BaseTrackObject::OnResetObject();
  transform().SetPosition(startPosition);
  // Written last, so the local position decides where the object ends up if its parent has moved
  // since Awake.
  transform().SetLocalPosition(startLocalPosition);
}

}  // namespace game
