// One level driven by the bot from the scene load to the finish, headless, as a player would
// start it: the mode, level and car written to the store, "GameMode" loaded, the intro and the
// count-down run through, then the bot drives. Used by the level tests, the level report and
// the bot benchmark.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "engine/core/math.h"

namespace engine {
class World;
}

namespace game {

struct LevelRunSpec {
  int mode = 0;             // 0 stunts, 1 deadly, 2 mega ramp
  int level = 0;            // level index in the mode
  int car = 0;              // garage index (MNum)
  bool time_trial = false;  // mode 1 only: the five-minute count-down runs
  float max_seconds = 330;  // game seconds from the scene load before the run is given up
  /// Runs once the level is built (after the first frame), before the car is released: tests
  /// break a level here to see the run report it.
  std::function<void(engine::World&)> before_drive;
};

struct LevelRunResult {
  std::string name;          // "stunts 3", "deadly 7 (time trial)"
  std::string error;         // the scene did not load, the bot could not drive: why
  bool finished = false;     // the car reached the finish
  bool failed = false;       // the failure panel or the revive offer came up
  float time = 0;            // game seconds from the release of the car to the finish
  float clock = 0;           // the completion controller's clock at the finish (the result panel)
  int coins = 0;             // the run's coin count (5 a coin)
  int stars = 0;             // stars picked up
  int stars_in_level = 0;    // star pickups the level holds
  int lives_lost = 0;
  float top_speed = 0;       // km/h
  float air_time = 0;        // game seconds with all four wheels off the ground
  engine::Vec3 final_pos{};  // the car's position when it crossed the finish (or gave up)
  int backouts = 0;          // times the bot had to reverse out of a stuck spot
  std::string missed;        // the stars left behind: "Star 2 at (0, 8.6, 427)", ...
};

/// Return the name of a mode's level ("stunts 3") as the report prints it.
std::string level_name(int mode, int level, bool time_trial);
/// Return the number of levels of modes 0, 1 and 2 in the world's gameplay scene (zeros when it
/// does not load).
std::array<int, 3> level_counts(engine::World& world);
/// Drive one level with the bot; the world must have the game's scenes registered.
LevelRunResult run_level(engine::World& world, const LevelRunSpec& spec);
/// Return what is wrong with a run, naming its level ("" when nothing): it did not finish, the
/// level does not hold three stars or the run missed one, or a time trial took more than
/// four minutes of its five.
std::string run_faults(const LevelRunResult& r, bool time_trial);

/// A time-trial run must end with at least a minute of its five left.
inline constexpr float kTrialLimit = 240;

}  // namespace game
