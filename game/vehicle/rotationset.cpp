/*
 * Drives the car's grip, its pickups and zones, and the side jump. Trigger events and late_update
 * switch the grip flag, and fixed_update turns it into forces on the body. A side jump passes
 * through shared flags: a "sideon" zone starts slow motion and the camera swing, sideoffcall waits
 * for a wheel to touch down, and booloff ends it. The camera reads those flags through a static
 * hook that finds the car by the instance pointer, so awake has to run first.
 */
#include "game/vehicle/rotationset.h"

#include <cmath>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/vehicle/vehicle_camera.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/gameplay/GLPlayUI.h"
#include "game/level/level_refs.h"
#include "game/state/keys.h"
#include "game/state/saturating.h"
#include "game/gameplay/gameplay_refs.h"

namespace game {

rotationset* rotationset::instance = nullptr;

namespace {

// A "lose" zone writes these back. They repeat the initial values in the header, so change both
// places together.
constexpr float kDefaultTireGrip = 1000, kDefaultDownforce = 55000;
constexpr float kStrongTireGrip = 8000, kStrongDownforce = 400000;
constexpr float kSideJumpSpeed = 70;  // km/h a side jump needs, strictly above
constexpr float kGroundAngularDrag = 0.05f, kAirAngularDrag = 2.5f;

void play(engine::AudioSource* a) {
  if (a) a->play();
}

}  // namespace

// A hook that is already set is kept, so calling this for each new car does no harm.
void rotationset::install_camera_hook() {
  if (!engine::VehicleCamera::orbit_hook) engine::VehicleCamera::orbit_hook = &rotationset::side_camera;
}

// Swings the orbit towards -90 while inair is set and back towards 0 while inground is set. From 0
// the way out takes about 1.3 s at 70 per second, and reaching -90 clears inair. If the car lands
// earlier both steps run, for a net 30 per second back. Returning false leaves the orbit to the
// camera.
bool rotationset::side_camera(engine::VehicleCamera& camera, float dt) {
  rotationset* r = gameplay::alive(instance);
  if (!r || !r->orbitonff) return false;
  if (r->inair && camera.orbit_yaw > -90) {
    camera.orbit_yaw -= dt * 70;
    if (camera.orbit_yaw <= -90) r->inair = false;
  }
  // The test comes before the step, so the last step can end a little above 0: from -1 with dt
  // 0.02 it ends at 1.
  if (r->inground && camera.orbit_yaw < 0) camera.orbit_yaw += dt * 100;
  return true;
}

engine::VehicleController* rotationset::car_controller() const {
  return get_component<engine::VehicleController>();
}

// Each empty wheel falls back to the car's own controller, asked for that wheel's position. With
// no controller at all the car counts as airborne.
bool rotationset::any_wheel_grounded() const {
  engine::VehicleController* own = car_controller();
  auto grounded = [own](engine::VehicleController* w, engine::WheelPos pos) {
    engine::VehicleController* c = w ? w : own;
    return c && c->grounded(pos);
  };
  return grounded(FrontLeftWheelCollider, engine::WheelPos::FrontLeft) ||
         grounded(FrontRightWheelCollider, engine::WheelPos::FrontRight) ||
         grounded(RearLeftWheelCollider, engine::WheelPos::RearLeft) ||
         grounded(RearRightWheelCollider, engine::WheelPos::RearRight);
}

void rotationset::awake() {
  instance = this;
  install_camera_hook();
  rigid = get_component<engine::RigidBody>();
  have_ref(rigid, *this, "the car's body");
  xVel = 0;
  zVel = 0;
  // A new run starts with no pickups.
  auto& prefs = world().prefs();
  keys::star.set(prefs, 0);
  keys::coins.set(prefs, 0);
}

// Coin, star and checkpoint zones switch themselves off so that they count once; a "reset" zone
// stays active and can move its marker again. Without a UI the counters are still stored and only
// the display steps are skipped.
void rotationset::on_trigger_enter(engine::Collider& other) {
  engine::GameObject& zone = other.game_object();
  const std::string& tag = zone.tag();
  auto& prefs = world().prefs();
  GLPlayUI* ui = live_instance(GLPlayUI::inst, "GLPlayUI");
  if (tag == "grip") gripdown = true;
  // The stronger values outlast the zone and stay until a "lose" zone is entered.
  if (tag == "gg") {
    gripdown = true;
    tireGrip = kStrongTireGrip;
    downforce = kStrongDownforce;
  }
  // Entering restores the strengths only; the grip flag itself drops on leaving the zone.
  if (tag == "lose") {
    tireGrip = kDefaultTireGrip;
    downforce = kDefaultDownforce;
  }
  if (tag == "coin") {
    if (coineffect) {
      if (engine::GameObject* fx = world().instantiate(*coineffect, nullptr)) {
        fx->set_position(zone.position());
        fx->set_rotation(engine::Quat::identity());
        fx->set_active(true);
        // Removed once it has played, so a long level does not pile up effects.
        effects_.emplace_back(fx, world().game_time() + coineffecttime);
      }
    }
    play(coin);
    keys::coins.set(prefs, sat::add(keys::coins.get(prefs), 5));
    if (ui) ui->cointextupdate();
    zone.set_active(false);
  }
  if (tag == "star") {
    zone.set_active(false);
    play(star);
    keys::star.set(prefs, sat::add(keys::star.get(prefs), 1));
    // Read back after the write, so the count includes this star. Each count lights only its own
    // pair, and the earlier pairs are left as they are.
    const int32_t n = keys::star.get(prefs);
    if (ui) {
      // A fourth star counts but lights nothing more.
      if (n == 1) { set_active_ref(ui->startani1, true, *this, "GLPlayUI.startani1"); set_active_ref(ui->startanicom1, true, *this, "GLPlayUI.startanicom1"); }
      if (n == 2) { set_active_ref(ui->startani2, true, *this, "GLPlayUI.startani2"); set_active_ref(ui->startanicom2, true, *this, "GLPlayUI.startanicom2"); }
      if (n == 3) { set_active_ref(ui->startani3, true, *this, "GLPlayUI.startani3"); set_active_ref(ui->startanicom3, true, *this, "GLPlayUI.startanicom3"); }
    }
  }
  if (tag == "checkpoint") {
    if (ui && have_ref(ui->dummy, *this, "GLPlayUI.dummy")) {
      ui->dummy->set_position(zone.position());
      ui->dummy->set_euler_angles(zone.euler_angles());
    }
    zone.set_active(false);
    if (engine::GameObject* s = world().find("checkpoint_sound")) {
      if (auto* a = s->get_component<engine::AudioSource>()) a->play();
    } else {
      have_ref(nullptr, *this, "an active object named \"checkpoint_sound\"");
    }
    if (ui) set_active_ref(ui->checkpoint_image, true, *this, "GLPlayUI.checkpoint_image");
    invoke("checkpointoff", 4.0f);
  }
  if (tag == "reset") {
    if (ui && have_ref(ui->dummypnt4reset, *this, "GLPlayUI.dummypnt4reset")) {
      ui->dummypnt4reset->set_position(zone.position());
      ui->dummypnt4reset->set_euler_angles(zone.euler_angles());
    }
  }
  if (tag == "sideon") {
    engine::VehicleController* vc = car_controller();
    // The first landing check waits 0.5 s, because a wheel still on the ground at the zone would
    // otherwise count as the landing.
    if (vc && vc->speed > kSideJumpSpeed) {
      world().set_time_scale(0.4f);
      inair = true;
      sideonbool = true;
      orbitonff = true;
      invoke_repeating("sideoffcall", 0.5f, 0.001f);
    }
  }
}

void rotationset::on_trigger_exit(engine::Collider& other) {
  const std::string& tag = other.game_object().tag();
  // late_update sets the flag again in any grounded frame whose timer lies strictly between 1 and
  // 100.
  if (tag == "lose") gripdown = false;
  if (tag == "rigidon" && rigid) rigid->angular_drag = kGroundAngularDrag;
  // From here on late_update skips the rotation freeze after take-off; nothing in this class
  // clears the flag again.
  if (tag == "rigidoff") rigidbodybool = true;
}

void rotationset::checkpointoff() {
  if (GLPlayUI* ui = live_instance(GLPlayUI::inst, "GLPlayUI"))
    set_active_ref(ui->checkpoint_image, false, *this, "GLPlayUI.checkpoint_image");
}

// Normal speed returns at touchdown, but orbitonff stays set until booloff, which gives the camera
// 0.8 s to swing back. Clearing sideonbool and cancelling the repeat make the landing run once per
// jump.
void rotationset::sideoffcall() {
  if (!any_wheel_grounded()) return;  // still in the air
  if (rigid) rigid->constraints = engine::RigidBody::kFreezeNone;
  if (sideonbool) {
    world().set_time_scale(1);
    inground = true;
    sideonbool = false;
    cancel_invoke("sideoffcall");
    invoke("booloff", 0.8f);
  }
}

void rotationset::booloff() {
  inair = false;
  inground = false;
  orbitonff = false;
  world().set_time_scale(1);
}

void rotationset::update() {
  // Copied coin effects that have played are removed.
  if (effects_.empty()) return;
  const double now = world().game_time();
  for (size_t i = 0; i < effects_.size();) {
    if (effects_[i].second <= now) {
      world().destroy(effects_[i].first);
      // The last entry fills the gap, so i stays put and the moved entry is tested next. The order
      // of the list is not kept.
      effects_[i] = effects_.back();
      effects_.pop_back();
    } else {
      ++i;
    }
  }
}

// The limit is 65 in mode 0 and 120 in mode 1, strictly above. In other modes, or while the nitro
// effect shows, the effect keeps its current state; without a controller it is switched off.
void rotationset::high_speed_effect() {
  float threshold = 0;
  const int32_t mode = mode_.get(world().prefs());
  if (mode == 0) threshold = 65;
  else if (mode == 1) threshold = 120;
  else return;
  GLPlayUI* ui = live_instance(GLPlayUI::inst, "GLPlayUI");
  if (!ui || !ui->highspeedefct) return;
  if (ui->nitrospeedefct && ui->nitrospeedefct->active_in_hierarchy()) return;
  engine::VehicleController* vc = car_controller();
  ui->highspeedefct->set_active(vc && vc->speed > threshold);
}

void rotationset::late_update() {
  high_speed_effect();
  const float scale = world().time_scale();
  if (any_wheel_grounded()) {
    if (rigid) {
      rigid->constraints = engine::RigidBody::kFreezeNone;
      rigid->angular_drag = kGroundAngularDrag;
    }
    inairtime = 0;
    // This adds the time scale once per frame, so it counts frames at full speed, not seconds. At
    // scale 1 grip comes on in the second grounded frame (timer 2), at 0.4 in the third (1.2).
    // From 100 on the flag is simply left as it is.
    timer += scale;
    if (timer > 1 && timer < 100) gripdown = true;
  } else {
    inairtime += scale;
    if (rigid) rigid->angular_drag = kAirAngularDrag;
    // Airborne, neither grip force is applied, whatever a zone has set.
    gripdown = false;
    // Just after take-off in slow motion the car keeps its attitude; at full speed the freeze
    // is set and lifted in the same frame.
    if (!rigidbodybool && inairtime > 0.05f && inairtime <= 1) {
      // At scale 0.4 the airborne frames at 0.4 and 0.8 set the freeze and 1.2 is past the window,
      // so rotation stays frozen until a wheel touches the ground.
      if (rigid) rigid->constraints = engine::RigidBody::kFreezeRotation;
      if (inairtime >= 1 && rigid) rigid->constraints = engine::RigidBody::kFreezeNone;
    }
    timer = 0;
  }
}

void rotationset::fixed_update() {
  if (!gripdown || !rigid) return;
  const float dt = world().fixed_delta_time();
  // The car's axes from one reading of its rotation.
  const engine::Quat rot = game_object().rotation();
  const engine::Vec3 right = rot * engine::Vec3::right();
  const engine::Vec3 v = rigid->velocity();
  xVel = engine::dot(v, right);
  zVel = engine::dot(v, rot * engine::Vec3::forward());
  // The negative factor pushes against the sideways slide. Sliding right at 2 with tireGrip 1000
  // and a step of 0.02 gives 2 * -140000 * 0.02 = -5600 along the right axis.
  rigid->add_force(right * (xVel * (tireGrip * -140) * dt));
  // The absolute value presses the car down in reverse too. At forward speed 10 with the default
  // downforce and a step of 0.02 this is 11000 towards the car's own underside, not straight down
  // in the world.
  rigid->add_force((rot * engine::Vec3::up()) * (-std::fabs(zVel) * downforce * dt));
}

STUNT_REGISTER_AS(rotationset, "rotationset") {
  c.field("FrontLeftWheelCollider", &rotationset::FrontLeftWheelCollider);
  c.field("FrontRightWheelCollider", &rotationset::FrontRightWheelCollider);
  c.field("RearLeftWheelCollider", &rotationset::RearLeftWheelCollider);
  c.field("RearRightWheelCollider", &rotationset::RearRightWheelCollider);
  c.field("coin", &rotationset::coin);
  c.field("star", &rotationset::star);
  c.field("coineffect", &rotationset::coineffect);
  c.field("coineffecttime", &rotationset::coineffecttime);
  c.field("tireGrip", &rotationset::tireGrip);
  c.field("downforce", &rotationset::downforce);
  c.field("gripdown", &rotationset::gripdown);
  c.field("timer", &rotationset::timer);
  c.field("inairtime", &rotationset::inairtime);
  c.field("rigidbodybool", &rotationset::rigidbodybool);
  c.field("inair", &rotationset::inair);
  c.field("inground", &rotationset::inground);
  c.field("sideonbool", &rotationset::sideonbool);
  c.field("orbitonff", &rotationset::orbitonff);
  c.field("xVel", &rotationset::xVel);
  c.field("zVel", &rotationset::zVel);
  c.field("rigid", &rotationset::rigid);
  c.instance_field("instance", &rotationset::instance);
  // These names must match the strings passed to invoke, invoke_repeating and cancel_invoke above.
  c.op("sideoffcall", &rotationset::sideoffcall);
  c.op("booloff", &rotationset::booloff);
  c.op("checkpointoff", &rotationset::checkpointoff);
}

}  // namespace game
