// The driving model on the test track.
#include <cstdio>
#include "engine/physics/collider.h"

#include "tests/vehicle/vehicle_fixture.h"

using namespace engine;
using vehtest::TrackTest;

namespace {

TEST_F(TrackTest, SettlesOnFourWheels) {
  EXPECT_TRUE(car->grounded_fl && car->grounded_fr && car->grounded_rl && car->grounded_rr);
  EXPECT_LT(car->speed, 0.5f);
  EXPECT_GT(up_dot(), 0.999f);
}

TEST_F(TrackTest, Probe) {
  std::printf("rest y %.3f\n", car_object->position().y);
  car->place({15, 0.4f, -150});
  steps(20);
  car->throttle = 1;
  int t100 = steps_until([&] { return car->speed >= 100; }, 1000);
  std::printf("0-100: %.2f s\n", t100 * 0.02f);
  float maxv = 0;
  for (int i = 0; i < 2000; ++i) {
    steps(1);
    if (car_object->position().z > 300) {
      Vec3 p = car_object->position();
      car_object->set_position({p.x, p.y, p.z - 400});
    }
    maxv = std::max(maxv, car->speed);
    if (i % 250 == 0) std::printf("t=%.1f v=%.1f x=%.3f y=%.3f yaw=%.4f\n", i * 0.02f, car->speed, car_object->position().x, car_object->position().y, car_object->euler_angles().y);
  }
  std::printf("max %.2f\n", maxv);
  car->throttle = 0;
  car->brake = 1;
  steps_until([&] { return car->speed <= 100; }, 1000);
  int tb = steps_until([&] { return car->speed < 0.5f; }, 1000);
  std::printf("100-0: %.2f s dir %d\n", tb * 0.02f, car->direction);
}

TEST_F(TrackTest, RampProbe) {
  for (float kmh : {90.f, 100.f, 110.f, 120.f}) {
  car->release_inputs();
  car_object->set_rotation(Quat{});
  car->place({0, 0.4f, 0});
  steps(30);
  car->set_speed_kmh(kmh);
  car->throttle = 0.35f;
  int prev = 4;
  float minup = 1;
  std::printf("== %.0f x=%.2f z=%.2f yaw=%.1f\n", kmh, car_object->position().x, car_object->position().z, car_object->euler_angles().y);
  for (int i = 0; i < 400; ++i) {
    steps(1);
    int g = car->grounded_count();
    minup = std::min(minup, up_dot());
    if (g != prev) {
      std::printf("t=%.2f g=%d z=%.2f y=%.2f v=%.1f pitch=%.1f up=%.3f\n", i * 0.02f, g, car_object->position().z,
                  car_object->position().y, car->speed, car_object->euler_angles().x, up_dot());
      prev = g;
    }
  }
  std::printf("end z=%.1f y=%.2f v=%.1f up=%.3f minup=%.3f\n", car_object->position().z, car_object->position().y, car->speed, up_dot(), minup);
  }
}

}  // namespace
namespace {
TEST_F(TrackTest, FlickerProbe) {
  car->place({15, 0.4f, -150});
  steps(30);
  car->set_speed_kmh(100);
  car->throttle = 0.35f;
  for (int i = 0; i < 60; ++i) {
    steps(1);
    std::printf("%d y=%.4f c=%.3f %.3f %.3f %.3f g=%d pitch=%.2f roll=%.2f\n", i, car_object->position().y, car->wheel(WheelPos::FrontLeft).compression,
      car->wheel(WheelPos::FrontRight).compression, car->wheel(WheelPos::RearLeft).compression, car->wheel(WheelPos::RearRight).compression,
      car->grounded_count(), car_object->euler_angles().x, car_object->euler_angles().z);
  }
}
TEST_F(TrackTest, RayProbe) {
  auto& pw = world.service<PhysicsWorld>();
  auto probe = [&](const char* when) {
    RaycastHit hit;
    std::printf("%s:", when);
    for (float z : {0.f, 45.f, 100.f, 125.f, 200.f}) {
      bool h = pw.raycast({0, 20, z}, {0, -1, 0}, 40, hit);
      std::printf(" z=%.0f %s y=%.2f", z, h ? hit.collider->game_object().name().c_str() : "-", h ? hit.point.y : 0.f);
    }
    std::printf("\n");
  };
  probe("start");
  car->set_speed_kmh(90);
  car->throttle = 0.35f;
  for (int i = 0; i < 20; ++i) { steps(20); }
  probe("after");
  car->place({0, 0.4f, 0});
  probe("placed");
  steps(30);
  probe("placed+30");
  std::printf("car y %.2f z %.2f rot %.3f %.3f %.3f %.3f\n", car_object->position().y, car_object->position().z, car_object->rotation().x, car_object->rotation().y, car_object->rotation().z, car_object->rotation().w);
}
}  // namespace
