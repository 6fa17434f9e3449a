// The level fixture with flat ground under the car, for tests that need wheels on the ground.
#pragma once

#include "tests/game/level/level_fixture.h"

namespace vehicletest {

class VehicleTest : public leveltest::LevelTest {
 protected:
  /// Flat ground whose top is at y = 0.
  void make_ground() {
    engine::GameObject* g = w.create_object("Ground");
    g->set_position({0, -0.5f, 0});
    g->add_component<engine::BoxCollider>()->size = {400, 1, 800};
    w.wake(g);
  }
  /// The car standing on the ground (gravity on), wheels down after a few steps.
  void make_grounded_car() {
    make_ground();
    physics().set_gravity({0, -9.81f, 0});
    make_car({0, 0.9f, 0});
    body->use_gravity = true;
    car_box->size = {1.8f, 0.9f, 4.2f};
    frames(30, engine::World::kFixedStep);
  }
  /// The car floating high above everything, no wheel on the ground.
  void make_flying_car() { make_car({0, 50, 0}); }
};

}  // namespace vehicletest
