#include "engine/vehicle/vehicle_controller.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/tag_finder.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/vehicle/lanes.h"
#include "engine/vehicle/vehicle_button.h"

namespace engine {

namespace {

constexpr float kKmh = 3.6f;
constexpr float kGravity = 9.81f;
// Below this forward speed (m/s) a held brake or throttle changes gear.
constexpr float kShiftSpeed = 0.6f;
constexpr float kShiftDelay = 0.4f;
// Part of the sideways slip of a wheel that its tyre takes away each step.
constexpr float kLateralCatch = 0.6f;

const char* const kInputNames[] = {"throttle", "brake", "handbrake", "clutch", "steer", "boost", "nitro"};
constexpr int kInputCount = 7;
constexpr int kNitro = 6;

VehicleController* last_enabled = nullptr;

bool held(float v) { return !std::isnan(v); }

Vec3 project_on_plane(Vec3 v, Vec3 n) { return v - n * dot(v, n); }

// pos + rot * local_position for the four wheels, side by side (Quat's rotation, the same
// operations in the same order).
lanes::V4 place_four(Vec3 pos, Quat rot, const WheelInfo* wheels) {
  using namespace lanes;
  const V4 v = V4::of(wheels[0].local_position, wheels[1].local_position,
                      wheels[2].local_position, wheels[3].local_position);
  const V4 u = V4::all({rot.x, rot.y, rot.z});
  const V4 t = cross(u, v) * F4::all(2.0f);
  return V4::all(pos) + (v + t * F4::all(rot.w) + cross(u, t));
}

// Nitro buttons (buttons with the nitro setting) of the world.
std::vector<VehicleButton*> nitro_buttons(World& w) {
  std::vector<VehicleButton*> out;
  for (VehicleButton* b : w.find_components<VehicleButton>())
    if (b->nos) out.push_back(b);
  return out;
}

}  // namespace

VehicleController::VehicleController() {
  for (float& h : held_) h = std::numeric_limits<float>::quiet_NaN();
}

VehicleController::~VehicleController() {
  if (last_enabled == this) last_enabled = nullptr;
}

VehicleController* VehicleController::player(World& world) {
  static TagFinder tagged("Player");  // the epochs of every world differ: one finder serves all
  if (GameObject* p = tagged.find(world))
    if (auto* vc = p->get_component<VehicleController>()) return vc;
  if (last_enabled && world.is_live(last_enabled) && !last_enabled->destroyed() &&
      &last_enabled->world() == &world)
    return last_enabled;
  return nullptr;
}

void VehicleController::awake() { body_ = get_component<RigidBody>(); }

void VehicleController::on_enable() {
  body_ = get_component<RigidBody>();
  last_enabled = this;
  if (!wheels_placed_) place_default_wheels();
  if (center_of_mass && body_)
    body_->center_of_mass = game_object().inverse_transform_point(center_of_mass->position());
  PhysicsWorld& pw = world().service<PhysicsWorld>();
  pre_step_id_ = pw.add_pre_step([this, &pw](float dt) { simulate_in(pw, dt); });
}

void VehicleController::on_disable() {
  if (PhysicsWorld* pw = PhysicsWorld::of(world())) pw->remove_pre_step(pre_step_id_);
  pre_step_id_ = 0;
  if (last_enabled == this) last_enabled = nullptr;
}

void VehicleController::place_default_wheels() {
  wheels_placed_ = true;
  Vec3* mounts[4] = {&wheel_fl, &wheel_fr, &wheel_rl, &wheel_rr};
  bool any = false;
  for (Vec3* m : mounts) any = any || !(*m == Vec3{});
  if (!any) {
    // From the car's box: wheels near the corners, their springs mounted just above its floor.
    Vec3 size{1.8f, 1.0f, 4.2f}, center{0, 0.5f, 0};
    if (auto* box = get_component<BoxCollider>()) {
      size = box->size;
      center = box->center;
    }
    float x = size.x * 0.5f - 0.2f;
    float y = center.y - size.y * 0.5f + 0.1f;
    float z = size.z * 0.5f - 0.7f;
    wheel_fl = {-x, y, z};
    wheel_fr = {x, y, z};
    wheel_rl = {-x, y, -z};
    wheel_rr = {x, y, -z};
    // A low centre of mass keeps an arcade car on its wheels.
    if (body_ && body_->center_of_mass == Vec3{} && !center_of_mass)
      body_->center_of_mass = {0, y + 0.1f, 0};
  }
  for (int i = 0; i < 4; ++i) wheels_[i].local_position = *mounts[i];
}

Vec3 VehicleController::com_forward() const {
  return center_of_mass ? center_of_mass->forward() : game_object().forward();
}

int VehicleController::grounded_count() const {
  int n = 0;
  for (const WheelInfo& w : wheels_) n += w.grounded ? 1 : 0;
  return n;
}

float VehicleController::forward_speed_kmh() const {
  if (!body_) return 0;
  return dot(body_->velocity(), game_object().forward()) * kKmh;
}

void VehicleController::set_speed_kmh(float kmh) {
  if (!std::isfinite(kmh)) return;
  if (body_) body_->set_velocity(game_object().forward() * (kmh / kKmh));
  speed = std::fabs(kmh);
  direction = kmh < 0 ? -1 : 1;
}

void VehicleController::place(Vec3 position) {
  GameObject& o = game_object();
  // Upright, facing the way it faced.
  Vec3 f = o.forward();
  float yaw = (std::fabs(f.x) + std::fabs(f.z) > 1e-6f) ? std::atan2(f.x, f.z) * kRadToDeg : 0.0f;
  Quat rot = Quat::angle_axis(yaw, Vec3::up());
  Vec3 target = position;
  if (PhysicsWorld* pw = PhysicsWorld::of(world())) {
    // Settle the car on whatever lies below: wheels touching at about their rest compression.
    Vec3 up = rot * Vec3::up();
    RaycastHit hit;
    Vec3 mount_offset = rot * wheels_[0].local_position;
    float rest = wheel_radius + suspension_distance * 0.75f;
    if (pw->raycast(position + mount_offset + up * 2.0f, -up, 12.0f, hit, {body_, false}))
      target = position + up * (rest - (hit.distance - 2.0f));
  }
  if (body_) {
    body_->set_velocity({});
    body_->set_angular_velocity({});
    body_->teleport(target, rot);
  } else {
    o.set_position(target);
  }
  speed = 0;
  steer_now_ = 0;
}

bool VehicleController::set_input(std::string_view name, float value) {
  if (!std::isfinite(value)) return false;
  for (int i = 0; i < kInputCount; ++i) {
    if (name != kInputNames[i]) continue;
    held_[i] = i == 4 ? clampf(value, -1, 1) : clamp01(value);
    if (i == kNitro) {
      for (VehicleButton* b : nitro_buttons(world())) b->pressed = held_[i] > 0.5f;
      held_[5] = held_[i] > 0.5f ? 1.0f : 0.0f;
    }
    apply_held_inputs();
    return true;
  }
  return false;
}

void VehicleController::release_inputs() {
  if (held(held_[kNitro]))
    for (VehicleButton* b : nitro_buttons(world())) b->pressed = false;
  for (float& h : held_) h = std::numeric_limits<float>::quiet_NaN();
}

void VehicleController::apply_held_inputs() {
  // In kInputNames' order; runs every frame and every physics step.
  if (held(held_[0])) throttle = held_[0];
  if (held(held_[1])) brake = held_[1];
  if (held(held_[2])) handbrake = held_[2];
  if (held(held_[3])) clutch = held_[3];
  if (held(held_[4])) steer = held_[4];
  if (held(held_[5])) boost = held_[5];
}

void VehicleController::apply_finish_stop() {
  throttle = 0;
  brake = 0;
  handbrake = 1;
  boost = 1;
  steer = 0.05f;
  if (body_) body_->drag = 1000;
}

void VehicleController::update() {
  if (finish_stop) {
    apply_finish_stop();
    return;
  }
  apply_held_inputs();
  if (held(held_[kNitro]) && nitro_buttons(world()).empty() && VehicleButton::nitro_hook)
    VehicleButton::nitro_hook(held_[kNitro] > 0.5f);
}

void VehicleController::simulate(float dt) {
  if (PhysicsWorld* pw = PhysicsWorld::of(world())) simulate_in(*pw, dt);
}

void VehicleController::simulate_in(PhysicsWorld& physics, float dt) {
  if (!body_) body_ = get_component<RigidBody>();
  if (!is_active_and_enabled() || !body_ || !body_->simulated() || dt <= 0) return;
  if (finish_stop) apply_finish_stop();
  else apply_held_inputs();

  // What the driver asks for this step.
  // Inputs written by anyone: anything not finite reads as released.
  auto sane = [](float v) { return std::isfinite(v) ? v : 0.0f; };
  bool driver = can_control || finish_stop;
  float in_throttle = driver ? clamp01(sane(throttle)) : 0;
  float in_brake = driver ? clamp01(sane(brake)) : 0;
  float in_hand = driver ? clamp01(sane(handbrake)) : 0;
  float in_steer = driver ? clampf(sane(steer), -1, 1) : 0;
  float in_boost = driver ? clamp01(sane(boost)) : 0;
  float in_clutch = clamp01(sane(clutch));

  GameObject& o = game_object();
  Quat rot = o.rotation();
  Vec3 pos = o.position();
  Vec3 up = rot * Vec3::up();
  Vec3 fwd = rot * Vec3::forward();
  // The body's velocities and centre of mass, read once: the forces below are queued for the
  // step, so none of them changes before it.
  Vec3 vel = body_->velocity();
  const Vec3 spin = body_->angular_velocity();
  const Vec3 com = body_->world_center_of_mass();
  // A point fixed to the body moves at vel + cross(spin, point - com), as the body gives it; a
  // held-still body's points do not move.
  const bool still = body_->kinematic;
  // The wheels' forces go to the body one by one, in their order; their turning moments are
  // summed here in that order and handed over once (no other code turns the car in the step).
  Vec3 torque{}, torque_impulse{};
  bool any_torque = false, any_torque_impulse = false;
  auto finite = [](Vec3 v) { return std::isfinite(v.x + v.y + v.z); };
  auto push_turning = [&](Vec3 force, Vec3 t, ForceMode mode) {
    body_->add_force(force, mode);
    if (!finite(t)) return;
    if (mode == ForceMode::Impulse) {
      torque_impulse += t;
      any_torque_impulse = true;
    } else {
      torque += t;
      any_torque = true;
    }
  };
  auto push = [&](Vec3 force, Vec3 at, ForceMode mode) {
    push_turning(force, cross(at - com, force), mode);
  };
  float v_fwd = dot(vel, fwd);
  float top = std::max(top_speed, 1.0f) / kKmh;
  float m = std::max(body_->mass, 0.001f);
  float wheel_mass = m * 0.25f;

  // Gears: a held brake at a standstill selects reverse, a held throttle selects forward.
  // The pedal must be held at a standstill for a moment, so a full stop stays a stop.
  bool wants_shift = std::fabs(v_fwd) < kShiftSpeed &&
                     ((direction > 0 && in_brake > 0.1f && in_throttle < 0.1f) ||
                      (direction < 0 && in_throttle > 0.1f && in_brake < 0.1f));
  shift_time_ = wants_shift ? shift_time_ + dt : 0;
  if (shift_time_ >= kShiftDelay) {
    direction = -direction;
    shift_time_ = 0;
  }
  float pedal_drive = direction > 0 ? in_throttle : in_brake;
  float pedal_brake = direction > 0 ? in_brake : in_throttle;

  // The cut gas holds until the brake has been off for a moment.
  if (cut_gas && !finish_stop) {
    brake_off_time_ = in_brake < 0.5f ? brake_off_time_ + dt : 0;
    if (brake_off_time_ >= cut_gas_release) cut_gas = false;
  } else {
    brake_off_time_ = 0;
  }

  // Engine: strong from rest, a little weaker with speed, nothing at the top speed.
  float engine = 0;
  float limit = direction > 0 ? top : std::max(reverse_speed, 1.0f) / kKmh;
  float along = v_fwd * static_cast<float>(direction);
  if (!cut_gas && pedal_drive > 0 && along < limit) {
    float fade = 1.0f - power_fade * clamp01(along / limit);
    float near_top = clamp01((limit - along) / (limit * 0.015f));
    engine = (acceleration * fade + boost_acceleration * in_boost) * near_top;
    engine *= pedal_drive * (1.0f - in_clutch);
    if (direction < 0) engine *= 0.6f;
  }

  // Steering travels at a limited rate and narrows with speed.
  float steer_step = std::max(steer_speed, 0.0f) * dt;
  steer_now_ = clampf(steer_now_ + clampf(in_steer - steer_now_, -steer_step, steer_step), -1, 1);
  float steer_deg =
      steer_now_ * lerpf(max_steer_angle, high_speed_steer_angle, std::fabs(v_fwd) / top);

  // Springs.
  float omega = 2.0f * kPi * std::max(spring_frequency, 0.1f);
  float k = wheel_mass * omega * omega;
  float c = 2.0f * clamp01(damping_ratio) * std::sqrt(k * wheel_mass);
  float ray_length = suspension_distance + wheel_radius;
  RaycastFilter filter{body_, false};
  // The four wheels side by side (a wheel in the air works out a value nothing takes).
  using lanes::F4;
  using lanes::V4;
  const F4 zero = F4::all(0);
  const V4 com4 = V4::all(com), up4 = V4::all(up);
  const V4 mounts4 = place_four(pos, rot, wheels_);
  Vec3 mounts[4];
  mounts4.store(mounts);
  RaycastHit hits[4];
  bool found[4];
  physics.raycasts(mounts, 4, -up, ray_length, hits, found, filter);
  const F4 travel = lanes::max_of(
      F4::of(hits[0].distance, hits[1].distance, hits[2].distance, hits[3].distance) -
          F4::all(wheel_radius),
      zero);
  F4 squeeze = F4::all(1.0f) - travel / F4::all(std::max(suspension_distance, 0.01f));
  squeeze = lanes::select(squeeze < zero, zero,
                          lanes::select(squeeze > F4::all(1.0f), F4::all(1.0f), squeeze));  // clamp01
  const F4 x = F4::all(suspension_distance) - travel;
  const V4 mount_velocity =
      still ? V4::all(Vec3{}) : V4::all(vel) + lanes::cross(V4::all(spin), mounts4 - com4);
  const F4 v_up = lanes::dot(mount_velocity, up4);
  const F4 f = lanes::max_of(F4::all(k) * x - F4::all(c) * v_up, zero);
  const V4 spring = up4 * f;
  Vec3 spring_force[4], spring_turn[4];
  spring.store(spring_force);
  lanes::cross(mounts4 - com4, spring).store(spring_turn);
  float squeeze_at[4], v_up_at[4], loads[4];
  lanes::store(squeeze, squeeze_at);
  lanes::store(v_up, v_up_at);
  lanes::store(f, loads);
  int on_ground = 0;
  for (int i = 0; i < 4; ++i) {
    WheelInfo& w = wheels_[i];
    const RaycastHit& hit = hits[i];
    w.grounded = found[i];
    if (!w.grounded) {
      w.compression = 0;
      loads[i] = 0;
      continue;
    }
    ++on_ground;
    w.contact_point = hit.point;
    w.contact_normal = hit.normal;
    w.compression = squeeze_at[i];
    push_turning(spring_force[i], spring_turn[i], ForceMode::Force);
    if (hit.distance < wheel_radius && v_up_at[i] < 0) {
      // Bottomed out: the bump stop takes the rest of the fall at this corner.
      push(up * (-v_up_at[i] * wheel_mass), mounts[i], ForceMode::Impulse);
      loads[i] += -v_up_at[i] * wheel_mass / dt;
    }
  }
  grounded_fl = wheels_[0].grounded;
  grounded_fr = wheels_[1].grounded;
  grounded_rl = wheels_[2].grounded;
  grounded_rr = wheels_[3].grounded;

  // Tyres: drive, brakes and sideways grip at each grounded wheel, within its friction circle
  // (what is the same for every wheel of an axle worked out once).
  const bool front_down = wheels_[0].grounded || wheels_[1].grounded;
  const Vec3 steered = front_down ? Quat::angle_axis(steer_deg, up) * fwd : Vec3{};
  const lanes::M4 front = F4::of(1, 1, 0, 0) > zero;  // lanes 0 and 1
  const V4 n = V4::of(wheels_[0].contact_normal, wheels_[1].contact_normal,
                      wheels_[2].contact_normal, wheels_[3].contact_normal);
  const V4 contact = V4::of(wheels_[0].contact_point, wheels_[1].contact_point,
                            wheels_[2].contact_point, wheels_[3].contact_point);
  const V4 heading = lanes::select(front, V4::all(steered), V4::all(fwd));
  const V4 wf = lanes::normalized(heading - n * lanes::dot(heading, n));
  const V4 ws = lanes::cross(n, wf);
  const V4 vp = still ? V4::all(Vec3{}) : V4::all(vel) + lanes::cross(V4::all(spin), contact - com4);
  const F4 v_long = lanes::dot(vp, wf);
  const F4 v_lat = lanes::dot(vp, ws);
  // The front's "* 1.0f" and "+ 0.0f" are the rear's terms at nothing, kept for their bits
  // (the sum turns a -0 into +0, as one expression for both axles did).
  const float grip_front = std::max(grip, 0.0f) * 1.0f;
  const float grip_rear =
      std::max(grip, 0.0f) * (in_hand > 0 ? lerpf(1, rear_grip_handbrake, in_hand) : 1.0f);
  float decel_front = brake_deceleration * pedal_brake + 0.0f;
  float decel_rear = brake_deceleration * pedal_brake + handbrake_deceleration * 2 * in_hand;
  if (pedal_drive <= 0 && pedal_brake <= 0) {
    decel_front += rolling_resistance;
    decel_rear += rolling_resistance;
  }
  const F4 wm = F4::all(wheel_mass), step = F4::all(dt);
  const F4 f_max = lanes::select(front, F4::all(grip_front), F4::all(grip_rear)) *
                   lanes::max_of(F4::of(loads[0], loads[1], loads[2], loads[3]), zero);
  const F4 stop_long = lanes::abs_of(v_long) * wm / step;  // force that stops this corner
  const F4 f_brake = lanes::min_of(
      lanes::select(front, F4::all(decel_front * wheel_mass), F4::all(decel_rear * wheel_mass)),
      stop_long);
  F4 f_long = F4::all(engine * m * 0.25f * static_cast<float>(direction)) -
              lanes::select(v_long > zero, F4::all(1.0f), F4::all(-1.0f)) * f_brake;
  F4 f_lat = -v_lat * wm / step * F4::all(kLateralCatch);
  const F4 total = lanes::sqrt_of(f_long * f_long + f_lat * f_lat);
  const lanes::M4 over = total > f_max && total > zero;
  f_long = lanes::select(over, f_long * (f_max / total), f_long);
  f_lat = lanes::select(over, f_lat * (f_max / total), f_lat);
  // Tyre forces act at the height of the centre of mass: they steer and slow the car
  // without rolling or pitching it.
  const V4 at = contact + up4 * lanes::dot(com4 - contact, up4);
  const V4 tyre = wf * f_long + ws * f_lat;
  Vec3 tyre_force[4], tyre_turn[4];
  tyre.store(tyre_force);
  lanes::cross(at - com4, tyre).store(tyre_turn);
  float v_long_at[4];
  lanes::store(v_long, v_long_at);
  for (int i = 0; i < 4; ++i) {
    WheelInfo& w = wheels_[i];
    const bool on_front = i < 2;
    if (!w.grounded) {
      w.spin_angle += v_fwd / wheel_radius * dt * kRadToDeg * (1.0f - in_hand * (on_front ? 0 : 1));
      continue;
    }
    w.spin_angle +=
        v_long_at[i] / wheel_radius * dt * kRadToDeg * (on_front || in_hand < 0.5f ? 1.0f : 0.0f);
    push_turning(tyre_force[i], tyre_turn[i], ForceMode::Force);
  }
  if (any_torque) body_->add_torque(torque, ForceMode::Force);
  if (any_torque_impulse) body_->add_torque(torque_impulse, ForceMode::Impulse);

  Vec3 w_body = spin;
  if (on_ground == 4 && anti_roll > 0) {
    // Roll that the springs let through is damped on the ground.
    float roll = dot(w_body, fwd);
    w_body -= fwd * (roll * clamp01(anti_roll * dt * 10.0f));
    body_->set_angular_velocity(w_body);
  } else if (on_ground == 0) {
    // In the air the spin fades slowly and the nose follows the flight path.
    w_body = w_body * (1.0f / (1.0f + std::max(air_angular_damping, 0.0f) * dt));
    float spd = vel.length();
    if (air_pitch_align > 0 && spd > 5) {
      Vec3 dir = vel / spd;
      Vec3 side = rot * Vec3::right();
      Vec3 fwd_in_plane = project_on_plane(fwd, side).normalized();
      Vec3 dir_in_plane = project_on_plane(dir, side).normalized();
      float err = std::asin(clampf(dot(cross(fwd_in_plane, dir_in_plane), side), -1, 1));
      float pitch_rate = dot(w_body, side);
      float want = err * air_pitch_align;
      w_body += side * ((want - pitch_rate) * clamp01(dt * 4.0f));
    }
    body_->set_angular_velocity(w_body);
  }

  speed = vel.length() * kKmh;
}

STUNT_REGISTER_AS(VehicleController, "VehicleController") {
  c.field("speed", &VehicleController::speed);
  c.field("top_speed", &VehicleController::top_speed);
  c.field("throttle", &VehicleController::throttle);
  c.field("brake", &VehicleController::brake);
  c.field("handbrake", &VehicleController::handbrake);
  c.field("clutch", &VehicleController::clutch);
  c.field("steer", &VehicleController::steer);
  c.field("boost", &VehicleController::boost);
  c.field("cut_gas", &VehicleController::cut_gas);
  c.field("can_control", &VehicleController::can_control);
  c.field("direction", &VehicleController::direction);
  c.field("finish_stop", &VehicleController::finish_stop);
  c.field("grounded_fl", &VehicleController::grounded_fl);
  c.field("grounded_fr", &VehicleController::grounded_fr);
  c.field("grounded_rl", &VehicleController::grounded_rl);
  c.field("grounded_rr", &VehicleController::grounded_rr);
  c.field("acceleration", &VehicleController::acceleration);
  c.field("power_fade", &VehicleController::power_fade);
  c.field("reverse_speed", &VehicleController::reverse_speed);
  c.field("brake_deceleration", &VehicleController::brake_deceleration);
  c.field("handbrake_deceleration", &VehicleController::handbrake_deceleration);
  c.field("boost_acceleration", &VehicleController::boost_acceleration);
  c.field("max_steer_angle", &VehicleController::max_steer_angle);
  c.field("high_speed_steer_angle", &VehicleController::high_speed_steer_angle);
  c.field("steer_speed", &VehicleController::steer_speed);
  c.field("grip", &VehicleController::grip);
  c.field("rear_grip_handbrake", &VehicleController::rear_grip_handbrake);
  c.field("rolling_resistance", &VehicleController::rolling_resistance);
  c.field("wheel_radius", &VehicleController::wheel_radius);
  c.field("suspension_distance", &VehicleController::suspension_distance);
  c.field("spring_frequency", &VehicleController::spring_frequency);
  c.field("damping_ratio", &VehicleController::damping_ratio);
  c.field("anti_roll", &VehicleController::anti_roll);
  c.field("air_angular_damping", &VehicleController::air_angular_damping);
  c.field("air_pitch_align", &VehicleController::air_pitch_align);
  c.field("cut_gas_release", &VehicleController::cut_gas_release);
  c.field("wheel_fl", &VehicleController::wheel_fl);
  c.field("wheel_fr", &VehicleController::wheel_fr);
  c.field("wheel_rl", &VehicleController::wheel_rl);
  c.field("wheel_rr", &VehicleController::wheel_rr);
  c.field("center_of_mass", &VehicleController::center_of_mass);
}

}  // namespace engine
