/*
 * Builds a driving scene in code: ground, two facing ramps, trigger zones, obstacles, a car and a
 * camera that targets it. Registration hands the builder to the world under a scene name, and the
 * builder places everything through two helpers for boxes and wedges. Positions are box centres,
 * so each height is half the size to rest on y = 0.
 */
#include "engine/vehicle/test_track.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/vehicle/vehicle_camera.h"
#include "engine/vehicle/vehicle_controller.h"

namespace engine {

namespace {

GameObject* solid_box(World& w, const char* name, const char* tag, Vec3 pos, Vec3 size,
                      bool trigger = false) {
  GameObject* o = w.create_object(name);
  o->set_tag(tag);
  o->set_position(pos);
  auto* c = o->add_component<BoxCollider>();
  c->size = size;
  c->is_trigger = trigger;
  return o;
}

// high_z is where the tall edge stands. Going up, the wedge covers high_z - length to high_z;
// going down, high_z to high_z + length. The centre is therefore half a length to either side.
GameObject* ramp(World& w, const char* name, float high_z, float height, float length, bool up) {
  GameObject* o = w.create_object(name);
  // The wedge rises along its +z; the landing ramp is turned round to fall away instead.
  float center_z = up ? high_z - length * 0.5f : high_z + length * 0.5f;
  o->set_position({0, height * 0.5f, center_z});
  if (!up) o->set_rotation(Quat::angle_axis(180, Vec3::up()));
  auto* c = o->add_component<WedgeCollider>();
  c->size = {10, height, length};
  return o;
}

}  // namespace

bool build_test_track(World& w, std::string& error) {
  using L = TestTrackLayout;
  (void)error;
  // Centre -0.5 with thickness 1 puts the top at y = 0; along z it runs from -220 to 420.
  solid_box(w, "Ground", "Untagged", {0, -0.5f, 100}, {90, 1, 640});
  // The height follows from a 20 degree slope: a length of 10 would give about 3.64.
  float height = L::kRampLength * std::tan(20.0f * kDegToRad);
  ramp(w, "TakeOffRamp", L::kRampZ + L::kRampLength, height, L::kRampLength, true);
  ramp(w, "LandingRamp", L::kLandingZ, height, L::kRampLength, false);
  // Zones across the main lane.
  solid_box(w, "CheckpointZone", "checkpoint", {0, 2, -100}, {16, 4, 2}, true);
  solid_box(w, "ResetZone", "reset", {0, 2, 0}, {16, 4, 2}, true);
  solid_box(w, "FinishZone", "Finish", {0, 2, 200}, {16, 4, 2}, true);
  // Obstacles on the side lanes.
  solid_box(w, "Hurdle", "Hurdle", {L::kHurdleX, 0.75f, 0}, {6, 1.5f, 1});
  solid_box(w, "Barrier", "Barrier", {L::kBarrierX, 1, 0}, {6, 2, 1});

  GameObject* car = w.create_object("Car");
  car->set_tag("Player");
  car->set_position(L::kCarStart);
  auto* body = car->add_component<RigidBody>();
  body->mass = 1200;
  body->drag = 0.05f;
  body->angular_drag = 0.05f;
  auto* box = car->add_component<BoxCollider>();
  box->size = {1.8f, 0.9f, 4.2f};
  // The box spans 0.15 to 1.05 above the car's origin, leaving clearance below.
  box->center = {0, 0.6f, 0};
  car->add_component<VehicleController>();

  GameObject* cam = w.create_object("CarCamera");
  cam->add_component<VehicleCamera>()->target = car;
  return true;
}

void register_test_track(World& world) {
  world.register_scene("TestTrack", SceneSource{nullptr, build_test_track});
}

}  // namespace engine
