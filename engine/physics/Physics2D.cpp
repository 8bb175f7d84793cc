/*
 * Answers ray, disc and point queries by giving Box2D a callback object that screens fixtures with
 * Passes and gathers colliders. Each query reaches the b2World through World(), which flushes
 * pending work first. What the callback returns steers Box2D: skip a fixture, clip the ray, go on
 * or stop. The single and All forms of the ray and disc queries share one helper and differ in a
 * flag that decides whether farther or further matches are still wanted.
 */
#include "engine/physics/Physics2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/internal/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {
namespace {

using detail::FromB2;
using detail::ToB2;
using detail::WorldImpl;

// Box2D needs a finite segment; nothing in a level is this far away.
constexpr float kLongestRay = 1e5f;

// Called from inside Box2D queries: reads only, never builds anything.
bool Passes(const b2Fixture* f, const QueryFilter2D& filter) {
  const Collider2D* c = WorldImpl::ColliderOf(f);
  if (!c) return false;
  if (f->IsSensor() && !filter.includeTriggers) return false;
  // The comparison is by body, so every collider attached to the ignored body is skipped, those on
  // child objects included.
  if (filter.ignoreBody) {
    auto* record = reinterpret_cast<const detail::BodyRecord*>(const_cast<b2Fixture*>(f)->GetBody()->GetUserData().pointer);
    if (record && record->rigidbody == filter.ignoreBody) return false;
  }
  return filter.tag.empty() || c->gameObject()->CompareTag(filter.tag);
}

// Flushing has to happen before the query starts, since fixtures cannot be created or destroyed
// while Box2D is walking them.
detail::WorldImpl& World() {
  detail::WorldImpl& w = PhysicsWorld::Get().impl();
  w.Flush();
  return w;
}

struct RayCollector final : b2RayCastCallback {
  const QueryFilter2D& filter;
  float length;
  bool all;
  std::vector<RaycastHit2D> hits;

  RayCollector(const QueryFilter2D& f, float len, bool collectAll) : filter(f), length(len), all(collectAll) {}

  float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
    // Minus one makes Box2D ignore this fixture and leave the ray at its present length.
    if (!Passes(f, filter)) return -1.f;
    RaycastHit2D hit;
    hit.collider = WorldImpl::ColliderOf(f);
    hit.point = FromB2(point);
    hit.normal = FromB2(normal);
    hit.fraction = fraction;
    hit.distance = fraction * length;
    if (all) {
      hits.push_back(hit);
      // One keeps the full length, so fixtures behind this one are still reported.
      return 1.f;
    }
    // Box2D reports fixtures in no set order, so a later hit replaces the earlier one. With length
    // 20, a hit at fraction 0.5 (distance 10) clips the ray there; one at 0.2 (distance 4) then
    // takes its place.
    hits.assign(1, hit);
    return fraction;  // clip: only nearer hits from now on
  }
};

std::vector<RaycastHit2D> Cast(Vector2 origin, Vector2 direction, float distance, const QueryFilter2D& filter, bool all) {
  Vector2 dir = direction.Normalized();
  // An infinite or NaN distance becomes kLongestRay, and larger finite ones are cut to it.
  float length = std::min(std::isfinite(distance) ? distance : kLongestRay, kLongestRay);
  if (dir.SqrMagnitude() == 0.f || !(length > 0.f)) return {};
  RayCollector collector(filter, length, all);
  World().world().RayCast(&collector, ToB2(origin), ToB2(origin + dir * length));
  // Sorting comes before the duplicate pass because std::unique compares neighbours only.
  std::sort(collector.hits.begin(), collector.hits.end(),
            [](const RaycastHit2D& a, const RaycastHit2D& b) { return a.fraction < b.fraction; });
  // Two-sided edges are two chains on the same line: keep one hit per collider and place.
  auto same = [](const RaycastHit2D& a, const RaycastHit2D& b) {
    // One collider hit at 4 and 4.00005 gives one result; hit at 4 and 9, it keeps both.
    return a.collider == b.collider && std::fabs(a.distance - b.distance) < 1e-4f;
  };
  collector.hits.erase(std::unique(collector.hits.begin(), collector.hits.end(), same), collector.hits.end());
  return std::move(collector.hits);
}

std::vector<Collider2D*> Overlap(const b2Shape& probe, const b2Transform& at, const QueryFilter2D& filter, bool all) {
  struct Collector final : b2QueryCallback {
    const b2Shape& probe;
    const b2Transform& at;
    const QueryFilter2D& filter;
    bool all;
    std::vector<Collider2D*> found;
    Collector(const b2Shape& s, const b2Transform& t, const QueryFilter2D& f, bool a) : probe(s), at(t), filter(f), all(a) {}
    bool ReportFixture(b2Fixture* f) override {
      if (!Passes(f, filter)) return true;
      Collider2D* c = WorldImpl::ColliderOf(f);
      // A collider can own several fixtures but is listed once.
      if (std::find(found.begin(), found.end(), c) != found.end()) return true;
      // The query matches bounding boxes only, so the real shapes are tested here. A chain has one
      // child per segment; circles and polygons have one.
      for (int32 i = 0; i < f->GetShape()->GetChildCount(); ++i)
        if (b2TestOverlap(&probe, 0, f->GetShape(), i, at, f->GetBody()->GetTransform())) {
          found.push_back(c);
          return all;
        }
      return true;
    }
  } collector(probe, at, filter, all);
  b2AABB box;
  probe.ComputeAABB(&box, at, 0);
  World().world().QueryAABB(&collector, box);
  return std::move(collector.found);
}

std::vector<Collider2D*> OverlapDisc(Vector2 center, float radius, const QueryFilter2D& filter, bool all) {
  b2CircleShape disc;
  // A negative radius counts as zero.
  disc.m_radius = std::max(radius, 0.f);
  b2Transform at(ToB2(center), b2Rot(0.f));
  return Overlap(disc, at, filter, all);
}

}  // namespace

Rigidbody2D* RaycastHit2D::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

Vector2 Physics2D::gravity() { return PhysicsWorld::Get().gravity(); }
void Physics2D::SetGravity(Vector2 gravity) { PhysicsWorld::Get().SetGravity(gravity); }

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, const QueryFilter2D& filter) {
  std::vector<RaycastHit2D> hits = Cast(origin, direction, distance, filter, false);
  return hits.empty() ? RaycastHit2D{} : hits.front();
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance,
                                                const QueryFilter2D& filter) {
  return Cast(origin, direction, distance, filter, true);
}

Collider2D* Physics2D::OverlapCircle(Vector2 center, float radius, const QueryFilter2D& filter) {
  std::vector<Collider2D*> found = OverlapDisc(center, radius, filter, false);
  return found.empty() ? nullptr : found.front();
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vector2 center, float radius, const QueryFilter2D& filter) {
  return OverlapDisc(center, radius, filter, true);
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, const QueryFilter2D& filter) {
  struct Collector final : b2QueryCallback {
    b2Vec2 p;
    const QueryFilter2D& filter;
    Collider2D* found = nullptr;
    Collector(b2Vec2 at, const QueryFilter2D& f) : p(at), filter(f) {}
    bool ReportFixture(b2Fixture* f) override {
      // TestPoint is false for chain shapes, so edge colliders are never found here.
      if (!Passes(f, filter) || !f->TestPoint(p)) return true;
      found = WorldImpl::ColliderOf(f);
      return false;
    }
  } collector(ToB2(point), filter);
  b2AABB box;
  // A box without size is enough, as Box2D counts touching bounds as overlapping.
  box.lowerBound = box.upperBound = ToB2(point);
  World().world().QueryAABB(&collector, box);
  return collector.found;
}

}  // namespace engine
