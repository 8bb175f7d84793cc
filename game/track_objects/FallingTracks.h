// Road pieces that give way under the car. FallingDownTrack drops some time after the car
// touches it, lets the car through a while later and then is gone; DisappearTrack cracks
// audibly at the first touch, flickers while its delay runs, then dissolves into
// particles and the car falls. Every contact of the car starts its own delay; delays and
// the flicker run on the frame clock (scaled) and stand still while the piece is paused.
// The fall itself is the piece's rigid body on the fixed step.
#pragma once

#include "engine/core/Fields.h"
#include "game/track_objects/DynamicTrackObject.h"

namespace engine {
class EdgeCollider2D;
class MeshRenderer;
class ParticleSystem;
class Rigidbody2D;
}  // namespace engine

namespace game {

class SoundPreset;

class FallingDownTrack : public DynamicTrackObject {
 public:
  static constexpr float DEFAULT_GRAVITY_SCALE = 0.f;
  static constexpr float FALL_DOWN_GRAVITY_SCALE = 5.f;
  /// Linear drag a touched piece gets, so its fall is a little softer than free fall.
  static constexpr float kTouchedDrag = 0.15f;

  float timeToBeginFall = 2.f;
  float timeToDie = 5.f;
  /// The road's collider; the object's own when unset.
  engine::EdgeCollider2D* edgeCollider = nullptr;
  float timeToBecomeTrigger = 3.f;
  /// The body that falls; the object's own when unset.
  engine::Rigidbody2D* objectRigidbody = nullptr;

  void Fields(engine::FieldVisitor& v) override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

  bool isStartFalling() const { return isStartFalling_; }

 protected:
  void OnAwake() override;
  void OnActionObject() override;
  void OnDieObject() override;
  void OnResetObject() override;
  void OnSetPauseObject(bool paused) override;
  void OnFrameStep() override;

 private:
  void Hold();
  void Drop();

  TrackCountdowns countdowns_;
  bool isStartFalling_ = false;
};

class DisappearTrack : public DynamicTrackObject {
 public:
  float timeToDisapear = 2.f;
  engine::EdgeCollider2D* edgeCollider = nullptr;
  /// Template of the dissolve effect (a particle system), emitted from the band.
  engine::ResourcePath disappearFXtransform;
  /// Played at the car's first touch: the crack that says the piece will go.
  SoundPreset* crackSound = nullptr;
  /// The band's opacity at the bottom of each flicker while the delay runs.
  float warningMinAlpha = 0.3f;
  /// Flickers a second at the first touch and when the piece goes; the art rules allow
  /// no more than three.
  float warningStartRate = 1.5f;
  float warningEndRate = 3.f;

  void Fields(engine::FieldVisitor& v) override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

  bool isStartFalling() const { return isStartFalling_; }
  engine::ParticleSystem* disappearFX() const { return disappearFX_; }
  /// The car has touched it and its delay runs: the band flickers.
  bool isWarning() const { return warning_; }
  /// The band's opacity `time` seconds into the delay.
  float WarningAlphaAt(float time) const;

 protected:
  void OnAwake() override;
  void OnActionObject() override;
  void OnDieObject() override;
  void OnResetObject() override;
  void OnFrameStep() override;

 private:
  void CreateEffect();
  void StartWarning();
  void ShowBandAlpha(float alpha);

  engine::ParticleSystem* disappearFX_ = nullptr;
  engine::MeshRenderer* band_ = nullptr;
  TrackCountdowns countdowns_;
  bool isStartFalling_ = false;
  bool dissolving_ = false;
  bool warning_ = false;
  float warningTime_ = 0.f;
};

}  // namespace game
