/*
 * Keeps a camera object placed relative to a followed object, in two passes per frame. update()
 * settles the orbit angle, from the game's hook or from a pointer drag, and late_update() then
 * turns that angle, the smoothed heading and the framing mode into a position and rotation. The
 * two passes share orbit_yaw, while snapped_ tells late_update() whether to glide or to jump.
 * Clearing snapped_ makes the next placement land directly on the wanted pose, after which
 * smoothing resumes.
 */
#include "engine/vehicle/vehicle_camera.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace engine {

std::function<bool(VehicleCamera& camera, float dt)> VehicleCamera::orbit_hook;

namespace {
constexpr int kModes = 4;

// Yaw in degrees, 0 along +z and 90 along +x. A vector pointing straight up or down has no heading
// and gives 0.
float heading_of(Vec3 fwd) {
  if (std::fabs(fwd.x) < 1e-6f && std::fabs(fwd.z) < 1e-6f) return 0;
  return std::atan2(fwd.x, fwd.z) * kRadToDeg;
}

// Brings an angle into (-180, 180]: 270 becomes -90, and -180 becomes 180.
float wrap180(float a) {
  if (!(a > -360.0f && a < 360.0f)) a = std::fmod(a, 360.0f);  // else fmod would keep it
  if (a > 180) a -= 360;
  if (a <= -180) a += 360;
  return a;
}
}  // namespace

// A target already marked for destruction counts as none, so the tagged object takes over.
GameObject* VehicleCamera::resolve_target() {
  if (target && !target->destroy_requested()) return target;
  return player_.find(world());
}

void VehicleCamera::next_mode() {
  // The mode is a registered field and may hold any integer; the added kModes keeps the remainder
  // from going negative, so -1 counts as 3 and steps to 0.
  mode = ((mode % kModes) + kModes + 1) % kModes;
  snapped_ = false;
}

void VehicleCamera::snap() { snapped_ = false; }

void VehicleCamera::on_enable() {
  // Switched back on (after a smooth-follow stretch, say): it glides from where it is.
  dragging_ = false;
}

void VehicleCamera::update() {
  float dt = world().delta_time();
  bool held_by_game = orbit_hook && orbit_hook(*this, dt);
  const InputState& in = world().input();
  if (held_by_game) {
    dragging_ = false;
  } else {
    // A drag that starts on the upper part of the screen orbits the camera.
    Vec2 p = in.mouse_position;
    bool down = in.mouse_held;
    if (!in.touches.empty()) {
      p = in.touches.front().position;
      down = true;
    }
    // A mouse drag must begin with a press in this area, but a finger already down starts one on
    // sliding into it.
    if (down && !dragging_ && (in.mouse_pressed || !in.touches.empty()) &&
        p.y > world().device().screen_height * 0.45f) {
      dragging_ = true;
      // Starting from the current point makes the first drag step zero, so the view doesn't jump.
      last_pointer_ = p;
    } else if (!down) {
      dragging_ = false;
    }
    if (dragging_) {
      orbit_yaw += (p.x - last_pointer_.x) * drag_speed;
      last_pointer_ = p;
      since_drag_ = 0;
    } else {
      since_drag_ += dt;
      // (Already behind the car, the most frames, there is nothing to return.)
      if (orbit_return_speed > 0 && since_drag_ > orbit_return_delay && orbit_yaw != 0)
        orbit_yaw = move_towards_angle(orbit_yaw, 0, orbit_return_speed * dt);
    }
  }
  if (orbit_yaw != 0) orbit_yaw = wrap180(orbit_yaw);
}

void VehicleCamera::late_update() {
  GameObject* t = resolve_target();
  if (!t) return;
  float dt = world().delta_time();
  Vec3 tp = t->position();
  Quat tr = t->rotation();
  float want_heading = heading_of(tr * Vec3::forward());
  // With rotation_speed 5 and a dt of 0.02, each frame closes a tenth of the remaining angle.
  if (!snapped_) heading_ = want_heading;
  else heading_ = heading_ + delta_angle(heading_, want_heading) * clamp01(rotation_speed * dt);
  // The orbit is added after the smoothing, so a drag isn't slowed by rotation_speed.
  Quat yaw = Quat::angle_axis(heading_ + orbit_yaw, Vec3::up());

  Vec3 want_pos, look;
  switch (((mode % kModes) + kModes) % kModes) {
    case 1:  // far
      want_pos = tp + yaw * Vec3{0, height * 1.8f, -distance * 1.6f};
      look = tp + Vec3{0, look_height, 0};
      break;
    case 2:  // hood: rides on the car
      want_pos = t->transform_point({0, 1.3f, 0.6f});
      look = want_pos + (tr * Quat::angle_axis(orbit_yaw, Vec3::up())) * Vec3{0, -0.05f, 1};
      break;
    case 3:  // top
      want_pos = tp + yaw * Vec3{0, 18.0f, -4.0f};
      look = tp;
      break;
    default:  // chase
      want_pos = tp + yaw * Vec3{0, height, -distance};
      look = tp + Vec3{0, look_height, 0};
      break;
  }
  GameObject& self = game_object();
  bool hood = ((mode % kModes) + kModes) % kModes == 2;
  // The hood view skips the glide, since any lag would let the car slide away from under the
  // camera.
  Vec3 pos = (!snapped_ || hood) ? want_pos : lerp(self.position(), want_pos, follow_speed * dt);
  snapped_ = true;
  self.set_position(pos);
  // When the camera sits on the point it looks at there is no direction, and the old rotation
  // stays.
  Vec3 dir = look - pos;
  // Only the view reads the camera's rotation: the cheaper look rotation will do.
  if (dir.length_sq() > 1e-8f) self.set_rotation(Quat::view_rotation(dir));
}

STUNT_REGISTER_AS(VehicleCamera, "VehicleCamera") {
  c.field("target", &VehicleCamera::target);
  c.field("distance", &VehicleCamera::distance);
  c.field("height", &VehicleCamera::height);
  c.field("look_height", &VehicleCamera::look_height);
  c.field("orbit_yaw", &VehicleCamera::orbit_yaw);
  c.field("drag_speed", &VehicleCamera::drag_speed);
  c.field("orbit_return_speed", &VehicleCamera::orbit_return_speed);
  c.field("orbit_return_delay", &VehicleCamera::orbit_return_delay);
  c.field("follow_speed", &VehicleCamera::follow_speed);
  c.field("rotation_speed", &VehicleCamera::rotation_speed);
  c.field("mode", &VehicleCamera::mode);
  c.op("NextMode", &VehicleCamera::next_mode);
}

}  // namespace engine
