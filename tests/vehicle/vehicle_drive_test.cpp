// The driving model on the test track: acceleration, top speed, brakes, the flags the game
// sets, the ramp jump and determinism.
#include <cstring>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/vehicle/vehicle_wheel.h"
#include "tests/vehicle/vehicle_fixture.h"

using namespace engine;
using vehtest::TrackTest;

namespace {

// Each test takes the car the fixture has settled, sets its public inputs or flags, steps the
// world and checks speed, pose or flags. As one frame is one physics step, times are counted in
// steps, 50 to the second. Speeds are in km/h and positions in metres. Long drives start in the
// side lane, while the jump runs down the middle at x = 0. The last test repeats a scripted drive
// in two separate worlds and compares the final poses bit by bit.
constexpr int kSecond = 50;  // steps

// A clear lane beside the ramps, facing +z.
void to_side_lane(VehicleController& car) {
  // Goes before place, which keeps the heading and would otherwise send the car off in the old
  // direction.
  car.game_object().set_rotation(Quat{});
  car.place({15, 0.4f, -180});
}

// Keep the car on the track's flat part by moving it back (velocity kept).
void wrap(GameObject& o) {
  Vec3 p = o.position();
  // Past z = 300 the car jumps back 450, for example from 301 to -149, and returns to x = 15, so
  // sideways drift does not add up over the laps.
  if (p.z > 300) o.set_position({15, p.y, p.z - 450});
}

TEST_F(TrackTest, SettlesLevelOnFourWheels) {
  EXPECT_TRUE(car->grounded_fl && car->grounded_fr && car->grounded_rl && car->grounded_rr);
  EXPECT_EQ(car->grounded_count(), 4);
  EXPECT_LT(car->speed, 0.5f);
  // An up value of 0.999 allows a lean of about 2.5 degrees.
  EXPECT_GT(up_dot(), 0.999f);
}

TEST_F(TrackTest, ReachesHundredInAboutFourSeconds) {
  to_side_lane(*car);
  steps(30);
  car->throttle = 1;
  // When the speed is never reached this returns 501, that is 10.02 s, which fails the upper limit
  // below.
  int n = steps_until([&] { return car->speed >= 100; }, 10 * kSecond);
  float seconds = n / float(kSecond);
  RecordProperty("zero_to_hundred_s", std::to_string(seconds));
  EXPECT_GT(seconds, 3.4f);
  EXPECT_LT(seconds, 4.6f);
}

class TopSpeed : public TrackTest, public ::testing::WithParamInterface<float> {};

TEST_P(TopSpeed, TheEngineDrivesToTheTopSpeedAndNoFurther) {
  float top = GetParam();
  car->top_speed = top;
  to_side_lane(*car);
  steps(30);
  car->throttle = 1;
  float fastest = 0;
  for (int i = 0; i < 40 * kSecond; ++i) {
    steps(1);
    wrap(*car_object);
    fastest = std::max(fastest, car->speed);
  }
  // The highest speed catches an overshoot and the final one a car that stays too slow. For a top
  // of 80 the limits are 80.5 and 78.4.
  EXPECT_LE(fastest, top + 0.5f);
  EXPECT_GE(car->speed, top * 0.98f);
}

INSTANTIATE_TEST_SUITE_P(Tops, TopSpeed, ::testing::Values(80.0f, 200.0f));

TEST_F(TrackTest, FullBrakeStopsFromHundredWithinFourSecondsAndHolds) {
  to_side_lane(*car);
  steps(10);
  car->set_speed_kmh(100);
  car->brake = 1;
  int n = steps_until([&] { return car->speed < 0.5f; }, 10 * kSecond);
  RecordProperty("hundred_to_zero_s", std::to_string(n / float(kSecond)));
  EXPECT_LT(n, 4 * kSecond);
  // Ten steps, or 0.2 s, of brake at a standstill must not select reverse yet. The next test holds
  // it for 2 s, and there the direction does flip.
  steps(kSecond / 5);  // a short hold stays a stop
  EXPECT_LT(car->speed, 0.5f);
  EXPECT_EQ(car->direction, 1);
}

TEST_F(TrackTest, HoldingTheBrakeAtAStandstillReverses) {
  car->brake = 1;
  steps(2 * kSecond);
  EXPECT_EQ(car->direction, -1);
  EXPECT_LT(car->forward_speed_kmh(), -5);
  car->brake = 0;
  car->throttle = 1;
  // Three seconds cover both stopping the backward roll and driving off forwards.
  steps(3 * kSecond);
  EXPECT_EQ(car->direction, 1);
  EXPECT_GT(car->forward_speed_kmh(), 5);
}

TEST_F(TrackTest, CutGasRemovesDriveUntilTheControllerReleasesIt) {
  car->throttle = 1;
  car->cut_gas = true;
  // 0.2 s is shorter than the half second after which the controller clears the flag, so it must
  // still be set.
  steps(kSecond / 5);
  EXPECT_TRUE(car->cut_gas);
  EXPECT_LT(car->speed, 0.5f);
  // With this second 1.2 s have passed, which leaves about 0.7 s of drive after the release to get
  // above 10.
  steps(kSecond);  // the brake is off: released after half a second
  EXPECT_FALSE(car->cut_gas);
  EXPECT_GT(car->speed, 10);
}

TEST_F(TrackTest, CutGasHoldsWhileTheBrakeIsDown) {
  car->set_speed_kmh(80);
  car->brake = 1;
  car->cut_gas = true;
  // Twice the release delay, so only the held brake can be what keeps the flag set.
  steps(kSecond);
  EXPECT_TRUE(car->cut_gas);
}

TEST_F(TrackTest, WithoutControlTheInputsDoNothing) {
  Vec3 start = car_object->position();
  car->can_control = false;
  car->throttle = 1;
  car->steer = 1;
  car->boost = 1;
  steps(2 * kSecond);
  EXPECT_LT(car->speed, 0.5f);
  EXPECT_LT(distance(start, car_object->position()), 0.05f);
  car->can_control = true;
  // No input is written again: the values set before the lock take effect as soon as control
  // returns.
  steps(kSecond);
  EXPECT_GT(car->speed, 10);
}

TEST_F(TrackTest, SteeringRightTurnsRight) {
  to_side_lane(*car);
  steps(10);
  car->set_speed_kmh(50);
  car->throttle = 0.3f;
  car->steer = 1;
  steps(kSecond);
  EXPECT_GT(car_object->position().x, 15.5f);
  float yaw = car_object->euler_angles().y;
  EXPECT_GT(yaw, 20);
  // Together the two limits rule out a left turn, whether its yaw reads as negative or as more
  // than 180.
  EXPECT_LT(yaw, 180);
  EXPECT_GT(up_dot(), 0.95f);
}

TEST_F(TrackTest, FinishStopHoldsTheBrakesAndDragAndStopsTheCar) {
  to_side_lane(*car);
  steps(10);
  car->set_speed_kmh(100);
  car->finish_stop = true;
  car->throttle = 1;  // driver input is ignored
  int n = steps_until([&] { return car->speed < 1; }, 3 * kSecond);
  EXPECT_LE(n, kSecond);
  // The stop writes its own values over the driver's: the throttle set above is gone and the
  // handbrake is on.
  EXPECT_EQ(car->throttle, 0);
  EXPECT_EQ(car->brake, 0);
  EXPECT_EQ(car->handbrake, 1);
  EXPECT_EQ(car->boost, 1);
  EXPECT_FLOAT_EQ(car->steer, 0.05f);
  EXPECT_EQ(body->drag, 1000);
}

TEST_F(TrackTest, SpeedSetByTheConsoleIsReportedAtOnceAndHeldInputsStay) {
  car->set_speed_kmh(72);
  EXPECT_FLOAT_EQ(car->speed, 72);
  // 72 km/h / 3.6 = 20 m/s. No step has run, so both body and reported speed change within the
  // call.
  EXPECT_NEAR(body->velocity().z, 20, 1e-4f);
  EXPECT_TRUE(car->set_input("throttle", 1));
  EXPECT_FALSE(car->set_input("warp", 1));
  car->throttle = 0;  // the on-screen controls write every frame; the held value wins
  steps(5);
  EXPECT_EQ(car->throttle, 1);
  // After this the held value no longer wins, and the zero written next survives the step.
  car->release_inputs();
  car->throttle = 0;
  steps(1);
  EXPECT_EQ(car->throttle, 0);
}

TEST_F(TrackTest, PlaceSettlesTheCarUprightAtThePoint) {
  // Pitch and roll must be gone after place while the yaw of 90 stays.
  car_object->set_rotation(Quat::euler(30, 90, 10));
  car->place({-10, 5, 20});
  steps(kSecond);
  Vec3 p = car_object->position();
  EXPECT_NEAR(p.x, -10, 0.1f);
  EXPECT_NEAR(p.z, 20, 0.1f);
  EXPECT_NEAR(p.y, 0.33f, 0.05f);
  EXPECT_GT(up_dot(), 0.999f);
  EXPECT_NEAR(car_object->euler_angles().y, 90, 0.5f);
  EXPECT_EQ(car->grounded_count(), 4);
}

TEST_F(TrackTest, JumpsTheRampFliesAndLandsOnTheLandingRamp) {
  using L = TestTrackLayout;
  car_object->set_rotation(Quat{});
  car->place({0, 0.4f, 0});
  steps(10);
  car->set_speed_kmh(100);
  car->throttle = 0.35f;
  GameObject* rear = world.create_object("RearRight", car_object);
  auto* wheel = rear->add_component<VehicleWheel>();
  // Index 3 is the rear right wheel, so this component should report air and ground along with the
  // car.
  wheel->position = 3;
  world.wake(rear);
  bool flew = false, wheel_saw_air = false;
  // -1 stands for no touchdown yet. It also fails the landing check if the car never comes down.
  float touch_z = -1, lowest_up = 1;
  for (int i = 0; i < 8 * kSecond; ++i) {
    steps(1);
    lowest_up = std::min(lowest_up, up_dot());
    // The position test leaves out hops before the end of the ramp: only air beyond its edge
    // counts as the flight.
    if (car->grounded_count() == 0 && car_object->position().z > L::kRampZ + L::kRampLength) {
      flew = true;
      EXPECT_FALSE(car->grounded_fl || car->grounded_fr || car->grounded_rl || car->grounded_rr);
      wheel_saw_air = wheel_saw_air || !wheel->grounded();
    }
    // Keeps the first contact after the flight only, as later bounces would move the point
    // forward.
    if (flew && touch_z < 0 && car->grounded_count() > 0) touch_z = car_object->position().z;
  }
  EXPECT_TRUE(flew);
  EXPECT_TRUE(wheel_saw_air);
  EXPECT_TRUE(wheel->grounded());
  RecordProperty("touchdown_z", std::to_string(touch_z));
  EXPECT_GT(touch_z, L::kLandingZ);
  EXPECT_LT(touch_z, L::kLandingZ + L::kRampLength);
  EXPECT_EQ(car->grounded_count(), 4);
  EXPECT_GT(lowest_up, 0.9f);  // never tumbled
  EXPECT_GT(up_dot(), 0.99f);
  EXPECT_GT(car->speed, 60);   // and drove on
}

// The car's pose after a fixed drive with a jump, a turn and brakes.
std::vector<float> drive_once() {
  // A new world for each call, so nothing can carry over from the first drive to the second.
  World world;
  register_test_track(world);
  EXPECT_TRUE(world.load_scene_now("TestTrack"));
  GameObject* o = world.find_with_tag("Player");
  auto* car = o->get_component<VehicleController>();
  car->place({0, 0.4f, 0});
  for (int i = 0; i < 3000; ++i) {
    car->throttle = i < 2000 ? 0.6f : 0;
    car->brake = i >= 2000 ? 1.0f : 0;
    car->steer = (i > 400 && i < 700) ? 0.4f : (i > 900 && i < 1100 ? -0.6f : 0);
    // Boost switches every 100 steps: off for steps 0 to 99, on for 100 to 199, and so on.
    car->boost = (i / 100) % 2 ? 1.0f : 0;
    world.frame(World::kFixedStep);
  }
  Vec3 p = o->position();
  Quat q = o->rotation();
  return {p.x, p.y, p.z, q.x, q.y, q.z, q.w};
}

TEST(VehicleDeterminism, SameInputsGiveABitIdenticalPoseAfter3000Steps) {
  std::vector<float> a = drive_once();
  std::vector<float> b = drive_once();
  ASSERT_EQ(a.size(), b.size());
  // Compares bytes and not values, so even 0 against -0 would count as a difference.
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
  EXPECT_GT(std::abs(a[2]), 50.0f);  // it really drove
}

}  // namespace
