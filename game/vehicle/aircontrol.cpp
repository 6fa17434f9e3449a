#include "game/vehicle/aircontrol.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/physics/rigid_body.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/level/level_refs.h"

namespace game {

aircontrol* aircontrol::ins = nullptr;

namespace {

constexpr float kBoostAcceleration = 25;  // m/s² of the boost push
constexpr float kBoostCutSpeed = 120;     // km/h above which the push stops
constexpr float kTilt = 0.0025f;          // quaternion x nudge per step in a long flight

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
  if (!have_ref(Car, *this, "Car")) return;
  // The last direct child tagged "nitroparticle" is the car's nitro effect.
  for (size_t i = 0; i < Car->child_count(); ++i)
    if (Car->child(i)->compare_tag("nitroparticle")) carnitro = Car->child(i);
}

void aircontrol::Spdup() {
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
