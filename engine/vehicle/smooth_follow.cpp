#include "engine/vehicle/smooth_follow.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace engine {

bool SmoothFollow::seen() {
  const GameObject& o = game_object();
  if (o.components().size() != camera_components_seen_) {
    camera_components_seen_ = o.components().size();
    camera_ = o.get_component(std::string_view("Camera"));  // by its registered name
  }
  return !camera_ || camera_->is_active_and_enabled();
}

void SmoothFollow::late_update() {
  GameObject* t = target && !target->destroy_requested() ? target : player_.find(world());
  if (!t) return;
  float dt = world().delta_time();
  GameObject& self = game_object();
  Vec3 tp = t->position();
  Vec3 tf = t->forward();
  float want_angle = std::atan2(tf.x, tf.z) * kRadToDeg;
  float want_height = tp.y + height;
  // The heading and height it eased to last frame, unless something else has moved the object
  // since: then they are read off the object (as on the first frame).
  const Vec3 p0 = self.position();
  const Quat r0 = self.rotation();
  const bool kept = kept_ && p0 == left_position_ && r0 == left_rotation_;
  float angle, h;
  if (kept) {
    angle = angle_;
    h = height_now_;
  } else {
    Vec3 sf = r0 * Vec3::forward();
    angle = std::atan2(sf.x, sf.z) * kRadToDeg;
    h = p0.y;
  }
  angle = angle + delta_angle(angle, want_angle) * clamp01(rotation_damping * dt);
  if (angle > 180) angle -= 360;  // in atan2's range, as a heading read off the object is
  else if (angle <= -180) angle += 360;
  h = lerpf(h, want_height, height_damping * dt);
  angle_ = angle;
  height_now_ = h;
  kept_ = true;
  if (!seen()) {  // the object stays where it is; the eased values carry on
    left_position_ = p0;
    left_rotation_ = r0;
    return;
  }
  Vec3 pos = tp - Quat::angle_axis(angle, Vec3::up()) * Vec3::forward() * distance;
  pos.y = h;
  self.set_position(pos);
  // Looking at the target (as look_at would, in fewer sums: only the view reads a camera's
  // rotation); it stays as it was when the target is where the camera is, and the heading is
  // then read off the object next frame.
  const Vec3 d = tp - self.position();
  if (d.length_sq() >= 1e-12f) self.set_rotation(Quat::view_rotation(d));
  else kept_ = false;
  left_position_ = self.position();
  left_rotation_ = self.rotation();
  // The height read back, as the next frame would read it off the object.
  height_now_ = left_position_.y;
}

STUNT_REGISTER_AS(SmoothFollow, "SmoothFollow") {
  c.field("target", &SmoothFollow::target);
  c.field("distance", &SmoothFollow::distance);
  c.field("height", &SmoothFollow::height);
  c.field("height_damping", &SmoothFollow::height_damping);
  c.field("rotation_damping", &SmoothFollow::rotation_damping);
}

}  // namespace engine
