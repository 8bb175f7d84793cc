// The life cycle every object on a track shares: action (the car touched its trigger, or
// another object triggered it), reset, death, show, hide and pause, plus a one-shot sound
// source. Static objects stay put; simple dynamic objects move and go back to where they
// were placed on reset. Frame and fixed-step clocks (OnFrameStep, OnPhysicsStep).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/vehicle/TrackState.h"

namespace engine {
class AudioSource;
}

namespace game {

class SoundPreset;

class BaseTrackObject : public engine::Component, public ITrackObjectActions {
 public:
  /// Priority of the one-shot source: above ambience, below the car's engine.
  static constexpr int kOtherSoundPriority = 4;

  void Awake() override;
  void OnDestroy() override;
  void Update() override;
  void LateUpdate() override;
  void FixedUpdate() override;

  /// The car touched the object's trigger, or another object triggers it.
  void ActionObject() override { OnActionObject(); }
  void ResetObject() { OnResetObject(); }
  void DieObject() { OnDieObject(); }
  void SetPauseObject(bool paused) { OnSetPauseObject(paused); }
  void ShowObject() { OnShowObject(); }
  void HideObject() { OnHideObject(); }

  bool IsActive() const { return isActive; }
  bool IsObjectActive() const override { return isActive; }

  /// Adds the one-shot source (sounds group, 2D, not looping) and keeps it.
  void InitSoundSource();
  /// A random variant of `preset` on the one-shot source, unless sounds are muted.
  void PlayOtherSound(const SoundPreset* preset);
  void StopOtherSound();
  engine::AudioSource* OtherAudioSource() const { return otherAudioSource; }

 protected:
  virtual void OnAwake() { isActive = true; }
  virtual void OnShowObject() { isActive = true; }
  virtual void OnHideObject() { isActive = false; }
  virtual void OnDestroyObject() {}
  virtual void OnActionObject() {}
  virtual void OnResetObject() { isActive = true; }
  virtual void OnDieObject() { isActive = false; }
  virtual void OnSetPauseObject(bool /*paused*/) {}
  virtual void OnFrameStep() {}
  virtual void OnAfterFrameStep() {}
  virtual void OnPhysicsStep() {}

  void SetActiveFlag(bool active) { isActive = active; }

 private:
  bool isActive = true;
  engine::AudioSource* otherAudioSource = nullptr;
};

/// An object that stays where it was placed.
class StaticTrackObject : public BaseTrackObject {};

/// An object that moves and returns to its start position on reset; can be paused.
class SimpleDynamicTrackObject : public BaseTrackObject {
 public:
  /// Set in the scene: the object acts only when another object triggers it.
  bool actionByOuterTrigger = false;

  void Fields(engine::FieldVisitor& v) override;

  bool IsPaused() const { return isPaused; }
  const engine::Vector3& StartPosition() const { return startPosition; }
  const engine::Vector3& StartLocalPosition() const { return startLocalPosition; }

 protected:
  void OnAwake() override;
  void OnResetObject() override;
  void OnSetPauseObject(bool paused) override { isPaused = paused; }

  engine::Vector3 startPosition;
  engine::Vector3 startLocalPosition;
  bool isPaused = false;
};

}  // namespace game
