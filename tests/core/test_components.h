// Small components for the core tests: they write what happens to them into a shared journal.
#pragma once

#include <string>
#include <vector>

#include "engine/core/world.h"

namespace coretest {

// One list is shared by every source file that includes this header, and it outlives each test, so
// a test must clear it before checking positions or counts.
inline std::vector<std::string>& journal() {
  static std::vector<std::string> j;
  return j;
}

// Records every hook as "<object>.<hook>".
class Recorder : public engine::Component {
 public:
  void awake() override { note("awake"); }
  void on_enable() override { note("enable"); }
  void start() override { note("start"); }
  void update() override {
    ++updates;
    // Off by default, so that per-frame entries do not crowd out the hooks; the counters run
    // either way.
    if (log_updates) note("update");
  }
  void late_update() override { ++late_updates; }
  void fixed_update() override {
    ++fixed_updates;
    if (log_updates) note("fixed");
  }
  void on_disable() override { note("disable"); }
  void on_destroy() override { note("destroy"); }

  // The frame number shows when a call arrived: on object "a" in frame 3 it writes "a.Ping@3".
  void Ping() { ++pings; note("Ping@" + std::to_string(game_object().world().frame_count())); }
  void Add(int n) { pings += n; }

  int updates = 0, late_updates = 0, fixed_updates = 0, pings = 0;
  bool log_updates = false;
  engine::GameObject* target = nullptr;
  std::vector<engine::GameObject*> targets;
  Recorder* peer = nullptr;
  float speed = 1.5f;

 private:
  // on_destroy also comes through here, so the object's name must still be readable at that point.
  void note(const std::string& hook) { journal().push_back(game_object().name() + "." + hook); }
};

// Routines for the timing tests.
class Timed : public engine::Component {
 public:
  // The tag is taken by value because the coroutine keeps its own copy while suspended; a
  // reference could dangle before the wait ends.
  engine::Routine wait_game_then(float s, std::string tag) {
    co_await engine::wait_game(s);
    done.push_back(tag);
    done_at.push_back(game_object().world().real_time());
  }
  engine::Routine wait_real_then(float s, std::string tag) {
    co_await engine::wait_real(s);
    done.push_back(tag);
    done_at.push_back(game_object().world().real_time());
  }
  engine::Routine ticker(std::string tag, int n) {
    for (int i = 0; i < n; ++i) {
      // Written before the wait, so the first entry appears as soon as the routine starts, and n
      // entries take n - 1 further resumes.
      done.push_back(tag + std::to_string(i));
      co_await engine::next_frame();
    }
  }
  void Fire() { fired.push_back(game_object().world().game_time()); }
  void Tick() { ++ticks; }
  std::vector<std::string> done;
  std::vector<double> done_at;
  std::vector<double> fired;
  int ticks = 0;
};

}  // namespace coretest
