// The main menu "ZvMainMenu" headless: the scene load after "MM" with its first frame, again in
// the same run and as the run's first (target: under 5 ms), and one frame of the menu beside one frame of "GameMode" while the car drives (the
// menu's must cost less). Each figure is printed beside its target and the ratio.
//
//   bench_menu [--benchmark_filter=Load]
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "bench/load_parts.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"
#include "engine/vehicle/vehicle_controller.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr double kLoadTargetMs = 5.0;

bool load(engine::World& w, const char* scene, benchmark::State& state) {
  std::string err;
  if (w.load_scene_now(scene, &err)) return true;
  state.SkipWithError((std::string(scene) + " does not load: " + err).c_str());
  return false;
}

// The figure of a load benchmark: its parts and the mean time of a load with its first frame,
// beside the target.
void report_load(benchmark::State& state, const LoadParts& parts, double total_ms) {
  parts.report(state);
  const double ms = total_ms / static_cast<double>(state.iterations());
  state.counters["ms"] = ms;
  state.counters["target_ms"] = kLoadTargetMs;
  state.counters["ratio"] = ms / kLoadTargetMs;
}

void BM_MenuSceneLoad(benchmark::State& state) {
  engine::World w;
  engine::register_scene_files(w, STUNT_CONTENT_DIR);
  w.prefs().set_int("GDPRConsentAd", 1);
  LoadParts parts;
  double total = 0;
  for (auto _ : state) {
    // As in the game, the menu comes after "MM" (whose small scene the load unloads).
    state.PauseTiming();
    if (!load(w, "MM", state)) return;
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    if (!load(w, "ZvMainMenu", state)) return;
    parts.add();
    w.frame(kFrame);  // Start: unlocks, stars, coin label
    total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    state.PauseTiming();
    engine::Log::instance().clear();
    state.ResumeTiming();
  }
  report_load(state, parts, total);
}
BENCHMARK(BM_MenuSceneLoad)->Unit(benchmark::kMillisecond);

// The first menu load of a run of the game: a new world each time, so nothing read by an
// earlier load of the same files can help but what start-up's registration read (the scene file,
// whose values serve while its text is the same); that registration of every scene file is timed
// apart (register_ms).
void BM_MenuSceneFirstLoad(benchmark::State& state) {
  LoadParts parts;
  double total = 0, register_ms = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto w = std::make_unique<engine::World>();
    const auto r0 = std::chrono::steady_clock::now();
    engine::register_scene_files(*w, STUNT_CONTENT_DIR);
    register_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - r0).count();
    w->prefs().set_int("GDPRConsentAd", 1);
    if (!load(*w, "MM", state)) return;
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    if (!load(*w, "ZvMainMenu", state)) return;
    parts.add();
    w->frame(kFrame);
    total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    state.PauseTiming();
    w.reset();
    engine::Log::instance().clear();
    state.ResumeTiming();
  }
  report_load(state, parts, total);
  state.counters["register_ms"] = register_ms / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MenuSceneFirstLoad)->Unit(benchmark::kMillisecond);

// Frames of a scene after it has settled: 300 frames (5 s), GameMode from the hand-over on
// with the car driving at full throttle (it is still on its way to the finish when they end).
constexpr int kFrames = 300;

double frame_us(benchmark::State& state, const char* scene, float settle_s) {
  engine::World w;
  engine::register_scene_files(w, STUNT_CONTENT_DIR);
  w.prefs().set_int("GDPRConsentAd", 1);
  double total = 0;
  int64_t n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (!load(w, scene, state)) return 0;
    for (int i = 0; i < static_cast<int>(settle_s / kFrame); ++i) {
      w.frame(kFrame);
      if (auto* vc = engine::VehicleController::player(w)) vc->set_input("throttle", 1);
    }
    engine::Log::instance().clear();
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i) w.frame(kFrame);
    total += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    n += kFrames;
  }
  return n ? total / static_cast<double>(n) : 0;
}

double g_gamemode_us = 0;

void BM_GameModeFrame(benchmark::State& state) {
  g_gamemode_us = frame_us(state, "GameMode", 22.0f);
  state.counters["us"] = g_gamemode_us;
}
BENCHMARK(BM_GameModeFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_MenuFrame(benchmark::State& state) {
  const double us = frame_us(state, "ZvMainMenu", 2.0f);
  state.counters["us"] = us;
  if (g_gamemode_us > 0) {
    state.counters["gamemode_us"] = g_gamemode_us;
    state.counters["ratio"] = us / g_gamemode_us;  // target: below 1
  }
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
