#include "game/vehicle/aircontrol.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/physics/rigid_body.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/gameplay/GLPlayUI.h"
#include "game/gameplay/gameplay_refs.h"
#include "game/level/level_refs.h"

namespace game {

aircontrol* aircontrol::ins = nullptr;

namespace {

constexpr float kBoostAcceleration = 25;  // m/s² of the boost push
constexpr float kBoostCutSpeed = 120;     // km/h above which the push stops
constexpr float kTilt = 0.0025f;          // quaternion x nudge per step in a long flight
// Without a gameplay controller the car is looked for by tag, at most this often (real s).
constexpr double kCarSearchInterval = 0.25;

// The last direct child tagged "nitroparticle" is the car's nitro effect.
engine::GameObject* nitro_of(engine::GameObject& car) {
  engine::GameObject* found = nullptr;
  for (size_t i = 0; i < car.child_count(); ++i)
    if (car.child(i)->compare_tag("nitroparticle")) found = car.child(i);
  return found;
}

engine::AudioSource* sound_of(engine::GameObject* o) {
  return o ? o->get_component<engine::AudioSource>() : nullptr;
}

}  // namespace

engine::VehicleController* aircontrol::controller() const {
  return Car ? Car->get_component<engine::VehicleController>() : nullptr;
}

engine::RigidBody* aircontrol::body() const {
  return Car ? Car->get_component<engine::RigidBody>() : nullptr;
}

void aircontrol::start() {
  ins = this;
  engine::GameObject* car = driven_car();
  if (!have_ref(car, *this, "Car")) return;
  carnitro = nitro_of(*car);
}

engine::GameObject* aircontrol::driven_car() {
  if (Car != car_of_vc_) {  // assigned by the scene, the console or a test
    car_of_vc_ = Car;
    car_vc_ = Car ? Car->get_component<engine::VehicleController>() : nullptr;
  }
  if (Car && car_vc_ && !world().is_live(car_vc_)) {
    // The car was destroyed, and its nitro effect with it.
    Car = car_of_vc_ = nullptr;
    car_vc_ = nullptr;
    carnitro = nullptr;
  }
  if (Car && Car->active_in_hierarchy()) return Car;
  // Another of the cars is driven (the chosen one is the only active car model). The gameplay
  // controller knows it without a search; a scene without one is searched now and then.
  engine::GameObject* found = nullptr;
  if (GLPlayUI* ui = gameplay::alive(GLPlayUI::inst)) {
    found = ui->chosen_car();
  } else if (failed_search_at_ < 0 ||
             world().real_time() - failed_search_at_ >= kCarSearchInterval) {
    found = world().find_with_tag("Player");
    failed_search_at_ = found ? -1 : world().real_time();
  }
  if (found && found != Car && found->active_in_hierarchy()) take_car(found);
  return Car;
}

void aircontrol::take_car(engine::GameObject* car) {
  // A nitro effect shown for the old car goes over to the new one (Spdup1 hides it there).
  const bool effect_on = carnitro && carnitro->active_self();
  if (effect_on) carnitro->set_active(false);
  Car = car_of_vc_ = car;
  car_vc_ = car->get_component<engine::VehicleController>();
  warned_ = false;
  carnitro = nitro_of(*car);
  if (effect_on && carnitro) carnitro->set_active(true);
}

void aircontrol::Spdup() {
  driven_car();  // the effect to show is the one of the car driven now
  if (auto* a = sound_of(nossound)) a->play();
  airactive = true;
  // A car without a nitro effect still boosts; it just shows nothing.
  set_active_ref(carnitro, true, *this, "carnitro (a child of Car tagged \"nitroparticle\")");
  boost = true;
}

void aircontrol::Spdup1() {
  if (auto* a = sound_of(nossound)) a->stop();
  airactive = false;
  boost = false;
  if (carnitro) carnitro->set_active(false);
}

void aircontrol::Spdup2() { invoke("Spdup1", 0.5f); }
void aircontrol::Spddown() { brake = true; }
void aircontrol::Spddown1() { brake = false; }

engine::Routine aircontrol::Waitforsec() {
  co_await engine::wait_game(0.0f);
  gasin = true;
}

engine::Routine aircontrol::waitforsecbreak() {
  co_await engine::wait_game(1.0f);
  breakin = true;
}

void aircontrol::update() {
  driven_car();
  if (auto* vc = controller()) {
    tiresOnGround = 0;
    if (!vc->grounded(engine::WheelPos::FrontRight)) ++tiresOnGround;
    if (!vc->grounded(engine::WheelPos::FrontLeft)) ++tiresOnGround;
    if (!vc->grounded(engine::WheelPos::RearRight)) ++tiresOnGround;
    if (!vc->grounded(engine::WheelPos::RearLeft)) ++tiresOnGround;
    if (tiresOnGround == 4) airtime += world().delta_time();
    if (tiresOnGround == 0) airtime = 0;
  }
  // Hidden driving controls switch the push off; the sound and the effect stay until Spdup1.
  if (vhccanvas && !vhccanvas->active_in_hierarchy()) {
    boost = false;
    if (carrrr) carrrr->set_active(false);
  }
}

void aircontrol::fixed_update() {
  driven_car();
  auto* vc = controller();
  auto* rb = body();
  if (!vc || !rb) {
    if (!warned_) {
      warned_ = true;
      engine::debug_log("aircontrol: Car has no vehicle controller or no body");
    }
    return;
  }
  const engine::Quat q = Car->rotation();
  if (boost) {
    if (tiresOnGround == 4 && airtime > 0.5f) {
      if (airactive) {
        rb->set_angular_velocity({});
        airactive = false;
      }
      if (q.w != 0) {
        const float d = q.w > 0 ? kTilt : -kTilt;
        Car->set_rotation(engine::Quat(q.x + d, q.y, q.z, q.w).normalized());
      }
    }
    rb->add_force(vc->com_forward() * boostamount, engine::ForceMode::Acceleration);
    if (vc->speed < 1) start_routine(Waitforsec());
    if (gasin) {
      vc->throttle = 1;
      vc->clutch = 0;
    }
    if (tiresOnGround == 0) airactive = true;
  }
  if (brake) {
    if (vc->direction == 1) {
      const float t = world().fixed_delta_time() * DampingVelocity;
      rb->set_velocity(engine::lerp(rb->velocity(), Car->forward(), t));
    }
    if (vc->speed < 10) vc->clutch = 1;
    if (vc->clutch == 1) start_routine(waitforsecbreak());
    if (breakin) vc->clutch = 0;
  }
  if (vc->speed < 1) gasin = false;
  boostamount = vc->speed > kBoostCutSpeed ? 0.0f : kBoostAcceleration;
  if (vc->brake == 1 && vc->speed > 60) vc->cut_gas = true;
  if (vc->direction == 1) breakin = false;
}

STUNT_REGISTER_AS(aircontrol, "aircontrol") {
  c.field("Car", &aircontrol::Car);
  c.field("nossound", &aircontrol::nossound);
  c.field("vhccanvas", &aircontrol::vhccanvas);
  c.field("carrrr", &aircontrol::carrrr);
  c.field("DampingVelocity", &aircontrol::DampingVelocity);
  c.field("carnitro", &aircontrol::carnitro);
  c.field("boost", &aircontrol::boost);
  c.field("brake", &aircontrol::brake);
  c.field("gasin", &aircontrol::gasin);
  c.field("breakin", &aircontrol::breakin);
  c.field("airactive", &aircontrol::airactive);
  c.field("tiresOnGround", &aircontrol::tiresOnGround);
  c.field("airtime", &aircontrol::airtime);
  c.field("boostamount", &aircontrol::boostamount);
  c.instance_field("ins", &aircontrol::ins);
  c.op("Spdup", &aircontrol::Spdup);
  c.op("Spdup1", &aircontrol::Spdup1);
  c.op("Spdup2", &aircontrol::Spdup2);
  c.op("Spddown", &aircontrol::Spddown);
  c.op("Spddown1", &aircontrol::Spddown1);
  c.op("Waitforsec", &aircontrol::Waitforsec);
  c.op("waitforsecbreak", &aircontrol::waitforsecbreak);
}

}  // namespace game
