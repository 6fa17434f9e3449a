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
  // The heading it turned to last frame, unless something else has turned the object since:
  // then the heading is read off the object (as on the first frame).
  float angle;
  if (kept_angle_ && self.rotation() == written_) {
    angle = angle_;
  } else {
    Vec3 sf = self.forward();
    angle = std::atan2(sf.x, sf.z) * kRadToDeg;
  }
  float h = self.position().y;
  angle = angle + delta_angle(angle, want_angle) * clamp01(rotation_damping * dt);
  if (angle > 180) angle -= 360;  // in atan2's range, as a heading read off the object is
  else if (angle <= -180) angle += 360;
  h = lerpf(h, want_height, height_damping * dt);
  Vec3 pos = tp - Quat::angle_axis(angle, Vec3::up()) * Vec3::forward() * distance;
  pos.y = h;
  self.set_position(pos);
  // Looking at the target (as look_at would, in fewer sums: only the view reads a camera's
  // rotation); it stays as it was when the target is where the camera is.
  const Vec3 d = tp - self.position();
  kept_angle_ = d.length_sq() >= 1e-12f;
  if (kept_angle_) {
    self.set_rotation(Quat::view_rotation(d));
    angle_ = angle;
    written_ = self.rotation();
  }
}

STUNT_REGISTER_AS(SmoothFollow, "SmoothFollow") {
  c.field("target", &SmoothFollow::target);
  c.field("distance", &SmoothFollow::distance);
  c.field("height", &SmoothFollow::height);
  c.field("height_damping", &SmoothFollow::height_damping);
  c.field("rotation_damping", &SmoothFollow::rotation_damping);
}

}  // namespace engine
