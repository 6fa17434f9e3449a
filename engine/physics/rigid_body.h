// RigidBody: a body that moves under forces, gravity and contacts. The object's transform is the
// body's pose: the physics world reads it before each step (so setting the transform teleports
// the body) and writes it back after the step. Colliders on the same object and on its children
// make up the body's shape.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class PhysicsWorld;
struct BodyState;

/// How add_force interprets its vector.
enum class ForceMode {
  Force,           ///< newtons, acting over the step (effect depends on mass)
  Acceleration,    ///< m/s², acting over the step (ignores mass)
  Impulse,         ///< N·s, at once (effect depends on mass)
  VelocityChange,  ///< m/s, at once (ignores mass)
};

class RigidBody : public Component {
 public:
  // Constraint bits for `constraints` (world axes, as a game editor shows them).
  static constexpr int32_t kFreezeNone = 0;
  static constexpr int32_t kFreezePositionX = 1 << 1;
  static constexpr int32_t kFreezePositionY = 1 << 2;
  static constexpr int32_t kFreezePositionZ = 1 << 3;
  static constexpr int32_t kFreezeRotationX = 1 << 4;
  static constexpr int32_t kFreezeRotationY = 1 << 5;
  static constexpr int32_t kFreezeRotationZ = 1 << 6;
  static constexpr int32_t kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ;
  static constexpr int32_t kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ;
  static constexpr int32_t kFreezeAll = kFreezePosition | kFreezeRotation;

  RigidBody();
  ~RigidBody() override;

  // Settings; read by the physics world before every step, so they may be changed at any time.
  /// Mass in kg (values at or below 0 read as 0.001).
  float mass = 1.0f;
  /// Linear drag: each step v *= 1 / (1 + drag * dt).
  float drag = 0.0f;
  /// Angular drag: each step w *= 1 / (1 + angular_drag * dt).
  float angular_drag = 0.05f;
  /// Whether gravity acts on the body.
  bool use_gravity = true;
  /// Held still: no motion under physics until released; it still follows its transform.
  bool kinematic = false;
  /// Frozen axes, a combination of the kFreeze* bits.
  int32_t constraints = kFreezeNone;
  /// Centre of mass in the object's local space.
  Vec3 center_of_mass{};

  /// Return the linear velocity in m/s (zero while kinematic).
  Vec3 velocity() const;
  /// Set the linear velocity in m/s (ignored while kinematic).
  void set_velocity(Vec3 v);
  /// Return the angular velocity in radians per second, world axes.
  Vec3 angular_velocity() const;
  /// Set the angular velocity in radians per second, world axes.
  void set_angular_velocity(Vec3 w);
  /// Return the velocity of a world point fixed to the body.
  Vec3 point_velocity(Vec3 world_point) const;
  /// Return the centre of mass in world space.
  Vec3 world_center_of_mass() const;

  /// Add a force (world axes) at the centre of mass; forces act in the next physics step.
  void add_force(Vec3 v, ForceMode mode = ForceMode::Force);
  /// Add a force given in the object's local axes.
  void add_relative_force(Vec3 v, ForceMode mode = ForceMode::Force);
  /// Add a force (world axes) at a world point, which also turns the body.
  void add_force_at_position(Vec3 v, Vec3 world_point, ForceMode mode = ForceMode::Force);
  /// Add a torque (world axes; N·m, or rad/s² for Acceleration and the like).
  void add_torque(Vec3 t, ForceMode mode = ForceMode::Force);

  /// Set the body's pose and its object's transform at once (velocity kept).
  void teleport(Vec3 position, Quat rotation);
  /// Return whether the body is known to the physics world (its object is active).
  bool simulated() const { return state_ != nullptr; }
  /// Return whether the body is asleep: it stayed nearly still for 2 s with nothing acting on
  /// it, and the steps leave it out until something wakes it (a force or torque, a velocity or
  /// pose written, a change of its settings or shape, a moving body touching it, geometry placed
  /// or removed where it lies). A held-still body sleeps when code leaves it where it is for 2 s,
  /// and wakes when it is moved or released (waking what rests on it).
  bool sleeping() const;

  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;

 private:
  friend class PhysicsWorld;
  friend struct PhysicsAccess;
  PhysicsWorld* physics_ = nullptr;
  BodyState* state_ = nullptr;  // owned by the physics world
  // Kept while the body is not simulated, so a velocity set before activation survives.
  Vec3 velocity_{}, angular_velocity_{};
};

}  // namespace engine
