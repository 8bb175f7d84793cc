/*
 * Runs the player's car: set-up from a catalogue record, pedals, forces, flight, death and
 * portals. Pedals set flags, effects and events, and FixedUpdate turns the flags into forces while
 * the car lives and is outside a portal. Contact reports from wheels and body meet in
 * DecideGroundedState, which starts the take-off or landing routine; these switch air control,
 * flip counting and the gravity ramp on and off. SetupPlayer belongs before ResetPlayer, because
 * the reset applies the speed and gravity scale that set-up stored.
 */
#include "game/vehicle/PlayerController.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Sprite.h"
#include "game/common/GlobalConstantsController.h"
#include "game/vehicle/DeathCause.h"
#include "game/vehicle/TrackState.h"
#include "game/vehicle/VehicleFXController.h"
#include "game/vehicle/VehicleSounds.h"
#include "game/vehicle/WheelController.h"

namespace game {

RIDGELINE_COMPONENT(PlayerController);

using engine::RigidbodyConstraints2D;
using engine::Vector2;
using engine::Vector3;

namespace {

const ConstantsData& K() { return GlobalConstantsController::Constants(); }

// Halves go to the even neighbour (the default rounding mode).
int RoundHalfEven(float v) { return static_cast<int>(std::nearbyint(v)); }

constexpr const char* kSoundsChild = "Sounds";

}  // namespace

void PlayerController::Fields(engine::FieldVisitor& v) {
  v("vehicleRigidbody", vehicleRigidbody);
  v("carGroup", carGroup);
  v("vehicleBodyGroup", vehicleBodyGroup);
  v("VehicleGraphics", vehicleGraphics);
  v("vehicleWheels", vehicleWheels);
  v("FXController", FXController);
  v("engineSoundClip", engineSoundClip);
  v("engineSoundVolume", engineSoundVolume);
}

// --- Creation and set-up ---------------------------------------------------------------

void PlayerController::Awake() {
  if (!vehicleRigidbody) vehicleRigidbody = gameObject()->GetComponent<engine::Rigidbody2D>();
  CreateSoundSources();
  for (WheelController* wheel : vehicleWheels) {
    if (!wheel) continue;
    // A wheel already tied to a player keeps that tie; the others get it before their own set-up
    // runs.
    if (!wheel->player) wheel->player = this;
    wheel->SetupWheel();
  }
  isALive = true;
  isMove = false;
}

// The sources live on a child made inactive while they are configured, so neither tries
// to play before it has a clip.
void PlayerController::CreateSoundSources() {
  engine::GameObject* holder = nullptr;
  for (const auto& child : transform().children())
    if (child->name() == kSoundsChild) holder = child.get();
  if (!holder) {
    holder = engine::GameObject::Create(kSoundsChild, &transform());
    holder->SetActive(false);
    auto* engineSource = holder->AddComponent<engine::AudioSource>();
    engineSource->priority = 2;
    engineSource->loop = true;
    engineSource->playOnAwake = false;
    engineSource->outputGroup = "Sounds";
    engineSource->volume = 0.f;
    auto* otherSource = holder->AddComponent<engine::AudioSource>();
    otherSource->priority = 4;
    otherSource->loop = false;
    otherSource->playOnAwake = false;
    otherSource->outputGroup = "Sounds";
    holder->SetActive(true);
  }
  // The order of the components decides their roles: the first source is the engine, the second
  // plays the other sounds. A "Sounds" child that already exists in the template is used as it is,
  // so it has to follow the same order.
  auto sources = holder->GetComponents<engine::AudioSource>();
  engineSound.Attach(sources.size() > 0 ? sources[0] : nullptr);
  otherAudioSource = sources.size() > 1 ? sources[1] : nullptr;
}

void PlayerController::SetupPlayer(const VehicleEntity* entity, const engine::Transform* startMarker,
                                   const engine::Transform* finishMarker) {
  // The track scale applies to speeds, forces and drags, but not to mass or gravity scale. With a
  // scale of 0.5, a SpeedLimit of 40 gives a maxSpeed of 20.
  const float s = K().VehicleTrackScale;
  trackStartPositionX = startMarker ? startMarker->position().x : 0.f;
  // Missing markers fall back to 0 and 1, which keeps the track length that ReportDistance divides
  // by at 1 instead of 0.
  trackFinishPositionX = finishMarker ? finishMarker->position().x : 1.f;
  if (entity) {
    vehicleEntity = *entity;
    hasEntity = true;
    speed = currentSpeed = s * entity->AccelerationForce;
    maxSpeed = s * entity->SpeedLimit;
    maxAngularVelocity = s * entity->MaxAngularVelocity;
    breakingForce = s * entity->BreakingForce;
    torque = s * entity->Torque;
    gravityScale = entity->GravityScale;
    if (vehicleRigidbody) {
      vehicleRigidbody->SetMass(entity->Mass);
      vehicleRigidbody->SetLinearDrag(s * entity->LinearDrag);
      vehicleRigidbody->SetAngularDrag(s * entity->AngularDrag);
    }
    if (vehicleWheels.size() > 1) {
      // Wheel 0 is the back wheel and wheel 1 the forward one, so their order in the template
      // matters. Further wheels keep the friction and bounciness they came with.
      for (size_t i = 0; i < 2; ++i) {
        engine::CircleCollider2D* collider = vehicleWheels[i] ? vehicleWheels[i]->CircleCollider() : nullptr;
        if (!collider) continue;
        engine::PhysicsMaterial2D material = collider->material();
        material.bounciness = entity->WheelBouncing;
        material.friction = i == 0 ? entity->BackWheelFriction : entity->ForwardWheelFriction;
        collider->SetMaterial(material);
      }
    }
    engineSound.Setup(entity->Type, engineSoundClip, engineSoundVolume);
  }
  // The catalogue measured this template when it loaded; a car without a catalogue
  // record (tests, tools) measures its own sprites.
  const PreparedVehicleGraphics* prepared =
      entity ? VehicleAssets::GetVehicleGraphics<PreparedVehicleGraphics>(entity->Id) : nullptr;
  if (prepared) vehicleGraphics.Setup(*prepared);
  else vehicleGraphics.Setup();
}

// --- Reset, start, pause ---------------------------------------------------------------

void PlayerController::ResetPlayer(Vector3 position) {
  // Ends a portal trip, take-off or landing first, so none of them can go on moving or switching
  // the car after it has been placed anew.
  StopAllRoutines();
  isGrounded = isWheelsGrounded = isAllWheelsGrounded = isBodyGrounded = false;
  isALive = true;
  isMove = false;
  ReleasePedals();

  if (vehicleRigidbody) {
    // Body and transform are both set, so code that reads either one sees the new place without
    // waiting for a physics step.
    vehicleRigidbody->SetPosition({position.x, position.y});
    vehicleRigidbody->SetRotation(0.f);
  }
  transform().SetPosition(position);
  transform().SetRotation(0.f);
  vehicleMaxDistance = 0;
  vehicleStartPositionX = position.x;
  // Raised even if the distance was already 0, so listeners start the new run from a known value.
  onDistanceChanged(0);
  onDistanceProgressChanged(0.f);

  if (vehicleRigidbody) {
    vehicleRigidbody->SetConstraints(RigidbodyConstraints2D::None);
    vehicleRigidbody->SetVelocity({});
    vehicleRigidbody->SetAngularVelocity(0.f);
    vehicleRigidbody->SetGravityScale(gravityScale);
  }

  if (FXController) {
    FXController->LandingEffect(false);
    FXController->Smoke(false);
    FXController->Explosions(false);
    FXController->RotationEffect(false);
  }
  if (otherAudioSource) otherAudioSource->Stop();
  engineSound.Play(false);

  for (WheelController* wheel : vehicleWheels) {
    if (!wheel) continue;
    wheel->ResetWheel();
    wheel->SetPhysicForces(this, false);
  }
  // Undoes the hiding done by Die; SetVisible further down does the same for a car reset in the
  // middle of a portal.
  if (vehicleBodyGroup) vehicleBodyGroup->SetActive(true);

  currentSpeed = speed;
  inSidePortal = false;
  velocity = {};
  angularVelocity = 0.f;
  canRotate = canGravityScale = isFalling = false;
  // Stops once more whatever the events and wheel resets above may have started. Clearing the
  // handles matters as much: DecideGroundedState starts nothing while a handle is set, so a stale
  // one would block the first landing or take-off of the new run.
  StopAllRoutines();
  takeOffRoutine = {};
  landingRoutine = {};

  SetVisible(true);
  engineSound.Reset();
  PlayOtherSound(VehicleSounds::START_CAR);
}

void PlayerController::OnStartLevel() {
  if (vehicleRigidbody) vehicleRigidbody->SetConstraints(RigidbodyConstraints2D::None);
  if (otherAudioSource) otherAudioSource->Stop();
  engineSound.Play(false);
}

void PlayerController::SetPause(bool paused) {
  // A second pause would save the frozen (zero) motion over the real one.
  if (paused == isPaused) return;
  isPaused = paused;
  if (!vehicleRigidbody) return;
  if (paused) {
    // Saved before the freeze, since the body's motion cannot be read back from it afterwards.
    velocity = vehicleRigidbody->velocity();
    angularVelocity = vehicleRigidbody->angularVelocity();
    isMovingBeforePaused = isMove;
    vehicleRigidbody->SetConstraints(RigidbodyConstraints2D::FreezeAll);
  } else {
    // A wreck or a car between portals stays held; everything else moves again, the
    // rest freeze from before the start included. The constraints go first: freeing the
    // rotation clears the body's spin.
    const bool held = !isALive || inSidePortal;
    vehicleRigidbody->SetConstraints(held ? RigidbodyConstraints2D::FreezeAll : RigidbodyConstraints2D::None);
    isMove = isMovingBeforePaused;
    if (!held) {
      vehicleRigidbody->SetVelocity(velocity);
      vehicleRigidbody->SetAngularVelocity(angularVelocity);
    }
  }
  // Runs on pausing and on resuming, so a pedal held across either has to be pressed again before
  // its flag is set.
  ReleasePedals();
}

// --- Pedals ----------------------------------------------------------------------------

const PlayerController::PedalRole PlayerController::kPedals[2] = {
    {&PlayerController::isTapRight, &PlayerController::onGasPressed, &PlayerController::onTurnBackPressed, true},
    {&PlayerController::isTapLeft, &PlayerController::onBrakePressed, &PlayerController::onTurnForwardPressed, false},
};

bool PlayerController::PedalsLocked() const {
  return !isALive || TrackState::IsPlayerCrossFinishLine() || TrackState::IsTrackFinished();
}

bool PlayerController::IsVehicleMoving() const {
  return vehicleRigidbody && vehicleRigidbody->velocity().Normalized() != Vector2{};
}

// Releasing the brake while the gas is held drives on; releasing the gas while the brake
// is held leaves the car as it is.
void PlayerController::Press(EPedal pedal, bool down) {
  // While locked, releases are ignored as well as presses; a flag still set then stays set until
  // ReleasePedals clears it.
  if (PedalsLocked()) return;
  // The pedal's value is the index into kPedals, so the table has to keep the order of the enum.
  const PedalRole& role = kPedals[pedal];
  this->*role.isTap = down;
  if (down) {
    Engage(pedal);
    return;
  }
  (this->*role.onGroundPressed)(false);
  (this->*role.onAirPressed)(false);
  if (!isTapRight && !isTapLeft) Idle();
  else if (pedal == BRAKE) Engage(GAS);
}

// On the ground the gas drives (smoke, engine) and the brake slows down; in the air either
// pedal turns the car, with the fire on.
void PlayerController::Engage(EPedal pedal) {
  const PedalRole& role = kPedals[pedal];
  isMove = true;
  if (isGrounded) {
    if (FXController) FXController->Smoke(role.drives);
    engineSound.Play(role.drives);
    // Braking picks its sound by speed. With a maxSpeed of 20 the limit is 0.7 * 20 = 14: braking
    // at 15 plays VEHICLE_SLOW_DOWN, at 10 the short one, and a standing car plays neither.
    // IsVehicleMoving also ensures that the body exists before it is read.
    if (role.drives) currentSpeed = speed;
    else if (IsVehicleMoving())
      PlayOtherSound(vehicleRigidbody->velocity().Magnitude() >= 0.7f * maxSpeed ? VehicleSounds::VEHICLE_SLOW_DOWN
                                                                                 : VehicleSounds::VEHICLE_SLOW_DOWN_SHORT);
  }
  // From here the pedal is announced twice with opposite flags, so switching between ground and
  // air turns one role off as it turns the other on.
  if (FXController) FXController->RotationEffect(!isGrounded);
  (this->*role.onGroundPressed)(isGrounded);
  (this->*role.onAirPressed)(!isGrounded);
}

// Tells listeners which pedals are held as ground pedals (gas, brake) or air pedals.
void PlayerController::AnnouncePedals(bool grounded) {
  // Sends all four events each time. With only the gas held on the ground, onGasPressed gets true
  // and the other three get false, which clears roles left over from the previous state.
  for (const PedalRole& role : kPedals) {
    (this->*role.onGroundPressed)(grounded && this->*role.isTap);
    (this->*role.onAirPressed)(!grounded && this->*role.isTap);
  }
}

void PlayerController::ReleasePedals() {
  // The flags are cleared before the announcement, so every listener hears false whatever the
  // argument says. isMove and the engine are left to the caller.
  isTapRight = isTapLeft = false;
  AnnouncePedals(false);
}

void PlayerController::Idle() {
  isMove = false;
  if (FXController) {
    FXController->Smoke(false);
    FXController->RotationEffect(false);
  }
  engineSound.Play(false);
  currentSpeed = speed;
}

void PlayerController::StopMoving() {
  // Does nothing once the pedals are locked, so callers that end a run have to call it before they
  // report the death or the finish.
  if (!isMove || PedalsLocked()) return;
  Idle();
}

// --- Physics step ----------------------------------------------------------------------

void PlayerController::FixedUpdate() {
  if (!isALive || inSidePortal || !vehicleRigidbody) return;
  // Read once before any force is applied, so reporting, braking and fall detection in this step
  // all work from the same velocity.
  const Vector2 v = vehicleRigidbody->velocity();
  ReportSpeed(v);
  ReportDistance();
  if (isMove) {
    if (!isGrounded) {
      // In the air a single call covers both pedals. On the ground the brake is tested first, so
      // it wins when both are held.
      AirControl();
    } else if (isTapLeft) {
      if (IsVehicleMoving()) Brake(v);
      else StopMoving();
    } else if (isTapRight) {
      Accelerate(v);
    }
  }
  if (!isGrounded) {
    if (canRotate) {
      flips.Track(CurrentAngle());
      DetectFall(v);
    }
    // The ramp adds a step on each call, so without the pause test gravity would keep growing
    // while the car hangs frozen.
    if (canGravityScale && !isPaused) RampGravity();
  } else if (IsVehicleMoving()) {
    SpinWheels();
  }
}

void PlayerController::ReportSpeed(Vector2 v) {
  const float magnitude = v.Magnitude();
  // The HUD number is capped and sent only when it changes, while onSpeedChanged gets the raw
  // speed each step. With a maxSpeed of 20, a speed of 23.4 shows 20 but is reported as 23.4; 12.5
  // shows 12 and 13.5 shows 14. The inner max keeps the clamp range valid for a negative limit.
  const int hudSpeed = RoundHalfEven(engine::math::Clamp(magnitude, 0.f, std::max(maxSpeed, 0.f)));
  if (hudSpeed != vehicleInstantSpeed) {
    vehicleInstantSpeed = hudSpeed;
    onSpeedHUDChanged(hudSpeed);
  }
  onSpeedChanged(magnitude);
}

void PlayerController::ReportDistance() {
  const float x = transform().position().x;
  const int d = RoundHalfEven((x - vehicleStartPositionX) / DISTANCE_ROUND);
  // Only a new farthest point counts, so rolling back neither lowers the distance nor counts the
  // same stretch twice.
  if (d > vehicleMaxDistance) {
    vehicleMaxDistance = d;
    onDistanceChanged(d);
  }
  // Progress follows the present position, so unlike the distance it can fall, and it is not
  // clamped to 0..1. With the start at 10 and the finish at 110, x = 35 gives 0.25.
  if (TrackState::IsSimpleTrack())
    onDistanceProgressChanged((x - trackStartPositionX) / (trackFinishPositionX - trackStartPositionX));
}

// The gas stops pushing above MaxSpeed; slopes and momentum may still carry the car faster.
void PlayerController::Accelerate(Vector2 v) {
  if (v.Magnitude() > maxSpeed) return;
  // Pushes along the car's own right side, so on a slope the force follows the body's tilt instead
  // of the horizontal.
  vehicleRigidbody->AddForce(transform().right().Normalized() * currentSpeed);
}

// Each axis moves towards 0 and stops there: the brake never reverses the car.
void PlayerController::Brake(Vector2 v) {
  if (v.Magnitude() == 0.f) return;
  auto towardsZero = [this](float c) {
    // breakingForce is taken off the velocity directly, once per step and per axis. With a value
    // of 2, a velocity of (5, -1) becomes (3, 0): the y part would pass 0 and is stopped there.
    if (c > 0.f) return std::max(0.f, c - breakingForce);
    if (c < 0.f) return std::min(0.f, c + breakingForce);
    return 0.f;
  };
  vehicleRigidbody->SetVelocity({towardsZero(v.x), towardsZero(v.y)});
}

void PlayerController::AirControl() {
  if (!canRotate) return;
  // Above the limit neither pedal adds torque, whichever way the car spins, until the spin has
  // dropped to the limit again.
  if (std::fabs(vehicleRigidbody->angularVelocity()) > maxAngularVelocity) return;
  // Brake: clockwise, nose down (a forward flip heading right); gas: nose up.
  vehicleRigidbody->AddTorque(isTapLeft ? -torque : torque);
}

void PlayerController::RampGravity() {
  const float lower = gravityScale;
  // Keeps the range valid for a car whose own gravity scale exceeds MAX_GRAVITY_SCALE; both ends
  // are then equal and its gravity stays as it is.
  const float upper = std::max(MAX_GRAVITY_SCALE, lower);
  vehicleRigidbody->SetGravityScale(
      engine::math::Clamp(vehicleRigidbody->gravityScale() + GRAVITY_SCALE_STEP, lower, upper));
}

void PlayerController::SpinWheels() {
  // The wheels turn by a fixed angle per step, twice as fast while a pedal is engaged, and not in
  // proportion to the speed.
  const float step = isMove ? 2.f * WHEEL_ROTATE_ANGLE : WHEEL_ROTATE_ANGLE;
  wheelsRotationAngle -= step;
  // Restarts at a full turn and drops the remainder: from 5 with a step of 10 the angle goes to -5
  // and then to 360.
  if (wheelsRotationAngle <= 0.f) wheelsRotationAngle = 360.f;
  // The wheel sprites turn, on objects of their own below the wheels: the wheels' circle
  // colliders need no re-check each step for a turn that changes nothing.
  for (engine::SpriteRenderer* sprite : vehicleGraphics.vehicleWheels)
    if (sprite) sprite->transform().SetLocalRotation(wheelsRotationAngle);
}

float PlayerController::CurrentAngle() const { return engine::math::WrapDegrees(transform().rotation()); }

void PlayerController::DetectFall(Vector2 v) {
  // Reports a fall once per flight. isFalling holds it back until a landing, a new take-off or a
  // reset clears the flag, and the limit just above 0 lets the top of a jump count as the start of
  // the fall.
  if (!canRotate || isFalling || v.y >= 0.1f) return;
  isFalling = true;
  onFallDown();
}

// --- Ground and air --------------------------------------------------------------------

void PlayerController::UpdateGroundedCollisionByWheels() {
  if (!isALive || inSidePortal) return;
  // Null wheels are skipped and affect neither result. One touching wheel is enough for the car to
  // be grounded; the rest freeze before the start asks for all of them.
  bool any = false, all = true;
  for (const WheelController* wheel : vehicleWheels) {
    if (!wheel) continue;
    any = any || wheel->IsGrounded();
    all = all && wheel->IsGrounded();
  }
  isWheelsGrounded = any;
  isAllWheelsGrounded = all;
  DecideGroundedState();
}

void PlayerController::UpdateGroundedCollisionByVehicleBody(bool vehicleOnGround) {
  if (!isALive || inSidePortal) return;
  isBodyGrounded = vehicleOnGround;
  DecideGroundedState();
}

// A handle is cleared only here, at reset and on portal entry: a routine that ran to its
// end keeps its handle, so repeated contact reports start nothing new.
void PlayerController::DecideGroundedState() {
  // Wheels and body report separately, so the car is airborne only when both are off the ground.
  isGrounded = isWheelsGrounded || isBodyGrounded;
  if (!isGrounded) {
    // A bounce during the landing delay stops the routine before it reports its flips, so they are
    // reported here. If it had already finished, the counter was reset and this second report
    // raises nothing.
    if (landingRoutine) {
      StopLandingRoutine();
      ReportFlips();
    }
    if (!takeOffRoutine) {
      takeOffRoutine = StartRoutine(TakeOffRoutine());
      // The all-ones value marks the routine as done; an empty handle would make the next contact
      // report start it again.
      if (!takeOffRoutine) takeOffRoutine = engine::RoutineHandle{~uint64_t{0}};  // ran to its end at once
    }
  } else {
    if (takeOffRoutine) StopTakeOffRoutine();
    if (!landingRoutine) {
      landingRoutine = StartRoutine(LandingRoutine());
      if (!landingRoutine) landingRoutine = engine::RoutineHandle{~uint64_t{0}};
    }
  }
}

// Leaves canRotate untouched on purpose of order: LandingRoutine starts right after this and reads
// the flag to learn whether a flight was confirmed.
void PlayerController::StopTakeOffRoutine() {
  StopRoutine(takeOffRoutine);
  takeOffRoutine = {};
}

void PlayerController::StopLandingRoutine() {
  StopRoutine(landingRoutine);
  landingRoutine = {};
}

void PlayerController::AbortTakeOff() {
  canGravityScale = canRotate = isFalling = false;
  TouchGroundProcessing();
}

engine::Routine PlayerController::TakeOffRoutine() {
  // Read before the first wait, because PortalRoutine holds exitingPortal true only around the
  // call that leads here. With a delay of 0.4 seconds, onTakeOffHUD comes after 0.2 and air
  // control after 0.4.
  const double half = 0.5 * (exitingPortal ? K().VehicleRotateAfterPortalDelay : K().VehicleRotateDelay);
  canGravityScale = canRotate = isFalling = false;
  if (isGrounded || inSidePortal) {
    TouchGroundProcessing();
    co_return;
  }
  co_await engine::WaitSeconds(half);
  // The state is checked again after each wait, since the car may have landed or entered a portal
  // meanwhile; going on would switch on air control for a car that is no longer flying.
  if (isGrounded || inSidePortal) {
    AbortTakeOff();
    co_return;
  }
  // Held pedals change from gas and brake to turning the car, but only once the race has started.
  if (TrackState::IsTrackStarted()) AnnouncePedals(false);
  onTakeOffHUD();
  co_await engine::WaitSeconds(half);
  if (isGrounded || inSidePortal) {
    AbortTakeOff();
    co_return;
  }
  canRotate = true;
  if (FXController) {
    FXController->Smoke(false);
    FXController->RotationEffect(isMove);
  }
  // Flip counting starts from the angle at this moment, so tilting during the delay is not
  // counted.
  flips.Start(CurrentAngle());
  onTakeOff();
  co_await engine::WaitSeconds(K().VehicleGravityScaleDelay);
  if (isGrounded || inSidePortal) {
    AbortTakeOff();
    co_return;
  }
  // From here FixedUpdate raises the gravity scale step by step; LandingRoutine or HoldStill puts
  // it back.
  canGravityScale = true;
  co_await engine::WaitSeconds(K().VehicleFlightHideEffectsDelay);
  if (isGrounded || inSidePortal) {
    AbortTakeOff();
    co_return;
  }
  engineSound.Play(false);
}

engine::Routine PlayerController::LandingRoutine() {
  // Dust only after a confirmed flight, not after every bump of a wheel.
  const bool wasFlying = canRotate;
  // Takes back what the ramp added during the flight, so the car drives with its own gravity
  // scale.
  if (vehicleRigidbody) vehicleRigidbody->SetGravityScale(gravityScale);
  currentSpeed = speed;
  // With the brake held, smoke and engine are left as they are, so a landing does not start them
  // as if the gas were pressed.
  if (!isTapLeft) {
    engineSound.Play(isMove);
    if (FXController) FXController->Smoke(isMove);
  }
  if (FXController) {
    FXController->RotationEffect(false);
    if (wasFlying) FXController->LandingEffect(true);
  }
  if (wasFlying) PlayOtherSound(VehicleSounds::VEHICLE_LANDING);
  // Cleared before the wait, so air control, flip tracking and the ramp stop at first contact
  // while the landing itself is still to be confirmed.
  canGravityScale = canRotate = isFalling = false;
  co_await engine::WaitSeconds(K().VehicleTouchedGroundDelay);
  TouchGroundProcessing();
}

void PlayerController::ReportFlips() {
  const int forward = flips.ForwardCountRotation(), back = flips.BackCountRotation();
  if (forward > 0) onForwardRotated(forward);
  if (back > 0) onBackRotated(back);
  // The combined event comes on top of the single ones: 2 forward and 1 back raise
  // onForwardRotated(2), onBackRotated(1) and onForwardBackRotated. The reset then keeps the same
  // flips from being reported twice.
  if (forward > 0 && back > 0) onForwardBackRotated();
  flips.Reset();
}

void PlayerController::TouchGroundProcessing() {
  ReportFlips();
  const bool started = TrackState::IsTrackStarted();
  // A freshly placed car rests until OnStartLevel lifts the freeze.
  if (!started && isAllWheelsGrounded && vehicleRigidbody)
    vehicleRigidbody->SetConstraints(RigidbodyConstraints2D::FreezeAll);
  // Held pedals become gas and brake again, the counterpart of the announcement in TakeOffRoutine.
  if (started) AnnouncePedals(true);
  onTouchedGround();
  onTouchedGroundHUD();
}

// --- Triggers, death, portals ----------------------------------------------------------

void PlayerController::OnTriggerEnter2D(engine::Collider2D* other) {
  if (!other) return;
  if (TrackState::IsPlayerCrossFinishLine() || TrackState::IsTrackFinished() || !isALive || inSidePortal) return;
  engine::GameObject* trigger = other->gameObject();
  // May be null, since not every trigger carries such a component; each use below tests it first.
  auto* object = trigger->GetComponent<ITrackObjectActions>();
  const std::string& tag = trigger->tag();
  if (tag == "SoftCurrency" || tag == "CollectableObject" || tag == "TrackRoadSignHint" || tag == "TrackCheckpoint") {
    if (object && object->IsObjectActive()) object->ActionObject();
  } else if (tag == "TrackHint") {
    if (object && object->IsObjectActive()) object->ActionObject();
    engineSound.Play(false);
    if (FXController) {
      FXController->Smoke(false);
      FXController->RotationEffect(false);
    }
  } else if (tag == "DeathGround" || tag == "Trap") {
    if (isALive) LogDeath(*this, *other);
    onCrash();
    // Has to come before PlayerDied: once the car is dead the pedals are locked and StopMoving
    // would return without idling the engine.
    StopMoving();
    ReleasePedals();
    TrackState::PlayerDied();
  } else if (tag == "EndTrack") {
    // Called before the object's action, because StopMoving does nothing once that action has
    // marked the finish line as crossed.
    StopMoving();
    if (object) object->ActionObject();
  } else if (tag == "PortalEntrance") {
    if (TrackState::IsPlayerInsidePortal()) return;
    // Flips from a flight that ends in a portal are dropped, not reported.
    flips.Reset();
    if (object) object->ActionObject();
  }
}

void PlayerController::HoldStill(int32_t constraints) {
  if (!vehicleRigidbody) return;
  // Constraints go before the motion, as in SetPause. Resetting the gravity scale also ends any
  // ramp in progress.
  vehicleRigidbody->SetConstraints(constraints);
  vehicleRigidbody->SetVelocity({});
  vehicleRigidbody->SetAngularVelocity(0.f);
  vehicleRigidbody->SetGravityScale(gravityScale);
}

void PlayerController::Die() {
  // A second death report for the same wreck ends here, so the explosion and crash sound play once
  // per life.
  if (!isALive) return;
  for (WheelController* wheel : vehicleWheels)
    if (wheel) wheel->SetPhysicForces(this, true);
  if (FXController) {
    FXController->LandingEffect(false);
    FXController->Smoke(false);
    FXController->RotationEffect(false);
    FXController->Explosions(true);
  }
  // Stops the source that the crash sound is about to use, so the order of these two calls
  // matters.
  StopSounds();
  PlayOtherSound(VehicleSounds::VEHICLE_CRASH);
  // With isALive false, later contact reports return early and cannot restart the routines stopped
  // below.
  isALive = isMove = false;
  flips.Reset();
  // A flight cut short reports nothing: its routines end with the car.
  StopTakeOffRoutine();
  StopLandingRoutine();
  if (vehicleBodyGroup) vehicleBodyGroup->SetActive(false);
  HoldStill(RigidbodyConstraints2D::FreezeAll);
}

void PlayerController::MoveThroughPortal(Vector3 innerPortalPosition, Vector3 exitPortalPosition,
                                         const engine::Transform* portalEntrance, const engine::Transform* portalExit) {
  (void)portalEntrance;
  // Saved before HoldStill sets the velocity to 0; PortalRoutine needs the entry speed for the way
  // out.
  vehicleVelocityDrivingIntoPortal = VehicleVelocity();
  HoldStill(RigidbodyConstraints2D::FreezeAll);
  StopTakeOffRoutine();
  StopLandingRoutine();
  const float exitAngle = portalExit ? portalExit->rotation() : 0.f;
  Vector2 exitDirection = portalExit ? portalExit->right().Normalized() : Vector2{1.f, 0.f};
  // Guards against a zero direction, which would leave the car without any speed at the exit.
  if (exitDirection == Vector2{}) exitDirection = {1.f, 0.f};
  StartRoutine(PortalRoutine(innerPortalPosition, K().TimeMovementIntoPortal, exitPortalPosition,
                             K().TimeMovementBetweenPortal, exitAngle, exitDirection));
}

engine::Routine PlayerController::PortalRoutine(Vector3 firstTarget, float firstDuration, Vector3 secondTarget,
                                                float secondDuration, float exitAngle, Vector2 exitDirection) {
  auto place = [this](Vector3 p) {
    if (vehicleRigidbody) vehicleRigidbody->SetPosition({p.x, p.y});
    else transform().SetPosition({p.x, p.y, transform().position().z});
  };
  // A zero duration means the stage is over at its first step.
  auto advance = [](float t, float duration) {
    // Progress is the share of the duration that one fixed step covers: with a step of 0.02 and a
    // duration of 0.5, t grows by 0.04 each time.
    return duration > 0.f ? t + engine::Time::fixedDeltaTime() / duration : 1.f;
  };
  canRotate = false;
  isMove = false;
  // From here FixedUpdate, contact reports and triggers ignore the car, so only this routine moves
  // it.
  inSidePortal = true;
  isGrounded = false;
  const Vector3 from = transform().position();
  float t = 0.f;
  vehicleGraphics.SetAlpha(1.f);
  co_await engine::NextFixedStep();
  // First stage: the car slides towards the inner portal point and fades as it goes, at t = 0.25
  // to an alpha of 0.75.
  for (t = advance(t, firstDuration); t < 1.f; t = advance(t, firstDuration)) {
    vehicleGraphics.SetAlpha(1.f - t);
    place(Vector3::Lerp(from, firstTarget, t));
    co_await engine::NextFixedStep();
  }
  SetVisible(false);
  if (FXController) {
    FXController->Smoke(false);
    FXController->RotationEffect(false);
  }
  EngineMute(true);
  PlayOtherSound(VehicleSounds::ENTRANCE_INTO_PORTAL);
  onIntoPortal(true);
  // The loop ends before t = 1 is drawn, so the end point is set explicitly, and the second stage
  // starts exactly there.
  place(firstTarget);
  co_await engine::NextFixedStep();
  // Second stage: the hidden, muted car travels towards the exit position.
  for (t = advance(0.f, secondDuration); t < 1.f; t = advance(t, secondDuration)) {
    place(Vector3::Lerp(firstTarget, secondTarget, t));
    co_await engine::NextFixedStep();
  }
  vehicleGraphics.SetAlpha(1.f);
  SetVisible(true);
  EngineMute(false);
  // Lifts the freeze before rotation and velocity are set, since freeing the rotation clears the
  // spin.
  HoldStill(RigidbodyConstraints2D::None);
  if (vehicleRigidbody) {
    vehicleRigidbody->SetRotation(exitAngle);
    // The car leaves as fast as it entered but not slower than the minimum, and in the exit's
    // direction whatever its direction on entry.
    const float out = std::max(PORTAL_OUT_MIN_VELOCITY, vehicleVelocityDrivingIntoPortal.Magnitude());
    vehicleRigidbody->SetVelocity(exitDirection * out);
    vehicleRigidbody->SetAngularVelocity(0.f);
  }
  // Pedals can change during the trip, so movement is worked out from the present flags and not
  // from those at entry.
  isMove = isTapLeft || isTapRight;
  onIntoPortal(false);
  // Has to be false before the wheel update below, which returns at once for a car inside a
  // portal.
  inSidePortal = false;
  TrackState::PlayerExitedFromPortal();
  // A car that comes out in the air is in flight whatever its pedals: the take-off
  // confirms it (air control, flip counting, the gravity ramp, the take-off events)
  // after the shorter delay of a portal. The body's contacts were not heard inside.
  isBodyGrounded = false;
  exitingPortal = true;
  UpdateGroundedCollisionByWheels();
  exitingPortal = false;
}

// --- Sound and visibility --------------------------------------------------------------

void PlayerController::StopSounds() {
  if (otherAudioSource) otherAudioSource->Stop();
  engineSound.Stop();
}

void PlayerController::SetVisible(bool visible) {
  if (carGroup) carGroup->SetActive(visible);
}

void PlayerController::EngineMute(bool muted) { engineSound.Mute(muted); }

void PlayerController::Update() {
  // The note follows the driven wheels, which roll at the car's speed on the ground; in
  // the air they keep the speed they left with.
  if (isGrounded && vehicleRigidbody) engineSound.FollowWheels(vehicleRigidbody->velocity().Magnitude(), maxSpeed);
  // Runs in the air as well, so a fade begun on the ground goes on after take-off.
  engineSound.UpdateFade();
}

void PlayerController::PlayOtherSound(const char* preset) {
  // A disabled or inactive source is skipped, so the request is dropped and not kept for later.
  if (VehicleSounds::AreSoundsMuted() || !otherAudioSource || !otherAudioSource->isActiveAndEnabled()) return;
  VehicleSounds::PlayOneShot(*otherAudioSource, preset);
}

engine::Vector2 PlayerController::VehicleVelocity() const {
  return vehicleRigidbody ? vehicleRigidbody->velocity() : Vector2{};
}

}  // namespace game
