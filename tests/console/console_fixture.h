// A small world for the console tests: components with one field of every kind, a static
// field, a registration field and operations with each kind of argument, and scenes built in
// code ("Arena", "Other", "Broken").
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/console/console.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace consoletest {

// The game-like component the scripts talk to.
class Probe : public engine::Component {
 public:
  static Probe* inst;        // self-registration, set in awake and never cleared
  static int32_t isnextClick;  // a cross-scene value

  void awake() override { inst = this; }
  void update() override { ++updates; }

  void OnPause() { paused = true; }
  void LevelSelection(int n) { selected = n; }
  void SetSpeed(float s) { speed = s; }
  void SetTitle(std::string t) { title = std::move(t); }
  void SetPaused(bool p) { paused = p; }
  void Say(std::string line) { engine::debug_log(std::move(line)); }
  // Loads a scene and then keeps using its own members, as game code does; the scene must not
  // be switched (and this component freed) before it returns.
  void GoHome() {
    in_call = true;
    game_object().world().load_scene("Other");
    title = "left";
    game_object().world().set_time_scale(1.0f);
    in_call = false;
  }
  void on_destroy() override {
    if (in_call) destroyed_in_call = true;
  }
  static inline bool in_call = false;
  static inline bool destroyed_in_call = false;
  void DestroySelf() {
    in_call = true;
    game_object().world().destroy(&game_object());
    ++updates;
    in_call = false;
  }

  int32_t lifes = 3;
  int32_t updates = 0;
  int32_t selected = -1;
  float speed = 1.5f;
  bool paused = false;
  std::string title = "Stunt \"Drive\"";
  engine::Vec3 offset{1, 2, 3};
  engine::Color tint{1, 0.5f, 0.25f, 1};
  engine::GameObject* panel = nullptr;
  engine::GameObject* missing = nullptr;
  std::vector<engine::GameObject*> levels;
  std::vector<int32_t> scores;
  Probe* peer = nullptr;
};

// A component with two instances in the arena (for ambiguity) and none registered.
class Marker : public engine::Component {
 public:
  int32_t id = 0;
};

/// Register the test scenes with a world.
void register_scenes(engine::World& w);

/// A world with the test scenes and a console writing into a string.
class ConsoleTest : public ::testing::Test {
 protected:
  ConsoleTest();
  /// Run a script; the output is in out().
  engine::ScriptResult run(const std::string& script, const std::string& file = "test.txt");
  std::string out() const { return out_.str(); }

  engine::World world;
  engine::Console console{world};
  std::ostringstream out_;
};

}  // namespace consoletest
