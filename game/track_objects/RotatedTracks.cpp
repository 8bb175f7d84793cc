/*
 * Turns pieces of track in four ways: a plank whose points are recomputed, a bridge whose body is
 * turned, pieces that spin each frame and a mill that parks its blades for a car. For plank and
 * bridge a player's contact starts a countdown; the frame step runs it down and calls
 * ActionObject, which sets startRotate_, and from then on the physics step does the turning.
 * startPending_ stays set after the countdown ends, so a run starts once until a reset clears it.
 * Each piece stores its starting pose on awake and a reset returns to it, except that the mill
 * adds a random angle.
 */
#include "game/track_objects/RotatedTracks.h"

#include <cmath>
#include <random>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/Random.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Sprite.h"
#include "game/audio/WindowsSounds.h"
#include "game/common/GameLog.h"
#include "game/track_objects/WarningLight.h"

namespace game {

using engine::Vector2;
using engine::Vector3;

RIDGELINE_COMPONENT(RestrictedRotatedTrack);
RIDGELINE_COMPONENT(RotatedBridge);
RIDGELINE_COMPONENT(RotationTrack);
RIDGELINE_COMPONENT(RotationDeathObject);
RIDGELINE_COMPONENT(Propeller);

namespace {

// Identifies the countdown and is not a duration: Start files the delay under this number, and the
// frame steps compare the ended numbers with it.
constexpr int kStartDelay = 0;

// Positive when b lies counter-clockwise of a, which gives the torques and angles below their
// sign.
float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

Vector2 Turn(Vector2 v, float radians) {
  const float c = std::cos(radians), s = std::sin(radians);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Looks at direct children only and skips those without a light. Switches each light off as it is
// found; a null parent gives an empty list, so callers can loop without a check.
std::vector<WarningLight*> CollectLights(engine::GameObject* parent) {
  std::vector<WarningLight*> lights;
  if (!parent) return lights;
  for (const auto& child : parent->transform().children())
    if (auto* light = child->GetComponent<WarningLight>()) {
      light->ChangeState(EWarningLightState::TurnOff);
      lights.push_back(light);
    }
  return lights;
}

}  // namespace

// --- See-saw plank ------------------------------------------------------------------------

void RestrictedRotatedTrack::Fields(engine::FieldVisitor& v) {
  DynamicTrackObject::Fields(v);
  v("timeToBeginRotation", timeToBeginRotation);
  v("timeShift", timeShift);
  v("angleLimit", angleLimit);
  v("g", g);
  v("rotateBack", rotateBack);
  v("useCar", useCar);
  v("angleSpeedLimit", angleSpeedLimit);
  v("trampline", trampline);
  v("RotationPosition", RotationPosition);
}

// Each segment counts at its midpoint with its length as weight. For (0,0), (2,0), (2,1) the sum
// is (1,0)*2 + (2,0.5)*1 = (4,0.5), and divided by the length 3 the centre is about (1.33, 0.17).
Vector2 RestrictedRotatedTrack::CenterOfMass(const std::vector<Vector2>& points, Vector2 offset) {
  Vector2 weighted;
  float total = 0.f;
  for (size_t i = 1; i < points.size(); ++i) {
    const float length = Vector2::Distance(points[i], points[i - 1]);
    weighted += (points[i] + points[i - 1]) * 0.5f * length;
    total += length;
  }
  // With fewer than two points, or all of them in one place, there is no length to divide by, so
  // the first point (or zero) stands in.
  if (total <= 0.f) return (points.empty() ? Vector2{} : points.front()) + offset;
  return weighted / total + offset;
}

Vector2 RestrictedRotatedTrack::Offset() const {
  const Vector3 p = transform().localPosition();
  return {p.x, p.y};
}

void RestrictedRotatedTrack::OnAwake() {
  edge = gameObject()->GetComponent<engine::EdgeCollider2D>();
  line = gameObject()->GetComponent<engine::LineRenderer>();
  if (edge) pointsPositions_ = edge->points();
  Vector2 pivot;
  if (!pointsPositions_.empty()) {
    switch (RotationPosition) {
      case ERotationPosition::Left: pivot = pointsPositions_.front(); break;
      case ERotationPosition::Right: pivot = pointsPositions_.back(); break;
      // The offset is added and taken off again, so this pivot is in the plank's own coordinates
      // like the other two.
      case ERotationPosition::Center: pivot = CenterOfMass(pointsPositions_, Offset()) - Offset(); break;
    }
  }
  SetRotationAnchor(pivot);
  DynamicTrackObject::OnAwake();
  momentumOfInertia_ = 0.f;
  // Sums the squared distances from the pivot to the segment midpoints, without weighing by
  // length, so cutting the same plank into more segments makes it tip more slowly. Points at x =
  // 0, 2, 4 with the pivot at 0 give 1 + 9 = 10. A sum of zero, as for one segment turning about
  // its centre, keeps the physics step from moving the plank.
  for (size_t i = 1; i < pointsPositions_.size(); ++i) {
    const Vector2 mid = (pointsPositions_[i] + pointsPositions_[i - 1]) * 0.5f;
    momentumOfInertia_ += (pivot - mid).SqrMagnitude();
  }
  currentPositions_ = pointsPositions_;
  if (rotateBack) gravityDirection_ = -1;
  startPending_ = false;
}

// atan2 of cross and dot needs no normalised vectors and stays within 180 degrees either way. From
// (1,0) to (0,-1) the cross is -1 and the dot 0, which gives 90.
float RestrictedRotatedTrack::TurnedDegrees() const {
  if (pointsPositions_.size() < 2) return 0.f;
  const Vector2 start = pointsPositions_.back() - pointsPositions_.front();
  const Vector2 now = currentPositions_.back() - currentPositions_.front();
  return std::fabs(std::atan2(Cross(start, now), Vector2::Dot(start, now))) * engine::math::kRad2Deg;
}

float RestrictedRotatedTrack::LineLength() const {
  if (currentPositions_.empty()) return 0.f;
  const Vector2 pivot = rotationAnchor();
  // The exact comparison holds while the plank turns: a point lying on the pivot has a zero arm,
  // so turning leaves it where it is. With a centre pivot the first point counts as the far end.
  const Vector2 far = pivot == currentPositions_.front() ? currentPositions_.back() : currentPositions_.front();
  return Vector2::Distance(pivot, far);
}

void RestrictedRotatedTrack::OnCollisionEnter2D(const engine::Collision2D& collision) {
  if (!IsActive() || actionByOuterTrigger) return;
  if (collision.contactCount() > 0) carPosition = collision.contacts().front().point;
  if (!IsPlayerContact(collision)) return;
  // Set before the startPending_ check, so a landing during the delay or while tipping still gives
  // a kick. The flag waits for the next turning step, and several landings before it count as one.
  carCollide = true;
  if (startPending_) return;
  startPending_ = true;
  countdown_.Start(kStartDelay, timeToBeginRotation + timeShift);
}

void RestrictedRotatedTrack::OnFrameStep() {
  if (movingPause || !countdown_.Any()) return;
  for (int ended : countdown_.Advance(engine::Time::deltaTime()))
    if (ended == kStartDelay) ActionObject();
}

void RestrictedRotatedTrack::OnActionObject() {
  if (IsActive()) startRotate_ = true;
}

void RestrictedRotatedTrack::OnPhysicsStep() {
  if (!startRotate_ || movingPause || currentPositions_.size() < 2 || !(momentumOfInertia_ > 0.f)) return;
  // The test comes before the turn, so the plank ends slightly past the limit, by part of its last
  // step.
  if (TurnedDegrees() > angleLimit) return;  // at its limit for good
  const float dt = engine::Time::fixedDeltaTime();
  const Vector2 pivot = rotationAnchor();
  const Vector2 G{0.f, -g * static_cast<float>(gravityDirection_)};
  const Vector2 A = pivot + Offset();
  const Vector2 C = CenterOfMass(currentPositions_, Offset());
  // Torque of gravity about the pivot over the inertia; the offset is in both C and A and cancels.
  // For a plank from (0,0) to (4,0) with its pivot on the left, C - A is (2,0) and the inertia 4,
  // so alpha = 2 * -9.81 / 4 = -4.905, clockwise. rotateBack flips G and with it the sign.
  float alpha = Cross(C - A, G) / momentumOfInertia_;
  if (carCollide && useCar) {
    // The contact point is a world point and the pivot the plank's own: as the planks
    // were tuned. A landing right on the pivot gives no kick.
    const float r2 = (pivot - carPosition).SqrMagnitude();
    if (r2 > 1e-6f) alpha += Cross(carPosition - A, G) / r2;
    carCollide = false;
  }
  const float length = LineLength();
  // Turns the allowed travel of the far end into radians per step: 0.2 units on a length of 4
  // gives atan(0.05), about 0.05 rad or 2.9 degrees.
  const float stepLimit = length > 0.f ? std::atan(angleSpeedLimit / length) : 0.f;
  float angle;
  // The comparison is signed, so clockwise turning (negative omega_) does not meet the cap. Once
  // capped, omega_ is left alone and this step's alpha is dropped, so the plank goes on at the
  // capped rate.
  if (omega_ * dt > stepLimit) {
    angle = stepLimit;
  } else {
    // Uses the speed from before this step's acceleration, so the first step after a start turns
    // by nothing and only builds up speed.
    angle = omega_ * dt;
    omega_ += alpha * dt;
  }
  // The points themselves turn, step upon step, while the transform stays put; pointsPositions_
  // keeps the untouched shape for the limit test and the reset.
  for (Vector2& p : currentPositions_) p = pivot + Turn(p - pivot, angle);
  if (useDecors && decors()) decors()->Rotate(angle);
  ApplyPoints();
}

// Drawn line and collider get the same points in one go, so the car rides on what is seen.
void RestrictedRotatedTrack::ApplyPoints() {
  if (line) {
    line->positions.clear();
    for (Vector2 p : currentPositions_) line->positions.emplace_back(p.x, p.y, 0.f);
  }
  if (edge) edge->SetPoints(currentPositions_);
}

void RestrictedRotatedTrack::OnCollisionStay2D(const engine::Collision2D& collision) {
  if (!trampline || TurnedDegrees() > angleLimit || collision.contactCount() == 0) return;
  carPosition = collision.contacts().front().point;
  // With the pivot at (0,0), the contact at (2,0) and omega_ 0.5, r is (-1,0) and the force (0,1):
  // upwards, as that point moves. Before tipping starts omega_ is zero and so is the force.
  const Vector2 r = (rotationAnchor() - carPosition) * omega_;
  const Vector2 force{r.y, -r.x};  // a quarter turn clockwise: the surface's speed there
  if (IsPlayerContact(collision) && collision.rigidbody()) collision.rigidbody()->AddForce(force);
}

void RestrictedRotatedTrack::OnResetObject() {
  DynamicTrackObject::OnResetObject();
  startPending_ = startRotate_ = movingPause = false;
  carCollide = false;
  omega_ = 0.f;
  // Without this a delay begun before the reset would run out afterwards and tip the plank with no
  // car on it.
  countdown_.Cancel();
  currentPositions_ = pointsPositions_;
  ApplyPoints();
}

void RestrictedRotatedTrack::OnSetPauseObject(bool paused) {
  DynamicTrackObject::OnSetPauseObject(paused);
  movingPause = paused;
}

// --- Drawbridge ---------------------------------------------------------------------------

void RotatedBridge::Fields(engine::FieldVisitor& v) {
  v("timeToBeginRotation", timeToBeginRotation);
  v("timeShift", timeShift);
  v("angleLimit", angleLimit);
  v("rotateBack", rotateBack);
  v("angleSpeedLimit", angleSpeedLimit);
  v("lightsTransform", lightsTransform);
}

void RotatedBridge::OnAwake() {
  BaseTrackObject::OnAwake();
  InitSoundSource();
  startPending_ = false;
  startAngle = transform().localRotation();
  lights_ = CollectLights(lightsTransform);
}

void RotatedBridge::OnCollisionEnter2D(const engine::Collision2D& collision) {
  if (!IsActive() || startPending_ || !IsPlayerContact(collision)) return;
  startPending_ = true;
  countdown_.Start(kStartDelay, timeToBeginRotation + timeShift);
}

void RotatedBridge::OnFrameStep() {
  if (movingPause || !countdown_.Any()) return;
  for (int ended : countdown_.Advance(engine::Time::deltaTime()))
    if (ended == kStartDelay) ActionObject();
}

void RotatedBridge::OnActionObject() {
  if (!IsActive()) return;
  PlayOtherSound(WindowsSounds::BridgeLifting());
  startRotate_ = true;
  for (WarningLight* light : lights_) light->ChangeState(EWarningLightState::Red);
}

void RotatedBridge::OnPhysicsStep() {
  if (!startRotate_ || movingPause) return;
  // Tested before turning, so the bridge may pass the limit by part of a step: with a limit of 1
  // and steps of 0.4 it stops at 1.2. startRotate_ stays set, so this branch runs on each step
  // until the reset and its calls must bear repeating.
  if (std::fabs(currentRotation_) >= angleLimit) {
    for (WarningLight* light : lights_) light->ChangeState(EWarningLightState::Green);
    StopOtherSound();
    return;
  }
  float angle = angleSpeedLimit * engine::Time::fixedDeltaTime();
  if (rotateBack) angle = -angle;
  currentRotation_ += angle;
  auto* body = gameObject()->GetComponent<engine::Rigidbody2D>();
  // Passes the full angle counted from startAngle instead of adding to the transform's present
  // one, so the target doesn't depend on how far the piece has got.
  MoveTrackPiece(transform(), body, transform().localPosition(), startAngle + currentRotation_);
}

void RotatedBridge::OnResetObject() {
  BaseTrackObject::OnResetObject();
  for (WarningLight* light : lights_) light->Reset();
  startRotate_ = false;
  currentRotation_ = 0.f;
  startPending_ = movingPause = false;
  GameLog::GetLogger<RotatedBridge>().Debug("rotation angle = " + std::to_string(startAngle));
  transform().SetLocalRotation(startAngle);
  StopOtherSound();
  countdown_.Cancel();
}

// --- Endless rotators ----------------------------------------------------------------------

void SpinningTrackObject::Fields(engine::FieldVisitor& v) {
  DynamicTrackObject::Fields(v);
  v("rotationSpeed", rotationSpeed);
  v("clockwiseRotation", clockwiseRotation);
}

void SpinningTrackObject::OnAwake() {
  DynamicTrackObject::OnAwake();
  startRotation = transform().localRotation();
}

void SpinningTrackObject::OnResetObject() {
  DynamicTrackObject::OnResetObject();
  movingPause = false;
  transform().SetLocalRotation(startRotation);
}

void SpinningTrackObject::OnSetPauseObject(bool paused) {
  DynamicTrackObject::OnSetPauseObject(paused);
  movingPause = paused;
}

// At 90 degrees per second, clockwise, a frame of 0.02 s gives -1.8. A negative rotationSpeed
// reverses the direction again.
float SpinningTrackObject::StepAngle() const {
  if (movingPause) return 0.f;
  const float angle = rotationSpeed * engine::Time::deltaTime();
  return clockwiseRotation ? -angle : angle;
}

void RotationTrack::Fields(engine::FieldVisitor& v) {
  SpinningTrackObject::Fields(v);
  v("rotationPoint", rotationPoint);
}

void RotationTrack::OnAwake() {
  SpinningTrackObject::OnAwake();
  // Only the sprite is switched off; its transform is still read every frame as the pivot.
  if (rotationPoint) rotationPoint->SetEnabled(false);
}

void RotationTrack::OnFrameStep() {
  if (movingPause || !rotationPoint) return;
  const float angle = StepAngle();
  const Vector3 pivot = rotationPoint->transform().position();
  const Vector3 here = transform().position();
  // Swings the position about the pivot, then Rotate below turns the piece by the same angle, so
  // it keeps the same side towards the pivot. Turn takes radians, Rotate the angle in degrees. A
  // piece 2 to the right of the pivot turned by -90 ends up 2 below it.
  const Vector2 turned = Turn({here.x - pivot.x, here.y - pivot.y}, angle * engine::math::kDeg2Rad);
  transform().SetPosition({pivot.x + turned.x, pivot.y + turned.y, here.z});
  transform().Rotate(angle);
}

void RotationDeathObject::OnFrameStep() {
  if (!movingPause) transform().Rotate(StepAngle());
}

void Propeller::Fields(engine::FieldVisitor& v) {
  v("rotationSpeed", rotationSpeed);
  v("blades", blades);
  v("clockwiseRotation", clockwiseRotation);
}

float Propeller::bladesRotation() const { return blades ? blades->transform().localRotation() : 0.f; }

void Propeller::OnAwake() {
  BaseTrackObject::OnAwake();
  if (!blades) return;
  // The parking poses are counted from this angle in steps of 360 / bladeCount, so the blades must
  // be laid out with one straight up, evenly spaced, each a direct child of `blades`.
  startRotation = blades->transform().localRotation();
  bladeCount = static_cast<int>(blades->transform().children().size());
}

bool Propeller::IsCarNear() const {
  engine::QueryFilter2D filter;
  filter.tag = "Player";
  return engine::Physics2D::OverlapCircle(transform().position().XY(), parkingDistance, filter) != nullptr;
}

// With a car near, the blades turn on (never back) to the next pose with one blade
// straight up and hold it: the two lower blades then hang as high as they can, and the
// road under the hub is open. A car that watches sees the mill slow and stop each time.
void Propeller::OnFrameStep() {
  if (movingPause || !blades) return;
  const float step = rotationSpeed * engine::Time::deltaTime();
  // The blade count check also guards the division below.
  if (!IsCarNear() || bladeCount < 1) {
    blades->transform().Rotate(step);
    return;
  }
  const float pitch = 360.f / static_cast<float>(bladeCount);
  // How far the blades still have to turn, in their own direction, to the next open pose.
  const float from = engine::math::WrapDegrees(bladesRotation() - startRotation);
  // With three blades the pitch is 120. At 50 degrees behind the start, past is -50 and becomes
  // 70: 50 are left when turning forwards, 70 when turning backwards.
  float past = std::fmod(from, pitch);
  if (past < 0.f) past += pitch;  // behind the start pose: still measured forwards
  const float left = rotationSpeed < 0.f ? past : pitch - past;
  // Both sides of the pose are tested because rounding can leave the blades a hair before or after
  // it; just beyond it, `left` would be nearly a whole pitch and they would turn on to the next
  // pose. Setting the exact angle also keeps small errors from adding up.
  if (past < 1e-3f || pitch - past < 1e-3f) {
    blades->transform().SetLocalRotation(startRotation + std::round(from / pitch) * pitch);
    return;
  }
  // Goes at the faster of the two speeds but no further than the pose. In 0.02 s, 180 and 240
  // degrees per second give 3.6 and 4.8, so the blades turn 4.8, or just 1 if only 1 is left.
  const float turn = std::max(std::fabs(step), parkingSpeed * engine::Time::deltaTime());
  blades->transform().Rotate((rotationSpeed < 0.f ? -1.f : 1.f) * std::min(turn, left));
}

void Propeller::OnResetObject() {
  BaseTrackObject::OnResetObject();
  movingPause = false;
  if (!blades) return;
  std::uniform_real_distribution<float> start(0.f, 180.f);
  // Only the blades get the random angle; startRotation stays as it was, so the open poses don't
  // shift from one reset to the next.
  blades->transform().SetLocalRotation(startRotation + start(engine::Random::Generator()));
}

}  // namespace game
