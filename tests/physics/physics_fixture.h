// A world with helpers to make bodies, colliders and zones, and a component that notes every
// trigger and collision report it gets.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace phystest {

// Notes "<object>.<hook>(<other object>)" in a shared list.
class Listener : public engine::Component {
 public:
  void on_trigger_enter(engine::Collider& o) override { note("enter", o); }
  void on_trigger_exit(engine::Collider& o) override { note("exit", o); }
  void on_collision_enter(engine::Collider& o) override { note("hit", o); }
  // The listener's own object comes first and the other collider's object in brackets, as in
  // "zone.enter(car)".
  void note(const char* what, engine::Collider& o) {
    seen().push_back(game_object().name() + "." + what + "(" + o.game_object().name() + ")");
  }
  // One list for all listeners, so the order of reports between objects can be checked too. It
  // outlives each test.
  static std::vector<std::string>& seen() {
    static std::vector<std::string> s;
    return s;
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  // The world is new for each test but the list is not, so a fixture that overrides this must call
  // it.
  void SetUp() override { Listener::seen().clear(); }

  engine::PhysicsWorld& physics() { return world.service<engine::PhysicsWorld>(); }

  // One physics step per frame.
  void steps(int n) {
    for (int i = 0; i < n; ++i) world.frame(engine::World::kFixedStep);
  }

  // Makes a collider without a body, so it is static. The world owns the object returned.
  engine::GameObject* box(const std::string& name, engine::Vec3 pos, engine::Vec3 size,
                          bool trigger = false, bool listen = true) {
    engine::GameObject* o = world.create_object(name);
    o->set_position(pos);
    auto* c = o->add_component<engine::BoxCollider>();
    c->size = size;
    c->is_trigger = trigger;
    if (listen) o->add_component<Listener>();
    // Waking comes last, once the components and their values are set.
    world.wake(o);
    return o;
  }

  // The collider is the size given, centred on the body's object; a test that moves bodies by
  // velocity alone turns gravity off.
  engine::RigidBody* body(const std::string& name, engine::Vec3 pos, float mass = 1,
                          engine::Vec3 size = {1, 1, 1}, bool gravity = true) {
    engine::GameObject* o = world.create_object(name);
    o->set_position(pos);
    auto* b = o->add_component<engine::RigidBody>();
    b->mass = mass;
    b->use_gravity = gravity;
    // Spin is not damped, so a test sees the angular velocity it sets.
    b->angular_drag = 0;
    o->add_component<engine::BoxCollider>()->size = size;
    o->add_component<Listener>();
    world.wake(o);
    return b;
  }

  std::vector<std::string>& seen() { return Listener::seen(); }

  engine::World world;
};

}  // namespace phystest
