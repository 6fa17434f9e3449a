// Internal: how this engine sets up a Bullet world. Shared by the physics world, its tests and
// the benchmark that compares it with a bare Bullet world; never included by game code.
#pragma once

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btConvexPolyhedron.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <memory>
#include <vector>

#include "engine/core/math.h"

namespace engine::bullet {

// Broad-phase groups. Static geometry never pairs with static geometry or with held-still
// bodies; trigger zones pair with anything that moves.
enum Group : int {
  kStatic = 1,       // static solid colliders
  kDynamic = 2,      // moving bodies
  kKinematic = 4,    // bodies held still
  kTrigger = 8,      // static trigger zones
  kBodyTrigger = 16  // trigger colliders that ride on a body
};
constexpr int kMaskStatic = kDynamic | kBodyTrigger;
constexpr int kMaskDynamic = kStatic | kDynamic | kKinematic | kTrigger | kBodyTrigger;
constexpr int kMaskKinematic = kDynamic | kTrigger | kBodyTrigger;
constexpr int kMaskTrigger = kDynamic | kKinematic | kBodyTrigger;
constexpr int kMaskBodyTrigger = kStatic | kDynamic | kKinematic | kTrigger | kBodyTrigger;

/// A Bullet world whose per-step passes over its objects visit only the ones that can change.
/// Bullet walks every object each step four times (bounds, held-still bodies, and the two
/// passes that number the simulation islands); for fixed geometry, a collision object that is
/// not a rigid body, is marked static and sleeps, each pass does nothing or writes the same
/// constants again. Here those are written once when such an object joins, and the passes walk
/// the other objects in the world's own order, so a step does exactly what Bullet's does while
/// its cost no longer grows with the amount of static geometry.
/// What stays the caller's part (as with setForceUpdateAllAabbs(false)): a fixed object moved
/// by code gets updateSingleAabb, and one whose flags or sleep state change is removed and added
/// again.
class DynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                btConstraintSolver* solver, btCollisionConfiguration* config);

  void addCollisionObject(btCollisionObject* o, int group, int mask) override;
  void addRigidBody(btRigidBody* body) override;
  void addRigidBody(btRigidBody* body, int group, int mask) override;
  void removeRigidBody(btRigidBody* body) override;
  void removeCollisionObject(btCollisionObject* o) override;
  void updateAabbs() override;

  /// Return the objects the per-step passes visit (all but fixed geometry), in world order.
  const std::vector<btCollisionObject*>& moving() const { return moving_; }
  /// Return whether an object counts as fixed geometry (not visited by the passes).
  static bool is_fixed(const btCollisionObject& o);

 protected:
  void saveKinematicState(btScalar step) override;

 private:
  void joined(btCollisionObject* o);
  void left(btCollisionObject* o);
  std::vector<btCollisionObject*> moving_;
};

/// The parts of one Bullet world, in the order they must be destroyed (reverse).
struct Setup {
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btBroadphaseInterface> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  ~Setup() {
    world.reset();
    solver.reset();
    broadphase.reset();
    dispatcher.reset();
    config.reset();
  }
};

/// Contact manifolds and pair algorithms kept ready in a world's pools.
inline constexpr int kContactPoolSize = 512;

/// A moving body that stays slower than these (m/s, rad/s) for Bullet's deactivation time (2 s)
/// with nothing acting on it falls asleep: it is left out of the step until something wakes it.
inline constexpr float kSleepLinear = 0.01f;
inline constexpr float kSleepAngular = 0.01f;

/// Make a world of class W with this engine's settings (W: DynamicsWorld, or Bullet's own
/// btDiscreteDynamicsWorld for comparisons). The dispatcher may be a subclass.
template <class W>
void make_world_of(Setup& s, std::unique_ptr<btCollisionDispatcher> dispatcher = nullptr) {
  // Bullet's pools of contact manifolds and pair algorithms hold 4,096 of each by default,
  // about 4 MB laid out (every page touched) when the world is made, which is most of the
  // first scene load's physics set-up. A level has a few dozen touching pairs at most; past
  // the pool's size Bullet takes them from the heap, so a smaller pool changes no result.
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = kContactPoolSize;
  info.m_defaultMaxCollisionAlgorithmPoolSize = kContactPoolSize;
  s.config = std::make_unique<btDefaultCollisionConfiguration>(info);
  s.dispatcher = dispatcher ? std::move(dispatcher)
                            : std::make_unique<btCollisionDispatcher>(s.config.get());
  s.broadphase = std::make_unique<btDbvtBroadphase>();
  s.solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  s.world = std::make_unique<W>(s.dispatcher.get(), s.broadphase.get(), s.solver.get(),
                                s.config.get());
  s.world->setGravity(btVector3(0, -9.81f, 0));
  // Static geometry is marked sleeping and its bounds are refreshed only when it moves.
  s.world->setForceUpdateAllAabbs(false);
  s.world->getSolverInfo().m_numIterations = 10;
}

/// Make the engine's world.
inline void make_world(Setup& s, std::unique_ptr<btCollisionDispatcher> dispatcher = nullptr) {
  make_world_of<DynamicsWorld>(s, std::move(dispatcher));
}

/// Add a static box or zone to a bare world the way the engine places its static colliders
/// (asleep, in its broad-phase group): for the bare worlds of tests and benchmarks.
inline void add_fixed(btDiscreteDynamicsWorld& w, btCollisionObject& o, bool trigger) {
  o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                      (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
  o.forceActivationState(ISLAND_SLEEPING);
  w.addCollisionObject(&o, trigger ? kTrigger : kStatic, trigger ? kMaskTrigger : kMaskStatic);
}

inline btVector3 to_bt(Vec3 v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 from_bt(const btVector3& v) {
  return Vec3(float(v.x()), float(v.y()), float(v.z()));
}
inline btQuaternion to_bt(Quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat from_bt(const btQuaternion& q) {
  return Quat(float(q.x()), float(q.y()), float(q.z()), float(q.w()));
}
inline btTransform to_bt(Vec3 p, Quat q) { return btTransform(to_bt(q), to_bt(p)); }

}  // namespace engine::bullet
