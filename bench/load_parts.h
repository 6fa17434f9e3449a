// The parts of a scene load, summed over a benchmark's iterations and reported as counters in
// ms a load: reading and checking (or parsing), building, references; with `level`, the same
// parts of the played level's template, which is built from its stand-in on first use.
#pragma once

#include <benchmark/benchmark.h>

#include "engine/scene/scene_loader.h"

struct LoadParts {
  bool level = false;
  double parse = 0, build = 0, resolve = 0;                    // the scene's own load
  double level_parse = 0, level_build = 0, level_resolve = 0;  // the played level's template

  void add() {
    const engine::SceneLoadTimings t = engine::last_scene_load_timings();
    parse += t.parse;
    build += t.build;
    resolve += t.resolve;
    if (!level) return;
    const engine::SceneLoadTimings d = engine::deferred_build_timings();
    level_parse += d.parse;
    level_build += d.build;
    level_resolve += d.resolve;
  }
  void report(benchmark::State& state) const {
    const double n = static_cast<double>(state.iterations()) / 1e3;
    state.counters["parse_ms"] = parse / n;
    state.counters["build_ms"] = build / n;
    state.counters["resolve_ms"] = resolve / n;
    if (!level) return;
    state.counters["level_parse_ms"] = level_parse / n;
    state.counters["level_build_ms"] = level_build / n;
    state.counters["level_resolve_ms"] = level_resolve / n;
  }
};
