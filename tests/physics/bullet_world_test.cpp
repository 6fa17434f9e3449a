// The engine's Bullet world skips fixed geometry in its per-step passes: it must step exactly as
// Bullet's own world does, and static colliders moved by code must still be met.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/physics/bullet_setup.h"
#include "tests/physics/physics_fixture.h"

using namespace engine;
using phystest::PhysicsTest;

namespace {

using Seen = std::vector<std::string>;

// One scene built in a world of either class, changed the same way step by step.
struct Scene {
  bullet::Setup s;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  btRigidBody* kinematic = nullptr;
  btCollisionObject* rider = nullptr;  // a trigger that follows the kinematic body
  bool sleepy = false;                 // moving bodies may fall asleep (Bullet's thresholds)
  uint32_t seed = 12345;

  float rnd(float lo, float hi) {
    seed = seed * 1664525u + 1013904223u;
    return lo + (hi - lo) * float(seed >> 8) / float(1u << 24);
  }

  btCollisionObject* add_static(btVector3 pos, btVector3 half, bool trigger) {
    shapes.push_back(std::make_unique<btBoxShape>(half));
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shapes.back().get());
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), pos));
    bullet::add_fixed(*s.world, *o, trigger);
    objects.push_back(std::move(o));
    return objects.back().get();
  }

  btRigidBody* add_body(btVector3 pos, btVector3 half, float mass) {
    shapes.push_back(std::make_unique<btBoxShape>(half));
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shapes.back()->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, shapes.back().get(), inertia);
    ci.m_startWorldTransform = btTransform(btQuaternion(0.1f, 0.2f, 0.0f), pos);
    auto b = std::make_unique<btRigidBody>(ci);
    if (!sleepy || mass == 0) b->setActivationState(DISABLE_DEACTIVATION);
    if (mass == 0) b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    s.world->addRigidBody(b.get(), mass == 0 ? bullet::kKinematic : bullet::kDynamic,
                          mass == 0 ? bullet::kMaskKinematic : bullet::kMaskDynamic);
    bodies.push_back(std::move(b));
    return bodies.back().get();
  }

  template <class W>
  void build() {
    bullet::make_world_of<W>(s);
    add_static({0, -0.5f, 0}, {60, 0.5f, 60}, false);
    for (int i = 0; i < 200; ++i)
      add_static({rnd(-40, 40), rnd(0, 3), rnd(-40, 40)}, {rnd(0.3f, 2), rnd(0.3f, 2), rnd(0.3f, 2)},
                 i % 5 == 0);
    for (int i = 0; i < 30; ++i) {
      btRigidBody* b = add_body({rnd(-20, 20), rnd(2, 12), rnd(-20, 20)}, {0.5f, 0.5f, 0.5f}, 5);
      b->setLinearVelocity({rnd(-6, 6), 0, rnd(-6, 6)});
    }
    kinematic = add_body({-30, 1, 0}, {1, 1, 1}, 0);
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(2, 2, 2)));
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shapes.back().get());
    o->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    o->setActivationState(DISABLE_DEACTIVATION);
    s.world->addCollisionObject(o.get(), bullet::kBodyTrigger, bullet::kMaskBodyTrigger);
    objects.push_back(std::move(o));
    rider = objects.back().get();
  }

  // What changes at step i: the kinematic body sweeps across, statics come and go (which
  // reorders the world's array), a static box is moved by code, bodies come and go.
  void change(int i) {
    btTransform t = kinematic->getWorldTransform();
    t.setOrigin(t.getOrigin() + btVector3(0.2f, 0, 0.05f));
    kinematic->setWorldTransform(t);
    rider->setWorldTransform(t);
    s.world->updateSingleAabb(rider);
    if (i == 40 || i == 90) {
      for (int k = 0; k < 20; ++k) {
        btCollisionObject* o = objects[size_t(1 + (7 * k + i) % 200)].get();
        if (o->getWorldArrayIndex() >= 0) s.world->removeCollisionObject(o);
      }
    }
    if (i == 60) {
      btCollisionObject* o = objects[150].get();
      o->setWorldTransform(btTransform(btQuaternion::getIdentity(), bodies[3]->getWorldTransform().getOrigin()));
      s.world->updateSingleAabb(o);
    }
    if (i == 70) s.world->removeRigidBody(bodies[5].get());
    if (i == 80) add_body({0, 8, 0}, {0.7f, 0.7f, 0.7f}, 3);
    if (i == 100) add_static({rnd(-5, 5), 0.5f, rnd(-5, 5)}, {1, 1, 1}, false);
  }

  ~Scene() {
    for (auto& b : bodies)
      if (b->getWorldArrayIndex() >= 0) s.world->removeRigidBody(b.get());
    for (auto& o : objects)
      if (o->getWorldArrayIndex() >= 0) s.world->removeCollisionObject(o.get());
  }
};

bool same_bits(const btTransform& a, const btTransform& b) {
  btTransformFloatData x, y;
  std::memset(&x, 0, sizeof x);
  std::memset(&y, 0, sizeof y);
  a.serializeFloat(x);
  b.serializeFloat(y);
  return std::memcmp(&x, &y, sizeof x) == 0;
}

// Steps the scene in both worlds; returns how many body-steps were spent asleep.
int step_both(bool sleepy, int n) {
  Scene stock, ours;
  stock.sleepy = ours.sleepy = sleepy;
  stock.build<btDiscreteDynamicsWorld>();
  ours.build<bullet::DynamicsWorld>();
  auto& dw = static_cast<bullet::DynamicsWorld&>(*ours.s.world);
  EXPECT_LT(dw.moving().size(), 40u);  // the statics and static zones are left out
  int asleep = 0;
  for (int i = 0; i < n; ++i) {
    stock.change(i);
    ours.change(i);
    stock.s.world->stepSimulation(0.02f, 0, 0.02f);
    ours.s.world->stepSimulation(0.02f, 0, 0.02f);
    EXPECT_EQ(stock.s.world->getNumCollisionObjects(), ours.s.world->getNumCollisionObjects());
    EXPECT_EQ(stock.s.dispatcher->getNumManifolds(), ours.s.dispatcher->getNumManifolds()) << "step " << i;
    for (size_t b = 0; b < stock.bodies.size(); ++b) {
      EXPECT_TRUE(same_bits(stock.bodies[b]->getWorldTransform(), ours.bodies[b]->getWorldTransform()))
          << "body " << b << " at step " << i;
      EXPECT_EQ(stock.bodies[b]->getLinearVelocity(), ours.bodies[b]->getLinearVelocity());
      EXPECT_EQ(stock.bodies[b]->getActivationState(), ours.bodies[b]->getActivationState());
      if (!ours.bodies[b]->isActive()) ++asleep;
    }
    if (::testing::Test::HasFailure()) return asleep;
  }
  // The visited objects are in the world's order, after all the swaps of removals.
  for (size_t k = 1; k < dw.moving().size(); ++k)
    EXPECT_LT(dw.moving()[k - 1]->getWorldArrayIndex(), dw.moving()[k]->getWorldArrayIndex());
  return asleep;
}

TEST(EngineBulletWorld, StepsBitForBitAsBulletsOwnWorld) { EXPECT_EQ(step_both(false, 150), 0); }

TEST(EngineBulletWorld, StepsBitForBitAsBulletsOwnWorldWithBodiesFallingAsleep) {
  EXPECT_GT(step_both(true, 400), 1000);  // most of the bodies sleep for most of the end
}

TEST_F(PhysicsTest, AStaticBoxAndAZoneMovedByCodeAreStillMet) {
  // Both start far away and asleep; each is moved by code into a body's way.
  GameObject* wall = box("wall", {0, 0, 500}, {1, 4, 4});
  GameObject* zone = box("zone", {0, 0, -500}, {2, 2, 2}, true);
  RigidBody* car = body("car", {-5, 0, 0}, 1, {1, 1, 1}, false);
  body("parked", {20, 0, 20}, 1, {1, 1, 1}, false);
  steps(5);
  wall->set_position({0, 0, 0});
  zone->set_position({20, 0, 20});
  car->set_velocity({5, 0, 0});
  steps(60);
  EXPECT_EQ(seen(), (Seen{"zone.enter(parked)", "parked.enter(zone)", "wall.hit(car)", "car.hit(wall)"}));
  EXPECT_LT(car->game_object().position().x, -0.9f);  // stopped by the wall, not through it
  zone->set_position({0, 0, -500});
  steps(2);
  EXPECT_EQ(seen().back(), "parked.exit(zone)");
}

}  // namespace
