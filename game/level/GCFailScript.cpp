#include "game/level/GCFailScript.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/vehicle/vehicle_camera.h"
#include "game/gameplay/GLPlayUI.h"
#include "game/level/GCParkingbarScrip.h"
#include "game/level/level_refs.h"
#include "game/state/keys.h"

namespace game {

GCFailScript* GCFailScript::inst = nullptr;
GCFailScript* GCFailScript::instance = nullptr;

namespace {

GLPlayUI* ui() { return live_instance(GLPlayUI::inst, "GLPlayUI"); }

// Whether the run has already ended: then no mishap costs anything and no failure comes.
bool ended(GLPlayUI* u) { return u && u->level_ended(); }

// Mark the run failed, unless it has already ended; return whether the failure goes ahead.
bool begin_failure(GLPlayUI* u) {
  if (ended(u)) return false;
  if (u) u->level_failed = true;
  return true;
}

void set_lives(GLPlayUI& u, int32_t lives) {
  u.lifes_int = lives;
  if (u.lives_txt) u.lives_txt->text = std::to_string(lives);
}

}  // namespace

void GCFailScript::on_enable() {
  inst = this;
  invoke("set", 0.5f);
  invoke("slideroff", 1.0f);
}

void GCFailScript::start() { instance = this; }

void GCFailScript::set() {
  GLPlayUI* u = ui();
  if (!u) return;
  FailPanel = u->fail_panel;
  rcpanel = u->vhcpanel;
  vhcam = u->vhc_cam;
  revivefill = u->revivefillimage;
}

void GCFailScript::slideroff() {
  if (GLPlayUI* u = ui()) u->rslider = false;
}

void GCFailScript::update() {
  GLPlayUI* u = ui();
  if (!u || !u->rslider) return;
  // Every failure controller of the scene adds its own increment to the one bar.
  if (!have_ref(revivefill, *this, "revivefill")) return;
  if (revivefill->fill_amount() < 1) {
    revivefill->set_fill_amount(revivefill->fill_amount() + Speed * world().delta_time());
  } else {
    u->rslider = false;
    revivefill->set_fill_amount(0);
    if (begin_failure(u)) {
      fill_stats();
      start_routine(levelFail());
    }
  }
}

void GCFailScript::revider() {
  set_active_ref(FailPanel, false, *this, "FailPanel");
  set_active_ref(rcpanel, true, *this, "rcpanel");
  if (have_ref(vhcam, *this, "vhcam")) {
    if (auto* vc = vhcam->get_component<engine::VehicleCamera>()) vc->set_enabled(true);
  }
  if (GLPlayUI* u = ui()) u->Resetorg();
}

void GCFailScript::life_step() {
  revider();
  GLPlayUI* u = ui();
  if (!u) return;
  u->Resetorg();
  set_lives(*u, u->lifes_int - 1);
}

void GCFailScript::failcallcrash() {
  GLPlayUI* u = ui();
  if (!u || ended(u)) return;
  const int32_t lives = u->lifes_int;
  if (lives == 0) start_routine(revivefun());
  else if (lives >= 1 && lives <= 3) life_step();
}

void GCFailScript::levelfaildelaycall() {
  // One failure per run: a time trial out of time asks every frame, and a run that reached the
  // finish fails no more.
  if (!begin_failure(ui())) return;
  fill_stats();
  start_routine(levelFaildelay());
}

void GCFailScript::fill_stats() {
  // The failure panel's level, time and stunt labels. Every way to the panel fills them (a
  // Spidy failure and a run-out offer as well), so it never shows the scene's placeholders.
  if (auto* done = live_instance(GCParkingbarScrip::inst, "GCParkingbarScrip")) done->set_stats();
}

void GCFailScript::on_trigger_enter(engine::Collider& other) {
  engine::GameObject& o = other.game_object();
  if (o.compare_tag("Player")) {
    engine::debug_log("nameTrigger" + o.name());
    GLPlayUI* u = ui();
    if (!u || ended(u)) return;
    switch (u->lifes_int) {
      case 0: start_routine(revivefun()); break;
      case 1: life_step(); set_active_ref(u->heart1, false, *this, "GLPlayUI.heart1"); break;
      case 2: life_step(); set_active_ref(u->heart2, false, *this, "GLPlayUI.heart2"); break;
      case 3: life_step(); break;
      default: break;  // more than 3 lives: the zone costs nothing
    }
  } else if (o.compare_tag("Spidy")) {
    GLPlayUI* u = ui();
    if (!begin_failure(u)) return;
    // Only the driving HUD goes: the failure panel lies on a canvas of its own.
    if (u) set_active_ref(u->zor_canvas, false, *this, "GLPlayUI.zor_canvas");
    fill_stats();
    start_routine(levelFaildelay());
  }
}

engine::Routine GCFailScript::revivefun() {
  co_await engine::wait_real(0.5f);
  if (GLPlayUI* u = ui()) u->rslider = true;
}

void GCFailScript::write_fail_line(bool delayed) {
  auto& prefs = world().prefs();
  switch (keys::modeset.get(prefs)) {
    case 0: engine::debug_log("Fail_Mode_3_" + std::to_string(keys::level_number1.get(prefs))); break;
    case 1: {
      const bool trial = delayed && keys::timetrail.get(prefs) == 1;
      engine::debug_log((trial ? "Fail_Mode_4_" : "Fail_Mode_1_") +
                        std::to_string(keys::level_number.get(prefs)));
      break;
    }
    case 2: engine::debug_log("Fail_Mode_2_" + std::to_string(keys::level_number2.get(prefs))); break;
    default: break;
  }
}

engine::Routine GCFailScript::levelFaildelay() {
  co_await engine::wait_real(3.0f);
  world().set_time_scale(1);
  set_active_ref(FailPanel, true, *this, "FailPanel");
  write_fail_line(true);
}

engine::Routine GCFailScript::levelFail() {
  co_await engine::wait_real(0.1f);
  set_active_ref(FailPanel, true, *this, "FailPanel");
  write_fail_line(false);
}

void GCFailScript::rewardSuccessfull() {
  GLPlayUI* u = ui();
  if (u) u->Resetorg();
  set_active_ref(FailPanel, false, *this, "FailPanel");
  set_active_ref(rcpanel, true, *this, "rcpanel");
  if (u) u->rslider = false;
  if (revivefill) revivefill->set_fill_amount(0);
  revider();
}

void GCFailScript::revivefunctionality(int32_t i) {
  GLPlayUI* u = ui();
  if (u) {
    u->rslider = false;
    u->filamou = false;
    // A watched video revives even when the bar ran out while it played: the run goes on.
    u->level_failed = false;
  }
  world().set_time_scale(1);
  revider();
  rewardSuccessfull();
  if (revivefill) revivefill->set_fill_amount(0);
  set_active_ref(rcpanel, true, *this, "rcpanel");
  if (vhcam) {
    if (auto* vc = vhcam->get_component<engine::VehicleCamera>()) vc->set_enabled(true);
  }
  if (u) u->cointextupdate();
  if (i == 0 && u) u->revivebool = false;
}

STUNT_REGISTER_AS(GCFailScript, "GCFailScript") {
  c.field("FailPanel", &GCFailScript::FailPanel);
  c.field("rcpanel", &GCFailScript::rcpanel);
  c.field("vhcam", &GCFailScript::vhcam);
  c.instance_field("inst", &GCFailScript::inst);
  c.field("revivefill", &GCFailScript::revivefill);
  c.field("Speed", &GCFailScript::Speed);
  c.static_field("instance", &GCFailScript::instance);
  c.op("failcallcrash", &GCFailScript::failcallcrash);
  c.op("levelfaildelaycall", &GCFailScript::levelfaildelaycall);
  c.op("revivefunctionality", &GCFailScript::revivefunctionality);
  c.op("rewardSuccessfull", &GCFailScript::rewardSuccessfull);
  c.op("revider", &GCFailScript::revider);
  c.op("set", &GCFailScript::set);
  c.op("slideroff", &GCFailScript::slideroff);
  c.op("revivefun", &GCFailScript::revivefun);
  c.op("levelFaildelay", &GCFailScript::levelFaildelay);
  c.op("levelFail", &GCFailScript::levelFail);
}

}  // namespace game
