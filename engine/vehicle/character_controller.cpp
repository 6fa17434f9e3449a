/*
 * Turns the two stored move inputs into motion and facing once per frame. The inputs become a
 * direction on the ground, which drives either the body's velocity or the position and then the
 * yaw. Inputs persist between frames, so walking goes on until they are set back to zero.
 */
#include "engine/vehicle/character_controller.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/physics/rigid_body.h"

namespace engine {

void CharacterController::update() {
  float dt = world().delta_time();
  GameObject& self = game_object();
  GameObject* cam = camera ? camera : world().find("Main Camera");
  // The camera's heading on the ground gives "forward" for the vertical input.
  Vec3 fwd = cam ? cam->forward() : Vec3::forward();
  fwd.y = 0;
  // A camera looking straight down leaves no ground heading, so world forward stands in.
  fwd = fwd.length_sq() > 1e-8f ? fwd.normalized() : Vec3::forward();
  Vec3 right = cross(Vec3::up(), fwd);
  float h = clampf(horizontal, -1, 1), v = clampf(vertical, -1, 1);
  Vec3 dir = right * h + fwd * v;
  // Full diagonal input (1, 1) has length 1.41 and is cut to 1; smaller tilts keep their slower
  // speed.
  if (dir.length() > 1) dir = dir.normalized();
  Vec3 move = dir * move_speed;
  if (auto* body = get_component<RigidBody>(); body && body->simulated() && !body->kinematic) {
    Vec3 vel = body->velocity();
    // Keeping vel.y leaves falling to the physics.
    body->set_velocity({move.x, vel.y, move.z});
  } else {
    self.set_position(self.position() + move * dt);
  }
  if (dir.length_sq() > 1e-4f) {
    float want = std::atan2(dir.x, dir.z) * kRadToDeg;
    Vec3 f = self.forward();
    float now = std::atan2(f.x, f.z) * kRadToDeg;
    // At 540 degrees per second and dt 1/60 this turns at most 9 degrees.
    float yaw = move_towards_angle(now, want, turn_speed * dt);
    self.set_rotation(Quat::angle_axis(yaw, Vec3::up()));
  }
}

STUNT_REGISTER_AS(CharacterController, "CharacterController") {
  c.field("camera", &CharacterController::camera);
  c.field("move_speed", &CharacterController::move_speed);
  c.field("turn_speed", &CharacterController::turn_speed);
  c.field("horizontal", &CharacterController::horizontal);
  c.field("vertical", &CharacterController::vertical);
}

}  // namespace engine
