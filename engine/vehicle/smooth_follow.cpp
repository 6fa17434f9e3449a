#include "engine/vehicle/smooth_follow.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace engine {

void SmoothFollow::late_update() {
  GameObject* t = target && !target->destroy_requested() ? target : player_.find(world());
  if (!t) return;
  float dt = world().delta_time();
  GameObject& self = game_object();
  Vec3 tp = t->position();
  Vec3 tf = t->forward();
  float want_angle = std::atan2(tf.x, tf.z) * kRadToDeg;
  float want_height = tp.y + height;
  Vec3 sf = self.forward();
  float angle = std::atan2(sf.x, sf.z) * kRadToDeg;
  float h = self.position().y;
  angle = angle + delta_angle(angle, want_angle) * clamp01(rotation_damping * dt);
  h = lerpf(h, want_height, height_damping * dt);
  Vec3 pos = tp - Quat::angle_axis(angle, Vec3::up()) * Vec3::forward() * distance;
  pos.y = h;
  self.set_position(pos);
  self.look_at(tp);
}

STUNT_REGISTER_AS(SmoothFollow, "SmoothFollow") {
  c.field("target", &SmoothFollow::target);
  c.field("distance", &SmoothFollow::distance);
  c.field("height", &SmoothFollow::height);
  c.field("height_damping", &SmoothFollow::height_damping);
  c.field("rotation_damping", &SmoothFollow::rotation_damping);
}

}  // namespace engine
