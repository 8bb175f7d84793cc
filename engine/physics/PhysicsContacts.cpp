// Contacts between colliders: Box2D's begin/end reports (during the step, or when
// fixtures go away) are folded into touching pairs of colliders and queued; the queue is
// delivered in the collision slot, never inside Box2D. Friction and bounciness are mixed
// per contact just before the solver sees it.
#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/internal/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

GameObject* Collision2D::gameObject() const { return collider_ ? collider_->gameObject() : nullptr; }

namespace detail {
namespace {

PairKey KeyOf(const Collider2D* a, const Collider2D* b) {
  uint64_t x = a->instanceId(), y = b->instanceId();
  return x < y ? PairKey{x, y} : PairKey{y, x};
}

bool IsCollision(EventKind k) { return k == EventKind::Enter || k == EventKind::Stay || k == EventKind::Exit; }

const char* HookName(EventKind k) {
  switch (k) {
    case EventKind::Enter: return "OnCollisionEnter2D";
    case EventKind::Stay: return "OnCollisionStay2D";
    case EventKind::Exit: return "OnCollisionExit2D";
    case EventKind::TriggerEnter: return "OnTriggerEnter2D";
    case EventKind::TriggerExit: return "OnTriggerExit2D";
  }
  return "";
}

}  // namespace

// --- Box2D callbacks: record only, change nothing -------------------------------------

void WorldImpl::BeginContact(b2Contact* contact) {
  Collider2D* ca = ColliderOf(contact->GetFixtureA());
  Collider2D* cb = ColliderOf(contact->GetFixtureB());
  if (!ca || !cb) return;
  std::unique_ptr<ContactPair>& slot = pairs_[KeyOf(ca, cb)];
  if (!slot) {
    slot = std::make_unique<ContactPair>();
    bool aFirst = ca->instanceId() < cb->instanceId();
    slot->a = aFirst ? ca : cb;
    slot->b = aFirst ? cb : ca;
    slot->trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
    pairOrder_.push_back(slot.get());
  }
  ContactPair& pair = *slot;
  pair.contacts.push_back(contact);
  if (pair.contacts.size() > 1) return;  // another piece of colliders already touching
  pair.enteredStep = step_;
  if (pair.trigger) {
    Queue(EventKind::TriggerEnter, pair, nullptr);
    return;
  }
  // The closing speed as it is now, before the solver takes it away.
  b2WorldManifold wm;
  contact->GetWorldManifold(&wm);
  b2Body* ba = contact->GetFixtureA()->GetBody();
  b2Body* bb = contact->GetFixtureB()->GetBody();
  b2Vec2 at = contact->GetManifold()->pointCount > 0 ? wm.points[0] : 0.5f * (ba->GetWorldCenter() + bb->GetWorldCenter());
  b2Vec2 bMinusA = bb->GetLinearVelocityFromWorldPoint(at) - ba->GetLinearVelocityFromWorldPoint(at);
  Vector2 relative = FromB2(ColliderOf(contact->GetFixtureA()) == pair.a ? bMinusA : -bMinusA);
  Queue(EventKind::Enter, pair, &relative);
}

void WorldImpl::EndContact(b2Contact* contact) {
  Collider2D* ca = ColliderOf(contact->GetFixtureA());
  Collider2D* cb = ColliderOf(contact->GetFixtureB());
  if (!ca || !cb) return;
  auto it = pairs_.find(KeyOf(ca, cb));
  if (it == pairs_.end()) return;
  ContactPair& pair = *it->second;
  std::erase(pair.contacts, contact);
  if (!pair.contacts.empty()) return;
  Queue(pair.trigger ? EventKind::TriggerExit : EventKind::Exit, pair, nullptr);
  std::erase(pairOrder_, &pair);
  pairs_.erase(it);
}

void WorldImpl::PreSolve(b2Contact* contact, const b2Manifold*) {
  // Materials are read live, so a shared material edited at run time applies at once.
  const PhysicsMaterial2D& ma = ColliderOf(contact->GetFixtureA())->material();
  const PhysicsMaterial2D& mb = ColliderOf(contact->GetFixtureB())->material();
  contact->SetFriction(std::sqrt(std::max(0.f, ma.friction * mb.friction)));
  contact->SetRestitution(std::max(ma.bounciness, mb.bounciness));
}

// --- The queue ------------------------------------------------------------------------

void WorldImpl::Queue(EventKind kind, const ContactPair& pair, const Vector2* relativeVelocity) {
  PendingEvent e;
  e.kind = kind;
  e.side[0] = {pair.a, pair.a->state_->owner ? pair.a->state_->owner->rigidbody : nullptr};
  e.side[1] = {pair.b, pair.b->state_->owner ? pair.b->state_->owner->rigidbody : nullptr};
  if (relativeVelocity) {
    e.relativeVelocity = *relativeVelocity;
    e.captured = true;
  }
  events_.push_back(e);
}

void WorldImpl::QueueStays() {
  for (ContactPair* p : pairOrder_)
    if (!p->trigger && !p->contacts.empty() && p->enteredStep != step_) Queue(EventKind::Stay, *p, nullptr);
}

void WorldImpl::DispatchEvents() {
  QueueStays();
  // Handlers may end contacts (disable, deactivate): those exits join this same pass.
  for (size_t i = 0; i < events_.size(); ++i) Deliver(i);
  events_.clear();
}

void WorldImpl::Deliver(size_t index) {
  if (events_[index].started) return;
  events_[index].started = true;
  {
    const PendingEvent& e = events_[index];
    const bool bothAlive = e.side[0].collider && e.side[1].collider;
    const bool exit = e.kind == EventKind::Exit || e.kind == EventKind::TriggerExit;
    // Only an exit outlives the other collider: nobody is told of a touch that is already over.
    if (!bothAlive && !exit) return;
    if (e.kind == EventKind::Stay) {
      // A handler earlier in this pass may have ended the contact.
      auto it = pairs_.find(KeyOf(e.side[0].collider, e.side[1].collider));
      if (it == pairs_.end() || it->second->contacts.empty()) return;
    }
  }
  for (int s = 0; s < 2; ++s) {
    Collider2D* self = events_[index].side[s].collider;
    if (!self) continue;
    GameObject* own = self->gameObject();
    if (!DeliverTo(own, index, s, false)) continue;
    Rigidbody2D* body = events_[index].side[s].body;
    if (body && body->gameObject() != own) DeliverTo(body->gameObject(), index, s, true);
  }
}

// Every live component on `go` gets the callback. Returns false when a handler destroyed
// this side (scene reset from a callback): then `go` may be gone, so stop at once.
bool WorldImpl::DeliverTo(GameObject* go, size_t index, int side, bool viaBody) {
  const EventKind kind = events_[index].kind;
  Collision2D* collision = nullptr;
  if (IsCollision(kind)) {
    if (static_cast<size_t>(depth_) >= scratch_.size()) scratch_.push_back(std::make_unique<Collision2D>());
    collision = scratch_[static_cast<size_t>(depth_)].get();
    FillCollision(*collision, events_[index], side);
  }
  ++depth_;
  const auto& components = go->components();
  bool alive = true;
  for (size_t k = 0; alive && k < components.size(); ++k) {  // alive first: `go` may be gone
    Component* c = components[k].get();
    if (c->IsDestroyed() || !c->isActiveAndEnabled()) continue;
    Collider2D* other = events_[index].side[1 - side].collider;
    try {
      switch (kind) {
        case EventKind::Enter: c->OnCollisionEnter2D(*collision); break;
        case EventKind::Stay: c->OnCollisionStay2D(*collision); break;
        case EventKind::Exit: c->OnCollisionExit2D(*collision); break;
        case EventKind::TriggerEnter: if (other) c->OnTriggerEnter2D(other); break;
        case EventKind::TriggerExit: if (other) c->OnTriggerExit2D(other); break;
      }
    } catch (const std::exception& e) {
      Log::Error(std::string(HookName(kind)) + " of " + c->type().name + " on '" + go->Path() + "' failed: " + e.what());
    }
    const EventSide& now = events_[index].side[side];
    alive = now.collider && (!viaBody || now.body);
  }
  --depth_;
  return alive;
}

void WorldImpl::FillCollision(Collision2D& out, const PendingEvent& e, int side) {
  const EventSide& self = e.side[side];
  const EventSide& other = e.side[1 - side];
  out.collider_ = other.collider;
  out.rigidbody_ = other.body;
  out.ownCollider_ = self.collider;
  out.ownRigidbody_ = self.body;
  out.contacts_.clear();
  if (e.kind != EventKind::Exit && self.collider && other.collider)
    if (auto it = pairs_.find(KeyOf(self.collider, other.collider)); it != pairs_.end())
      for (b2Contact* contact : it->second->contacts) {
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        const b2Manifold* m = contact->GetManifold();
        // Box2D's normal points from A to B; ours from the other collider to this one.
        b2Vec2 normal = ColliderOf(contact->GetFixtureA()) == self.collider ? -wm.normal : wm.normal;
        for (int32 i = 0; i < m->pointCount; ++i)
          out.contacts_.push_back({FromB2(wm.points[i]), FromB2(normal), wm.separations[i], m->points[i].normalImpulse,
                                   m->points[i].tangentImpulse});
      }
  if (e.captured) {
    out.relativeVelocity_ = side == 0 ? e.relativeVelocity : -e.relativeVelocity;
    return;
  }
  auto velocityAt = [](const EventSide& s, b2Vec2 p) -> b2Vec2 {
    if (s.collider && s.collider->state_->owner) return s.collider->state_->owner->body->GetLinearVelocityFromWorldPoint(p);
    if (s.body) return ToB2(s.body->GetPointVelocity(FromB2(p)));
    return b2Vec2(0.f, 0.f);
  };
  b2Vec2 at = out.contacts_.empty() ? b2Vec2(0.f, 0.f) : ToB2(out.contacts_[0].point);
  if (out.contacts_.empty() && self.collider) {
    Vector3 p = self.collider->transform().position();
    at.Set(p.x, p.y);
  }
  out.relativeVelocity_ = FromB2(velocityAt(other, at) - velocityAt(self, at));
}

// A collider or body about to be destroyed: exits still queued about it are delivered
// now, while it can be read; then every mention is forgotten, so no later delivery
// touches it. Enters and stays about it are dropped: that touch is already over.
void WorldImpl::DeliverPendingMentioning(const void* who) {
  auto mentions = [who](const PendingEvent& e) {
    for (const EventSide& s : e.side)
      if (s.collider == who || s.body == who) return true;
    return false;
  };
  for (size_t i = 0; i < events_.size(); ++i) {
    const PendingEvent& e = events_[i];
    if (!e.started && (e.kind == EventKind::Exit || e.kind == EventKind::TriggerExit) && mentions(e)) Deliver(i);
  }
  for (PendingEvent& e : events_)
    for (EventSide& s : e.side) {
      if (s.collider == who) s.collider = nullptr;
      if (s.body == who) s.body = nullptr;
    }
}

}  // namespace detail
}  // namespace engine
