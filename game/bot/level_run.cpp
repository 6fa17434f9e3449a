/*
 * Runs one level in fixed steps of 1/60 s with a DriveBot in the scene, and turns what happened
 * into a result and then a one-line fault. run_level writes the choice of level to the
 * preferences, loads the scene, spawns the bot and watches the controller, the car and the bot
 * until a finish, a failure, an error or the time limit. It then gathers the outcome from the
 * scene and the preferences. The caller's store is cleared on the way, and the last scene stays
 * loaded. run_faults needs only the result.
 */
#include "game/bot/level_run.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/preferences.h"
#include "engine/core/world.h"
#include "engine/physics/rigid_body.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/bot/DriveBot.h"
#include "game/gameplay/GLPlayUI.h"
#include "game/level/GCParkingbarScrip.h"
#include "game/level/player_Car.h"

namespace game {

namespace {

constexpr float kFrame = 1.0f / 60.0f;
const char* const kModeNames[] = {"stunts", "deadly", "mega ramp"};
const char* const kLevelKeys[] = {"level_number1", "level_number", "level_number2"};

GLPlayUI* controller(engine::World& w) {
  // The static pointer alone does not prove that the controller belongs to this world or still
  // exists, hence the live check.
  GLPlayUI* ui = GLPlayUI::inst;
  return ui && w.is_live(ui) ? ui : nullptr;
}

}  // namespace

std::string level_name(int mode, int level, bool time_trial) {
  // An unknown mode still gets a name, which lets run_level label its result before it rejects the
  // mode.
  std::string n = (mode >= 0 && mode < 3 ? kModeNames[mode] : "mode ?");
  n += " " + std::to_string(level + 1);
  if (time_trial) n += " (time trial)";
  return n;
}

std::array<int, 3> level_counts(engine::World& world) {
  if (!world.load_scene_now("GameMode")) return {0, 0, 0};
  GLPlayUI* ui = controller(world);
  if (!ui) return {0, 0, 0};
  return {static_cast<int>(ui->levels.size()), static_cast<int>(ui->levelsdeadly.size()),
          static_cast<int>(ui->levels2.size())};
}

LevelRunResult run_level(engine::World& world, const LevelRunSpec& spec) {
  LevelRunResult r;
  r.name = level_name(spec.mode, spec.level, spec.time_trial);
  if (spec.mode < 0 || spec.mode > 2) {
    r.error = "no mode " + std::to_string(spec.mode);
    return r;
  }
  engine::Preferences& prefs = world.prefs();
  // Clearing comes before the writes below, and all of it before the load. The coin and star
  // counts read at the end therefore hold nothing from an earlier run.
  prefs.clear();
  prefs.set_int("modeset", spec.mode);
  prefs.set_int("timetrail", spec.time_trial ? 1 : 0);
  prefs.set_int(kLevelKeys[spec.mode], spec.level);
  prefs.set_int("MNum", spec.car);
  world.set_time_scale(1);
  engine::Log::instance().clear();
  std::string err;
  if (!world.load_scene_now("GameMode", &err)) {
    r.error = "GameMode does not load: " + err;
    return r;
  }
  GLPlayUI* ui = controller(world);
  if (!ui) {
    r.error = "GameMode has no gameplay controller";
    return r;
  }
  DriveBot* bot = nullptr;
  world.spawn("Driving Bot", nullptr,
              [&](engine::GameObject& o) { bot = o.add_component<DriveBot>(); });

  const double t0 = world.game_time();
  bool counted = false;
  int lives = 0;
  // The limit counts game time, not wall time. Running out sets neither finished nor failed, which
  // run_faults reports as out of time.
  while (world.game_time() - t0 < spec.max_seconds) {
    world.frame(kFrame);
    // A frame can destroy scene objects, so the controller and the bot are checked again before
    // anything is read from them.
    ui = controller(world);
    if (!ui || !world.is_live(bot)) {
      r.error = "the gameplay scene went away";
      break;
    }
    if (!counted) {
      // After the first frame the level copy is built: count what it offers.
      r.stars_in_level = static_cast<int>(world.find_all_with_tag("star").size());
      lives = ui->lifes_int;
      counted = true;
      // The hook runs once, after the star count, so a star it removes still counts in
      // stars_in_level.
      if (spec.before_drive) world.run_between_frames([&] { spec.before_drive(world); });
    }
    // Only drops are added up: going from 3 lives to 2 adds 1, while a gain just moves the
    // baseline on the next line.
    if (ui->lifes_int < lives) r.lives_lost += lives - ui->lifes_int;
    lives = ui->lifes_int;
    player_Car* pc = player_Car::inst;
    // The finish is tested before the failure, so a frame showing both counts as finished.
    if (pc && world.is_live(pc) && pc->finishpoint) {
      r.finished = true;
      break;
    }
    if (ui->rslider || (ui->fail_panel && ui->fail_panel->active_in_hierarchy())) {
      r.failed = true;
      break;
    }
  }
  if (auto* vc = engine::VehicleController::player(world)) r.final_pos = vc->game_object().position();
  // Stars still tagged in the scene are the ones not picked up. The separator is left out while
  // the list is empty.
  for (engine::GameObject* star : world.find_all_with_tag("star")) {
    engine::Vec3 p = star->position();
    char buf[160];
    std::snprintf(buf, sizeof buf, "%s%s at (%.1f, %.1f, %.0f)", r.missed.empty() ? "" : ", ",
                  star->name().c_str(), p.x, p.y, p.z);
    r.missed += buf;
  }
  if (GCParkingbarScrip* done = GCParkingbarScrip::inst; done && world.is_live(done))
    r.clock = done->timer;
  r.coins = prefs.get_int("coins");
  r.stars = prefs.get_int("star");
  if (world.is_live(bot)) {
    r.time = bot->drive_time;
    r.top_speed = bot->top_speed;
    r.air_time = bot->air_time;
    r.backouts = bot->backouts;
    // An error found by the run itself takes precedence over the bot's own complaint.
    if (r.error.empty() && !bot->problem.empty()) r.error = bot->problem;
  }
  return r;
}

std::string run_faults(const LevelRunResult& r, bool time_trial) {
  // The first fault wins, from the most basic to the most detailed: a run that never finished is
  // not also blamed for its stars or its clock.
  if (!r.error.empty()) return r.name + ": " + r.error;
  if (!r.finished)
    return r.name + ": the bot did not reach the finish (" +
           (r.failed ? std::string("the level failed") : std::string("out of time")) +
           "; it stopped at z = " + std::to_string(static_cast<int>(r.final_pos.z)) + ")";
  if (r.stars_in_level != 3)
    return r.name + ": the level holds " + std::to_string(r.stars_in_level) + " stars, not 3";
  if (r.stars < 3)
    return r.name + ": only " + std::to_string(r.stars) + " of its 3 stars picked up (missed " +
           r.missed + ")";
  // Exactly 240 s passes. The message cuts off fractions, so a clock of 240.6 fails but prints as
  // 240.
  if (time_trial && r.clock > kTrialLimit)
    return r.name + ": the time trial took " + std::to_string(static_cast<int>(r.clock)) +
           " s of its 300 (at most " + std::to_string(static_cast<int>(kTrialLimit)) + ")";
  return {};
}

}  // namespace game
