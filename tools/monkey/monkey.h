// The monkey: a seeded player that does random but valid things to the game for a number of
// frames, writing each thing it does as a console line, and checks the game's invariants after
// every frame. What it wrote is a console script that the headless runner can play again.
//
//   monkey::Session s(opts);            // a fresh world with the game's content
//   monkey::Outcome o = s.play(seed);   // or s.replay(lines)
//   if (!o.ok) std::cerr << o.reason;   // the invariant that broke, and the line it broke at
//
// The driver (main.cpp) runs every seed in a child process of its own, so that a crash or a
// sanitizer report is caught, and shrinks a failing script to the lines it still fails with.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace monkey {

struct Options {
  /// Frames to play per seed (each scene load counts one).
  int frames = 5000;
  /// Content folder (scenes and prefabs).
  std::string content_dir;
  /// Data folder of the run's preference store (fresh, removed by the caller).
  std::string data_dir;
  /// Also check that the player is never left without a way on (no reachable button and no car
  /// to drive) for longer than `stuck_seconds` of real time and `stuck_frames` frames: the
  /// longest wait in game time, the 7 s before the reward panel, lasts 35 s in the slowest
  /// motion (0.2); the loading bars count frames.
  bool way_on = false;
  double stuck_seconds = 60;
  int stuck_frames = 2400;
  /// A fault planted to check the monkey itself: a frame longer than 0.3 s breaks an invariant.
  bool planted_fault = false;
  /// Called with each line once it has run (the driver appends it to the seed's script file).
  std::function<void(const std::string&)> on_line;
};

struct Outcome {
  bool ok = true;
  /// Which invariant broke ("time scale", "coin balance", "console error", ...).
  std::string kind;
  /// What broke, where: the line (1-based) and the values.
  std::string reason;
  /// The lines that ran, the last one being where it broke.
  std::vector<std::string> lines;
  /// What the run got to: frames, scene loads, clicks, completion credits, videos, ...
  std::map<std::string, int> counts;
};

/// Names of every scene under content_dir/scenes, as the files declare them, sorted.
std::vector<std::string> scene_names(const std::string& content_dir);

class Session {
 public:
  explicit Session(Options o);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  /// Play the seed's random script for Options::frames frames.
  Outcome play(uint32_t seed);
  /// Run these lines (a script the monkey wrote) with the same checks.
  Outcome replay(const std::vector<std::string>& lines);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace monkey
