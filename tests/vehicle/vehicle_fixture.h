// The test track loaded in a fresh world, with the player's car and helpers to drive it.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/vehicle/test_track.h"
#include "engine/vehicle/vehicle_controller.h"

namespace vehtest {

class TrackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::register_test_track(world);
    ASSERT_TRUE(world.load_scene_now("TestTrack"));
    car_object = world.find_with_tag("Player");
    ASSERT_NE(car_object, nullptr);
    car = car_object->get_component<engine::VehicleController>();
    body = car_object->get_component<engine::RigidBody>();
    ASSERT_NE(car, nullptr);
    ASSERT_NE(body, nullptr);
    steps(50);  // settle on the springs
  }

  // One physics step per frame.
  void steps(int n) {
    for (int i = 0; i < n; ++i) world.frame(engine::World::kFixedStep);
  }
  // Step until pred holds or max steps pass; returns the steps taken (max + 1 when never).
  template <class Pred>
  int steps_until(Pred pred, int max) {
    for (int i = 1; i <= max; ++i) {
      steps(1);
      if (pred()) return i;
    }
    return max + 1;
  }
  float up_dot() const { return (car_object->rotation() * engine::Vec3::up()).y; }

  engine::World world;
  engine::GameObject* car_object = nullptr;
  engine::VehicleController* car = nullptr;
  engine::RigidBody* body = nullptr;
};

}  // namespace vehtest
