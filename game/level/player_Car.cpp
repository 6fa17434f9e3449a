#include "game/level/player_Car.h"

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/render_data.h"
#include "engine/ui/text.h"
#include "engine/anim/animator.h"
#include "engine/vehicle/smooth_follow.h"
#include "engine/vehicle/vehicle_camera.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/gameplay/GLPlayUI.h"
#include "game/level/GCFailScript.h"
#include "game/level/GCParkingbarScrip.h"
#include "game/level/level_refs.h"
#include "game/state/keys.h"
#include "game/vehicle/nitro_mode.h"
#include "game/vehicle/rotationset.h"

namespace game {

player_Car* player_Car::inst = nullptr;

namespace {

// Nitro: speed limit and push with the car held to the track (grip mode), and without.
constexpr float kGripNitroLimit = 140, kGripNitroPush = 10;
constexpr float kNitroLimit = 200, kNitroPush = 2000;
constexpr float kFinishBrake = -2000;

// Put the wreck back as the car's first child, where the next crash looks for it.
template <class G>
void make_first_child(G& o) {
  if constexpr (requires { o.set_sibling_index(size_t{0}); }) o.set_sibling_index(0);
}

void set_camera_enabled(engine::GameObject* holder, bool on) {
  if (!holder) return;
  if (auto* vc = holder->get_component<engine::VehicleCamera>()) vc->set_enabled(on);
}

}  // namespace

engine::VehicleController* player_Car::controller() const {
  return get_component<engine::VehicleController>();
}

engine::RigidBody* player_Car::body() {
  if (!m_Rigidbody) m_Rigidbody = get_component<engine::RigidBody>();
  if (!m_Rigidbody && !warned_body_) {
    warned_body_ = true;
    engine::debug_log("player_Car on '" + game_object().name() + "': no body");
  }
  return m_Rigidbody;
}

void player_Car::on_enable() {
  inst = this;
  install_nitro_mode();
}

void player_Car::apply_mode_top_speed(bool touch_rotationset, engine::VehicleController* ctrl) {
  // One reading serves the three tests: nothing between them writes the store.
  const int32_t mode = mode_.get(world().prefs());
  if (mode == 0) {
    if (ctrl) ctrl->top_speed = static_cast<float>(speed0);
    if (touch_rotationset) {
      if (auto* r = live_instance(rotationset::instance, "rotationset")) r->rigidbodybool = true;
    }
  }
  if (mode == 1 && ctrl) ctrl->top_speed = static_cast<float>(speed1);
  if (mode == 2 && ctrl) ctrl->top_speed = static_cast<float>(speed2);
}

void player_Car::start() {
  Speed = 150;
  if (!controller() && !warned_ctrl_) {
    warned_ctrl_ = true;
    engine::debug_log("player_Car on '" + game_object().name() + "': no vehicle controller");
  }
  apply_mode_top_speed(true, controller());
}

void player_Car::fixed_update() {
  const float dt = world().fixed_delta_time();
  auto* ctrl = controller();
  auto* rb = body();
  const float speed = ctrl ? ctrl->speed : 0.0f;
  const engine::Vec3 fwd = game_object().forward();

  // 1. Braking past the finish line.
  if (finishpoint && speed > 1 && rb)
    rb->add_force(fwd * (kFinishBrake * dt), engine::ForceMode::Acceleration);

  // 2. Nitro widens the camera's follow distance, releasing it narrows it back.
  if (cam) {
    if (nosbol) {
      if (cam->distance < 8) cam->distance += 2 * dt;
    } else if (cam->distance > 7) {
      cam->distance -= dt;
    }
  } else if (!warned_cam_) {
    warned_cam_ = true;
    engine::debug_log("player_Car on '" + game_object().name() + "': cam is not set");
  }

  auto* grip = get_component<rotationset>();
  const bool gripdown = grip && grip->gripdown;
  if (nosbol) {
    // 3. Nitro: the push stops at the limit and never acts after the finish.
    const float limit = gripdown ? kGripNitroLimit : kNitroLimit;
    const float push = gripdown ? kGripNitroPush : kNitroPush;
    if (!finishpoint && speed < limit) {
      if (ctrl) ctrl->top_speed = limit;
      if (rb) rb->add_force(fwd * (push * dt), engine::ForceMode::Acceleration);
    }
    if (cameffect) cameffect->set_active(true);
    if (nitroefect) nitroefect->set_active(true);
    engine::debug_log("nitro");
  } else {
    // 4. No nitro: effects off, the mode's own top speed back.
    if (cameffect) cameffect->set_active(false);
    if (nitroefect) nitroefect->set_active(false);
    apply_mode_top_speed(false, ctrl);
  }

  // 5. Brake drag; the car's own physics step owns the drag, so this runs every step.
  if (rb) rb->drag = brakebol && gripdown ? 4.0f : (brakebol ? 2.0f : 0.05f);
}

void player_Car::on_trigger_enter(engine::Collider& other) {
  engine::GameObject& zone = other.game_object();
  const std::string& tag = zone.tag();
  GLPlayUI* ui = live_instance(GLPlayUI::inst, "GLPlayUI");
  if (tag == "lifeheart") {
    zone.set_active(false);
    if (!ui) return;
    ui->lifes_int += 1;
    if (ui->lives_txt) ui->lives_txt->text = std::to_string(ui->lifes_int);
    if (ui->lifes_int == 1) set_active_ref(ui->heart1, true, *this, "GLPlayUI.heart1");
    if (ui->lifes_int == 2) set_active_ref(ui->heart2, true, *this, "GLPlayUI.heart2");
  } else if (tag == "dancestart") {
    if (auto* done = live_instance(GCParkingbarScrip::inst, "GCParkingbarScrip"))
      done->number_of_stunts += 1;
    zone.set_active(false);
    world().set_time_scale(0.2f);
    if (ui && have_ref(ui->vhccamani, *this, "GLPlayUI.vhccamani")) ui->vhccamani->set_enabled(true);
    set_active_ref(danceboy, true, *this, "danceboy");
  } else if (tag == "start_stunt") {
    if (have_ref(Player_Car_Camera, *this, "Player_Car_Camera")) {
      if (auto* sf = Player_Car_Camera->get_component<engine::SmoothFollow>()) sf->set_enabled(true);
      if (auto* vc = Player_Car_Camera->get_component<engine::VehicleCamera>()) vc->set_enabled(false);
    }
    world().set_time_scale(0.4f);
  } else if (tag == "End_stunt") {
    world().set_time_scale(1);
    if (have_ref(Player_Car_Camera, *this, "Player_Car_Camera")) {
      if (auto* vc = Player_Car_Camera->get_component<engine::VehicleCamera>()) vc->set_enabled(true);
      if (auto* sf = Player_Car_Camera->get_component<engine::SmoothFollow>()) sf->set_enabled(false);
    }
  } else if (tag == "stunton") {
    if (have_ref(anicam, *this, "anicam")) anicam->set_enabled(true);
    if (have_ref(orgcam, *this, "orgcam")) orgcam->set_enabled(false);
    world().set_time_scale(0.7f);
  } else if (tag == "stuntoff") {
    world().set_time_scale(1);
    if (have_ref(anicam, *this, "anicam")) anicam->set_enabled(false);
    if (have_ref(orgcam, *this, "orgcam")) orgcam->set_enabled(true);
  } else if (tag == "Finish") {
    finish_sequence(other);
  }
}

void player_Car::finish_sequence(engine::Collider& zone) {
  // The zone's collider is switched off below so that it fires once; a disabled collider
  // reports nothing.
  if (!zone.enabled()) return;
  // A failed run does not finish: the failure panel stays the run's ending.
  if (GLPlayUI* ui = gameplay::alive(GLPlayUI::inst); ui && ui->level_failed) return;
  finishpoint = true;
  const int32_t mode = keys::modeset.get(world().prefs());
  float steer = 0;
  if (mode == 0) steer = -1;
  else if (mode == 1 || mode == 2) steer = 1;
  else return;
  auto* ctrl = controller();
  if (ctrl) ctrl->finish_stop = true;
  if (auto* done = live_instance(GCParkingbarScrip::inst, "GCParkingbarScrip")) done->completecond();
  if (ctrl) {
    ctrl->handbrake = 1;
    ctrl->brake = 0;
    ctrl->steer = steer;
    ctrl->cut_gas = true;
  }
  if (auto* box = zone.game_object().get_component<engine::BoxCollider>()) box->set_enabled(false);
  else zone.set_enabled(false);
  if (auto* ui = live_instance(GLPlayUI::inst, "GLPlayUI")) ui->cartransformer();
}

void player_Car::on_collision_enter(engine::Collider& other) {
  const std::string& tag = other.game_object().tag();
  if (tag == "Hurdle") hurdle_crash();
  else if (tag == "Barrier") barrier_hit();
}

void player_Car::hurdle_crash() {
  GLPlayUI* ui = live_instance(GLPlayUI::inst, "GLPlayUI");
  // 1. The camera stops following the car.
  if (ui) set_camera_enabled(ui->vhcam, false);
  engine::debug_log("off vhc");
  // 2. The heart of the life about to go.
  if (ui) {
    if (ui->lifes_int == 1) set_active_ref(ui->heart1, false, *this, "GLPlayUI.heart1");
    else if (ui->lifes_int == 2) set_active_ref(ui->heart2, false, *this, "GLPlayUI.heart2");
  }
  // 3.
  world().set_time_scale(0.5f);
  // 4. The wreck is the car's first child: shown and left behind at the crash point.
  // After the first crash the wreck is back under the car (failcrash puts it there); while an
  // earlier crash is still running it lies at its crash point and no further part is taken.
  engine::GameObject& car = game_object();
  if (!wreck_out_) {
    engine::GameObject* wreck =
        (deathobj && deathobj->parent() == &car) ? deathobj : car.child(0);
    if (have_ref(wreck, *this, "the wreck (the car's first child)")) {
      deathobj = wreck;
      wreck_pos_ = wreck->local_position();
      wreck_rot_ = wreck->local_rotation();
      deathobj->set_active(true);
      deathobj->set_parent(nullptr, true);
      wreck_out_ = true;
    }
  }
  // 5. The car jumps back to the reset point.
  if (ui) ui->Resetorg();
  // 6. Lives left: the crash ends in 1 s of game time; none left: the level fails.
  if (!ui) return;
  if (ui->lifes_int != 0) invoke("failcrash", 1.0f);
  else ui->failcallab();
}

void player_Car::barrier_hit() {
  if (engine::GameObject* s = world().find_with_tag("Sound")) {
    if (auto* a = s->get_component<engine::AudioSource>()) a->play();
  }
  if (auto* rb = body()) {
    rb->add_force({0, Speed, 0});
    rb->add_force({0, 0, 250});
  }
}

void player_Car::failcrash() {
  if (auto* fail = live_instance(GCFailScript::inst, "GCFailScript")) fail->failcallcrash();
  if (deathobj) {
    deathobj->set_active(false);
    // Back under the car as its first child, so the next crash takes the wreck again and never
    // a visible part of the car.
    if (wreck_out_ && !deathobj->destroy_requested()) {
      deathobj->set_parent(&game_object(), false);
      deathobj->set_local_position(wreck_pos_);
      deathobj->set_local_rotation(wreck_rot_);
      make_first_child(*deathobj);
    }
    wreck_out_ = false;
  }
  GLPlayUI* ui = live_instance(GLPlayUI::inst, "GLPlayUI");
  if (ui) ui->Resetorg();
  if (ui) set_camera_enabled(ui->vhcam, true);
  world().set_time_scale(1);
}

void player_Car::caroff() { game_object().set_active(false); }

STUNT_REGISTER_AS(player_Car, "player_Car") {
  c.field("anicam", &player_Car::anicam);
  c.field("orgcam", &player_Car::orgcam);
  c.field("Player_Car_Camera", &player_Car::Player_Car_Camera);
  c.field("speed0", &player_Car::speed0);
  c.field("speed1", &player_Car::speed1);
  c.field("speed2", &player_Car::speed2);
  c.field("danceboy", &player_Car::danceboy);
  c.field("deathobj", &player_Car::deathobj);
  c.field("nosbol", &player_Car::nosbol);
  c.field("brakebol", &player_Car::brakebol);
  c.field("m_Rigidbody", &player_Car::m_Rigidbody);
  c.field("cam", &player_Car::cam);
  c.field("cameffect", &player_Car::cameffect);
  c.field("nitroefect", &player_Car::nitroefect);
  c.field("finishpoint", &player_Car::finishpoint);
  c.field("Speed", &player_Car::Speed);
  c.instance_field("inst", &player_Car::inst);
  c.op("failcrash", &player_Car::failcrash);
  c.op("caroff", &player_Car::caroff);
}

}  // namespace game
