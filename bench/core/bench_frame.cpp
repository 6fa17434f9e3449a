// One headless frame of a busy scene, next to the floor: the same components' update and
// late_update called through plain virtual calls.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/world.h"

namespace {

class Spinner : public engine::Component {
 public:
  void update() override { angle += 0.5f * speed; }
  void late_update() override { angle *= 0.999f; }
  void Noop() { ++calls; }
  // Never finishes: each resume counts once and suspends again, so a running routine costs the
  // frame one resume.
  engine::Routine loop() {
    for (;;) {
      co_await engine::next_frame();
      ++calls;
    }
  }
  float angle = 0, speed = 1;
  int calls = 0;
};
// The registered name is the string that build() hands to invoke().
STUNT_REGISTER_AS(Spinner, "BenchSpinner") { c.op("Noop", &Spinner::Noop); }

// Adds three Spinners per object, so 500 objects give 1500 components. At least 17 objects are
// needed, because the routines index out[0] to out[49].
void build(engine::World& w, int objects, std::vector<Spinner*>& out) {
  for (int i = 0; i < objects; ++i) {
    engine::GameObject* o = w.create_object("o" + std::to_string(i));
    for (int k = 0; k < 3; ++k) out.push_back(o->add_component<Spinner>());
    w.wake(o);
  }
  // 500 pending delayed calls (far in the future) and 50 running routines.
  for (int i = 0; i < 500; ++i) out[i % out.size()]->invoke("Noop", 1e6f + i);
  for (int i = 0; i < 50; ++i) out[i]->start_routine(out[i]->loop());
  // Running this frame here keeps the one-time start work out of the measured loops.
  w.frame(1 / 60.0f);  // run the starts
}

void BM_EngineFrame(benchmark::State& state) {
  engine::World w;
  std::vector<Spinner*> comps;
  build(w, static_cast<int>(state.range(0)), comps);
  for (auto _ : state) w.frame(1 / 60.0f);
  state.counters["objects"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_EngineFrame)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond);

// The world only owns the components here; its frame() is not called inside the timed loop.
void BM_BareVirtualLoop(benchmark::State& state) {
  engine::World w;
  std::vector<Spinner*> comps;
  build(w, static_cast<int>(state.range(0)), comps);
  std::vector<engine::Component*> base(comps.begin(), comps.end());
  for (auto _ : state) {
    for (engine::Component* c : base) c->update();
    // A second pass, so that every update comes before the first late_update.
    for (engine::Component* c : base) c->late_update();
    // Makes the compiler treat the writes to memory as observed, so it cannot drop them.
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BareVirtualLoop)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
