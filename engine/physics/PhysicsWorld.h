// PhysicsWorld: the engine's 2D physics service, owned by the Engine as a Subsystem. It
// owns the Box2D world, the bodies behind Rigidbody2D components and body-less colliders,
// and the contacts between colliders. It steps on the fixed-step clock in the physics
// slot, reports collisions and triggers in the collision slot, and shows interpolated
// poses between the pre- and post-render slots.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace engine {

namespace detail {
class WorldImpl;
}

class PhysicsWorld final : public Subsystem {
 public:
  static constexpr int kVelocityIterations = 8;
  static constexpr int kPositionIterations = 3;

  /// Adds the world and its frame hooks to `engine`; the one already there if any.
  static PhysicsWorld& Install(Engine& engine);
  /// The current engine's world, installed on first use, so components work in a bare engine.
  static PhysicsWorld& Get();

  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  Vector2 gravity() const;
  void SetGravity(Vector2 gravity);
  /// Bodies in the world: one per enabled Rigidbody2D, one per object with body-less colliders.
  size_t bodyCount() const;
  /// Fixed steps simulated so far.
  uint64_t stepCount() const;

  /// Engine-internal: the Box2D side, for the physics components.
  detail::WorldImpl& impl() { return *impl_; }

 private:
  Engine& engine_;
  std::unique_ptr<detail::WorldImpl> impl_;
  int hooks_[4] = {0, 0, 0, 0};

  static PhysicsWorld* cached_;
};

}  // namespace engine
