// The engine's Bullet world: Bullet's step with its passes over every object limited to the
// objects that can change (see bullet_setup.h).
#include <algorithm>
#include <new>

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include "engine/physics/bullet_setup.h"

namespace engine::bullet {

namespace {

// Numbers the simulation islands as Bullet's own manager does, over the world's moving objects
// only: fixed geometry is static, so Bullet would give it island -1 and companion -2 each step,
// which it got once when it joined.
class IslandManager : public btSimulationIslandManager {
 public:
  explicit IslandManager(const std::vector<btCollisionObject*>& moving) : moving_(moving) {}

  void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override {
    int index = 0;
    for (btCollisionObject* o : moving_) {
      if (!o->isStaticOrKinematicObject()) o->setIslandTag(index++);
      o->setCompanionId(-1);
      o->setHitFraction(btScalar(1));
    }
    initUnionFind(index);
    findUnions(dispatcher, world);
  }

  void storeIslandActivationState(btCollisionWorld*) override {
    btUnionFind& uf = getUnionFind();
    int index = 0;
    for (btCollisionObject* o : moving_) {
      if (!o->isStaticOrKinematicObject()) {
        o->setIslandTag(uf.find(index));
        // The islands find their bodies by this index into the world's object array.
        uf.getElement(index).m_sz = o->getWorldArrayIndex();
        o->setCompanionId(-1);
        ++index;
      } else {
        o->setIslandTag(-1);
        o->setCompanionId(-2);
      }
    }
  }

 private:
  const std::vector<btCollisionObject*>& moving_;
};

bool in_world(const btCollisionObjectArray& objects, const btCollisionObject* o) {
  const int i = o->getWorldArrayIndex();
  return i >= 0 && i < objects.size() && objects[i] == o;
}

}  // namespace

DynamicsWorld::DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                             btConstraintSolver* solver, btCollisionConfiguration* config)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {
  // The base made its own manager, which it owns and frees as we allocate it here.
  m_islandManager->~btSimulationIslandManager();
  btAlignedFree(m_islandManager);
  void* mem = btAlignedAlloc(sizeof(IslandManager), 16);
  m_islandManager = new (mem) IslandManager(moving_);
  m_ownsIslandManager = true;
}

bool DynamicsWorld::is_fixed(const btCollisionObject& o) {
  return !btRigidBody::upcast(&o) && o.isStaticObject() && !o.isActive();
}

void DynamicsWorld::joined(btCollisionObject* o) {
  if (!in_world(m_collisionObjects, o)) return;
  if (is_fixed(*o)) {
    // What Bullet's island passes would write on it in every step.
    o->setIslandTag(-1);
    o->setCompanionId(-2);
    o->setHitFraction(btScalar(1));
    return;
  }
  // A new object takes the last place in the world's array: the list stays in world order.
  if (std::find(moving_.begin(), moving_.end(), o) == moving_.end()) moving_.push_back(o);
}

void DynamicsWorld::left(btCollisionObject* o) {
  std::erase(moving_, o);
  // Removing swaps the world's last object into the freed place.
  auto by_index = [](const btCollisionObject* a, const btCollisionObject* b) {
    return a->getWorldArrayIndex() < b->getWorldArrayIndex();
  };
  std::sort(moving_.begin(), moving_.end(), by_index);
}

void DynamicsWorld::addCollisionObject(btCollisionObject* o, int group, int mask) {
  btDiscreteDynamicsWorld::addCollisionObject(o, group, mask);
  joined(o);
}

void DynamicsWorld::addRigidBody(btRigidBody* body) {
  btDiscreteDynamicsWorld::addRigidBody(body);
  joined(body);
}

void DynamicsWorld::addRigidBody(btRigidBody* body, int group, int mask) {
  btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
  joined(body);
}

void DynamicsWorld::removeRigidBody(btRigidBody* body) {
  btDiscreteDynamicsWorld::removeRigidBody(body);
  left(body);
}

void DynamicsWorld::removeCollisionObject(btCollisionObject* o) {
  btDiscreteDynamicsWorld::removeCollisionObject(o);
  left(o);
}

void DynamicsWorld::updateAabbs() {
  if (getForceUpdateAllAabbs()) {
    btDiscreteDynamicsWorld::updateAabbs();
    return;
  }
  // Fixed geometry sleeps, and Bullet refreshes only the bounds of active objects.
  for (btCollisionObject* o : moving_)
    if (o->isActive()) updateSingleAabb(o);
}

void DynamicsWorld::saveKinematicState(btScalar step) {
  for (btCollisionObject* o : moving_) {
    btRigidBody* body = btRigidBody::upcast(o);
    if (body && body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
      body->saveKinematicState(step);
  }
}

}  // namespace engine::bullet
