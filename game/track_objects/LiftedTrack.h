// Lifts: pieces of track that carry the car up or down. LiftedTrack is a moving piece of
// ground with its own band and warning lights that hands its motion to one of four
// moving strategies (one way up or down, or there and back); Lift is a plain platform
// with one motion that throws a riding car along with it. A car's contact starts either
// after a delay; the strategy resets and pauses them. Motion runs on the fixed step, the
// start delay on the frame clock; both stand still while paused.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/tween/AnimationCurve.h"
#include "game/track_objects/DynamicTrackObject.h"

namespace engine {
class Rigidbody2D;
class Transform;
}  // namespace engine

namespace game {

class WarningLight;

enum class LiftMovingType : int32_t { Up = 0, Down = 1, UpThenDown = 2, DownThenUp = 3 };
enum class UpDownLiftState : int32_t { MovingUp = 0, MovingDown = 1, Pause = 2 };

/// How a lifted track travels. Positions are local to the lift's parent; only y moves.
class BaseLiftMoving {
 public:
  /// `body`: the lift's kinematic body, moved instead of the transform when present.
  BaseLiftMoving(engine::Transform* lift, engine::Rigidbody2D* body, engine::Vector3 start, engine::Vector3 end);
  virtual ~BaseLiftMoving() = default;

  /// Waiting at an end (the lights go green).
  virtual bool LiftStoped() const { return paused; }
  virtual void addCurve(const engine::AnimationCurve& curve) = 0;
  virtual void SetVelocity(float v) { velocity = v; }
  virtual void Reset();
  virtual void Move(float time) = 0;

  void CheckAndChangeDirection(float currentTime, float movingTime);
  /// True while the end pause still runs (and counts `dt` into it).
  bool checkPause(float dt);

  bool cyclicMoving = false;
  float pauseBetweenCycle = 0.f;

  /// Where the last step sent the lift (local; the transform gets there by the next step).
  engine::Vector3 currentPosition() const { return current_; }
  float timeElapsed() const { return timeElapsed_; }
  int sign() const { return sign_; }

 protected:
  /// Seconds to cover `distance` at the velocity; a lift without speed never gets anywhere.
  float TravelTime(float distance) const;
  void Place(engine::Vector3 local);
  static float Progress(float t, float total);

  engine::Transform* liftPosition;
  engine::Rigidbody2D* body_;
  engine::Vector3 startPos;
  engine::Vector3 endPos;
  float velocity = 0.f;
  float timeElapsed_ = 0.f;
  int sign_ = 1;
  bool paused = false;
  float currentPauseTime = 0.f;
  engine::Vector3 current_;
};

class UpLiftMoving : public BaseLiftMoving {
 public:
  using BaseLiftMoving::BaseLiftMoving;
  void addCurve(const engine::AnimationCurve& c) override { curve = c; }
  void SetVelocity(float v) override;
  void Move(float dt) override;
  float totalMoveTime() const { return totalMoveTime_; }

 protected:
  engine::AnimationCurve curve;
  float totalMoveTime_ = 0.f;
};

/// The lifted track hands it the lower target and the down curve.
class DownLiftMoving : public UpLiftMoving {
 public:
  using UpLiftMoving::UpLiftMoving;
};

class UpDownLiftMoving : public BaseLiftMoving {
 public:
  /// Start, then `firstTarget`, then `end`, and (cyclic) back and forth between the two.
  UpDownLiftMoving(engine::Transform* lift, engine::Rigidbody2D* body, engine::Vector3 start,
                   engine::Vector3 firstTarget, engine::Vector3 end);
  bool LiftStoped() const override { return states[static_cast<size_t>(currentState)] == UpDownLiftState::Pause; }
  /// The first curve is for the way to the first target, the second for the way back.
  void addCurve(const engine::AnimationCurve& c) override;
  void SetVelocity(float v) override;
  void Reset() override;
  void Move(float dt) override;

  UpDownLiftState state() const { return states[static_cast<size_t>(currentState)]; }

 protected:
  void Enter(int index);

  engine::AnimationCurve movingUpCurve;
  engine::AnimationCurve movingDownCurve;
  int curvesAdded = 0;
  engine::Vector3 upPos;
  float upMoveTime = 0.f;
  float downMoveTime = 0.f;
  static constexpr UpDownLiftState states[4] = {UpDownLiftState::MovingUp, UpDownLiftState::Pause,
                                                UpDownLiftState::MovingDown, UpDownLiftState::Pause};
  int currentState = 0;
  engine::Vector3 startPoint;
  engine::Vector3 endPoint;
  float movingTime = 0.f;
};

/// Built with the lower target first.
class DownUpLiftMoving : public UpDownLiftMoving {
 public:
  using UpDownLiftMoving::UpDownLiftMoving;
};

class LiftedTrack : public DynamicTrackObject {
 public:
  LiftMovingType movingType = LiftMovingType::Up;
  engine::AnimationCurve movingUpCurve = engine::AnimationCurve::EaseInOut(0.f, 0.f, 1.f, 1.f);
  engine::AnimationCurve movingDownCurve = engine::AnimationCurve::EaseInOut(0.f, 0.f, 1.f, 1.f);
  /// Parent whose direct children each carry a WarningLight.
  engine::GameObject* lightsTransform = nullptr;
  bool cyclicMoving = false;
  float cyclePause = 1.f;
  float Velocity = 3.f;
  float timeToBeginMove = 2.f;
  float timeShift = 0.1f;
  engine::Vector3 upPosition{0.f, 12.f, 0.f};
  engine::Vector3 downPosition{0.f, -12.f, 0.f};

  void Fields(engine::FieldVisitor& v) override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

  bool startMoving() const { return startMoving_; }
  bool startPending() const { return startPending_; }
  bool movingPause() const { return movingPause_; }
  /// Seconds of motion since the last start (restarts only with a new start).
  float elapsedSinceStart() const { return timeElapsedSinceStartMoving; }
  BaseLiftMoving* liftPosition() const { return liftPosition_.get(); }
  const std::vector<WarningLight*>& lights() const { return lights_; }

 protected:
  void OnAwake() override;
  void OnActionObject() override;
  void OnResetObject() override;
  void OnSetPauseObject(bool paused) override;
  void OnFrameStep() override;
  void OnPhysicsStep() override;

 private:
  void BuildMotion();
  void CollectLights();

  std::unique_ptr<BaseLiftMoving> liftPosition_;
  std::vector<WarningLight*> lights_;
  TrackCountdowns countdown_;
  bool startMoving_ = false;
  bool startPending_ = false;
  bool movingPause_ = false;
  engine::Vector3 startMovingPosition;
  engine::Vector3 previousPosition;
  float timeSinceLastMoving = 1.f;
  float timeElapsedSinceStartMoving = 0.f;
};

class Lift : public BaseTrackObject {
 public:
  engine::AnimationCurve animationCurve = engine::AnimationCurve::EaseInOut(0.f, 0.f, 1.f, 1.f);
  float Velocity = 3.f;
  float timeToBeginMove = 2.f;
  /// Share of the lift's speed given to a riding car every step.
  float tramplinKoefficient = 0.f;
  float timeShift = 0.1f;
  /// Offset of the target from the start; only y is used.
  engine::Vector3 secondPosition{-27.f, 0.f, 0.f};

  void Fields(engine::FieldVisitor& v) override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;
  void OnCollisionStay2D(const engine::Collision2D& collision) override;

  bool startMoving() const { return startMoving_; }
  bool startPending() const { return startPending_; }
  /// Where the lift was sent by the last step (local).
  engine::Vector3 currentLocalPosition() const { return current_; }
  float totalMoveTime() const { return totalMoveTime_; }

 protected:
  void OnAwake() override;
  void OnActionObject() override;
  void OnResetObject() override;
  void OnSetPauseObject(bool paused) override { movingPause_ = paused; }
  void OnFrameStep() override;
  void OnPhysicsStep() override;

 private:
  void Prepare();

  TrackCountdowns countdown_;
  bool startMoving_ = false;
  bool startPending_ = false;
  bool movingPause_ = false;
  float totalMoveTime_ = 0.f;
  engine::Vector3 startMovingPosition;
  engine::Vector3 endPosition;
  engine::Vector3 previousPosition;
  engine::Vector3 current_;
  float timeSinceLastMoving = 1.f;
  float timeElapsedSinceStartMoving = 0.f;
};

}  // namespace game
