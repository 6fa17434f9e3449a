// Colliders: the shapes of bodies, static geometry and trigger zones. A collider on an object
// that has a RigidBody, or below one, is a part of that body's shape; any other collider is
// static. A trigger collider reports overlaps (on_trigger_enter / on_trigger_exit) instead of
// pushing bodies away.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class PhysicsWorld;
class RigidBody;
struct ColliderState;

class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  /// Report overlaps instead of colliding.
  bool is_trigger = false;
  /// Centre of the shape in the object's local space.
  Vec3 center{};
  /// Sliding friction (0 ice .. 1 rubber).
  float friction = 0.6f;
  /// Bounciness 0..1.
  float bounciness = 0.0f;

  /// Return the body this collider belongs to (on its object or an ancestor), or null.
  RigidBody* attached_body() const;
  /// Return a number unique to this collider for the life of the process.
  uint64_t serial() const { return serial_; }
  /// Return the shape's points in local space (before scale), for shapes that have them.
  virtual std::vector<Vec3> hull_points() const { return {}; }

  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;
  /// The physics world looks at a collider again when its object or an ancestor moves; code
  /// that changes is_trigger, center, size or points of a collider in play calls this after.
  void fields_changed() override;

 private:
  friend class PhysicsWorld;
  friend struct PhysicsAccess;
  PhysicsWorld* physics_ = nullptr;
  ColliderState* state_ = nullptr;  // owned by the physics world
  uint64_t serial_;
};

/// A box of `size` around `center`.
class BoxCollider : public Collider {
 public:
  /// Full extents in local units.
  Vec3 size{1, 1, 1};
};

/// A ramp: a wedge of `size` whose floor is flat and whose top rises along +z from height 0 at
/// the back (z = -size.z / 2) to size.y at the front (z = +size.z / 2).
class WedgeCollider : public Collider {
 public:
  /// Full extents in local units.
  Vec3 size{4, 1, 8};
  std::vector<Vec3> hull_points() const override;
};

/// A convex hull around `points` (local space).
class MeshCollider : public Collider {
 public:
  /// The hull's points; fewer than 4 points make a small box.
  std::vector<Vec3> points;
  std::vector<Vec3> hull_points() const override { return points; }
};

}  // namespace engine
