// Internal: how this engine sets up a Bullet world. Shared by the physics world and the
// benchmark that compares it with a bare Bullet world; never included by game code.
#pragma once

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btConvexPolyhedron.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <memory>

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

/// Make a world with this engine's settings. The dispatcher may be a subclass (the engine's
/// lets trigger zones pair with held-still bodies).
inline void make_world(Setup& s, std::unique_ptr<btCollisionDispatcher> dispatcher = nullptr) {
  s.config = std::make_unique<btDefaultCollisionConfiguration>();
  s.dispatcher = dispatcher ? std::move(dispatcher)
                            : std::make_unique<btCollisionDispatcher>(s.config.get());
  s.broadphase = std::make_unique<btDbvtBroadphase>();
  s.solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  s.world = std::make_unique<btDiscreteDynamicsWorld>(s.dispatcher.get(), s.broadphase.get(),
                                                      s.solver.get(), s.config.get());
  s.world->setGravity(btVector3(0, -9.81f, 0));
  // Static geometry is marked sleeping and its bounds are refreshed only when it moves.
  s.world->setForceUpdateAllAabbs(false);
  s.world->getSolverInfo().m_numIterations = 10;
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
