/*
 * Ties Box2D bodies to scene transforms: four frame hooks step the simulation, dispatch events,
 * show blended poses before rendering and put the simulated ones back after it. A step first
 * carries transform changes made by game code into the bodies, then flushes queued collider work,
 * applies queued moves and freezes, runs Box2D and writes the new poses to the transforms. Records
 * in bodies_ are sorted by hierarchy depth, so parents are handled before their children. Enabling
 * or changing a collider only queues it in pending_; Flush does the building, so code that needs
 * current shapes has to call it first.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/internal/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

PhysicsWorld* PhysicsWorld::cached_ = nullptr;

// A second call returns the world that is already there and adds no further hooks.
PhysicsWorld& PhysicsWorld::Install(Engine& engine) {
  if (PhysicsWorld* existing = engine.GetSubsystem<PhysicsWorld>()) return *existing;
  PhysicsWorld* world = engine.AddSubsystem(std::make_unique<PhysicsWorld>(engine));
  // The hooks capture this raw pointer, so they must be gone before impl_ is freed; the destructor
  // sees to that.
  detail::WorldImpl* impl = world->impl_.get();
  world->hooks_[0] = engine.AddHook(FrameSlot::Physics, [impl, &engine] { impl->Step(engine.time().fixedDeltaTime); });
  world->hooks_[1] = engine.AddHook(FrameSlot::Collisions, [impl] { impl->DispatchEvents(); });
  world->hooks_[2] = engine.AddHook(FrameSlot::PreRender, [impl, &engine] {
    // The engine keeps its step accumulator to itself; scaled time since the last fixed
    // step is the same amount.
    const TimeState& t = engine.time();
    // With a step of 0.02, a time of 1.05 and a last fixed time of 1.04, alpha is 0.5: halfway
    // between the last two poses. A zero step shows the newest pose, and the clamp rules out
    // extrapolation.
    double alpha = t.fixedDeltaTime > 0.f ? (t.time - t.fixedTime) / t.fixedDeltaTime : 1.0;
    impl->ShowInterpolated(static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
  });
  world->hooks_[3] = engine.AddHook(FrameSlot::PostRender, [impl] { impl->RestoreSimulated(); });
  cached_ = world;
  return *world;
}

PhysicsWorld& PhysicsWorld::Get() {
  Engine& engine = Engine::Get();
  // The cached world counts only if it belongs to the current engine; otherwise that engine is
  // asked for its own, and gets one if it has none.
  if (cached_ && &cached_->engine_ == &engine) return *cached_;
  if (PhysicsWorld* existing = engine.GetSubsystem<PhysicsWorld>()) return *(cached_ = existing);
  return Install(engine);
}

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), impl_(std::make_unique<detail::WorldImpl>(engine)) {}

PhysicsWorld::~PhysicsWorld() {
  // Hooks go first because their callbacks use impl_, which is destroyed after this body has run.
  // An id of 0 is an unfilled slot, as in a world built without Install.
  for (int id : hooks_)
    if (id) engine_.RemoveHook(id);
  if (cached_ == this) cached_ = nullptr;
}

Vector2 PhysicsWorld::gravity() const { return detail::FromB2(impl_->world().GetGravity()); }
// Box2D does not wake bodies for this, so sleeping ones stay put until something else wakes them.
void PhysicsWorld::SetGravity(Vector2 gravity) { impl_->world().SetGravity(detail::ToB2(gravity)); }
size_t PhysicsWorld::bodyCount() const { return impl_->bodyCount(); }
uint64_t PhysicsWorld::stepCount() const { return impl_->stepCount(); }

namespace detail {
namespace {

constexpr float kPoseTolerance = 1e-4f;        // units: transform and body agree within this
constexpr float kAngleTolerance = 1e-5f;       // radians
constexpr float kTwoPi = 2.f * b2_pi;

// Counts the ancestors: 0 for a root, 2 for the child of a root's child.
int Depth(const Transform& t) {
  int depth = 0;
  for (const Transform* p = t.parent(); p; p = p->parent()) ++depth;
  return depth;
}

// The angle equal to `radians` modulo a full turn nearest to `reference`: transforms wrap
// to [0, 360), bodies keep counting turns.
float NearestAngle(float radians, float reference) {
  // For 0.1 with reference 6.3, the gap of 6.2 rounds to one turn and the result is about 6.383: a
  // change of 0.083 instead of nearly a full turn back.
  return radians + kTwoPi * std::round((reference - radians) / kTwoPi);
}

b2BodyType ToB2(RigidbodyType2D type) {
  switch (type) {
    case RigidbodyType2D::Kinematic: return b2_kinematicBody;
    case RigidbodyType2D::Static: return b2_staticBody;
    default: return b2_dynamicBody;
  }
}

// The first match in component order wins; components already marked destroyed are passed over.
Rigidbody2D* RunningBodyOn(const GameObject& go) {
  for (const auto& c : go.components())
    if (auto* rb = dynamic_cast<Rigidbody2D*>(c.get()); rb && rb->isActiveAndEnabled() && !rb->IsDestroyed())
      return rb;
  return nullptr;
}

}  // namespace

WorldImpl::WorldImpl(Engine& engine) : engine_(engine), world_(b2Vec2(0.f, -9.81f)) {
  world_.SetContactListener(this);
}

WorldImpl::~WorldImpl() {
  // Components are gone by now (scenes die before subsystems); nothing is reported.
  world_.SetContactListener(nullptr);
}

// --- Records ---------------------------------------------------------------------------

BodyRecord* WorldImpl::CreateRecord(GameObject& object, Rigidbody2D* rigidbody, const b2BodyDef& def) {
  auto record = std::make_unique<BodyRecord>();
  BodyRecord* r = record.get();
  r->rigidbody = rigidbody;
  r->object = &object;
  r->body = world_.CreateBody(&def);
  // Leads from a Box2D body back to its record. Records are held by unique_ptr, so this address
  // survives inserts into bodies_ and sorting.
  r->body->GetUserData().pointer = reinterpret_cast<uintptr_t>(r);
  const Transform& t = object.transform();
  RecordChain(t, nullptr, r->chain);
  r->lossyScale = t.lossyScale();
  // The synced pose is the one body and transform last agreed on. Making the previous pose equal
  // to it leaves interpolation nothing to blend before the first step.
  r->syncedPosition = r->previousPosition = def.position;
  r->syncedAngle = r->previousAngle = def.angle;
  r->depth = Depth(t);
  // Keeps the depth order without a full sort, placing the record after those of equal depth: into
  // depths 0, 1, 1, 2 a new 1 goes at index 3.
  auto at = std::upper_bound(bodies_.begin(), bodies_.end(), r->depth,
                             [](int depth, const std::unique_ptr<BodyRecord>& b) { return depth < b->depth; });
  bodies_.insert(at, std::move(record));
  return r;
}

// The order matters: the implicit_ entry is found through r, Box2D may report ended contacts while
// the body is destroyed, and the erase from bodies_ frees r. Callers must not touch r afterwards.
void WorldImpl::DestroyRecord(BodyRecord* r) {
  if (!r->rigidbody) implicit_.erase(r->object);
  world_.DestroyBody(r->body);
  auto it = std::find_if(bodies_.begin(), bodies_.end(), [r](auto& b) { return b.get() == r; });
  if (it != bodies_.end()) bodies_.erase(it);
}

// Returns the static body for an object whose colliders have no running rigidbody on it or above
// it. All such colliders of one object share it, since later requests find it in implicit_.
BodyRecord* WorldImpl::ImplicitRecord(GameObject& object) {
  if (auto it = implicit_.find(&object); it != implicit_.end()) return it->second;
  const Transform& t = object.transform();
  b2BodyDef def;
  def.type = b2_staticBody;
  Vector3 p = t.position();
  def.position.Set(p.x, p.y);
  def.angle = t.rotation() * math::kDeg2Rad;
  BodyRecord* r = CreateRecord(object, nullptr, def);
  implicit_[&object] = r;
  return r;
}

// Walks up from the collider's own object and takes the nearest running rigidbody that has a
// record. One without a record is passed over, so the walk goes on to its parent.
BodyRecord* WorldImpl::ResolveOwner(const Collider2D& c) {
  for (const Transform* t = &c.transform(); t; t = t->parent())
    if (Rigidbody2D* rb = RunningBodyOn(*t->gameObject()); rb && rb->record_) return rb->record_;
  return ImplicitRecord(*c.gameObject());
}

void WorldImpl::SortBodies() {
  std::stable_sort(bodies_.begin(), bodies_.end(), [](auto& a, auto& b) { return a->depth < b->depth; });
  sortNeeded_ = false;
}

// ResetMassData comes first so that each call starts from the shapes' densities and not from the
// result of the previous call. Static and kinematic bodies keep what Box2D gives them.
void WorldImpl::ApplyMass(BodyRecord& r) {
  r.massDirty = false;
  b2Body* body = r.body;
  if (body->GetType() != b2_dynamicBody || !r.rigidbody) return;
  body->ResetMassData();
  b2MassData md;
  body->GetMassData(&md);
  // Zero or negative masses become a tiny positive one, because Box2D would turn them into 1.
  const float target = std::max(r.rigidbody->mass_, 1e-6f);
  // Keep the shapes' centre and distribution, scaled to the body's declared mass.
  const float centre2 = b2Dot(md.center, md.center);
  // Box2D gives inertia about the body origin, so the centre's share is taken off, the rest
  // scaled, and the share added back for the new mass. With mass 2, centre 1 unit away and inertia
  // 6, the central part is 4; a target mass of 4 makes it 8, plus 4, so 12.
  const float centralInertia = md.I - md.mass * centre2;
  md.I = md.mass > 0.f ? centralInertia * (target / md.mass) + target * centre2 : 0.f;
  md.mass = target;
  body->SetMassData(&md);
}

// A dynamic body only needs waking itself. For others, the bodies it was in contact with are
// woken, as they may have lost their support, and then the dynamic ones whose boxes overlap it
// where it is now.
void WorldImpl::WakeAround(b2Body* body) {
  if (body->GetType() == b2_dynamicBody) {
    body->SetAwake(true);
    return;
  }
  // A static or kinematic body moved by hand: Box2D only updates contacts of awake bodies.
  for (b2ContactEdge* e = body->GetContactList(); e; e = e->next) e->other->SetAwake(true);
  b2AABB box;
  bool any = false;
  for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
    for (int32 i = 0; i < f->GetShape()->GetChildCount(); ++i) {
      b2AABB child;
      f->GetShape()->ComputeAABB(&child, body->GetTransform(), i);
      if (any) {
        box.Combine(child);
      } else {
        box = child;
        any = true;
      }
    }
  // Without fixtures box was never filled in, so there is nothing to query with.
  if (!any) return;
  struct Waker : b2QueryCallback {
    bool ReportFixture(b2Fixture* f) override {
      if (f->GetBody()->GetType() == b2_dynamicBody) f->GetBody()->SetAwake(true);
      // True keeps the query going; false would stop it at the first fixture.
      return true;
    }
  } waker;
  world_.QueryAABB(&waker, box);
}

// Setting the previous pose too keeps interpolation from sweeping across the jump, and moving
// frozenPosition_ along keeps WriteBack from pulling a frozen body back to its old place. Velocity
// and transform are left alone.
void WorldImpl::Teleport(BodyRecord& r, b2Vec2 position, float angle) {
  r.body->SetTransform(position, angle);
  r.syncedPosition = r.previousPosition = position;
  r.syncedAngle = r.previousAngle = angle;
  if (r.rigidbody) r.rigidbody->frozenPosition_ = FromB2(position);
  WakeAround(r.body);
}

// Moves body and transform together, keeping the transform's z. Recording the chain afterwards
// makes the next SyncFromTransforms see no change, so the move is not applied a second time.
void WorldImpl::Place(BodyRecord& r, b2Vec2 position, float angle) {
  Teleport(r, position, angle);
  Transform& t = r.object->transform();
  t.SetPosition({position.x, position.y, t.position().z});
  t.SetRotation(angle * math::kRad2Deg);
  RecordChain(t, nullptr, r.chain);
}

// --- Component life cycle -----------------------------------------------------------

void WorldImpl::RigidbodyEnabled(Rigidbody2D& rb) {
  GameObject& go = *rb.gameObject();
  const Transform& t = go.transform();
  b2BodyDef def;
  def.type = ToB2(rb.bodyType_);
  Vector3 p = t.position();
  def.position.Set(p.x, p.y);
  def.angle = t.rotation() * math::kDeg2Rad;
  def.linearDamping = rb.linearDrag_;
  def.angularDamping = rb.angularDrag_;
  def.gravityScale = rb.gravityScale_;
  def.fixedRotation = (rb.constraints_ & RigidbodyConstraints2D::FreezeRotation) != 0;
  b2Vec2 velocity = ToB2(rb.velocity_);
  float spin = rb.angularVelocity_ * math::kDeg2Rad;
  // A part breaking away keeps moving with what carried it, unless told otherwise.
  if (velocity.LengthSquared() == 0.f && spin == 0.f)
    for (const Transform* up = t.parent(); up; up = up->parent())
      if (Rigidbody2D* carrier = RunningBodyOn(*up->gameObject()); carrier && carrier->record_) {
        b2Body* cb = carrier->record_->body;
        // Includes the carrier's spin: if it turns at 2 radians per second without moving, a part
        // 3 units from its centre of mass leaves at speed 6.
        velocity = cb->GetLinearVelocityFromWorldPoint(def.position);
        spin = cb->GetAngularVelocity();
        break;
      }
  def.linearVelocity = velocity;
  def.angularVelocity = spin;
  BodyRecord* r = CreateRecord(go, &rb, def);
  rb.record_ = r;
  rb.frozenPosition_ = {p.x, p.y};
  // The body has no fixtures yet, so its mass can only be worked out once Flush has attached the
  // colliders.
  r->massDirty = true;
  if (rb.interpolation_) SetInterpolated(true);
  // Colliders here and below that now belong to this body move over at the next flush.
  for (Collider2D* c : go.GetComponentsInChildren<Collider2D>())
    if (c->isActiveAndEnabled() && c->state_) MarkPending(*c);
  // Needed even when no collider was marked, or Flush would return early and leave the mass unset.
  flushNeeded_ = true;
}

void WorldImpl::RigidbodyDisabled(Rigidbody2D& rb) {
  BodyRecord* r = rb.record_;
  if (!r) return;
  // Must run while the body still exists: the saved velocity is what the component reports while
  // disabled and what the next enable starts from.
  rb.PullLiveState();
  // Its colliders go back to the next body up (or a static one) at the next flush.
  std::vector<Collider2D*> colliders = r->colliders;
  // Loops over a copy because Detach erases from the record's own list. The record outlives its
  // last collider here, since it has a rigidbody.
  for (Collider2D* c : colliders) {
    Detach(*c);
    MarkPending(*c);
  }
  if (rb.interpolation_) SetInterpolated(false);
  // From here on ResolveOwner passes over this component, so the queued colliders cannot be given
  // back to it.
  rb.record_ = nullptr;
  DestroyRecord(r);
}

// Needs a live record, which callers check for.
void WorldImpl::RigidbodyTypeChanged(Rigidbody2D& rb) {
  BodyRecord& r = *rb.record_;
  // Box2D ends the body's contacts here (exits) and finds them again next step.
  r.body->SetType(ToB2(rb.bodyType_));
  // SetType makes Box2D recompute the mass from densities, so the declared mass has to be applied
  // again.
  ApplyMass(r);
  WakeAround(r.body);
}

void WorldImpl::RigidbodyDestroyed(Rigidbody2D& rb) { DeliverPendingMentioning(&rb); }

void WorldImpl::ColliderEnabled(Collider2D& c) { MarkPending(c); }

void WorldImpl::ColliderDisabled(Collider2D& c) {
  ColliderState& s = *c.state_;
  if (s.pending || s.dirty) {
    // The queue entry is nulled instead of erased, and Flush skips nulls.
    std::replace(pending_.begin(), pending_.end(), &c, static_cast<Collider2D*>(nullptr));
    s.pending = s.dirty = false;
  }
  if (s.owner) Detach(c);
}

void WorldImpl::ColliderDestroyed(Collider2D& c) {
  ColliderDisabled(c);
  DeliverPendingMentioning(&c);
}

// A collider without an owner needs no mark, since attaching it builds its shapes from the values
// it has by then.
void WorldImpl::ColliderChanged(Collider2D& c) {
  if (c.isActiveAndEnabled() && c.state_->owner) MarkDirty(c);
}

// Pending asks for a new search for the owner, dirty only for a rebuild. A collider can carry both
// marks, but only the first one queues it.
void WorldImpl::MarkPending(Collider2D& c) {
  ColliderState& s = *c.state_;
  if (!s.pending && !s.dirty) pending_.push_back(&c);
  s.pending = true;
  flushNeeded_ = true;
}

void WorldImpl::MarkDirty(Collider2D& c) {
  ColliderState& s = *c.state_;
  if (!s.pending && !s.dirty) pending_.push_back(&c);
  s.dirty = true;
  flushNeeded_ = true;
}

// The owner is set first because BuildFixtures is handed nothing but the collider.
void WorldImpl::Attach(Collider2D& c, BodyRecord& owner) {
  c.state_->owner = &owner;
  owner.colliders.push_back(&c);
  BuildFixtures(c);
}

void WorldImpl::Detach(Collider2D& c) {
  ColliderState& s = *c.state_;
  BodyRecord* owner = s.owner;
  DestroyFixtures(c);
  std::erase(owner->colliders, &c);
  s.owner = nullptr;
  // An implicit body exists only for its colliders and goes with the last one, so a caller's
  // pointer to the old owner may be dead after this call.
  if (!owner->rigidbody && owner->colliders.empty()) DestroyRecord(owner);
}

void WorldImpl::Flush() {
  if (!flushNeeded_) return;
  flushNeeded_ = false;
  std::vector<Collider2D*> work;
  // Colliders marked while the loop runs go into the emptied pending_ and wait for the next flush.
  work.swap(pending_);
  for (Collider2D* c : work) {
    if (!c) continue;
    ColliderState& s = *c->state_;
    const bool needsOwner = s.pending, dirty = s.dirty;
    // Cleared before the work, so that a mark made during it can queue the collider again.
    s.pending = s.dirty = false;
    if (needsOwner) {
      BodyRecord* owner = ResolveOwner(*c);
      if (owner != s.owner) {
        // This may free the old static record but not the new owner, as the two differ.
        if (s.owner) Detach(*c);
        Attach(*c, *owner);
        continue;
      }
    }
    // Reached with an unchanged owner too: a collider that was moved in the tree may sit elsewhere
    // on the same body.
    if (s.owner && (dirty || needsOwner)) BuildFixtures(*c);
  }
  for (auto& r : bodies_) {
    // Done after all colliders are placed, so a body that gained five of them is computed once.
    if (r->massDirty) ApplyMass(*r);
    if (r->resync) {
      r->resync = false;
      // Refreshes the broad-phase boxes of shapes changed in place.
      r->body->SetTransform(r->body->GetPosition(), r->body->GetAngle());
      WakeAround(r->body);
    }
  }
}

// --- The fixed step -------------------------------------------------------------------

void WorldImpl::Step(float dt) {
  ++step_;
  // The order is fixed: syncing queues the collider work that Flush carries out, PrepareBodies
  // sets the speeds the solver uses, and WriteBack takes the temporary ones away again.
  SyncFromTransforms();
  Flush();
  PrepareBodies(dt);
  world_.Step(dt, PhysicsWorld::kVelocityIterations, PhysicsWorld::kPositionIterations);
  WriteBack();
}

// Transforms moved by game code since the last step: teleport their bodies (no
// velocity), rebuild shapes whose place on their body or scale changed, and find new
// owners for colliders moved to another part of the tree.
void WorldImpl::SyncFromTransforms() {
  for (size_t i = 0; i < bodies_.size(); ++i) {
    BodyRecord& r = *bodies_[i];
    const Transform& t = r.object->transform();
    ChainChange change = CompareChain(t, nullptr, r.chain);
    if (change != ChainChange::None) {
      if (change == ChainChange::Reparented) {
        r.depth = Depth(t);
        // Sorting waits until the loop is over, as it would shift records under the index.
        sortNeeded_ = true;
        if (!r.rigidbody)
          for (Collider2D* c : r.colliders) MarkPending(*c);  // may now sit under a body
      }
      Vector3 p = t.position();
      b2Vec2 position(p.x, p.y);
      float angle = NearestAngle(t.rotation() * math::kDeg2Rad, r.syncedAngle);
      // Compares with the last agreed pose and ignores rounding from the trip through the
      // transform: 1.00005 against 1 is no move, 1.001 is one and teleports the body.
      if (std::fabs(position.x - r.syncedPosition.x) > kPoseTolerance ||
          std::fabs(position.y - r.syncedPosition.y) > kPoseTolerance ||
          std::fabs(angle - r.syncedAngle) > kAngleTolerance)
        Teleport(r, position, angle);
      Vector3 scale = t.lossyScale();
      if (scale != r.lossyScale) {
        r.lossyScale = scale;
        for (Collider2D* c : r.colliders) MarkDirty(*c);
      }
      // Recorded even if the pose stayed within tolerance, so the same change is not examined
      // again next step.
      RecordChain(t, nullptr, r.chain);
    }
    for (Collider2D* c : r.colliders) {
      ColliderState& s = *c->state_;
      if (s.pending || s.dirty) continue;
      // Compared only up to the body's transform, so moving the whole body does not rebuild its
      // shapes.
      ChainChange own = CompareChain(c->transform(), &t, s.chain);
      if (own == ChainChange::Reparented) {
        MarkPending(*c);
      } else if (own == ChainChange::Moved) {
        MarkDirty(*c);
      }
    }
  }
  if (sortNeeded_) SortBodies();
}

void WorldImpl::PrepareBodies(float dt) {
  for (auto& up : bodies_) {
    BodyRecord& r = *up;
    Rigidbody2D* rb = r.rigidbody;
    if (!rb) continue;
    b2Body* body = r.body;
    if (rb->constraints_ & RigidbodyConstraints2D::FreezePosition) {
      b2Vec2 v = body->GetLinearVelocity();
      // Each axis is cleared on its own, so a body frozen in x can still fall.
      if (rb->constraints_ & RigidbodyConstraints2D::FreezePositionX) v.x = 0.f;
      if (rb->constraints_ & RigidbodyConstraints2D::FreezePositionY) v.y = 0.f;
      body->SetLinearVelocity(v);
    }
    // Fixed rotation only stops contacts turning it; a spin set by hand must go too.
    if ((rb->constraints_ & RigidbodyConstraints2D::FreezeRotation) && body->GetAngularVelocity() != 0.f)
      body->SetAngularVelocity(0.f);
    if (!rb->moveQueued_ && !rb->rotateQueued_) continue;
    // If only one of the two was queued, the other keeps the body's current value.
    b2Vec2 target = rb->moveQueued_ ? ToB2(rb->moveTarget_) : body->GetPosition();
    float angle = rb->rotateQueued_ ? rb->rotateTarget_ : body->GetAngle();
    if (body->GetType() == b2_kinematicBody) {
      // Get there in this step with the speed it takes, so what it meets is pushed.
      r.moveVelocity = body->GetLinearVelocity();
      r.moveSpin = body->GetAngularVelocity();
      r.moving = true;
      // From x 2 to x 3 with a step of 0.02 takes a speed of 50 for this one step. The body's own
      // speeds were saved just above, and WriteBack restores them. A dt of zero must not get here.
      body->SetLinearVelocity((1.f / dt) * (target - body->GetPosition()));
      body->SetAngularVelocity((angle - body->GetAngle()) / dt);
    } else {
      // Dynamic and static bodies jump to the target and keep their velocity.
      Teleport(r, target, angle);
    }
    rb->moveQueued_ = rb->rotateQueued_ = false;
  }
}

// Bodies that moved write their pose to their transform, parents before children so a
// child body's world pose lands through its parent's new one.
void WorldImpl::WriteBack() {
  for (auto& up : bodies_) {
    BodyRecord& r = *up;
    Rigidbody2D* rb = r.rigidbody;
    if (!rb) continue;
    b2Body* body = r.body;
    // Ends the queued kinematic move, so that its speed lasts a single step.
    if (r.moving) {
      r.moving = false;
      body->SetLinearVelocity(r.moveVelocity);
      body->SetAngularVelocity(r.moveSpin);
    }
    if (body->GetType() == b2_staticBody) continue;
    if (rb->constraints_ & RigidbodyConstraints2D::FreezePosition) {
      b2Vec2 p = body->GetPosition(), v = body->GetLinearVelocity();
      b2Vec2 held = p;
      // A body held at x 5 and pushed to 5.01 by a contact goes back to 5 and loses its x speed.
      if (rb->constraints_ & RigidbodyConstraints2D::FreezePositionX) held.x = rb->frozenPosition_.x, v.x = 0.f;
      if (rb->constraints_ & RigidbodyConstraints2D::FreezePositionY) held.y = rb->frozenPosition_.y, v.y = 0.f;
      // Put back without leaving the world: contacts (and IsTouching) stay alive.
      if (held.x != p.x || held.y != p.y) body->SetTransform(held, body->GetAngle());
      body->SetLinearVelocity(v);
    }
    // Shifted before the early exit below, so a body that has come to rest ends up with two equal
    // poses and is drawn still.
    r.previousPosition = r.syncedPosition;
    r.previousAngle = r.syncedAngle;
    const b2Vec2 p = body->GetPosition();
    const float angle = body->GetAngle();
    Transform& t = r.object->transform();
    bool moved = p.x != r.syncedPosition.x || p.y != r.syncedPosition.y || angle != r.syncedAngle;
    // A resting body below a parent still needs writing if the parent's new pose carried its
    // transform along. Roots have no parent, so for them an unchanged pose is enough to skip.
    if (!moved && (r.depth == 0 || CompareChain(t, nullptr, r.chain) == ChainChange::None)) continue;
    float z = r.depth == 0 ? t.localPosition().z : t.position().z;
    t.SetPosition({p.x, p.y, z});
    t.SetRotation(angle * math::kRad2Deg);
    r.syncedPosition = p;
    r.syncedAngle = angle;
    // Recorded after the write, or the next sync would take it for a move by game code.
    RecordChain(t, nullptr, r.chain);
  }
}

// --- Drawn poses ----------------------------------------------------------------------

void WorldImpl::ShowInterpolated(float alpha) {
  if (interpolating_ <= 0) return;
  shown_.clear();
  for (auto& up : bodies_) {
    BodyRecord& r = *up;
    if (!r.rigidbody || r.body->GetType() == b2_staticBody) continue;
    bool interpolate = r.rigidbody->interpolation_;
    // A body below a shown one must be put back where it is, or it would ride along.
    bool below = false;
    // Relies on the parents-first order: a shown ancestor is already in shown_ when its
    // descendants come up.
    if (!interpolate && r.depth > 0)
      for (BodyRecord* s : shown_) below = below || r.object->transform().IsChildOf(&s->object->transform());
    if (!interpolate && !below) continue;
    Transform& t = r.object->transform();
    // Saved before anything is written. Local values do not depend on the parent, which may
    // already be at its drawn pose.
    r.savedLocalPosition = t.localPosition();
    r.savedLocalRotation = t.localRotation();
    b2Vec2 p = r.syncedPosition;
    float angle = r.syncedAngle;
    if (interpolate) {
      // With alpha 0.25, a previous x of 2 and a synced x of 4, the body is drawn at 2.5.
      p = r.previousPosition + alpha * (r.syncedPosition - r.previousPosition);
      angle = r.previousAngle + alpha * (r.syncedAngle - r.previousAngle);
    }
    t.SetPosition({p.x, p.y, t.position().z});
    t.SetRotation(angle * math::kRad2Deg);
    shown_.push_back(&r);
  }
}

void WorldImpl::RestoreSimulated() {
  // Back to the exact simulated locals, so the next step sees no change by game code.
  for (size_t i = shown_.size(); i-- > 0;) {
    Transform& t = shown_[i]->object->transform();
    // Copying the saved locals back is exact, whereas converting from world poses could add
    // rounding that looks like a change.
    t.SetLocalPosition(shown_[i]->savedLocalPosition);
    t.SetLocalRotation(shown_[i]->savedLocalRotation);
  }
  shown_.clear();
}

}  // namespace detail
}  // namespace engine
