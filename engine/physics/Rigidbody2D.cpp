/*
 * Gives a game object a Box2D body through record_, which is set while the component is enabled.
 * With a record, velocity and pose come from the body and setters act on it; without one, they use
 * the component's fields or the transform, and forces are dropped. The next enable builds a new
 * body from those fields. Angles are degrees in the public calls and radians in Box2D. Queries
 * about mass centre, inertia or attached shapes run Flush first, because collider changes are only
 * queued.
 */
#include "engine/physics/Rigidbody2D.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/internal/PhysicsWorldImpl.h"

namespace engine {

RIDGELINE_COMPONENT(Rigidbody2D);

using detail::FromB2;
using detail::ToB2;

Rigidbody2D::Rigidbody2D() = default;
Rigidbody2D::~Rigidbody2D() = default;

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
  if (type == bodyType_) return;
  bodyType_ = type;
  if (record_) world_->impl().RigidbodyTypeChanged(*this);
}

// Without a body the value just waits, as enabling marks the mass for computing.
void Rigidbody2D::SetMass(float mass) {
  mass_ = mass;
  if (record_) world_->impl().ApplyMass(*record_);
}

void Rigidbody2D::SetLinearDrag(float drag) {
  linearDrag_ = drag;
  if (record_) record_->body->SetLinearDamping(drag);
}

void Rigidbody2D::SetAngularDrag(float drag) {
  angularDrag_ = drag;
  if (record_) record_->body->SetAngularDamping(drag);
}

void Rigidbody2D::SetGravityScale(float scale) {
  gravityScale_ = scale;
  if (!record_) return;
  record_->body->SetGravityScale(scale);
  // A sleeping body would not feel the new scale until something else woke it.
  record_->body->SetAwake(true);
}

Vector2 Rigidbody2D::velocity() const { return record_ ? FromB2(record_->body->GetLinearVelocity()) : velocity_; }

// While a body is live velocity_ goes stale, and PullLiveState brings it up to date.
void Rigidbody2D::SetVelocity(Vector2 velocity) {
  if (record_) {
    record_->body->SetLinearVelocity(ToB2(velocity));
  } else {
    velocity_ = velocity;
  }
}

float Rigidbody2D::angularVelocity() const {
  return record_ ? record_->body->GetAngularVelocity() * math::kRad2Deg : angularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
  if (record_) {
    record_->body->SetAngularVelocity(degreesPerSecond * math::kDeg2Rad);
  } else {
    angularVelocity_ = degreesPerSecond;
  }
}

Vector2 Rigidbody2D::GetPointVelocity(Vector2 worldPoint) const {
  return record_ ? FromB2(record_->body->GetLinearVelocityFromWorldPoint(ToB2(worldPoint))) : velocity_;
}

void Rigidbody2D::SetConstraints(int32_t flags) {
  // Bits outside FreezeAll are dropped.
  constraints_ = flags & RigidbodyConstraints2D::FreezeAll;
  if (!record_) return;
  // The hold point is wherever the body is now, and WriteBack returns frozen axes to it.
  frozenPosition_ = position();
  b2Body* body = record_->body;
  const bool fixed = (constraints_ & RigidbodyConstraints2D::FreezeRotation) != 0;
  if (body->IsFixedRotation() != fixed) {
    body->SetFixedRotation(fixed);
    world_->impl().ApplyMass(*record_);  // Box2D recomputed it from the shapes' density
  }
}

void Rigidbody2D::SetInterpolation(bool on) {
  if (on == interpolation_) return;
  interpolation_ = on;
  if (record_) world_->impl().SetInterpolated(on);
}

Vector2 Rigidbody2D::position() const {
  if (record_) return FromB2(record_->body->GetPosition());
  return transform().position().XY();
}

float Rigidbody2D::rotation() const {
  if (record_) return record_->body->GetAngle() * math::kRad2Deg;
  return transform().rotation();
}

// Takes effect at once on body and transform, unlike MovePosition, which waits for the next step.
void Rigidbody2D::SetPosition(Vector2 position) {
  if (!record_) {
    transform().SetPosition({position.x, position.y, transform().position().z});
    return;
  }
  world_->impl().Place(*record_, ToB2(position), record_->body->GetAngle());
}

void Rigidbody2D::SetRotation(float degrees) {
  if (!record_) {
    transform().SetRotation(degrees);
    return;
  }
  world_->impl().Place(*record_, record_->body->GetPosition(), degrees * math::kDeg2Rad);
}

// PrepareBodies uses the target in the next step: a kinematic body travels there and pushes what
// it meets, others jump. A second call before that step replaces the first target.
void Rigidbody2D::MovePosition(Vector2 position) {
  if (!record_) {
    SetPosition(position);
    return;
  }
  moveQueued_ = true;
  moveTarget_ = position;
}

void Rigidbody2D::MoveRotation(float degrees) {
  if (!record_) {
    SetRotation(degrees);
    return;
  }
  rotateQueued_ = true;
  rotateTarget_ = degrees * math::kDeg2Rad;
}

// An impulse changes the velocity at once, while a force acts over the next step. Passing true
// wakes a sleeping body, which would otherwise ignore either.
void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
  if (!record_) return;
  if (mode == ForceMode2D::Impulse) {
    record_->body->ApplyLinearImpulseToCenter(ToB2(force), true);
  } else {
    record_->body->ApplyForceToCenter(ToB2(force), true);
  }
}

void Rigidbody2D::AddForceAtPosition(Vector2 force, Vector2 worldPoint, ForceMode2D mode) {
  if (!record_) return;
  world_->impl().Flush();  // the centre of mass must be the current one
  if (mode == ForceMode2D::Impulse) {
    record_->body->ApplyLinearImpulse(ToB2(force), ToB2(worldPoint), true);
  } else {
    record_->body->ApplyForce(ToB2(force), ToB2(worldPoint), true);
  }
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
  if (!record_) return;
  if (mode == ForceMode2D::Impulse) {
    record_->body->ApplyAngularImpulse(torque, true);
  } else {
    record_->body->ApplyTorque(torque, true);
  }
}

Vector2 Rigidbody2D::worldCenterOfMass() const {
  if (!record_) return transform().position().XY();
  world_->impl().Flush();
  return FromB2(record_->body->GetWorldCenter());
}

float Rigidbody2D::inertia() const {
  if (!record_) return 0.f;
  world_->impl().Flush();
  const b2Body* body = record_->body;
  b2Vec2 c = body->GetLocalCenter();
  // With mass 3, a centre 2 units from the origin and Box2D inertia 20, the result is 20 - 12 = 8.
  return body->GetInertia() - body->GetMass() * b2Dot(c, c);  // Box2D's is about the origin
}

bool Rigidbody2D::IsSleeping() const { return record_ && !record_->body->IsAwake(); }

void Rigidbody2D::Sleep() {
  if (record_) record_->body->SetAwake(false);
}

void Rigidbody2D::WakeUp() {
  if (record_) record_->body->SetAwake(true);
}

bool Rigidbody2D::IsTouching(const Collider2D* other) const {
  if (!record_) return false;
  const b2Body* body = record_->body;
  for (const b2ContactEdge* e = body->GetContactList(); e; e = e->next) {
    const b2Contact* contact = e->contact;
    // Box2D keeps a contact as soon as two bounding boxes overlap, so its presence alone does not
    // mean the shapes touch.
    if (!contact->IsTouching() || !contact->IsEnabled()) continue;
    // A null argument asks whether anything at all is touched.
    if (!other) return true;
    // This body's fixture can be on either side of the contact, so the one belonging to the other
    // body is picked.
    const b2Fixture* far = contact->GetFixtureA()->GetBody() == body ? contact->GetFixtureB() : contact->GetFixtureA();
    if (detail::WorldImpl::ColliderOf(far) == other) return true;
  }
  return false;
}

// Returns a copy, so callers can loop over it while colliders are detached.
std::vector<Collider2D*> Rigidbody2D::attachedColliders() const {
  if (!record_) return {};
  world_->impl().Flush();
  return record_ ? record_->colliders : std::vector<Collider2D*>{};
}

// Can exceed the number of colliders, since a concave polygon adds one shape for each convex
// piece.
int Rigidbody2D::shapeCount() const {
  if (!record_) return 0;
  world_->impl().Flush();
  int count = 0;
  for (const b2Fixture* f = record_->body->GetFixtureList(); f; f = f->GetNext()) ++count;
  return count;
}

void Rigidbody2D::PullLiveState() {
  if (!record_) return;
  velocity_ = FromB2(record_->body->GetLinearVelocity());
  angularVelocity_ = record_->body->GetAngularVelocity() * math::kRad2Deg;
}

// Needs a live record. The mass is applied last because a change of fixed rotation makes Box2D
// recompute it from densities.
void Rigidbody2D::PushLiveState() {
  b2Body* body = record_->body;
  body->SetLinearDamping(linearDrag_);
  body->SetAngularDamping(angularDrag_);
  body->SetGravityScale(gravityScale_);
  body->SetLinearVelocity(ToB2(velocity_));
  body->SetAngularVelocity(angularVelocity_ * math::kDeg2Rad);
  body->SetFixedRotation((constraints_ & RigidbodyConstraints2D::FreezeRotation) != 0);
  world_->impl().ApplyMass(*record_);
}

void Rigidbody2D::Fields(FieldVisitor& v) {
  // A live body's velocity is in Box2D: read it for dumps and copies, apply what a
  // reader changed.
  PullLiveState();
  // These two are not covered by PushLiveState, so their old values are kept to tell whether the
  // visitor changed them. SetInterpolated must be called only on a real change, to keep on and off
  // calls paired.
  const RigidbodyType2D type = bodyType_;
  const bool interpolation = interpolation_;
  v("bodyType", bodyType_);
  v("mass", mass_);
  v("linearDrag", linearDrag_);
  v("angularDrag", angularDrag_);
  v("gravityScale", gravityScale_);
  v("velocity", velocity_);
  v("angularVelocity", angularVelocity_);
  v("constraints", constraints_);
  v("interpolation", interpolation_);
  constraints_ &= RigidbodyConstraints2D::FreezeAll;
  if (!record_) return;
  if (type != bodyType_) world_->impl().RigidbodyTypeChanged(*this);
  if (interpolation != interpolation_) world_->impl().SetInterpolated(interpolation_);
  PushLiveState();
}

void Rigidbody2D::Awake() {
  // Must be set before OnEnable, which uses it without a check.
  world_ = &PhysicsWorld::Get();
  for (Rigidbody2D* other : gameObject()->GetComponents<Rigidbody2D>())
    if (other != this) Log::Warning("Rigidbody2D: '" + gameObject()->Path() + "' has more than one; only the first enabled one is used");
}

void Rigidbody2D::OnEnable() { world_->impl().RigidbodyEnabled(*this); }
void Rigidbody2D::OnDisable() { world_->impl().RigidbodyDisabled(*this); }
void Rigidbody2D::OnDestroy() { world_->impl().RigidbodyDestroyed(*this); }

}  // namespace engine
