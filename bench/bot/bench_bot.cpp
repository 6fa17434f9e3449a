// The driving bot headless. One level a mode driven from the scene load to the finish with the
// starting car: game time against real time (floor: 200 times faster than real time). And the
// whole level report (every level of every mode and the time trials, three cars) in two
// processes, as on a two-core machine: its wall time against 60 s. Each figure is printed
// beside its target and the ratio.
//
//   bench_bot [--benchmark_filter=Report]
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"
#include "game/bot/level_run.h"

namespace {

constexpr double kRealtimeFloor = 200;  // game seconds per real second, at least
constexpr double kReportTargetS = 60;   // the whole report on two cores, at most

void run_level(benchmark::State& state, int mode, int level) {
  engine::World world;
  engine::register_scene_files(world, STUNT_CONTENT_DIR);
  double real = 0, game = 0;
  for (auto _ : state) {
    game::LevelRunSpec spec;
    spec.mode = mode;
    spec.level = level;
    const double g0 = world.game_time();
    const auto t0 = std::chrono::steady_clock::now();
    game::LevelRunResult r = game::run_level(world, spec);
    real += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    game += world.game_time() - g0;
    if (!r.finished) {
      state.SkipWithError((r.name + ": the bot did not finish").c_str());
      return;
    }
    state.PauseTiming();
    engine::Log::instance().clear();
    state.ResumeTiming();
  }
  const double x = real > 0 ? game / real : 0;
  state.counters["x_realtime"] = x;
  state.counters["floor"] = kRealtimeFloor;
  state.counters["ratio"] = x / kRealtimeFloor;  // above 1 meets the floor
}

void BM_BotStunts10(benchmark::State& s) { run_level(s, 0, 9); }
void BM_BotDeadly10(benchmark::State& s) { run_level(s, 1, 9); }
void BM_BotMegaRamp8(benchmark::State& s) { run_level(s, 2, 7); }

void BM_LevelReportTwoProcesses(benchmark::State& state) {
  const std::string cmd =
      std::string(STUNT_LEVEL_REPORT) + " --jobs 2 --cars 0,9,18 > /dev/null 2>&1";
  double wall = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const int rc = std::system(cmd.c_str());
    wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (rc != 0) {
      state.SkipWithError("the level report did not run");
      return;
    }
  }
  state.counters["wall_s"] = wall;
  state.counters["target_s"] = kReportTargetS;
  state.counters["ratio"] = wall / kReportTargetS;  // below 1 meets the target
}

}  // namespace

BENCHMARK(BM_BotStunts10)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_BotDeadly10)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_BotMegaRamp8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_LevelReportTwoProcesses)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

BENCHMARK_MAIN();
