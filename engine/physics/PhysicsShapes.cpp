// Colliders' shapes in their body's space, and the fixtures behind them. Geometry is
// composed from local transforms (never through world coordinates), so a child collider
// far down a long track keeps full precision and a wheel spun about its own centre reads
// as unchanged.
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/internal/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine::detail {
namespace {

// Shapes closer than this to what is built count as unchanged (no rebuild, no resync).
constexpr float kGeometryTolerance = 1e-5f;
// Polygon corners closer than this are one corner (Box2D welds at half of it).
constexpr float kPolygonWeld = b2_linearSlop;
// Box2D refuses chain segments of about a linear slop; shorter ones are dropped.
constexpr float kChainWeld = 2.f * b2_linearSlop;
constexpr float kMinPolygonArea = 1e-6f;

struct Affine {
  float a = 1.f, b = 0.f, c = 0.f, d = 1.f;  // columns (a, b) and (c, d)
  float tx = 0.f, ty = 0.f;

  Affine operator*(const Affine& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
};

Affine LocalAffine(const Transform& t) {
  float rad = t.localRotation() * math::kDeg2Rad;
  float cs = std::cos(rad), sn = std::sin(rad);
  Vector3 s = t.localScale();
  Vector3 p = t.localPosition();
  return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, p.x, p.y};
}

bool Near(b2Vec2 p, b2Vec2 q) { return std::fabs(p.x - q.x) <= kGeometryTolerance && std::fabs(p.y - q.y) <= kGeometryTolerance; }

// Counter-clockwise convex hull without collinear corners (Andrew's monotone chain).
std::vector<b2Vec2> Hull(std::vector<b2Vec2> pts) {
  std::sort(pts.begin(), pts.end(), [](b2Vec2 p, b2Vec2 q) { return p.x < q.x || (p.x == q.x && p.y < q.y); });
  if (pts.size() < 3) return {};
  float lo = pts.front().y, hi = lo;
  for (b2Vec2 p : pts) lo = std::min(lo, p.y), hi = std::max(hi, p.y);
  float extent = std::max({pts.back().x - pts.front().x, hi - lo, 1e-3f});
  const float eps = 1e-6f * extent * extent;
  std::vector<b2Vec2> hull(2 * pts.size());
  size_t k = 0;
  auto turn = [](b2Vec2 o, b2Vec2 p, b2Vec2 q) { return b2Cross(p - o, q - o); };
  for (size_t i = 0; i < pts.size(); ++i) {
    while (k >= 2 && turn(hull[k - 2], hull[k - 1], pts[i]) <= eps) --k;
    hull[k++] = pts[i];
  }
  for (size_t i = pts.size() - 1, lower = k + 1; i-- > 0;) {
    while (k >= lower && turn(hull[k - 2], hull[k - 1], pts[i]) <= eps) --k;
    hull[k++] = pts[i];
  }
  hull.resize(k - 1);
  return hull;
}

float Area(const std::vector<b2Vec2>& poly) {
  float twice = 0.f;
  for (size_t i = 0; i < poly.size(); ++i) twice += b2Cross(poly[i], poly[(i + 1) % poly.size()]);
  return 0.5f * twice;
}

b2Vec2 Ghost(b2Vec2 end, b2Vec2 inner) { return end + (end - inner); }

bool SameKind(const b2Fixture* f, const ShapeDesc& d) {
  const b2Shape* s = f->GetShape();
  switch (d.kind) {
    case ShapeDesc::Circle: return s->GetType() == b2Shape::e_circle;
    case ShapeDesc::Polygon:
      return s->GetType() == b2Shape::e_polygon && static_cast<const b2PolygonShape*>(s)->m_count == static_cast<int32>(d.count);
    case ShapeDesc::Chain: {
      if (s->GetType() != b2Shape::e_chain) return false;
      auto* chain = static_cast<const b2ChainShape*>(s);
      return chain->m_count == static_cast<int32>(d.loop ? d.count + 1 : d.count);
    }
  }
  return false;
}

}  // namespace

void RecordChain(const Transform& from, const Transform* stop, TransformChain& out) {
  out.clear();
  for (const Transform* t = &from; t && t != stop; t = t->parent())
    out.push_back({t, t->parent(), t->localPosition(), t->localRotation(), t->localScale()});
}

ChainChange CompareChain(const Transform& from, const Transform* stop, const TransformChain& chain) {
  ChainChange result = ChainChange::None;
  size_t i = 0;
  for (const Transform* t = &from; t != stop; t = t->parent(), ++i) {
    if (!t || i >= chain.size()) return ChainChange::Reparented;
    const ChainLink& link = chain[i];
    if (link.transform != t || link.parent != t->parent()) return ChainChange::Reparented;
    if (link.position != t->localPosition() || link.rotation != t->localRotation() || link.scale != t->localScale())
      result = ChainChange::Moved;
  }
  return i == chain.size() ? result : ChainChange::Reparented;
}

ShapeSink::ShapeSink(const Collider2D& collider, const Transform& bodyTransform) {
  // Body space is the body object's world frame without its scale: its world linear map
  // with the world rotation taken out, then the chain of locals down to the collider.
  Affine linear;
  for (const Transform* t = &bodyTransform; t; t = t->parent()) linear = LocalAffine(*t) * linear;
  linear.tx = linear.ty = 0.f;
  float rad = -bodyTransform.rotation() * math::kDeg2Rad;
  Affine unrotate{std::cos(rad), std::sin(rad), -std::sin(rad), std::cos(rad), 0.f, 0.f};
  Affine chain;
  for (const Transform* t = &collider.transform(); t && t != &bodyTransform; t = t->parent()) chain = LocalAffine(*t) * chain;
  Affine m = unrotate * linear * chain;
  origin_ = {m.tx, m.ty};
  ex_ = {m.a, m.b};
  ey_ = {m.c, m.d};
  offset_ = collider.offset();
  radiusScale_ = std::max(ex_.Length(), ey_.Length());
  mirrored_ = b2Cross(ex_, ey_) < 0.f;
}

b2Vec2 ShapeSink::Map(Vector2 local) const {
  float x = local.x + offset_.x, y = local.y + offset_.y;
  return origin_ + x * ex_ + y * ey_;
}

void ShapeSink::Circle(Vector2 center, float radius) {
  float r = std::fabs(radius) * radiusScale_;
  if (!(r > b2_linearSlop)) {
    degenerate = true;
    return;
  }
  shapes.push_back({ShapeDesc::Circle, false, static_cast<uint32_t>(points.size()), 1, r});
  points.push_back(Map(center));
}

void ShapeSink::ConvexPolygon(std::span<const Vector2> outline) {
  std::vector<b2Vec2> welded;
  for (Vector2 p : outline) {
    b2Vec2 q = Map(p);
    bool near = std::any_of(welded.begin(), welded.end(), [&](b2Vec2 w) { return b2DistanceSquared(w, q) < kPolygonWeld * kPolygonWeld; });
    if (!near && std::isfinite(q.x) && std::isfinite(q.y)) welded.push_back(q);
  }
  std::vector<b2Vec2> hull = Hull(std::move(welded));
  // Box2D turns a degenerate polygon into a 2×2 box; such pieces never reach it.
  if (hull.size() < 3 || hull.size() > b2_maxPolygonVertices || Area(hull) < kMinPolygonArea) {
    degenerate = true;
    return;
  }
  shapes.push_back({ShapeDesc::Polygon, false, static_cast<uint32_t>(points.size()), static_cast<uint32_t>(hull.size()), 0.f});
  points.insert(points.end(), hull.begin(), hull.end());
}

void ShapeSink::Polyline(std::span<const Vector2> local, bool oneSided) {
  std::vector<b2Vec2> line;
  for (Vector2 p : local) {
    b2Vec2 q = Map(p);
    if (!std::isfinite(q.x) || !std::isfinite(q.y)) continue;
    if (line.empty() || b2DistanceSquared(line.back(), q) > kChainWeld * kChainWeld) {
      line.push_back(q);
    } else {
      degenerate = true;
    }
  }
  bool loop = line.size() >= 4 && b2DistanceSquared(line.front(), line.back()) <= kChainWeld * kChainWeld;
  if (loop) line.pop_back();
  if (line.size() < 2) {
    degenerate = true;
    return;
  }
  // Box2D chains collide on the right of their direction; ours on the left as drawn.
  bool reverse = !mirrored_;
  if (reverse) std::reverse(line.begin(), line.end());
  Chain(line, loop);
  if (!oneSided) {
    std::reverse(line.begin(), line.end());
    Chain(line, loop);
  }
}

void ShapeSink::Chain(const std::vector<b2Vec2>& line, bool loop) {
  shapes.push_back({ShapeDesc::Chain, loop, static_cast<uint32_t>(points.size()), static_cast<uint32_t>(line.size()), 0.f});
  points.insert(points.end(), line.begin(), line.end());
}

void WorldImpl::BuildFixtures(Collider2D& c) {
  ColliderState& s = *c.state_;
  BodyRecord& owner = *s.owner;
  ShapeSink sink(c, owner.object->transform());
  c.BuildShapes(sink);
  if (sink.degenerate && !s.warned) {
    s.warned = true;
    Log::Warning("Physics: " + c.type().name + " on '" + c.gameObject()->Path() +
                 "' has a part too small or flat to simulate; it was left out");
  }
  if (!UpdateInPlace(c, sink)) {
    DestroyFixtures(c);
    CreateFixtures(c, sink);
  }
  RecordChain(c.transform(), &owner.object->transform(), s.chain);
}

// Same kinds and counts: rewrite the shapes where they stand so contacts survive (a
// resting body keeps touching, no exit/enter). Box2D allows this as long as no vertex
// count changes.
bool WorldImpl::UpdateInPlace(Collider2D& c, const ShapeSink& sink) {
  ColliderState& s = *c.state_;
  if (s.fixtures.empty() || s.fixtures.size() != sink.shapes.size()) return false;
  for (size_t i = 0; i < s.fixtures.size(); ++i)
    if (s.fixtures[i]->IsSensor() != c.isTrigger() || !SameKind(s.fixtures[i], sink.shapes[i])) return false;
  bool changed = false;
  for (size_t i = 0; i < s.fixtures.size(); ++i) {
    const ShapeDesc& d = sink.shapes[i];
    const b2Vec2* v = &sink.points[d.first];
    b2Shape* shape = s.fixtures[i]->GetShape();
    if (d.kind == ShapeDesc::Circle) {
      auto* circle = static_cast<b2CircleShape*>(shape);
      if (Near(circle->m_p, v[0]) && std::fabs(circle->m_radius - d.radius) <= kGeometryTolerance) continue;
      circle->m_p = v[0];
      circle->m_radius = d.radius;
    } else if (d.kind == ShapeDesc::Polygon) {
      auto* poly = static_cast<b2PolygonShape*>(shape);
      bool same = true;
      for (uint32_t k = 0; k < d.count && same; ++k) same = Near(poly->m_vertices[k], v[k]);
      if (same) continue;
      poly->Set(v, static_cast<int32>(d.count));
      if (poly->m_count != static_cast<int32>(d.count)) return false;  // rebuilt from scratch below
    } else {
      auto* chain = static_cast<b2ChainShape*>(shape);
      bool same = true;
      for (uint32_t k = 0; k < d.count && same; ++k) same = Near(chain->m_vertices[k], v[k]);
      if (same) continue;
      for (uint32_t k = 0; k < d.count; ++k) chain->m_vertices[k] = v[k];
      if (d.loop) {
        chain->m_vertices[d.count] = v[0];
        chain->m_prevVertex = v[d.count - 1];
        chain->m_nextVertex = v[1];
      } else {
        chain->m_prevVertex = Ghost(v[0], v[1]);
        chain->m_nextVertex = Ghost(v[d.count - 1], v[d.count - 2]);
      }
    }
    changed = true;
  }
  if (changed) {
    s.owner->massDirty = true;
    s.owner->resync = true;
  }
  return true;
}

void WorldImpl::CreateFixtures(Collider2D& c, const ShapeSink& sink) {
  ColliderState& s = *c.state_;
  b2Body* body = s.owner->body;
  b2FixtureDef def;
  def.friction = c.material().friction;
  def.restitution = c.material().bounciness;
  def.isSensor = c.isTrigger();
  def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
  // Triggers weigh nothing: a sensor zone on the car does not move its centre of mass.
  const float density = c.isTrigger() ? 0.f : 1.f;
  for (const ShapeDesc& d : sink.shapes) {
    const b2Vec2* v = &sink.points[d.first];
    b2CircleShape circle;
    b2PolygonShape poly;
    b2ChainShape chain;
    if (d.kind == ShapeDesc::Circle) {
      circle.m_p = v[0];
      circle.m_radius = d.radius;
      def.shape = &circle;
      def.density = density;
    } else if (d.kind == ShapeDesc::Polygon) {
      poly.Set(v, static_cast<int32>(d.count));
      def.shape = &poly;
      def.density = density;
    } else {
      if (d.loop) {
        chain.CreateLoop(v, static_cast<int32>(d.count));
      } else {
        chain.CreateChain(v, static_cast<int32>(d.count), Ghost(v[0], v[1]), Ghost(v[d.count - 1], v[d.count - 2]));
      }
      def.shape = &chain;
      def.density = 0.f;
    }
    s.fixtures.push_back(body->CreateFixture(&def));
  }
  s.owner->massDirty = true;
  s.owner->resync = true;  // wake what the new shapes now overlap
}

void WorldImpl::DestroyFixtures(Collider2D& c) {
  ColliderState& s = *c.state_;
  if (s.fixtures.empty()) return;
  b2Body* body = s.owner->body;
  // Touching contacts end here: Box2D reports EndContact, queued as exits.
  for (b2Fixture* f : s.fixtures) body->DestroyFixture(f);
  s.fixtures.clear();
  s.owner->massDirty = true;
}

}  // namespace engine::detail
