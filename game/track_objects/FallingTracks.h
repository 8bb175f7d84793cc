// Road pieces that give way under the car. FallingDownTrack drops some time after the car
// touches it, lets the car through a while later and then is gone; DisappearTrack
// dissolves into particles after its delay and the car falls. Every contact of the car
// starts its own delay; delays run on the frame clock (scaled) and stand still while the
// piece is paused. The fall itself is the piece's rigid body on the fixed step.
#pragma once

#include "engine/core/Fields.h"
#include "game/track_objects/DynamicTrackObject.h"

namespace engine {
class EdgeCollider2D;
class ParticleSystem;
class Rigidbody2D;
}  // namespace engine

namespace game {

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

  void Fields(engine::FieldVisitor& v) override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

  bool isStartFalling() const { return isStartFalling_; }
  engine::ParticleSystem* disappearFX() const { return disappearFX_; }

 protected:
  void OnAwake() override;
  void OnActionObject() override;
  void OnDieObject() override;
  void OnResetObject() override;
  void OnFrameStep() override;

 private:
  void CreateEffect();

  engine::ParticleSystem* disappearFX_ = nullptr;
  TrackCountdowns countdowns_;
  bool isStartFalling_ = false;
  bool dissolving_ = false;
};

}  // namespace game
