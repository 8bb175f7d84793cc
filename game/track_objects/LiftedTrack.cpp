/*
 * Moves road pieces vertically after the car touches them. A contact starts a countdown on the
 * frame clock, its end calls the action, and from then on the physics step places the piece
 * through MoveTrackPiece. LiftedTrack leaves the path to a strategy object built on awake and sets
 * its lights and sound by whether that strategy has stopped. Lift works out a single trip itself
 * and passes its speed on to the car riding it. In both, a speed and a distance become a trip
 * time, and a curve turns the share of that time into height.
 */
#include "game/track_objects/LiftedTrack.h"

#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/audio/WindowsSounds.h"
#include "game/track_objects/WarningLight.h"

namespace game {

using engine::Vector3;

RIDGELINE_COMPONENT(LiftedTrack);
RIDGELINE_COMPONENT(Lift);

namespace {

constexpr int kStartDelay = 0;

Vector3 OnCurve(Vector3 from, Vector3 to, const engine::AnimationCurve& curve, float progress) {
  // The curve gives the share of the height covered: from y 2 to y 6, a value of 0.5 gives 4. x
  // stays that of the start and z becomes 0.
  return {from.x, from.y + curve.Evaluate(progress) * (to.y - from.y), 0.f};
}

}  // namespace

// --- Moving strategies ------------------------------------------------------------------

BaseLiftMoving::BaseLiftMoving(engine::Transform* lift, engine::Rigidbody2D* body, Vector3 start, Vector3 end)
    : liftPosition(lift), body_(body), startPos(start), endPos(end), current_(start) {
  const float x = lift ? lift->localPosition().x : start.x;
  // Both ends take the lift's own x, so a horizontal part in the target offset has no effect.
  startPos.x = endPos.x = x;
  current_ = startPos;
}

void BaseLiftMoving::Reset() {
  Place(startPos);
  paused = false;
  timeElapsed_ = 0.f;
  currentPauseTime = 0.f;
}

// Passing either end starts a pause, and a cyclic lift also turns round. Without cyclicMoving the
// sign is left alone, so time stays past the end and each finished pause leads straight into
// another.
void BaseLiftMoving::CheckAndChangeDirection(float currentTime, float movingTime) {
  if (currentTime > movingTime) {
    paused = true;
    if (cyclicMoving) sign_ = -1;
  } else if (currentTime < 0.f) {
    sign_ = 1;
    paused = true;
  }
}

// Tells Move whether to skip this step. With a pause of 1 s and steps of 0.25 s, four steps are
// skipped and the fifth clears the pause and moves.
bool BaseLiftMoving::checkPause(float dt) {
  if (!paused) return false;
  if (currentPauseTime < pauseBetweenCycle) {
    currentPauseTime += dt;
    return true;
  }
  paused = false;
  currentPauseTime = 0.f;
  return false;
}

float BaseLiftMoving::TravelTime(float distance) const {
  // A speed of zero or less gives an endless trip, which Progress maps to 0, so the lift stays at
  // its start instead of dividing by zero.
  return velocity > 0.f ? distance / velocity : std::numeric_limits<float>::infinity();
}

float BaseLiftMoving::Progress(float t, float total) {
  // A trip of no length is over at once; an endless one (no speed) never starts.
  if (!(total > 0.f)) return 1.f;
  if (std::isinf(total)) return 0.f;
  return t / total;
}

void BaseLiftMoving::Place(Vector3 local) {
  // Recorded even when there is no transform to move, so currentPosition still follows the motion.
  current_ = local;
  if (!liftPosition) return;
  MoveTrackPiece(*liftPosition, body_, local, liftPosition->localRotation());
}

void UpLiftMoving::SetVelocity(float v) {
  BaseLiftMoving::SetVelocity(v);
  // The trip time is set here from the end points, so the strategy needs this call before its
  // first Move.
  totalMoveTime_ = TravelTime(std::fabs(endPos.y - startPos.y));
}

void UpLiftMoving::Move(float dt) {
  // Time is not added during a pause, so the trip resumes from where it stopped.
  if (checkPause(dt)) return;
  timeElapsed_ += static_cast<float>(sign_) * dt;
  CheckAndChangeDirection(timeElapsed_, totalMoveTime_);
  Place(OnCurve(startPos, endPos, curve, Progress(timeElapsed_, totalMoveTime_)));
}

UpDownLiftMoving::UpDownLiftMoving(engine::Transform* lift, engine::Rigidbody2D* body, Vector3 start,
                                   Vector3 firstTarget, Vector3 end)
    : BaseLiftMoving(lift, body, start, end), upPos(firstTarget) {
  upPos.x = startPos.x;
  startPoint = startPos;
  endPoint = upPos;
}

// Filled by order of call: the first curve goes to movingUpCurve and later ones to
// movingDownCurve, so the order of the addCurve calls in BuildMotion matters.
void UpDownLiftMoving::addCurve(const engine::AnimationCurve& c) {
  (curvesAdded++ == 0 ? movingUpCurve : movingDownCurve) = c;
}

void UpDownLiftMoving::SetVelocity(float v) {
  BaseLiftMoving::SetVelocity(v);
  // Both trips between upPos and endPos take the same time: from y 4 to y -2 at velocity 2 is 3 s.
  // The first leg, from startPos, is given that time too, whatever its length.
  upMoveTime = downMoveTime = TravelTime(std::fabs(upPos.y - endPos.y));
  // Only the first state takes the new time at once; the others pick it up when they are entered.
  if (currentState == 0) movingTime = upMoveTime;
}

void UpDownLiftMoving::Reset() {
  BaseLiftMoving::Reset();
  currentState = 0;
  startPoint = startPos;
  endPoint = upPos;
  movingTime = upMoveTime;
}

void UpDownLiftMoving::Enter(int index) {
  currentState = index;
  switch (states[static_cast<size_t>(index)]) {
    case UpDownLiftState::MovingUp:
      // From the second cycle on the rise begins where the descent ended; startPos serves only the
      // first leg after construction or a reset.
      startPoint = endPos;
      endPoint = upPos;
      movingTime = upMoveTime;
      break;
    case UpDownLiftState::MovingDown:
      startPoint = upPos;
      endPoint = endPos;
      movingTime = downMoveTime;
      break;
    case UpDownLiftState::Pause:
      movingTime = pauseBetweenCycle;
      break;
  }
}

void UpDownLiftMoving::Move(float dt) {
  timeElapsed_ += dt;
  if (timeElapsed_ >= movingTime) {
    timeElapsed_ = 0.f;
    int next = currentState + 1;
    // The states are indexed 0 to 3. A cyclic lift wraps round to 0; any other enters state 3
    // again each time it runs out.
    if (next > 3) next = cyclicMoving ? 0 : 3;
    Enter(next);
  }
  const UpDownLiftState s = state();
  // Nothing is placed during a pause, so the piece rests where the last step put it.
  if (s == UpDownLiftState::Pause) return;
  const engine::AnimationCurve& curve = s == UpDownLiftState::MovingUp ? movingUpCurve : movingDownCurve;
  Place(OnCurve(startPoint, endPoint, curve, Progress(timeElapsed_, movingTime)));
}

// --- Lifted track -----------------------------------------------------------------------

void LiftedTrack::Fields(engine::FieldVisitor& v) {
  DynamicTrackObject::Fields(v);
  v("movingType", movingType);
  v("movingUpCurve", movingUpCurve);
  v("movingDownCurve", movingDownCurve);
  v("lightsTransform", lightsTransform);
  v("cyclicMoving", cyclicMoving);
  v("cyclePause", cyclePause);
  v("Velocity", Velocity);
  v("timeToBeginMove", timeToBeginMove);
  v("timeShift", timeShift);
  v("upPosition", upPosition);
  v("downPosition", downPosition);
}

void LiftedTrack::OnAwake() {
  DynamicTrackObject::OnAwake();
  InitSoundSource();
  BuildMotion();
  CollectLights();
}

void LiftedTrack::BuildMotion() {
  const Vector3 p = transform().localPosition();
  // The motion starts from where the piece stands on awake; upPosition and downPosition are
  // offsets from that point.
  startMovingPosition = previousPosition = p;
  engine::Transform* t = &transform();
  engine::Rigidbody2D* body = KinematicBody();
  switch (movingType) {
    case LiftMovingType::Up:
      liftPosition_ = std::make_unique<UpLiftMoving>(t, body, p, p + upPosition);
      liftPosition_->addCurve(movingUpCurve);
      break;
    case LiftMovingType::Down:
      liftPosition_ = std::make_unique<DownLiftMoving>(t, body, p, p + downPosition);
      liftPosition_->addCurve(movingDownCurve);
      break;
    case LiftMovingType::UpThenDown:
      liftPosition_ = std::make_unique<UpDownLiftMoving>(t, body, p, p + upPosition, p + downPosition);
      liftPosition_->addCurve(movingUpCurve);
      liftPosition_->addCurve(movingDownCurve);
      break;
    case LiftMovingType::DownThenUp:
      liftPosition_ = std::make_unique<DownUpLiftMoving>(t, body, p, p + downPosition, p + upPosition);
      liftPosition_->addCurve(movingDownCurve);
      liftPosition_->addCurve(movingUpCurve);
      break;
  }
  // Must follow the construction above, because the trip time is worked out from the end points
  // given there.
  liftPosition_->SetVelocity(Velocity);
  liftPosition_->cyclicMoving = cyclicMoving;
  liftPosition_->pauseBetweenCycle = cyclePause;
}

void LiftedTrack::CollectLights() {
  lights_.clear();
  if (!lightsTransform) return;
  for (const auto& child : lightsTransform->transform().children())
    if (auto* light = child->GetComponent<WarningLight>()) {
      light->ChangeState(EWarningLightState::TurnOff);
      lights_.push_back(light);
    }
}

void LiftedTrack::OnCollisionEnter2D(const engine::Collision2D& collision) {
  if (!IsActive() || actionByOuterTrigger || startPending_ || !IsPlayerContact(collision)) return;
  // Stays set until a reset, so further contacts neither queue a second delay nor restart a moving
  // lift.
  startPending_ = true;
  countdown_.Start(kStartDelay, timeToBeginMove + timeShift);
}

void LiftedTrack::OnFrameStep() {
  if (movingPause_ || !countdown_.Any()) return;
  for (int ended : countdown_.Advance(engine::Time::deltaTime()))
    if (ended == kStartDelay) ActionObject();
}

void LiftedTrack::OnActionObject() {
  if (!IsActive()) return;
  PlayOtherSound(WindowsSounds::BridgeLifting());
  timeElapsedSinceStartMoving = 0.f;
  startMoving_ = true;
}

void LiftedTrack::OnPhysicsStep() {
  if (!startMoving_ || movingPause_ || !liftPosition_) return;
  const float dt = engine::Time::fixedDeltaTime();
  timeSinceLastMoving = dt;
  timeElapsedSinceStartMoving += dt;
  liftPosition_->Move(dt);
  // Read after Move, so sound and lights show the state this step has just reached.
  const bool stopped = liftPosition_->LiftStoped();
  if (stopped) StopOtherSound();
  for (WarningLight* light : lights_)
    light->ChangeState(stopped ? EWarningLightState::Green : EWarningLightState::Red);
  previousPosition = liftPosition_->currentPosition();
}

void LiftedTrack::OnResetObject() {
  DynamicTrackObject::OnResetObject();
  for (WarningLight* light : lights_) light->Reset();
  StopOtherSound();
  movingPause_ = startMoving_ = startPending_ = false;
  if (liftPosition_) liftPosition_->Reset();
  countdown_.Cancel();
}

void LiftedTrack::OnSetPauseObject(bool paused) {
  DynamicTrackObject::OnSetPauseObject(paused);
  movingPause_ = paused;
}

// --- Simple lift ------------------------------------------------------------------------

void Lift::Fields(engine::FieldVisitor& v) {
  v("animationCurve", animationCurve);
  v("Velocity", Velocity);
  v("timeToBeginMove", timeToBeginMove);
  v("tramplinKoefficient", tramplinKoefficient);
  v("timeShift", timeShift);
  v("secondPosition", secondPosition);
}

void Lift::Prepare() {
  startMovingPosition = previousPosition = current_ = transform().localPosition();
  endPosition = secondPosition + startMovingPosition;
  // Only the height counts towards the trip time, even if secondPosition also has an x part.
  const float distance = std::fabs(secondPosition.y);
  totalMoveTime_ = Velocity > 0.f ? distance / Velocity : std::numeric_limits<float>::infinity();
}

void Lift::OnAwake() {
  BaseTrackObject::OnAwake();
  Prepare();
}

void Lift::OnCollisionEnter2D(const engine::Collision2D& collision) {
  if (!IsActive() || startPending_ || !IsPlayerContact(collision)) return;
  startPending_ = true;
  countdown_.Start(kStartDelay, timeToBeginMove + timeShift);
}

void Lift::OnFrameStep() {
  if (movingPause_ || !countdown_.Any()) return;
  for (int ended : countdown_.Advance(engine::Time::deltaTime()))
    if (ended == kStartDelay) ActionObject();
}

void Lift::OnActionObject() {
  if (!IsActive()) return;
  timeElapsedSinceStartMoving = 0.f;
  startMoving_ = true;
}

void Lift::OnPhysicsStep() {
  if (!startMoving_) return;
  const float dt = engine::Time::fixedDeltaTime();
  // A pause stops the time but not the step, so previousPosition catches up with current_ and a
  // rider is given no speed by a standing lift.
  if (!movingPause_) timeElapsedSinceStartMoving += dt;
  timeSinceLastMoving = dt;
  previousPosition = current_;
  // A trip of no length counts as finished, and an endless one stays at its start.
  float progress = 1.f;
  if (std::isinf(totalMoveTime_)) progress = 0.f;
  else if (totalMoveTime_ > 0.f) progress = timeElapsedSinceStartMoving / totalMoveTime_;
  current_ = OnCurve(startMovingPosition, endPosition, animationCurve, progress);
  auto* body = gameObject()->GetComponent<engine::Rigidbody2D>();
  MoveTrackPiece(transform(), body, current_, transform().localRotation());
}

void Lift::OnCollisionStay2D(const engine::Collision2D& collision) {
  // timeSinceLastMoving divides below, so contacts are ignored until a step has given it a
  // positive value.
  if (!IsPlayerContact(collision) || !collision.rigidbody() || !(timeSinceLastMoving > 0.f)) return;
  // The lift's speed over its last step: 0.1 up in 0.02 s is 5 a second, and a tramplinKoefficient
  // of 0.5 then adds 2.5 to the rider. It is added at every call while the contact lasts.
  const Vector3 step = (current_ - previousPosition) / timeSinceLastMoving;
  engine::Rigidbody2D* rider = collision.rigidbody();
  rider->SetVelocity(rider->velocity() + engine::Vector2{step.x, step.y} * tramplinKoefficient);
}

void Lift::OnResetObject() {
  BaseTrackObject::OnResetObject();
  movingPause_ = startMoving_ = startPending_ = false;
  // The piece goes back first because Prepare measures from the transform; otherwise the end would
  // shift by the distance already travelled.
  transform().SetLocalPosition(startMovingPosition);
  const Vector3 start = startMovingPosition;
  Prepare();
  // Prepare has just read the start back from the transform, so the saved value is restored and
  // repeated resets cannot make it drift. The trip time is worked out afresh, which picks up a
  // changed Velocity.
  startMovingPosition = previousPosition = current_ = start;
  countdown_.Cancel();
}

}  // namespace game
