// One frame of the main menu "ZvMainMenu" with the reward calendar open, its claim count-down
// running and the profile panel open, beside one frame of the same menu at rest on its main
// panel (the floor). Target: within 1.2x the floor; the count-down reads the store's in-memory
// copy and writes nothing until its wait ends, so no such frame touches the disk. The store is
// the real SQLite one.
//
//   bench_rewards [--benchmark_filter=Open]
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/sqlite_preferences.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_input.h"

namespace {

namespace fs = std::filesystem;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFrames = 600;
// Each iteration runs kFrames untimed to warm the caches its set-up evicted, then kPasses timed
// passes of kFrames; its figure is the fastest pass (a frame here is a fraction of a
// microsecond, so one cold pass is mostly noise).
constexpr int kPasses = 5;
constexpr double kTargetRatio = 1.2;

struct Menu {
  fs::path dir;
  std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
  engine::World& w = *world;
  explicit Menu(const char* what) {
    dir = fs::temp_directory_path() /
          ("stuntdrive-bench-rewards-" + std::string(what) + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    w.set_prefs(std::make_unique<engine::SqlitePreferences>(dir / "prefs.sqlite"));
    engine::register_scene_files(w, STUNT_CONTENT_DIR);
    w.prefs().set_int("GDPRConsentAd", 1);
    w.clock().set(*engine::DateTime::parse("2026-05-01T12:00:00"));
  }
  ~Menu() {
    world.reset();
    fs::remove_all(dir);
  }
  bool tap(const char* path) {
    engine::GameObject* o = w.find_path(path);
    if (!o) return false;
    w.service<engine::UiInput>().tap(engine::screen_rect_of(*o).center());
    return true;
  }
};

// Microseconds per menu frame; `open` opens the calendar, claims (the count-down runs) and
// opens the profile on top.
double menu_frame_us(benchmark::State& state, bool open) {
  double total = 0;
  int64_t n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Menu m(open ? "open" : "rest");
    std::string err;
    if (!m.w.load_scene_now("ZvMainMenu", &err)) {
      state.SkipWithError(("ZvMainMenu does not load: " + err).c_str());
      return 0;
    }
    for (int i = 0; i < 120; ++i) m.w.frame(kFrame);
    if (open) {
      bool ok = m.tap("/Canvas/Main Menu/Buttons/Rewards");
      m.w.frame(kFrame);
      ok = ok && m.tap("/Canvas/Reward Calendar/Box/Claim");
      m.w.frame(kFrame);
      if (engine::GameObject* p = m.w.find_path("/Canvas/Profile")) p->set_active(true);
      else ok = false;
      m.w.frame(kFrame);
      if (!ok || m.w.prefs().get_int("T") != 1) {
        state.SkipWithError("the calendar's claim did not start the count-down");
        return 0;
      }
    }
    for (int i = 0; i < kFrames; ++i) m.w.frame(kFrame);
    engine::Log::instance().clear();
    state.ResumeTiming();
    double best = 0;
    for (int pass = 0; pass < kPasses; ++pass) {
      const auto t0 = std::chrono::steady_clock::now();
      for (int i = 0; i < kFrames; ++i) m.w.frame(kFrame);
      const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
      if (pass == 0 || us < best) best = us;
    }
    total += best;
    n += kFrames;
  }
  return n ? total / static_cast<double>(n) : 0;
}

double g_rest_us = 0;

void BM_MenuFrameAtRest(benchmark::State& state) {
  g_rest_us = menu_frame_us(state, false);
  state.counters["us"] = g_rest_us;
}
BENCHMARK(BM_MenuFrameAtRest)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_MenuFrameRewardsOpen(benchmark::State& state) {
  const double us = menu_frame_us(state, true);
  state.counters["us"] = us;
  if (g_rest_us > 0) {
    state.counters["floor_us"] = g_rest_us;
    state.counters["ratio"] = us / g_rest_us;
    state.counters["target_ratio"] = kTargetRatio;
  }
}
BENCHMARK(BM_MenuFrameRewardsOpen)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
