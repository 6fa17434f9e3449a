#include "game/level/GCParkingbarScrip.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/ui/text.h"
#include "game/gameplay/GLPlayUI.h"
#include "game/level/GCFailScript.h"
#include "game/level/level_refs.h"
#include "game/state/keys.h"
#include "game/state/saturating.h"

namespace game {

GCParkingbarScrip* GCParkingbarScrip::inst = nullptr;

namespace {

// Count-up rates per second of the three reward lines and of the shown total.
constexpr float kTimeRate = 800, kStuntRate = 900, kBonusRate = 1100, kTotalRate = 200;
constexpr float kTimeTrialSeconds = 300;

void set_text(engine::Text* t, const std::string& s) {
  if (t) t->text = s;
}

}  // namespace

std::string GCParkingbarScrip::format_time(float seconds) {
  const double t = seconds;
  const double m = std::floor(t / 60.0);
  const double s = std::floor(t - 60.0 * m);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.0f:%02.0f", m, s);
  return buf;
}

void GCParkingbarScrip::on_enable() {
  dump2 = 0;
  dumpingvalue = 0;
  cashnmber = 0;
  otp = true;
  opt2 = true;
  inst = this;
  randomnum = world().random().range(0, 2);
}

void GCParkingbarScrip::start() {
  auto& r = world().random();
  Timer = r.range(20, 150);
  stunter = r.range(50, 200);
  bonuser = r.range(10, 100);
  if (keys::timetrail.get(world().prefs()) == 1) {
    set_active_ref(timer_txt, true, *this, "timer_txt");
    timer1 = kTimeTrialSeconds;
  }
}

void GCParkingbarScrip::update() {
  const float dt = world().delta_time();
  timer += dt;
  // The time-trial clock stops once the run has ended (finish or failure): out of time during
  // the celebration it would fail a completed run.
  GLPlayUI* ui = gameplay::alive(GLPlayUI::inst);
  if (trial_.get(world().prefs()) == 1 && !(ui && ui->level_ended())) {
    timer1 -= dt;
    set_text(timer_text, format_time(timer1));
    // Out of time: the failure is asked for again every frame; each request ends in the same
    // failure panel.
    if (timer1 < 0) {
      if (auto* fail = live_instance(GCFailScript::inst, "GCFailScript")) fail->levelfaildelaycall();
    }
  }
  count_up(dt);
}

// What a phase adds to the total is its target, whatever the frame rate: a slow frame carries
// the counter past the target, and crediting the counter would pay for the hitch. A target
// below zero (only a hand-set one can be) adds nothing.
static int32_t phase_credit(int32_t target) { return target > 0 ? target : 0; }

void GCParkingbarScrip::count_up(float dt) {
  if (tslider) {
    if (dumpingvalue < Timer) {
      valholder += kTimeRate * dt;
      dumpingvalue = sat::truncate(valholder);
    } else {
      set_text(TTimeText, "+" + std::to_string(Timer));
      set_text(BBonusText, "+" + std::to_string(bonuser));
      set_text(SStuntsText, "+" + std::to_string(stunter));
      cashnmber = sat::add(cashnmber, phase_credit(Timer));
      dumpingvalue = 0;
      valholder = 0;
      tslider = false;
      sslider = true;
    }
  } else if (sslider) {
    if (dumpingvalue < stunter) {
      valholder += kStuntRate * dt;
      dumpingvalue = sat::truncate(valholder);
    } else {
      set_text(BBonusText, "+" + std::to_string(bonuser));
      set_text(SStuntsText, "+" + std::to_string(stunter));
      cashnmber = sat::add(cashnmber, phase_credit(stunter));
      dumpingvalue = 0;
      valholder = 0;
      sslider = false;
      bslider = true;
    }
  } else if (bslider) {
    if (dumpingvalue < bonuser) {
      valholder += kBonusRate * dt;
      dumpingvalue = sat::truncate(valholder);
      return;
    }
    // The level's only reward credit.
    if (otp) {
      otp = false;
      cashnmber = sat::add(cashnmber, phase_credit(bonuser));
      auto& prefs = world().prefs();
      if (cashnmber > 0) keys::cashin.set(prefs, sat::add(keys::cashin.get(prefs), cashnmber));
    }
    // The shown total climbs on its own counter until it reaches the credited amount.
    if (sat::truncate(dump2) < cashnmber) {
      dump2 += kTotalRate * dt;
      set_text(totalbonus, "+" + std::to_string(sat::truncate(dump2)));
      if (engine::GameObject* counter = world().find("Counter")) {
        if (auto* a = counter->get_component<engine::AudioSource>()) a->play();
      }
    } else if (opt2) {
      opt2 = false;
      bslider = false;
      tslider = false;
    }
  }
}

void GCParkingbarScrip::completecond() {
  // A failed run is not completed: its failure panel stays its ending.
  if (GLPlayUI* ui = gameplay::alive(GLPlayUI::inst)) {
    if (ui->level_failed) return;
    ui->level_finished = true;
  }
  set_active_ref(rcpanel, false, *this, "rcpanel");
  start_routine(completed());
  set_stats();
}

void GCParkingbarScrip::set_stats() {
  auto& prefs = world().prefs();
  const int32_t mode = keys::modeset.get(prefs);
  int32_t level = -1;
  if (mode == 0) level = keys::level_number1.get(prefs);
  else if (mode == 1) level = keys::level_number.get(prefs);
  else if (mode == 2) level = keys::level_number2.get(prefs);
  // The label names the level this run plays: a stored index past the end of the mode's list
  // plays (and shows) the last level.
  if (GLPlayUI* ui = gameplay::alive(GLPlayUI::inst); ui && ui->completed_level >= 0)
    level = ui->completed_level;
  if (mode >= 0 && mode <= 2) {
    const std::string n = std::to_string(static_cast<int64_t>(level) + 1);
    set_text(lvlnumb, n);
    set_text(lvlnumb1, n);
  }
  const std::string t = format_time(timer);
  set_text(timeoflvl, t);
  set_text(timeoflvl1, t);
  set_text(stunts, std::to_string(number_of_stunts));
  set_text(stunts1, std::to_string(number_of_stunts));
}

engine::Routine GCParkingbarScrip::completed() {
  co_await engine::wait_game(7.0f);
  GLPlayUI* ui = live_instance(GLPlayUI::inst, "GLPlayUI");
  if (ui) ui->camsoff();
  set_active_ref(Rewards_panel, true, *this, "Rewards_panel");
  if (ui) ui->gameoff();
  if (unlockL) unlock_step();
  unlockL = false;
}

void GCParkingbarScrip::unlock_step() {
  auto& prefs = world().prefs();
  const int32_t mode = keys::modeset.get(prefs);
  const bool trial = keys::timetrail.get(prefs) == 1;

  struct ModeKeys {
    const keys::IntKey* level;
    int32_t star_prefix;
    int32_t limit;
    const keys::IntKey* mark;
    const char* success;
    const char* added;
  };
  ModeKeys m;
  if (mode == 0) m = {&keys::level_number1, keys::kStarsStunts, 19, &keys::compare1, "Success_Mode_3_", "Leveladded"};
  else if (mode == 1 && trial) m = {&keys::level_number, keys::kStarsTimeTrial, 19, &keys::comparetime, "Success_Mode_4_", "Leveladded"};
  else if (mode == 1) m = {&keys::level_number, keys::kStarsDeadly, 19, &keys::compare, "Success_Mode_1_", "Leveladded"};
  else if (mode == 2) m = {&keys::level_number2, keys::kStarsMegaRamp, 14, &keys::compare2, "Success_Mode_2_", "Leveladded22"};
  else {
    engine::debug_log("completion: mode " + std::to_string(mode) + " unlocks nothing");
    return;
  }

  // The level this run played: the start builds the last level for a stored index past the end
  // of the mode's list, and the stars and the unlock go to the level that was built.
  GLPlayUI* played = gameplay::alive(GLPlayUI::inst);
  const int32_t index =
      played && played->completed_level >= 0 ? played->completed_level : m.level->get(prefs);
  if (index < 0) {
    engine::debug_log("completion: stored level index " + std::to_string(index) +
                      " is negative; nothing is stored or unlocked");
    return;
  }
  // The level just completed, for the completion panel's restart.
  if (auto* ui = live_instance(GLPlayUI::inst, "GLPlayUI")) ui->completed_level = index;

  const bool within = index <= m.limit;
  const bool tried = keys::Lvl_try.get(prefs) == 1;
  if (mode == 1 && !within) return;
  engine::debug_log(m.success + std::to_string(index));

  // Modes 0 and 2 always keep the run's stars; the deadly mode only outside a try.
  if (mode != 1 || !tried) {
    if (auto key = keys::level_star_key(m.star_prefix, index)) key->set(prefs, keys::star.get(prefs));
    else engine::debug_log("completion: no level " + std::to_string(index) + " has a star key");
  }
  if (!within) return;
  if (tried) {
    keys::Lvl_try.set(prefs, 0);
    // A tried deadly level goes back to the deadly mark, also in a time trial.
    const keys::IntKey& back = mode == 1 ? keys::compare : *m.mark;
    m.level->set(prefs, back.get(prefs));
    return;
  }
  const int32_t next = index + 1;
  m.level->set(prefs, next);
  if (m.mark->get(prefs) < next) {
    m.mark->set(prefs, next);
    engine::debug_log(m.added + std::to_string(next));
  }
}

void GCParkingbarScrip::show_star(size_t i) {
  if (i < stars.size()) set_active_ref(stars[i], true, *this, "stars[" + std::to_string(i) + "]");
  else have_ref(nullptr, *this, "stars[" + std::to_string(i) + "]");
}

void GCParkingbarScrip::complete_call_Qv() { start_routine(onesec()); }

engine::Routine GCParkingbarScrip::onesec() {
  co_await engine::wait_game(0.4f);
  show_star(0);
  if (randomnum == 0) tslider = true;
  else start_routine(Twosec());
}

engine::Routine GCParkingbarScrip::Twosec() {
  co_await engine::wait_game(0.5f);
  show_star(1);
  if (randomnum == 2) start_routine(threesec());
  else tslider = true;
}

engine::Routine GCParkingbarScrip::threesec() {
  co_await engine::wait_game(0.3f);
  show_star(2);
  tslider = true;
}

void GCParkingbarScrip::starsoff() {
  for (size_t i = 0; i < stars.size(); ++i)
    if (stars[i]) stars[i]->set_active(false);
}

void GCParkingbarScrip::on_trigger_enter(engine::Collider& other) {
  if (other.game_object().compare_tag("Player")) completecond();
}

void GCParkingbarScrip::on_trigger_exit(engine::Collider& other) {
  (void)other;
  if (have_ref(anim, *this, "anim")) anim->set_bool("Paint", true);
  set_active_ref(ParkingBar, false, *this, "ParkingBar");
}

STUNT_REGISTER_AS(GCParkingbarScrip, "GCParkingbarScrip") {
  c.field("ParkingBar", &GCParkingbarScrip::ParkingBar);
  c.field("Rewards_panel", &GCParkingbarScrip::Rewards_panel);
  c.field("rcpanel", &GCParkingbarScrip::rcpanel);
  c.field("unlockL", &GCParkingbarScrip::unlockL);
  c.field("bslider", &GCParkingbarScrip::bslider);
  c.field("tslider", &GCParkingbarScrip::tslider);
  c.field("sslider", &GCParkingbarScrip::sslider);
  c.field("anim", &GCParkingbarScrip::anim);
  c.field("TTimeText", &GCParkingbarScrip::TTimeText);
  c.field("SStuntsText", &GCParkingbarScrip::SStuntsText);
  c.field("BBonusText", &GCParkingbarScrip::BBonusText);
  c.field("totalbonus", &GCParkingbarScrip::totalbonus);
  c.field("Timer", &GCParkingbarScrip::Timer);
  c.field("bonuser", &GCParkingbarScrip::bonuser);
  c.field("stunter", &GCParkingbarScrip::stunter);
  c.field("dumpingvalue", &GCParkingbarScrip::dumpingvalue);
  c.field("cashnmber", &GCParkingbarScrip::cashnmber);
  c.field("stars", &GCParkingbarScrip::stars);
  c.field("randomnum", &GCParkingbarScrip::randomnum);
  c.field("valholder", &GCParkingbarScrip::valholder);
  c.field("dump2", &GCParkingbarScrip::dump2);
  c.field("otp", &GCParkingbarScrip::otp);
  c.field("opt2", &GCParkingbarScrip::opt2);
  c.field("lvlnumb", &GCParkingbarScrip::lvlnumb);
  c.field("timeoflvl", &GCParkingbarScrip::timeoflvl);
  c.field("stunts", &GCParkingbarScrip::stunts);
  c.field("lvlnumb1", &GCParkingbarScrip::lvlnumb1);
  c.field("timeoflvl1", &GCParkingbarScrip::timeoflvl1);
  c.field("stunts1", &GCParkingbarScrip::stunts1);
  c.field("timer", &GCParkingbarScrip::timer);
  c.field("timer1", &GCParkingbarScrip::timer1);
  c.field("number_of_stunts", &GCParkingbarScrip::number_of_stunts);
  c.field("timer_txt", &GCParkingbarScrip::timer_txt);
  c.field("timer_text", &GCParkingbarScrip::timer_text);
  c.instance_field("inst", &GCParkingbarScrip::inst);
  c.op("completecond", &GCParkingbarScrip::completecond);
  c.op("set_stats", &GCParkingbarScrip::set_stats);
  c.op("complete_call_Qv", &GCParkingbarScrip::complete_call_Qv);
  c.op("starsoff", &GCParkingbarScrip::starsoff);
  c.op("completed", &GCParkingbarScrip::completed);
  c.op("onesec", &GCParkingbarScrip::onesec);
  c.op("Twosec", &GCParkingbarScrip::Twosec);
  c.op("threesec", &GCParkingbarScrip::threesec);
}

}  // namespace game
