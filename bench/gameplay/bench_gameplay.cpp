// The "GameMode" scene run headless at 60 frames per second, as the game runs it:
//
//   BM_GameModeLoad       loading the scene again, as a restart does, with its first frame (which
//                         builds the played level's template and copies it), with the check,
//                         build and reference-resolution parts of the scene and of the level as
//                         counters;
//   BM_GameModeFirstLoad  the same as the first load of a run: every prefab file it needs parsed,
//                         the scene file read again and checked against the text registration
//                         parsed at start-up (whose values serve while the text is the same);
//                         that registration of every scene file is timed apart (register_ms);
//   BM_GameModeMinute/*   one minute of a level: the load, the cut scene, the fly-over, the
//                         count-down and the hand-over, then driving at full throttle; reports
//                         game seconds per real second;
//   BM_GameModeDrive      10 s of driving after the hand-over, frame by frame: each frame next to
//                         the same frame's live components called bare (the floor), the game's
//                         logic per physics tick next to Bullet's own step, and our physics layer
//                         next to bare Bullet on the same world.
//
// Every benchmark fails (instead of reporting a figure) when the run never reaches its set-up:
// no car handed over, no level built.
//
//   bench_gameplay [--benchmark_filter=Drive]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "bench/load_parts.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/scene_loader.h"
#include "engine/vehicle/vehicle_controller.h"

namespace {

using clock_type = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60.0f;

double seconds(clock_type::duration d) { return std::chrono::duration<double>(d).count(); }

const char* level_key(int mode) {
  return mode == 0 ? "level_number1" : mode == 1 ? "level_number" : "level_number2";
}

bool load_game_mode(engine::World& world, int mode, int level, std::string& err) {
  engine::Log::instance().clear();
  world.prefs().set_int("modeset", mode);
  world.prefs().set_int(level_key(mode), level);
  if (!world.load_scene_now("GameMode", &err)) {
    err = "GameMode does not load: " + err;
    return false;
  }
  return true;
}

// Run frames until the player's car is released, holding full throttle from the first frame.
// Returns the car's body, or null (with the reason) when that never happens within limit_s.
engine::RigidBody* run_to_hand_over(engine::World& world, double limit_s, std::string& err) {
  const double g0 = world.game_time();
  engine::VehicleController* vc = nullptr;
  while (world.game_time() - g0 < limit_s) {
    world.frame(kFrame);
    if (!vc && (vc = engine::VehicleController::player(world))) vc->set_input("throttle", 1);
    if (vc) {
      auto* body = vc->get_component<engine::RigidBody>();
      if (body && !body->kinematic) {
        // A level is built when its pieces are in play ("Car Pos" is one of every level).
        if (!world.find("Car Pos")) {
          err = "no level was built";
          return nullptr;
        }
        return body;
      }
    }
  }
  err = vc ? "the car was never handed over" : "no car in the level";
  return nullptr;
}

// The load with its first frame, in which the gameplay controller copies the played level from
// its template: only that template is built (from its file, parsed on its first use), so its
// cost belongs to the load. False (with the reason) when no level was built.
bool load_with_first_frame(engine::World& world, std::string& err) {
  if (!load_game_mode(world, 0, 0, err)) return false;
  world.frame(kFrame);
  if (!world.find("Car Pos")) {
    err = "no level was built in the first frame";
    return false;
  }
  return true;
}

void BM_GameModeLoad(benchmark::State& state) {
  engine::World world;
  engine::register_scene_files(world, STUNT_CONTENT_DIR);
  LoadParts parts{true};
  std::string err;
  // The run's first load is not this figure's: the files' checked descriptions are kept from it.
  if (!load_with_first_frame(world, err)) {
    state.SkipWithError(err.c_str());
    return;
  }
  for (auto _ : state) {
    if (!load_with_first_frame(world, err)) {
      state.SkipWithError(err.c_str());
      return;
    }
    parts.add();
  }
  parts.report(state);
  size_t components = 0;
  for (engine::GameObject* r : world.roots()) {
    auto count = [&](auto&& self, engine::GameObject* o) -> void {
      components += o->components().size();
      for (size_t i = 0; i < o->child_count(); ++i) self(self, o->child(i));
    };
    count(count, r);
  }
  state.counters["components"] = static_cast<double>(components);
}

// The first load of a run: nothing kept from an earlier load but what start-up's registration
// read (its time is reported apart, as register_ms).
void BM_GameModeFirstLoad(benchmark::State& state) {
  std::string err;
  LoadParts parts{true};
  double register_s = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<engine::World>();
    const auto r0 = clock_type::now();
    engine::register_scene_files(*world, STUNT_CONTENT_DIR);
    register_s += seconds(clock_type::now() - r0);
    state.ResumeTiming();
    if (!load_with_first_frame(*world, err)) {
      state.SkipWithError(err.c_str());
      return;
    }
    parts.add();
    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
  }
  parts.report(state);
  state.counters["register_ms"] = register_s * 1e3 / static_cast<double>(state.iterations());
}

void run_minute(benchmark::State& state, int mode, int level) {
  engine::World world;
  engine::register_scene_files(world, STUNT_CONTENT_DIR);
  double real = 0, game = 0;
  std::string err;
  for (auto _ : state) {
    const auto t0 = clock_type::now();
    const double g0 = world.game_time();
    if (!load_game_mode(world, mode, level, err)) {
      state.SkipWithError(err.c_str());
      return;
    }
    if (!run_to_hand_over(world, 60, err)) {
      state.SkipWithError(err.c_str());
      return;
    }
    while (world.game_time() - g0 < 60.0) world.frame(kFrame);
    real += seconds(clock_type::now() - t0);
    game += world.game_time() - g0;
    // Keep the log from growing across iterations.
    state.PauseTiming();
    engine::Log::instance().clear();
    state.ResumeTiming();
  }
  if (game > 0) {
    state.counters["real_us_per_game_s"] = real / game * 1e6;
    state.counters["x_realtime"] = game / real;
  }
}

void BM_GameModeMinute(benchmark::State& s) {
  static const int kModes[][2] = {{0, 0}, {1, 1}, {2, 0}};
  run_minute(s, kModes[s.range(0)][0], kModes[s.range(0)][1]);
}

// The live components' hooks called bare, as the frame would call them, with the same number
// of physics steps (each step: the fixed updates, then the physics world's step).
void bare_frame(engine::World& world, engine::PhysicsWorld& pw, uint64_t steps) {
  for (uint64_t s = 0; s < steps; ++s) {
    for (engine::Component* c : world.fixed_updating()) c->fixed_update();
    pw.step(engine::World::kFixedStep);
  }
  for (engine::Component* c : world.updating()) c->update();
  for (engine::Component* c : world.late_updating()) c->late_update();
}

// The cost of one reading of the clock (the fastest of many), taken off the measured parts.
double clock_read_cost() {
  double best = 1;
  for (int round = 0; round < 200; ++round) {
    const auto t0 = clock_type::now();
    for (int i = 0; i < 100; ++i) benchmark::DoNotOptimize(clock_type::now());
    best = std::min(best, seconds(clock_type::now() - t0) / 101);
  }
  return best;
}

void BM_GameModeDrive(benchmark::State& state) {
  const double c = clock_read_cost();
  engine::World world;
  engine::register_scene_files(world, STUNT_CONTENT_DIR);
  constexpr int kFrames = 600;
  double frame_s = 0, bare_s = 0, step_s = 0, bullet_s = 0, hooks_s = 0;
  uint64_t frames = 0, ticks = 0;
  size_t live = 0;
  std::string err;
  for (auto _ : state) {
    state.PauseTiming();
    if (!load_game_mode(world, 0, 0, err) || !run_to_hand_over(world, 60, err)) {
      state.SkipWithError(err.c_str());
      return;
    }
    engine::PhysicsWorld& pw = world.service<engine::PhysicsWorld>();
    pw.measure_steps(true);
    state.ResumeTiming();
    for (int f = 0; f < kFrames; ++f) {
      pw.reset_step_times();
      const auto t0 = clock_type::now();
      world.frame(kFrame);
      const auto t1 = clock_type::now();
      const engine::PhysicsWorld::StepTimes in_frame = pw.step_times();
      const auto t2 = clock_type::now();
      bare_frame(world, pw, in_frame.steps);
      const auto t3 = clock_type::now();
      frame_s += seconds(t1 - t0);
      bare_s += seconds(t3 - t2);
      step_s += in_frame.total;
      bullet_s += in_frame.bullet;
      hooks_s += in_frame.hooks;
      ticks += in_frame.steps;
      ++frames;
    }
    live = world.updating().size() + world.late_updating().size() + world.fixed_updating().size();
    pw.measure_steps(false);
  }
  if (frames == 0 || ticks == 0 || bullet_s <= 0) {
    state.SkipWithError("no physics step ran while driving");
    return;
  }
  // Each measured step reads the clock six times: one reading falls in Bullet's part, three in
  // the layer's, two in the hooks'; each timed frame adds one more.
  const double t = static_cast<double>(ticks), n = static_cast<double>(frames);
  const double frame = frame_s - 6 * c * t - c * n;
  const double bare = bare_s - 6 * c * t - c * n;
  const double bullet = bullet_s - c * t;
  const double layer = step_s - bullet_s - hooks_s - 3 * c * t;
  state.counters["frame_us"] = frame / n * 1e6;
  state.counters["bare_us"] = bare / n * 1e6;
  state.counters["frame_vs_bare"] = frame / bare;
  state.counters["logic_us_per_tick"] = (frame - bullet) / t * 1e6;
  state.counters["bullet_us_per_tick"] = bullet / t * 1e6;
  state.counters["logic_vs_bullet"] = (frame - bullet) / bullet;
  state.counters["layer_us_per_tick"] = layer / t * 1e6;
  state.counters["layer_vs_bullet"] = (bullet + layer) / bullet;
  state.counters["clock_read_ns"] = c * 1e9;
  state.counters["live_hooks"] = static_cast<double>(live);
}

}  // namespace

BENCHMARK(BM_GameModeLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameModeFirstLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameModeMinute)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GameModeDrive)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
