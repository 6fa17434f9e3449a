/*
 * Gathers one frame's driving input from touch widgets, tilt, a drag wheel and keys, and writes it
 * to a car's public input fields. start() applies the stored steering choice before the first
 * frame; after that update() picks the car, builds five local values from zero, lets keys override
 * touch, and stores them together. The drag wheel keeps its grab state between frames, and the
 * tagged car is cached against two world counters. The settings operations share only control_type
 * with this path.
 */
#include "engine/vehicle/vehicle_controls.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/vehicle/vehicle_button.h"
#include "engine/vehicle/vehicle_camera.h"
#include "engine/vehicle/vehicle_controller.h"

namespace engine {

namespace {
// A button that is null, hidden or disabled reads as 0, so a value left in its input field cannot
// keep driving the car.
float value_of(const VehicleButton* b) { return b && b->is_active_and_enabled() ? b->input : 0.0f; }
}  // namespace

void VehicleControls::start() {
  // The stored choice; an unknown value keeps the scene's type.
  Controlsset(world().prefs().get_int("controlsset"));
  if (!mobile_controls && buttons_root) buttons_root->set_active(false);
  // Needed although Controlsset also ends with this call: it returns early on an out-of-range
  // stored value, and the scene's own type must still be shown.
  show_for_type();
}

void VehicleControls::Controlsset(int32_t index) {
  if (index < 0 || index > 2) return;
  control_type = index;
  world().prefs().set_int("controlsset", index);
  show_for_type();
}

void VehicleControls::show_for_type() {
  // Type 1 (tilt) matches neither test, so both steering widgets are hidden.
  if (steer_buttons) steer_buttons->set_active(control_type == 0);
  if (steering_wheel) steering_wheel->set_active(control_type == 2);
}

void VehicleControls::SetQuality(int32_t level) {
  if (level < 0 || level > 2) {
    log_error("SetQuality: quality level " + std::to_string(level) + " is not 0, 1 or 2");
    return;
  }
  world().device().quality_level = level;
}

void VehicleControls::settingon_off() {
  if (!setting_image) return;
  setting_image->set_active(!setting_image->active_self());
}

void VehicleControls::ChangeCamera() {
  VehicleCamera* cam = camera;
  // The assigned camera wins even when disabled; the search runs only when it is null or no longer
  // live, and its result is not stored, so it is repeated on each call.
  if (!cam || !world().is_live(cam)) {
    auto all = world().find_components<VehicleCamera>();
    cam = nullptr;
    for (VehicleCamera* c : all)
      if (c->is_active_and_enabled()) {
        cam = c;
        break;
      }
  }
  if (cam) cam->next_mode();
}

float VehicleControls::wheel_steer() {
  float dt = world().unscaled_delta_time();
  const InputState& in = world().input();
  // The first touch (or the mouse) that lands on the wheel turns it while held.
  bool down = false;
  Vec2 p{};
  // While any touch exists the mouse is ignored, even if no touch is on the wheel.
  if (!in.touches.empty()) {
    for (const Touch& t : in.touches) {
      Vec2 d = t.position - wheel_center;
      if (wheel_held_ || std::sqrt(d.x * d.x + d.y * d.y) <= wheel_radius) {
        down = true;
        p = t.position;
        break;
      }
    }
  } else if (in.mouse_held) {
    Vec2 d = in.mouse_position - wheel_center;
    // Once the wheel is held the radius test is skipped, so the drag may leave the rim without
    // letting go.
    if (wheel_held_ || std::sqrt(d.x * d.x + d.y * d.y) <= wheel_radius) {
      down = true;
      p = in.mouse_position;
    }
  }
  if (down) {
    Vec2 d = p - wheel_center;
    // Clockwise on screen (y up) turns right.
    float a = -std::atan2(d.y, d.x) * kRadToDeg;
    // The first frame of a grab records the pointer's angle and the wheel's angle. Later frames
    // turn relative to both, so the wheel does not jump to the finger.
    if (!wheel_held_) {
      wheel_held_ = true;
      wheel_grab_angle_ = a;
      wheel_grab_start_ = wheel_angle;
    }
    // Example: grabbed at the top (a = -90) and dragged to the right side (a = 0), a centred wheel
    // turns to 90; with the default limit of 120 that steers 0.75.
    wheel_angle = clampf(wheel_grab_start_ + delta_angle(wheel_grab_angle_, a), -wheel_max_angle,
                         wheel_max_angle);
  } else {
    wheel_held_ = false;
    float step = wheel_return_speed * dt;
    // Within one step of the centre the angle snaps to 0, otherwise it would overshoot and swing
    // around it. At 360 degrees per second and 1/60 s a step is 6 degrees.
    wheel_angle = std::fabs(wheel_angle) <= step ? 0 : wheel_angle - (wheel_angle > 0 ? step : -step);
  }
  return wheel_max_angle > 0 ? clampf(wheel_angle / wheel_max_angle, -1, 1) : 0;
}

VehicleController* VehicleControls::player_car() {
  World& w = world();
  // Both counters must be unchanged before the kept pointer is used, since it is returned without
  // a liveness check.
  if (kept_car_ && kept_lookup_ == w.lookup_epoch() && kept_live_ == w.live_epoch())
    return kept_car_;
  kept_car_ = nullptr;
  GameObject* p = player_.find(w);
  VehicleController* vc = p ? p->get_component<VehicleController>() : nullptr;
  if (!vc) return VehicleController::player(w);  // its other answers are not kept
  kept_car_ = vc;
  kept_lookup_ = w.lookup_epoch();
  kept_live_ = w.live_epoch();
  return vc;
}

void VehicleControls::update() {
  VehicleController* car = controller && world().is_live(controller) ? controller : player_car();
  // Returns before any write, so the car's input fields stay as they are.
  if (!car || car->finish_stop || !car->can_control) return;
  float t = 0, b = 0, hb = 0, s = 0, n = 0;
  if (mobile_controls) {
    t = value_of(gas);
    b = value_of(brake);
    hb = value_of(handbrake);
    n = value_of(nitro);
    if (control_type == 0) s = value_of(right) - value_of(left);
    else if (control_type == 1) s = clampf(world().input().tilt * tilt_sensitivity, -1, 1);
    else s = wheel_steer();
  }
  if (keyboard) {
    const InputState& in = world().input();
    if (in.key(Key::Up) || in.key(Key::W)) t = 1;
    if (in.key(Key::Down) || in.key(Key::S)) b = 1;
    if (in.key(Key::Space)) hb = 1;
    bool shift = in.key(Key::Shift);
    if (shift) n = 1;
    // The key presses the nitro button itself, so the nitro's own effects follow it too.
    if (nitro && world().is_live(nitro) && shift != key_nitro_) {
      // Written only when shift changes state, so an idle keyboard does not clear a press made by
      // a finger.
      nitro->pressed = shift;
      key_nitro_ = shift;
    }
    float ks = (in.key(Key::Right) || in.key(Key::D) ? 1.0f : 0.0f) -
               (in.key(Key::Left) || in.key(Key::A) ? 1.0f : 0.0f);
    // Left and right together give 0, which leaves the touch steering in force.
    if (ks != 0) s = ks;
  }
  // All five are overwritten every frame, zeros included; this is what releases an input. The
  // clutch is not touched.
  car->throttle = t;
  car->brake = b;
  car->handbrake = hb;
  car->steer = s;
  car->boost = n;
}

STUNT_REGISTER_AS(VehicleControls, "VehicleControls") {
  c.field("controller", &VehicleControls::controller);
  c.field("gas", &VehicleControls::gas);
  c.field("brake", &VehicleControls::brake);
  c.field("left", &VehicleControls::left);
  c.field("right", &VehicleControls::right);
  c.field("handbrake", &VehicleControls::handbrake);
  c.field("nitro", &VehicleControls::nitro);
  c.field("control_type", &VehicleControls::control_type);
  c.field("mobile_controls", &VehicleControls::mobile_controls);
  c.field("steer_buttons", &VehicleControls::steer_buttons);
  c.field("steering_wheel", &VehicleControls::steering_wheel);
  c.field("buttons_root", &VehicleControls::buttons_root);
  c.field("setting_image", &VehicleControls::setting_image);
  c.field("camera", &VehicleControls::camera);
  c.field("tilt_sensitivity", &VehicleControls::tilt_sensitivity);
  c.field("wheel_center", &VehicleControls::wheel_center);
  c.field("wheel_radius", &VehicleControls::wheel_radius);
  c.field("wheel_max_angle", &VehicleControls::wheel_max_angle);
  c.field("wheel_angle", &VehicleControls::wheel_angle);
  c.field("wheel_return_speed", &VehicleControls::wheel_return_speed);
  c.field("keyboard", &VehicleControls::keyboard);
  c.op("Controlsset", &VehicleControls::Controlsset);
  c.op("SetQuality", &VehicleControls::SetQuality);
  c.op("settingon_off", &VehicleControls::settingon_off);
  c.op("ChangeCamera", &VehicleControls::ChangeCamera);
}

}  // namespace engine
