// One minute of a level in the "GameMode" scene, headless at 60 frames per second: the scene
// load, the cut scene, the fly-over, the count-down and the hand-over, then driving at full
// throttle. Reports the real time the run takes per second of game time, and how many times
// faster than real time that is.
//
//   bench_gameplay [--benchmark_filter=Stunts]
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/scene_loader.h"
#include "engine/vehicle/vehicle_controller.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr double kGameSeconds = 60.0;

void run_level(benchmark::State& state, int mode, int level) {
  engine::World world;
  engine::register_scene_files(world, STUNT_CONTENT_DIR);
  const char* level_key = mode == 0 ? "level_number1" : mode == 1 ? "level_number" : "level_number2";
  double real = 0, game = 0;
  float distance = 0;
  for (auto _ : state) {
    state.PauseTiming();
    engine::Log::instance().clear();
    world.prefs().set_int("modeset", mode);
    world.prefs().set_int(level_key, level);
    state.ResumeTiming();

    const auto t0 = std::chrono::steady_clock::now();
    const double g0 = world.game_time();
    std::string err;
    if (!world.load_scene_now("GameMode", &err)) {
      state.SkipWithError(("GameMode does not load: " + err).c_str());
      return;
    }
    bool throttle = false, released = false;
    engine::Vec3 start_pos{};
    float max_travel = 0;
    engine::RigidBody* body = nullptr;
    while (world.game_time() - g0 < kGameSeconds) {
      world.frame(kFrame);
      if (!throttle) {
        // Held from the first frame on; the car moves once the hand-over releases it.
        if (auto* vc = engine::VehicleController::player(world)) {
          vc->set_input("throttle", 1);
          start_pos = vc->game_object().position();
          body = vc->get_component<engine::RigidBody>();
          throttle = true;
        }
      } else if (body && !body->kinematic) {
        released = true;
        float d = engine::distance(start_pos, body->game_object().position());
        if (d > max_travel) max_travel = d;
      }
    }
    const auto t1 = std::chrono::steady_clock::now();
    real += std::chrono::duration<double>(t1 - t0).count();
    game += world.game_time() - g0;
    // The run must have reached the driving part, or the figure measures an idle intro.
    if (!released) {
      state.SkipWithError("the car was never handed over");
      return;
    }
    distance = max_travel;
    // Keep the log from growing across iterations (it is part of every frame's work otherwise).
    state.PauseTiming();
    engine::Log::instance().clear();
    state.ResumeTiming();
  }
  if (game > 0) {
    state.counters["real_s_per_game_s"] = real / game;
    state.counters["x_realtime"] = game / real;
    state.counters["car_travel_m"] = distance;
  }
}

void BM_GameModeStunts1(benchmark::State& s) { run_level(s, 0, 0); }
void BM_GameModeDeadly2(benchmark::State& s) { run_level(s, 1, 1); }
void BM_GameModeMegaRamp1(benchmark::State& s) { run_level(s, 2, 0); }

}  // namespace

BENCHMARK(BM_GameModeStunts1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GameModeDeadly2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GameModeMegaRamp1)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
