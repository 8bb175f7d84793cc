// Engine-internal: the Box2D side of the physics world — the bodies behind Rigidbody2D
// components and body-less colliders, the fixtures behind colliders, the touching pairs
// and the queue of collision callbacks. Only engine/physics sources include this file;
// game code never sees Box2D. Runs on the fixed-step clock (sync, step, write-back,
// dispatch) and the frame clock (drawn poses).
#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Collision2D.h"

namespace engine {

class Collider2D;
class Component;
class Engine;
class GameObject;
class Rigidbody2D;
class Transform;

namespace detail {

inline b2Vec2 ToB2(Vector2 v) { return {v.x, v.y}; }
inline Vector2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }

/// One link of a transform's parent chain as last seen: its parent and its local values.
/// Pointers are compared, never followed, so a freed ancestor only reads as a change.
struct ChainLink {
  const Transform* transform = nullptr;
  const Transform* parent = nullptr;
  Vector3 position;
  float rotation = 0.f;
  Vector3 scale;
};
using TransformChain = std::vector<ChainLink>;
enum class ChainChange { None, Moved, Reparented };

/// Records `from` and its ancestors up to `stop` (exclusive; null: up to the root).
void RecordChain(const Transform& from, const Transform* stop, TransformChain& out);
ChainChange CompareChain(const Transform& from, const Transform* stop, const TransformChain& chain);

struct BodyRecord {
  b2Body* body = nullptr;
  Rigidbody2D* rigidbody = nullptr;  ///< null: the static body of one object's body-less colliders
  GameObject* object = nullptr;
  std::vector<Collider2D*> colliders;
  TransformChain chain;  ///< the object up to the root, as last synced
  Vector3 lossyScale;
  b2Vec2 syncedPosition;  ///< the pose transform and body last agreed on
  float syncedAngle = 0.f;
  b2Vec2 previousPosition;  ///< before the last step, for interpolation
  float previousAngle = 0.f;
  int depth = 0;
  bool massDirty = false;
  bool resync = false;  ///< shapes changed in place: refresh the broad-phase, wake neighbours
  // A kinematic MovePosition in progress: the velocity to give back after the step.
  bool moving = false;
  b2Vec2 moveVelocity;
  float moveSpin = 0.f;
  // The drawn pose, between pre- and post-render.
  bool shown = false;
  Vector3 savedLocalPosition;
  float savedLocalRotation = 0.f;
};

struct ColliderState {
  BodyRecord* owner = nullptr;
  std::vector<b2Fixture*> fixtures;
  TransformChain chain;  ///< the collider's object up to its body's object, as built
  bool pending = false;  ///< needs an owner, found at the next flush
  bool dirty = false;    ///< geometry to rebuild at the next flush
  bool warned = false;   ///< a degenerate shape was reported once
};

struct ShapeDesc {
  enum Kind : uint8_t { Circle, Polygon, Chain } kind = Circle;
  bool loop = false;
  uint32_t first = 0;  ///< into ShapeSink::points; a circle's centre is one point
  uint32_t count = 0;
  float radius = 0.f;
};

/// Collects one collider's shapes in its body's space; colliders give local points.
class ShapeSink {
 public:
  ShapeSink(const Collider2D& collider, const Transform& bodyTransform);

  void Circle(Vector2 center, float radius);
  /// A convex outline of at most b2_maxPolygonVertices points, either winding.
  void ConvexPolygon(std::span<const Vector2> points);
  /// Open or closed (ends meet) line; two-sided unless `oneSided` (left of its direction).
  void Polyline(std::span<const Vector2> points, bool oneSided);

  std::vector<ShapeDesc> shapes;
  std::vector<b2Vec2> points;
  bool degenerate = false;  ///< something was dropped as too small

 private:
  b2Vec2 Map(Vector2 local) const;
  void Chain(const std::vector<b2Vec2>& line, bool loop);

  b2Vec2 origin_, ex_, ey_;
  Vector2 offset_;
  float radiusScale_ = 1.f;
  bool mirrored_ = false;
};

enum class EventKind : uint8_t { Enter, Stay, Exit, TriggerEnter, TriggerExit };

struct EventSide {
  Collider2D* collider = nullptr;  ///< nulled when destroyed before delivery finished
  Rigidbody2D* body = nullptr;     ///< the body the collider belonged to at the time
};

struct PendingEvent {
  EventKind kind = EventKind::Enter;
  EventSide side[2];
  Vector2 relativeVelocity;  ///< side 1 minus side 0, when captured before the step solved it
  bool captured = false;
  bool started = false;
};

/// Colliders touching each other through one or more Box2D contacts.
struct ContactPair {
  Collider2D* a = nullptr;  // lower instance id first, so dispatch order is reproducible
  Collider2D* b = nullptr;
  bool trigger = false;
  std::vector<b2Contact*> contacts;  ///< touching ones only
  uint64_t enteredStep = 0;
};

struct PairKey {
  uint64_t a = 0, b = 0;
  bool operator==(const PairKey&) const = default;
};
struct PairKeyHash {
  size_t operator()(const PairKey& k) const { return std::hash<uint64_t>()(k.a * 0x9E3779B97F4A7C15ull ^ k.b); }
};

class WorldImpl final : public b2ContactListener {
 public:
  explicit WorldImpl(Engine& engine);
  ~WorldImpl() override;
  WorldImpl(const WorldImpl&) = delete;
  WorldImpl& operator=(const WorldImpl&) = delete;

  b2World& world() { return world_; }
  uint64_t stepCount() const { return step_; }
  size_t bodyCount() const { return bodies_.size(); }

  // Component life cycle.
  void RigidbodyEnabled(Rigidbody2D& rb);
  void RigidbodyDisabled(Rigidbody2D& rb);
  void RigidbodyDestroyed(Rigidbody2D& rb);
  void RigidbodyTypeChanged(Rigidbody2D& rb);
  void ColliderEnabled(Collider2D& c);
  void ColliderDisabled(Collider2D& c);
  void ColliderDestroyed(Collider2D& c);
  /// Geometry, offset or trigger flag changed: rebuilt at the next flush.
  void ColliderChanged(Collider2D& c);

  /// Builds what changed since the last step: owners of new colliders, changed shapes,
  /// masses. Cheap when nothing did.
  void Flush();
  void ApplyMass(BodyRecord& r);
  /// Moves the body without velocity and wakes what it may now touch.
  void Teleport(BodyRecord& r, b2Vec2 position, float angle);
  /// Teleport, with the transform following at once.
  void Place(BodyRecord& r, b2Vec2 position, float angle);
  /// Counts bodies drawn interpolated; none costs nothing per frame.
  void SetInterpolated(bool on) { interpolating_ += on ? 1 : -1; }

  // Frame slots.
  void Step(float dt);
  void DispatchEvents();
  void ShowInterpolated(float alpha);
  void RestoreSimulated();

  // Contacts, called by Box2D during the step (and when fixtures go away).
  /// @warning Box2D forbids changing the world inside these: they only record, and the
  /// queue is delivered in the collision slot.
  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;
  void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;

  static Collider2D* ColliderOf(const b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);  // no const getter in 2.4.1
  }

 private:
  BodyRecord* CreateRecord(GameObject& object, Rigidbody2D* rigidbody, const b2BodyDef& def);
  void DestroyRecord(BodyRecord* r);
  BodyRecord* ImplicitRecord(GameObject& object);
  BodyRecord* ResolveOwner(const Collider2D& c);
  void Attach(Collider2D& c, BodyRecord& owner);
  void Detach(Collider2D& c);
  void MarkPending(Collider2D& c);
  void MarkDirty(Collider2D& c);
  void BuildFixtures(Collider2D& c);
  bool UpdateInPlace(Collider2D& c, const ShapeSink& sink);
  void CreateFixtures(Collider2D& c, const ShapeSink& sink);
  void DestroyFixtures(Collider2D& c);
  void SortBodies();

  void SyncFromTransforms();
  void PrepareBodies(float dt);
  void WriteBack();
  void WakeAround(b2Body* body);

  void Queue(EventKind kind, const ContactPair& pair, const Vector2* relativeVelocity);
  void QueueStays();
  void Deliver(size_t index);
  bool DeliverTo(GameObject* go, size_t index, int side, bool viaBody);
  void FillCollision(Collision2D& out, const PendingEvent& e, int side);
  void DeliverPendingMentioning(const void* who);

  Engine& engine_;
  b2World world_;
  uint64_t step_ = 0;

  std::vector<std::unique_ptr<BodyRecord>> bodies_;  ///< parents before children
  std::unordered_map<const GameObject*, BodyRecord*> implicit_;
  std::vector<Collider2D*> pending_;  ///< colliders waiting for an owner or a rebuild
  bool flushNeeded_ = false;
  bool sortNeeded_ = false;
  int interpolating_ = 0;
  std::vector<BodyRecord*> shown_;

  std::unordered_map<PairKey, std::unique_ptr<ContactPair>, PairKeyHash> pairs_;
  std::vector<ContactPair*> pairOrder_;
  std::vector<PendingEvent> events_;
  std::vector<std::unique_ptr<Collision2D>> scratch_;  // one per nesting depth of delivery
  int depth_ = 0;
};

}  // namespace detail
}  // namespace engine
