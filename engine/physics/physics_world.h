// PhysicsWorld: the service that owns the simulation of one World. Created on first use with
// world.service<PhysicsWorld>(); it steps 0.02 s of game time after each fixed-update pass of
// the core, then delivers the step's trigger and collision reports.
//
// Order inside one step:
//   1. bodies and colliders catch up with their objects (teleports, settings, new or removed
//      colliders, re-parenting); a collider is looked at only when it is new, its object or an
//      ancestor moved or changed parent (the objects tell the world), or fields_changed() was
//      called on it, so the cost follows what changed, not the size of the level;
//   2. pre-step listeners run (vehicles cast their wheels and add their forces here);
//   3. queued forces are applied, the simulation advances, drag and constraints are applied;
//   4. bodies write their pose back to their objects;
//   5. trigger exits, trigger enters and collision enters found in the step are delivered.
// A component disabled or destroyed by an earlier report gets no later one.
//
// At rest, work stops: a body nearly still for 2 s with nothing acting on it sleeps (see
// RigidBody::sleeping), and a trigger riding on a body that has not moved keeps its overlaps
// without Bullet looking at them again; both wake when anything could change what they touch.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/world.h"

namespace engine {

class Collider;
class RigidBody;

/// What a raycast found.
struct RaycastHit {
  Vec3 point{};
  Vec3 normal{};
  float distance = 0;
  Collider* collider = nullptr;
  RigidBody* body = nullptr;  // the collider's body, null for static geometry
};

/// Which colliders a raycast may hit.
struct RaycastFilter {
  /// Colliders of this body are skipped (a car casting its own wheels).
  const RigidBody* ignore_body = nullptr;
  /// Whether trigger zones are hit.
  bool hit_triggers = false;
};

class PhysicsWorld : public Service {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// Return the world's physics service if it exists, else null.
  static PhysicsWorld* of(World& world) { return world.find_service<PhysicsWorld>(); }

  /// Return the gravity (default 0, -9.81, 0).
  Vec3 gravity() const;
  /// Set the gravity.
  void set_gravity(Vec3 g);

  /// Cast a ray from origin along dir (normalised inside) up to max_distance; true on a hit.
  bool raycast(Vec3 origin, Vec3 dir, float max_distance, RaycastHit& hit,
               const RaycastFilter& filter = {});
  /// Cast n rays that lie close together (a car's wheels) with one search of the broad phase:
  /// found[i] and hits[i] are exactly what raycast(origins[i], dir, max_distance, ...) gives.
  void raycasts(const Vec3* origins, size_t n, Vec3 dir, float max_distance, RaycastHit* hits,
                bool* found, const RaycastFilter& filter = {});

  /// Run fn(step) at stage 2 of every step until removed; returns an id for remove_pre_step.
  uint64_t add_pre_step(std::function<void(float step)> fn);
  /// Remove a pre-step listener (safe inside a step).
  void remove_pre_step(uint64_t id);

  /// Advance one step of dt seconds (the core's physics hook calls this with 0.02).
  void step(float dt);
  /// Bring bodies and colliders up to date with their objects now (done by every step).
  void sync();

  /// Time spent in steps, when measured: the whole step, Bullet's own stepSimulation, and the
  /// game's code run inside the step (pre-step listeners, trigger and collision reports).
  struct StepTimes {
    double total = 0, bullet = 0, hooks = 0;  // seconds
    uint64_t steps = 0;
  };
  /// Measure every step's time from now on (benchmarks); off by default.
  void measure_steps(bool on) { measure_ = on; }
  const StepTimes& step_times() const { return times_; }
  void reset_step_times() { times_ = {}; }

  /// Number of bodies simulated.
  size_t body_count() const;
  /// Number of colliders known (enabled on active objects).
  size_t collider_count() const;
  /// Number of trigger overlaps currently held.
  size_t overlap_count() const;

  // Used by RigidBody and Collider.
  void add_body(RigidBody& b);
  void remove_body(RigidBody& b);
  void add_collider(Collider& c);
  void remove_collider(Collider& c);
  void collider_destroyed(Collider& c);
  /// A collider's fields (shape, centre, trigger flag) were changed: look at it at the next sync.
  void collider_changed(Collider& c);

  struct Impl;
  /// Return the implementation (engine/physics internals and benchmarks only).
  Impl& impl() { return *impl_; }

 private:
  template <bool kTimed>
  void run_step(float dt);

  World& world_;
  std::unique_ptr<Impl> impl_;
  bool measure_ = false;
  StepTimes times_;
};

/// Run the trigger-enter hooks of both parties, as a physics step would: the zone's enabled
/// components on active objects get `body` as other, the body's get `zone`.
void dispatch_trigger_enter(Collider& zone, Collider& body);
/// Run the trigger-exit hooks of both parties (see dispatch_trigger_enter).
void dispatch_trigger_exit(Collider& zone, Collider& body);
/// Run the collision-enter hooks of both parties: a's components get b as other and b's get a.
void dispatch_collision(Collider& a, Collider& b);

}  // namespace engine
