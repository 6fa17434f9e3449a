// Internal: the Bullet-side state of bodies and colliders, and the physics world's inner parts.
// Included by engine/physics sources and benchmarks only.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/physics/bullet_setup.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace engine {

// One link of the parent chain a collider's placement was computed from.
struct ChainLink {
  const GameObject* object;
  Vec3 position;
  Quat rotation;
  Vec3 scale;
  bool operator==(const ChainLink&) const = default;
};

// What a collider's shape was built from; a change rebuilds it.
struct ShapeKey {
  int kind = -1;  // 0 box, 1 hull
  Vec3 size{};
  Vec3 center{};
  Vec3 scale{};
  size_t point_count = 0;
  uint64_t point_hash = 0;
  bool trigger = false;
  bool operator==(const ShapeKey&) const = default;
};

struct BodyState;

// What a Bullet object's user index says it is.
constexpr int kUserCollider = 1;  // user pointer: ColliderState
constexpr int kUserBody = 2;      // user pointer: BodyState

inline bool is_trigger_object(const btCollisionObject* o) {
  return (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

// What the check of a collider whose object moved compares: the state it was last placed from.
struct ColliderWatch {
  const Collider* collider = nullptr;
  const GameObject* go = nullptr;
  const GameObject* parent = nullptr;
  Vec3 position{}, scale{}, center{}, size{};
  Quat rotation{};
  int kind = 0;
  int depth = -1;  // -1: check fully; 0: own pose irrelevant; 1: own pose; 2: whole chain
  bool trigger = false;
};

struct ColliderState {
  Collider* collider = nullptr;
  const GameObject* go = nullptr;  // the collider's object (fixed for its life)
  uint64_t serial = 0;
  BodyState* owner = nullptr;   // the body it is a part of (solid parts and riding triggers)
  int part_index = -1;          // index in the owner's compound (solid parts)
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // static colliders and every trigger
  std::vector<ChainLink> chain;  // from the collider's object up to (not including) the owner's
  ShapeKey key;
  int kind = 0;  // 0 box, 1 wedge, 2 convex hull
  btTransform local{btTransform::getIdentity()};  // shape pose relative to the owner object
  bool in_world = false;
  bool placed = false;  // local and chain are current
  ColliderWatch watch;
  bool to_resolve = false;  // queued: its body may have changed
  bool to_check = false;    // queued: its object, an ancestor or its fields may have changed
  // Riders: the next step looks at its pairs (it moved, was placed, or something was placed
  // near it since the last step); else it sleeps and its pairs keep what they found last.
  bool rider_awake = true;
};

struct BodyState {
  RigidBody* body = nullptr;
  uint64_t serial = 0;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btCollisionShape> placeholder;  // for a body without solid colliders
  std::unique_ptr<btRigidBody> rb;
  int id = 0;  // shared by the body and its riders, so they never pair with each other
  std::vector<ColliderState*> parts;     // solid colliders of the body
  std::vector<ColliderState*> children;  // compound child index -> collider
  std::vector<ColliderState*> riders;    // trigger colliders riding on this body
  // The object's pose the riders were last placed from; dirty: one was placed or added since.
  Vec3 riders_position{};
  Quat riders_rotation{};
  bool riders_dirty = true;
  bool shape_dirty = true;
  bool in_world = false;
  // Settings the Bullet body was last set up with.
  float mass = -1;
  bool kinematic = false;
  int32_t constraints = -1;
  bool use_gravity = true;
  Vec3 com{};
  // The mass setting and the world's gravity (by its serial) apply_settings last applied.
  float applied_mass = NAN;
  uint64_t applied_gravity = 0;
  // The drags the factors below were worked out for (NaN: none yet), and the factors.
  float drag = NAN, angular_drag = NAN, drag_dt = NAN;
  float drag_factor = 1, angular_drag_factor = 1;
  // Pose written to the object after the last step: a different pose means a teleport.
  Vec3 written_position{};
  Quat written_rotation{};
  bool has_written = false;
  // Queued forces and torques by ForceMode (force, acceleration, impulse, velocity change),
  // applied at the next step.
  btVector3 linear[4]{}, angular[4]{};
  bool has_forces = false;
  void clear_forces() {
    for (btVector3& v : linear) v.setZero();
    for (btVector3& v : angular) v.setZero();
    has_forces = false;
  }
  // Held still: the time it has been left where it is (it sleeps after Bullet's deactivation
  // time; Bullet keeps no such clock for bodies without mass).
  float still_time = 0;
};

// What the physics layer's own helpers read of a body (RigidBody names this its friend).
struct PhysicsAccess {
  // The physics world's id of the body, or 0 while it is not simulated.
  static int body_id(const RigidBody& b) { return b.state_ ? b.state_->id : 0; }
};

// A pair of colliders that overlap (triggers) or touch (solids), by serial.
struct PairKey {
  uint64_t a, b;
  bool operator==(const PairKey&) const = default;
  bool operator<(const PairKey& o) const { return a != o.a ? a < o.a : b < o.b; }
};

struct ContactPair {
  PairKey key;
  Collider* a;  // for triggers: the zone
  Collider* b;
};

struct PendingReport {
  enum Kind { Exit, Enter, Collision } kind;
  Collider* a;
  uint64_t a_serial;
  Collider* b;
  uint64_t b_serial;
};

// Keeps a body's own parts and riders from pairing with each other.
struct EngineFilter : public btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

struct PhysicsWorld::Impl {
  World* world = nullptr;
  EngineFilter filter;  // outlives the Bullet world that points to it
  bullet::Setup setup;
  std::vector<BodyState*> bodies;          // registration order (determinism)
  std::vector<ColliderState*> colliders;   // registration order
  // What the next sync looks at: colliders whose body may differ, colliders whose placement or
  // shape may differ (found from the world's moved objects, registrations and field changes).
  std::vector<ColliderState*> resolve_queue, check_queue;
  std::vector<GameObject*> moved;
  // Objects holding a simulated body, sorted (an object with two bodies is in twice): looked up
  // for every moved object at each step.
  std::vector<const GameObject*> body_objects;
  bool holds_body(const GameObject& o) const {
    return std::binary_search(body_objects.begin(), body_objects.end(), &o);
  }
  std::vector<std::unique_ptr<BodyState>> body_store;
  std::vector<std::unique_ptr<ColliderState>> collider_store;
  bool structure_dirty = true;  // something is queued that a raycast or listener must see
  std::vector<ContactPair> overlaps;  // sorted by key
  std::vector<ContactPair> touching;  // sorted by key
  // The pairs of the last step that looked, in the order found; valid while the two lists above
  // are what came of them.
  std::vector<ContactPair> over_as_found, touch_as_found;
  bool pairs_as_found = false;
  std::vector<PendingReport> pending;
  std::vector<ContactPair> scratch_over, scratch_touch, scratch_gone, scratch_fresh, scratch_hits;
  bool dispatching = false;
  struct Listener {
    uint64_t id;
    std::function<void(float)> fn;
    bool live = true;  // false once removed; the entry goes when no listener is running
  };
  // Each listener has a place of its own: one added while the listeners run moves none of them,
  // so each is called in place (a running listener may remove itself, which only marks it).
  std::vector<std::unique_ptr<Listener>> listeners;
  bool listener_removed = false;
  uint64_t next_listener = 1;
  bool in_step = false;
  size_t flush_pos = 0;
  int next_body_id = 1;
  Vec3 gravity{0, -9.81f, 0};
  uint64_t gravity_serial = 1;  // counts changes of the gravity
  std::vector<std::unique_ptr<btCollisionShape>> graveyard;  // shapes freed at the end of sync
  // Scratch of the grouped raycasts: the walk's stack.
  std::vector<const btDbvtNode*> ray_stack;

  btDiscreteDynamicsWorld& dw() { return *setup.world; }
  BodyState* body_state(RigidBody& b);
  ColliderState* collider_state(Collider& c);
  void resolve_owner(ColliderState& cs);
  bool refresh_chain(ColliderState& cs, const GameObject* stop);
  void rebuild_shape(ColliderState& cs, Vec3 scale);
  void place_static(ColliderState& cs);
  void rebuild_body(BodyState& bs);
  void apply_settings(BodyState& bs);
  bool settings_current(const BodyState& bs) const;
  void add_body_to_world(BodyState& bs);
  void remove_body_from_world(BodyState& bs);
  void detach_collider(ColliderState& cs);
  void sync();
  void refresh_watch(ColliderState& cs);
  void check(ColliderState& cs);
  void queue_check(ColliderState& cs);
  void queue_resolve(ColliderState& cs);
  void queue_below(const GameObject& o, bool resolve, bool tracked_only);
  void unqueue(ColliderState& cs);
  void wake(BodyState& bs);
  void wake_near(const btCollisionObject& o);
  void pre_step(float dt);
  void drop_removed_listeners() {
    if (!listener_removed) return;
    std::erase_if(listeners, [](const std::unique_ptr<Listener>& l) { return !l->live; });
    listener_removed = false;
  }
  void post_step(float dt);
  void collect_contacts();
  void drop_pairs_of(const Collider* c);
  void flush();
  Collider* collider_of(const btCollisionObject* o, int index) const;
};

}  // namespace engine
