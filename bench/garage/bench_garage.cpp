// The garage in "ZvMainMenu" headless: switching the car on show (the step's work once its
// animation has run: hide one model, show the next with its stats, items and panel refresh)
// together with the frame that follows it. Target: 0.5 ms, and no scene load. The figure is
// printed beside its target and the ratio.
//
//   bench_garage
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"
#include "game/garage/carsel.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr double kSwitchTargetMs = 0.5;

void BM_GarageCarSwitch(benchmark::State& state) {
  engine::World w;
  engine::register_scene_files(w, STUNT_CONTENT_DIR);
  w.prefs().set_int("GDPRConsentAd", 1);
  // Every car owned, so each switch also brings up or takes down the customization panel.
  for (int i = 1; i < 19; ++i) w.prefs().set_int("car" + std::to_string(i), i % 2);
  std::string err;
  if (!w.load_scene_now("ZvMainMenu", &err)) {
    state.SkipWithError(("ZvMainMenu does not load: " + err).c_str());
    return;
  }
  w.frame(kFrame);
  engine::GameObject* panel = w.find_path("/Canvas/Car Selection");
  if (!panel) {
    state.SkipWithError("no car-selection panel");
    return;
  }
  panel->set_active(true);
  for (int i = 0; i < 10; ++i) w.frame(kFrame);
  game::carsel* sel = game::carsel::inst;
  if (!sel) {
    state.SkipWithError("no car selection");
    return;
  }
  const uint64_t loads = w.scene_loads();
  int32_t n = sel->ModleNum;
  double total = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    n = (n + 1) % 19;
    sel->show_car(n);
    w.frame(kFrame);
    total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    state.PauseTiming();
    engine::Log::instance().clear();
    state.ResumeTiming();
  }
  if (w.scene_loads() != loads) state.SkipWithError("a car switch loaded a scene");
  const double ms = total / static_cast<double>(state.iterations());
  state.counters["ms"] = ms;
  state.counters["target_ms"] = kSwitchTargetMs;
  state.counters["ratio"] = ms / kSwitchTargetMs;
}
BENCHMARK(BM_GarageCarSwitch)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
