// Gameplay controller: scene creation, level start, level building, respawn, the bonus timer,
// the finish celebration and the small services other components call. The start sequence,
// pause, navigation and cinematics entry points are in GLPlayUI_flow.cpp.
#include "game/gameplay/GLPlayUI.h"

#include <cmath>
#include <string>

#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/cameras/Arrow_Navigation.h"
#include "game/gameplay/gameplay_refs.h"
#include "game/level/GCFailScript.h"
#include "game/level/GCParkingbarScrip.h"
#include "game/state/keys.h"
#include "game/state/saturating.h"

namespace game {

// Set by awake and read by Cut_Scene_Control through gameplay::alive.
GLPlayUI* GLPlayUI::inst = nullptr;

using gameplay::report;
using gameplay::set_active;
using gameplay::set_all_active;

namespace {

// Raise and lower applied by the two respawns, and the celebration's drop onto the dance floor.
constexpr float kResetDrop = 0.7f;
// Added as it stands, whereas kResetDrop and kDanceDrop are sizes that their callers negate.
constexpr float kResetorgLift = 1.0f;
constexpr float kDanceDrop = 0.35f;
// Seconds the car stays held after a respawn before carunlock frees it.
constexpr float kUnlockDelay = 0.2f;

// A kinematic body is not moved by forces or gravity, so a held car neither falls nor rolls. A
// null car or one without a body is passed over, which lets callers hand in chosen_car()
// unchecked.
void hold_still(engine::GameObject* car, bool hold) {
  if (!car) return;
  if (auto* body = car->get_component<engine::RigidBody>()) body->kinematic = hold;
}

// Place an object at another's world pose, with an extra vertical offset.
void place_at(engine::GameObject& o, const engine::GameObject& at, float dy) {
  engine::Vec3 p = at.position();
  // The shift is along world up, not the marker's own up, so a tilted marker still moves the
  // object straight up or down.
  p.y += dy;
  o.set_position(p);
  o.set_rotation(at.rotation());
}

}  // namespace

// ---- Engine hooks ----

void GLPlayUI::awake() {
  // The HUD canvas stays hidden through the cut scene; End_CS shows it again.
  set_active(zor_canvas, false, *this, "zor_canvas");
  invoke("CutScene_Onn", 0.005f);
  bonuswin = false;
  inst = this;
  // A stored mode that names no mode would build no level and hold the car for ever. The run
  // plays stunts instead, and the store says so, so that every component of the scene (they
  // all read the key when they need it) sees the same mode. Done here, before any first frame.
  if (!LevelSet) {
    // With LevelSet on, the stored mode does not matter here, because build_level overwrites it
    // with modenumb.
    auto& prefs = world().prefs();
    const int32_t mode = keys::modeset.get(prefs);
    // The range matches the cases 0, 1 and 2 in build_level; a new mode has to be added in both
    // places.
    if (mode < 0 || mode > 2) {
      keys::modeset.set(prefs, 0);
      report(*this, "modeset " + std::to_string(mode) + " names no mode; playing stunts (0)");
    }
  }
}

void GLPlayUI::on_enable() { world().service<engine::Audio>().set_master_volume(1); }

void GLPlayUI::start() {
  auto& audio = world().service<engine::Audio>();
  world().set_time_scale(1);
  audio.set_master_volume(0);
  audio.set_master_volume(1);
  // chosen_car indexes CarModle with this number, so it must be loaded before the first call
  // below.
  ModleNum = keys::MNum.get(world().prefs());
  // Comes before the search for "Car Pos": the search finds active objects only, and this step
  // activates the level copy and the start marker.
  build_level();
  world().set_time_scale(1);

  engine::GameObject* car = chosen_car();
  if (car) {
    car->set_active(true);
    // start schedules no carunlock, unlike respawn_at, so the hold outlasts this method.
    hold_still(car, true);
  }
  if (engine::GameObject* pos = world().find("Car Pos")) {
    if (car) place_at(*car, *pos, 0);
    // dummy is the point Reset returns to, so until something moves it a Reset brings the car back
    // to the start.
    if (dummy) place_at(*dummy, *pos, 0);
    else report(*this, "dummy is not set");
  } else {
    report(*this, "no active object named \"Car Pos\"; the car stays where the scene put it");
  }

  set_active(vhcam, true, *this, "vhcam");
  // Switches vhcam off again through an invoke with a delay of 0, so it is on only briefly at the
  // start.
  invoke("vhccam_off", 0);
  invoke("skiprestfun", 1);

  if (Arrow_Navigation* arrow = gameplay::alive(Arrow_Navigation::instance)) {
    // The tag search also sees active objects only, so it has to follow the activation of the car
    // above.
    arrow->target = world().find_with_tag("Player");
    if (!arrow->target) report(*this, "no active object tagged \"Player\" for the guide arrow");
  }
}

void GLPlayUI::update() {
  // Stands before the timer's early return, so the fill image is emptied and rslider kept false in
  // levels without a bonus timer too.
  if (filamou) {
    if (fill) fill->set_fill_amount(0);
    rslider = false;
  }
  // Once the timer has reached zero or gone below it, this test also keeps later frames out, so
  // the countdown ends once.
  if (!timerbool || !(timer > 0)) return;
  // The bonus timer stops with the run, as the time-trial clock does: after the finish it would
  // complete the level a second time (refilling the result labels with a later time) and sound
  // its warning over the completion panel; after a failure it has nothing left to decide.
  if (level_ended()) {
    // The return below skips the stop at the end of the method, so a warning already sounding has
    // to be silenced here.
    if (timersound && timersound->is_playing()) timersound->stop();
    return;
  }
  // With 0.01 left and a frame of 0.02 s the timer becomes -0.01: the label shows 0 and the level
  // completes in the same frame.
  timer -= world().delta_time();
  // The label never shows a negative number: the frame that crosses zero shows 0.
  float shown = timer > 0 ? std::floor(timer) : 0.0f;
  if (timertxt) timertxt->set_text(std::to_string(static_cast<int>(shown)));
  // The warning is started again whenever it has played out, so it repeats through the last five
  // seconds.
  if (timer < 5 && timersound && !timersound->is_playing()) timersound->play();
  // Running out completes the level (a bonus level is won by surviving it). A timer that lands
  // exactly on zero also counts as run out, or it would stop without completing.
  if (timer <= 0 && !bonuswin) {
    // Set before completecond runs, so code called from there already sees the bonus as won. It
    // stays set even if no completion controller is found, and the call is not tried again.
    bonuswin = true;
    if (GCParkingbarScrip* done = gameplay::alive(GCParkingbarScrip::inst)) done->completecond();
    else report(*this, "bonus timer ran out but no completion controller is live");
    // Must come after the play call above, which can start the sound in this very frame.
    if (timersound) timersound->stop();
  }
}

// ---- Level building ----

namespace {

// One mode's set of level data for build_level. The pointers refer to the controller's own lists
// and scene objects, so nothing is copied; the two names serve only the reports.
struct ModeLists {
  const keys::IntKey* key;
  std::vector<engine::GameObject*>* templates;
  engine::GameObject* container;
  engine::GameObject* markers;
  const char* templates_name;
  const char* markers_name;
};

}  // namespace

// Settles which level is played and sets it up: with LevelSet the numbers come from the editor,
// otherwise from the store. In the stored case it copies one template into the mode's container,
// then activates a start marker and moves TP_Player there. completed_level ends up as the index in
// use, or -1 when there is no valid mode or no template.
void GLPlayUI::build_level() {
  auto& prefs = world().prefs();
  // A preset level copies no template and moves no marker, so the scene has to contain its level
  // already. All three level keys get the number, so whichever one modenumb selects agrees with
  // it.
  if (LevelSet) {
    keys::modeset.set(prefs, modenumb);
    keys::level_number.set(prefs, levelnumber);
    keys::level_number1.set(prefs, levelnumber);
    keys::level_number2.set(prefs, levelnumber);
    completed_level = levelnumber;
    return;
  }
  int32_t mode = keys::modeset.get(prefs);
  ModeLists m{};
  switch (mode) {
    // The numbers in the names do not follow the mode: mode 0 goes with level_number1 and Tps_m2,
    // mode 1 with level_number and Tps_m1, mode 2 with level_number2 and Tps_m3.
    case 0: m = {&keys::level_number1, &levels, levels_handler, Tps_m2, "levels", "Tps_m2"}; break;
    case 1:
      m = {&keys::level_number, &levelsdeadly, levelsdeadly_handler, Tps_m1, "levelsdeadly",
           "Tps_m1"};
      break;
    case 2: m = {&keys::level_number2, &levels2, levels2_handler, Tps_m3, "levels2", "Tps_m3"}; break;
    // awake has already replaced an unknown mode by 0, so this is reached only if the key changes
    // between awake and start.
    default:
      completed_level = -1;
      report(*this, "modeset " + std::to_string(mode) + " names no mode; no level is built");
      return;
  }
  const int32_t stored = m.key->get(prefs);
  const auto count = static_cast<int32_t>(m.templates->size());
  if (count == 0) {
    completed_level = -1;
    report(*this, std::string(m.templates_name) + " is empty; no level is built");
    return;
  }
  // The completion step can raise the index one past the last level of a mode; play the last
  // level then rather than nothing.
  int32_t i = stored;
  // With 10 levels a stored 10 builds level 9. Only the local index is corrected; the stored key
  // keeps its value.
  if (i >= count) {
    i = count - 1;
    report(*this, std::string(m.key->name) + " " + std::to_string(stored) + " is past the last of " +
                      std::to_string(count) + " levels in " + m.templates_name +
                      "; building level " + std::to_string(i));
  } else if (i < 0) {
    i = 0;
    report(*this, std::string(m.key->name) + " " + std::to_string(stored) +
                      " is negative; building level 0");
  }
  // Holds the corrected index, and is set before copying, so it names this level even if the copy
  // below fails.
  completed_level = i;

  // The index now lies in 0..count-1. A missing template, container or copy is reported but does
  // not end the method, so the start marker is still handled.
  engine::GameObject* tmpl = (*m.templates)[static_cast<size_t>(i)];
  if (!tmpl) {
    report(*this, std::string(m.templates_name) + "[" + std::to_string(i) + "] is not set");
  } else if (!m.container) {
    report(*this, std::string("the container of ") + m.templates_name + " is not set");
  } else {
    // Templates sit inactive in the scene; the copy is the live level.
    if (engine::GameObject* copy = world().instantiate(*tmpl, m.container))
      copy->set_active(true);
    else
      report(*this, std::string(m.templates_name) + "[" + std::to_string(i) +
                        "] could not be copied; no level is built");
  }

  if (!m.markers || m.markers->child_count() == 0) {
    report(*this, std::string(m.markers_name) + " has no start markers");
    return;
  }
  size_t marker = static_cast<size_t>(i);
  // A mode may have fewer markers than levels: with 5 markers, level 7 starts at marker 4.
  if (marker >= m.markers->child_count()) {
    marker = m.markers->child_count() - 1;
    report(*this, std::string(m.markers_name) + " has no marker " + std::to_string(i) +
                      "; using its last one, " + std::to_string(marker));
  }
  engine::GameObject* tp = m.markers->child(marker);
  tp->set_active(true);
  if (TP_Player) place_at(*TP_Player, *tp, 0);
  else report(*this, "TP_Player is not set");
}

// Returns the car that ModleNum selects, or car 0 if that number is out of range or its slot is
// empty, or null if car 0 is missing too. The fallback changes ModleNum itself but not the stored
// choice.
engine::GameObject* GLPlayUI::chosen_car() {
  if (ModleNum >= 0 && static_cast<size_t>(ModleNum) < CarModle.size() && CarModle[ModleNum])
    return CarModle[static_cast<size_t>(ModleNum)];
  // With no usable car every call gets here, and respawns, unlocking and the finish all call this
  // method; the flag keeps the report to one.
  if (!car_missing_logged_) {
    car_missing_logged_ = true;
    report(*this, "CarModle has no car " + std::to_string(ModleNum) +
                      (CarModle.empty() || !CarModle[0] ? "; no car" : "; using car 0"));
  }
  // Fall back to the free starting car, so that every later CarModle[ModleNum] stays in range.
  if (!CarModle.empty() && CarModle[0]) {
    // With 5 cars and a stored 7, the first call changes 7 to 0, and later calls return from the
    // test at the top.
    ModleNum = 0;
    return CarModle[0];
  }
  return nullptr;
}

// ---- Respawn ----

void GLPlayUI::respawn_at(engine::GameObject* point, float dy, const char* what) {
  // Shared by both respawns: puts the car at the point with a vertical shift, holds it there and
  // schedules its release. Without a point or a car nothing moves and no release is scheduled.
  engine::GameObject* car = chosen_car();
  if (!point) {
    report(*this, std::string(what) + " is not set; the car is not moved");
    return;
  }
  if (!car) return;
  engine::Vec3 p = point->position();
  p.y += dy;
  car->set_position(p);
  car->set_euler_angles(point->euler_angles());
  hold_still(car, true);
  // The name is a string, so the compiler will not notice if carunlock is renamed.
  invoke("carunlock", kUnlockDelay);
}

// A dummy at height 10 puts the car at 9.3; Resetorg with its point at height 10 puts it at 11.
void GLPlayUI::Reset() { respawn_at(dummy, -kResetDrop, "dummy"); }

void GLPlayUI::Resetorg() { respawn_at(dummypnt4reset, kResetorgLift, "dummypnt4reset"); }

// Looks the car up again when the delay is over, so it frees whichever car is chosen at that
// moment.
void GLPlayUI::carunlock() { hold_still(chosen_car(), false); }

void GLPlayUI::carlightsoff() { set_all_active(carlights, false, *this, "carlights"); }

// ---- Coins and bonus ----

void GLPlayUI::cointextupdate() {
  std::string n = std::to_string(keys::coins.get(world().prefs()));
  if (coins) coins->set_text(n);
  if (coinsfinal) coinsfinal->set_text(n);
}

void GLPlayUI::cashupdate() {
  auto& prefs = world().prefs();
  // sat::add keeps a large total from wrapping round. coins itself is not cleared, so a second
  // call adds the same amount again.
  keys::coinsearned.set(prefs, sat::add(keys::coinsearned.get(prefs), keys::coins.get(prefs)));
}

void GLPlayUI::bonus_level() {
  if (keys::bonus_level.get(world().prefs()) != 1) return;
  set_active(timerimage, true, *this, "timerimage");
  set_active(bonusins, true, *this, "bonusins");
  // The instructions stay up for 5 seconds, and the countdown starts only when bonusoff takes them
  // away.
  invoke("bonusoff", 5);
}

void GLPlayUI::skiphandover() {
  set_active(RcPanel, true, *this, "RcPanel");
  bonus_level();
}

void GLPlayUI::bonusoff() {
  set_active(bonusins, false, *this, "bonusins");
  // From here on update counts timer down; until then its value stays as set.
  timerbool = true;
}

// ---- Finish and tear-down ----

void GLPlayUI::cartransformer() { start_routine(sstop()); }

engine::Routine GLPlayUI::sstop() {
  // The car is not held until this second of game time has passed, so it can roll on for a moment
  // after the finish.
  co_await engine::wait_game(1);
  engine::GameObject* car = chosen_car();
  hold_still(car, true);
  if (engine::GameObject* pos = world().find_with_tag("dancepos")) {
    if (car) place_at(*car, *pos, -kDanceDrop);
  } else {
    // A missing dance floor is only reported: the car stays held and the dance cameras and figures
    // still come on.
    report(*this, "no active object tagged \"dancepos\"; the car stays where it stopped");
  }
  set_all_active(dancecam, true, *this, "dancecam");
  set_all_active(danceboy, true, *this, "danceboy");
  set_active(vhcam, false, *this, "vhcam");
  engine::debug_log("off vhc ");
}

// Undoes only the dance part of sstop; vhcam stays off and the car stays held.
void GLPlayUI::camsoff() {
  set_all_active(dancecam, false, *this, "dancecam");
  set_all_active(danceboy, false, *this, "danceboy");
}

// build_level copies the level into one of these three containers, so switching them all off hides
// it without asking which mode is played.
void GLPlayUI::gameoff() {
  set_active(levels_handler, false, *this, "levels_handler");
  set_active(levelsdeadly_handler, false, *this, "levelsdeadly_handler");
  set_active(levels2_handler, false, *this, "levels2_handler");
  if (engine::GameObject* car = chosen_car()) car->set_active(false);
}

void GLPlayUI::failcallab() {
  // An unset levelfailcaller and one without the component both end as null and share the report
  // below.
  GCFailScript* fail = levelfailcaller ? levelfailcaller->get_component<GCFailScript>() : nullptr;
  if (!fail) {
    report(*this, "levelfailcaller carries no failure controller");
    return;
  }
  fail->levelfaildelaycall();
}

void GLPlayUI::speedresuce() {
  engine::GameObject* player = world().find_with_tag("Player");
  if (!player) return;
  auto* vc = player->get_component<engine::VehicleController>();
  // A car that stands still or has a speed below zero is left alone, so its drag does not change
  // either.
  if (!vc || !(vc->speed > 0)) return;
  vc->speed = 0;
  // The higher drag stays on the body until speedinc sets it to 0.05.
  if (auto* body = player->get_component<engine::RigidBody>()) body->drag = 1;
}

void GLPlayUI::speedinc() {
  engine::GameObject* player = world().find_with_tag("Player");
  if (!player) return;
  if (auto* body = player->get_component<engine::RigidBody>()) body->drag = 0.05f;
}

void GLPlayUI::vhccam_off() {
  set_active(vhcam, false, *this, "vhcam");
  engine::debug_log("cam-----off");
}

// ---- Registration ----

STUNT_REGISTER_AS(GLPlayUI, "GLPlayUI") {
  c.field("levels", &GLPlayUI::levels);
  c.field("levelsdeadly", &GLPlayUI::levelsdeadly);
  c.field("levels2", &GLPlayUI::levels2);
  c.field("levels_handler", &GLPlayUI::levels_handler);
  c.field("levelsdeadly_handler", &GLPlayUI::levelsdeadly_handler);
  c.field("levels2_handler", &GLPlayUI::levels2_handler);
  // These pairs repeat the template lists and containers that build_level puts together for each
  // mode, so keep the two in step.
  c.copies_into("levels", "levels_handler");
  c.copies_into("levelsdeadly", "levelsdeadly_handler");
  c.copies_into("levels2", "levels2_handler");
  c.field("Tps_m2", &GLPlayUI::Tps_m2);
  c.field("Tps_m1", &GLPlayUI::Tps_m1);
  c.field("Tps_m3", &GLPlayUI::Tps_m3);
  c.field("TP_Player", &GLPlayUI::TP_Player);
  c.field("LevelSet", &GLPlayUI::LevelSet);
  c.field("modenumb", &GLPlayUI::modenumb);
  c.field("levelnumber", &GLPlayUI::levelnumber);

  c.field("CarModle", &GLPlayUI::CarModle);
  c.field("ModleNum", &GLPlayUI::ModleNum);
  c.field("dummy", &GLPlayUI::dummy);
  c.field("dummypnt4reset", &GLPlayUI::dummypnt4reset);
  c.field("carlights", &GLPlayUI::carlights);
  c.field("levelfailcaller", &GLPlayUI::levelfailcaller);

  c.field("RcPanel", &GLPlayUI::RcPanel);
  c.field("PausePanel", &GLPlayUI::PausePanel);
  c.field("zor_canvas", &GLPlayUI::zor_canvas);
  c.field("coins", &GLPlayUI::coins);
  c.field("coinsfinal", &GLPlayUI::coinsfinal);
  c.field("timertxt", &GLPlayUI::timertxt);
  c.field("timerimage", &GLPlayUI::timerimage);
  c.field("bonusins", &GLPlayUI::bonusins);
  c.field("timersound", &GLPlayUI::timersound);
  c.field("lifes_int", &GLPlayUI::lifes_int);
  c.field("lives_txt", &GLPlayUI::lives_txt);
  c.field("heart1", &GLPlayUI::heart1);
  c.field("heart2", &GLPlayUI::heart2);
  c.field("fill", &GLPlayUI::fill);
  c.field("filamou", &GLPlayUI::filamou);
  c.field("rslider", &GLPlayUI::rslider);
  c.field("revivebool", &GLPlayUI::revivebool);
  c.field("fail_panel", &GLPlayUI::fail_panel);
  c.field("vhcpanel", &GLPlayUI::vhcpanel);
  c.field("revivefillimage", &GLPlayUI::revivefillimage);
  c.field("checkpoint_image", &GLPlayUI::checkpoint_image);
  c.field("startani1", &GLPlayUI::startani1);
  c.field("startani2", &GLPlayUI::startani2);
  c.field("startani3", &GLPlayUI::startani3);
  c.field("startanicom1", &GLPlayUI::startanicom1);
  c.field("startanicom2", &GLPlayUI::startanicom2);
  c.field("startanicom3", &GLPlayUI::startanicom3);
  c.field("highspeedefct", &GLPlayUI::highspeedefct);
  c.field("nitrospeedefct", &GLPlayUI::nitrospeedefct);
  c.field("vhcam", &GLPlayUI::vhcam);
  c.field("vhc_cam", &GLPlayUI::vhc_cam);
  c.field("vhc_btns", &GLPlayUI::vhc_btns);
  c.field("vhc_canvas", &GLPlayUI::vhc_canvas);
  c.field("vhccamani", &GLPlayUI::vhccamani);
  c.field("dancecam", &GLPlayUI::dancecam);
  c.field("danceboy", &GLPlayUI::danceboy);
  c.field("Startraceview", &GLPlayUI::Startraceview);
  c.field("Deadlytxt_startview", &GLPlayUI::Deadlytxt_startview);
  c.field("Stuntstxt_startview", &GLPlayUI::Stuntstxt_startview);
  c.field("skip", &GLPlayUI::skip);
  c.field("CutScene", &GLPlayUI::CutScene);
  c.field("deadlysound", &GLPlayUI::deadlysound);
  c.field("stuntsound", &GLPlayUI::stuntsound);

  c.field("timer", &GLPlayUI::timer);
  c.field("timerbool", &GLPlayUI::timerbool);
  c.field("bonuswin", &GLPlayUI::bonuswin);
  c.field("skipbool", &GLPlayUI::skipbool);
  c.field("completed_level", &GLPlayUI::completed_level);
  c.field("level_finished", &GLPlayUI::level_finished);
  c.field("level_failed", &GLPlayUI::level_failed);

  c.instance_field("inst", &GLPlayUI::inst);
  // These two belong to cross_scene and not to the component, so their values do not depend on any
  // one GLPlayUI.
  c.static_field("isnextClick", &cross_scene::isnextClick);
  c.static_field("restartskip", &cross_scene::restartskip);

  // Several of these names are also passed to invoke as plain strings, such as "carunlock",
  // "bonusoff" and "vhccam_off"; a rename has to change both spellings.
  c.op("Reset", &GLPlayUI::Reset);
  c.op("Resetorg", &GLPlayUI::Resetorg);
  c.op("carunlock", &GLPlayUI::carunlock);
  c.op("carlightsoff", &GLPlayUI::carlightsoff);
  c.op("cointextupdate", &GLPlayUI::cointextupdate);
  c.op("cashupdate", &GLPlayUI::cashupdate);
  c.op("bonus_level", &GLPlayUI::bonus_level);
  c.op("bonusoff", &GLPlayUI::bonusoff);
  c.op("cartransformer", &GLPlayUI::cartransformer);
  c.op("sstop", &GLPlayUI::sstop);
  c.op("camsoff", &GLPlayUI::camsoff);
  c.op("gameoff", &GLPlayUI::gameoff);
  c.op("failcallab", &GLPlayUI::failcallab);
  c.op("speedresuce", &GLPlayUI::speedresuce);
  c.op("speedinc", &GLPlayUI::speedinc);
  c.op("vhccam_off", &GLPlayUI::vhccam_off);
  c.op("skiphandover", &GLPlayUI::skiphandover);

  c.op("Anicam", &GLPlayUI::Anicam);
  c.op("three", &GLPlayUI::three);
  c.op("two", &GLPlayUI::two);
  c.op("one", &GLPlayUI::one);
  c.op("go", &GLPlayUI::go);

  c.op("OnPause", &GLPlayUI::OnPause);
  c.op("OnResume", &GLPlayUI::OnResume);
  c.op("sounddi", &GLPlayUI::sounddi);
  c.op("OnRestart", &GLPlayUI::OnRestart);
  c.op("restart_skip", &GLPlayUI::restart_skip);
  c.op("OnCompleteRestart", &GLPlayUI::OnCompleteRestart);
  c.op("OnHome", &GLPlayUI::OnHome);
  c.op("OnNext", &GLPlayUI::OnNext);
  c.op("qv_skip_function", &GLPlayUI::qv_skip_function);
  c.op("skiprestfun", &GLPlayUI::skiprestfun);
  c.op("revivefunctionality", &GLPlayUI::revivefunctionality);

  c.op("CutScene_Onn", &GLPlayUI::CutScene_Onn);
  c.op("skipsanicall", &GLPlayUI::skipsanicall);
}

}  // namespace game
